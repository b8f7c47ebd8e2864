// A text file written through a buffer of its own, for the text writers:
// numbers are formatted in place, floats in the shortest form that reads
// back to the very same float (std::to_chars), and the buffer goes to the
// file whenever it fills. The first failure is kept and every later write
// is passed over; finish() reports it.
#pragma once

#include <cstddef>
#include <string_view>
#include <memory>

class NTextFile {
public:
    // Opens (creates or truncates) the file at path.
    explicit NTextFile(const char* path);
    ~NTextFile();
    NTextFile(const NTextFile&) = delete;
    NTextFile& operator=(const NTextFile&) = delete;

    void text(std::string_view s);
    void put(char c) {
        room(1);
        m_oBuffer[m_nUsed++] = c;
    }
    // The shortest text that reads back to x, bit for bit ("-0", "1e-45").
    void number(float x);
    void number(unsigned long long n);
    void number(int n);

    // Writes what is left and closes the file. Returns NStatusOk or the
    // reason of the first failure (the errno's status: a full disk, no
    // permission).
    int finish();

private:
    // Makes room for n more characters (n at most kSize).
    void room(size_t n) {
        if (m_nUsed + n > m_nRoom)
            makeRoom(n);
    }
    void makeRoom(size_t n);
    void drain();

    // The buffer starts small and doubles as the text grows, up to kSize,
    // after which it goes to the file whenever it fills: a small file
    // takes a small buffer (a large one is mapped afresh for each file
    // and its pages faulted in), a large one is written in pieces of
    // kSize. Left unwritten until filled: no time goes into clearing it.
    static constexpr size_t kFirst = size_t(16) << 10;
    static constexpr size_t kSize = size_t(1) << 20;
    std::unique_ptr<char[]> m_oBuffer;
    size_t m_nRoom = kFirst;
    size_t m_nUsed = 0;
    int m_nFd = -1;
    int m_nStatus = 0;
};
