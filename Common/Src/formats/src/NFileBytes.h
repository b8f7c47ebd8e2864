// A file's bytes read once, through one descriptor, into memory the reader
// owns: what a reader checks is then what it reads, whatever happens to the
// file meanwhile (renamed over, shrunk, grown). Nothing of the file is
// mapped, so a file cut short while it is read is only a shorter read.
#pragma once

#include "base/NBulkMemory.h"

// NStatusOk with the bytes the file held as it was read (its size when it
// was opened is no bound), NStatusEmptyFile, or NStatusCantOpen (missing,
// unreadable, not a regular file, or a read that failed).
int readFileOnce(const char* path, NBulkVector<char>& bytes);
