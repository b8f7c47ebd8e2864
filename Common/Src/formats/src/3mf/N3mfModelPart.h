// The parser of one 3MF model part (expat, namespaces resolved): it takes
// the part's bytes in pieces as they are inflated and collects the objects and the build into an
// N3mfModel. Only elements of the 3MF core namespace are read, and the
// colour groups of the materials extension; elements of other namespaces
// (extensions) are passed over with everything inside them.
//
// A large part, held whole in memory (N3mfPackage's WholePart: a part of
// 8 MiB or more, inflated by ISA-L on a thread of its own while it is parsed;
// how much of it is there is N3mfInflow, which a reader waits on for the
// bytes it is about to read), is cut: the part's own parser stops at the
// first child of a vertices or triangles element whose end tag does not
// stand within 4 MiB, and that run is cut at its children's start tags as
// its bytes come (pieces of 512 KiB at first, growing with the run so that a
// run makes a few pieces a core). Each piece is queued at once (PieceQueue)
// for the threads, which parse the pieces side by side, each by a parser
// that first reads the start tags of the elements open there, so that names
// and namespaces are as in the whole, and whose elements may not close them.
// The part's parser meanwhile goes on after the run with the same start
// tags, into the next run, whose pieces join the same queue. The pieces join
// their object, in the part's order, when the part's parser needs them
// (settle: before it adds to the object itself, at the end of a mesh, at the
// end), the parser parsing queued pieces itself while it waits. A part with
// a document type, in another encoding than UTF-8, or any of whose parsers
// fails, is parsed by one parser, which decides. The bounds of cutting
// are N3mfLimits; the tests read every package also cut into the smallest
// pieces (tests/support/N3mfCutReading.h), which must read the same to the
// bit.
#pragma once

#include <string>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "3mf/N3mfModel.h"

class N3mfInflow;

class N3mfModelPart {
public:
    N3mfModelPart();
    ~N3mfModelPart();
    N3mfModelPart(const N3mfModelPart&) = delete;
    N3mfModelPart& operator=(const N3mfModelPart&) = delete;

    // False when the parser could not be made.
    bool valid() const;
    // Parses the next count bytes of the part; last for the end of it.
    // False once the part is not well-formed 3MF.
    bool parse(const char* bytes, int count, bool last);
    // Parses a whole part held in memory (the bytes stay while this
    // lives), whose bytes may still be arriving (inflow; null when all of
    // them are there): long runs of vertices or triangles are cut into
    // pieces as their bytes come, parsed side by side, each by a parser of
    // its own that starts with the start tags of the elements open there.
    // A part that fails so is parsed again by one parser, which decides.
    // False as for parse(), and when the bytes end short.
    bool parseWhole(const char* bytes, size_t size, const N3mfLimits& limits,
                    const N3mfInflow* inflow = nullptr);
    // Out of memory rather than damaged, after parse() failed.
    bool outOfMemory() const;
    // What was wrong, after parse() or parseWhole() failed, where it can be
    // said ("a triangle refers to vertex 40 of 3 (counted from 0)", "line
    // 12: mismatched tag"); else empty.
    const std::string& why() const;
    // Calls to a parser of a part held whole in which no tag began or
    // ended: each scanned a token again from its start. Their number grows
    // with the logarithm of a token's length, not with the length.
    uint64_t fruitlessCalls() const;

    N3mfModel& model();

    struct State;

private:
    std::unique_ptr<State> m_pState;
};
