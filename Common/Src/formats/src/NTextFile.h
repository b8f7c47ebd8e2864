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
    // Makes room for n more characters (n at most the buffer's size).
    void room(size_t n) {
        if (m_nUsed + n > kSize)
            drain();
    }
    void drain();

    // Left unwritten until it is filled: a small file touches few of its
    // pages, and no time goes into clearing it.
    static constexpr size_t kSize = size_t(1) << 20;
    std::unique_ptr<char[]> m_oBuffer;
    size_t m_nUsed = 0;
    int m_nFd = -1;
    int m_nStatus = 0;
};
