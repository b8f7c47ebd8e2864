// The bytes of a file read on a thread of their own, ahead of the moment they
// are wanted: the file given at launch is read while the window and its
// OpenGL context are still being made. Where no thread can be started,
// nothing is read ahead and take() hands over nothing.
#pragma once

#include <sys/stat.h>

#include <string>
#include <thread>

#include "open/NemraMeshLoader.h"

class NemraFilePrefetch {
public:
    // Starts reading the file at once.
    explicit NemraFilePrefetch(std::string path);
    // Waits for the read.
    ~NemraFilePrefetch();
    NemraFilePrefetch(const NemraFilePrefetch&) = delete;
    NemraFilePrefetch& operator=(const NemraFilePrefetch&) = delete;

    // Hands over what readFileBytes gave for this path: true, with the
    // bytes and its status, once the read has ended. False, handing over
    // nothing, for another path or when the file has changed since it was
    // read (its size, time or identity), so that the caller reads it anew.
    // Only the first call can succeed.
    bool take(const std::string& path, NemraFileBytes& bytes, int& status);

private:
    std::string m_sPath;
    NemraFileBytes m_oBytes;
    int m_iStatus = 0;
    struct stat m_oBefore {};
    bool m_bStated = false;
    bool m_bTaken = false;
    std::thread m_oWorker;
};
