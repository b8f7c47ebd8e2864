// The parser of one 3MF model part (expat, namespaces resolved): it takes
// the part's bytes in pieces as they are inflated and collects the objects and the build into an
// N3mfModel. Only elements of the 3MF core namespace are read, and the
// colour groups of the materials extension; elements of other namespaces
// (extensions) are passed over with everything inside them.
#pragma once

#include <cstddef>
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

    N3mfModel& model();

    struct State;

private:
    std::unique_ptr<State> m_pState;
};
