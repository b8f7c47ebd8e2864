// The bytes of a file the viewer holds in memory (base/NMemoryFile), mapped
// rather than copied: the in-memory file is first sealed against shrinking,
// so every mapped page stays backed whatever is done with the file later. A
// user's file on disk is never mapped (a file cut short under a mapping
// would end the process): it has no seals to set, and the reader reads it
// once instead (NFileBytes).
#pragma once

#include <cstddef>

class NSealedMapping {
public:
    NSealedMapping() = default;
    ~NSealedMapping();
    NSealedMapping(const NSealedMapping&) = delete;
    NSealedMapping& operator=(const NSealedMapping&) = delete;

    // True with the file's bytes mapped when path opens a sealable in-memory
    // file of some bytes that could be sealed against shrinking; else false
    // and nothing mapped.
    bool map(const char* path);
    const char* data() const { return static_cast<const char*>(m_pData); }
    size_t size() const { return m_uSize; }

private:
    void* m_pData = nullptr;
    size_t m_uSize = 0;
};
