// The fuzz target of the large loads: each input is a recipe for a binary
// STL, an ASCII STL and an OBJ above the size where loading runs on several
// threads (NLargeMeshes.h). Each file is loaded through NObject::load, and
// the process aborts when the load differs from the recipe's own count, left
// a mesh it must not leave (NLoadOutcome.h), or kept a file open.
#include <cstdint>
#include <string>

#include "NFuzzLoad.h"
#include "NLargeMeshes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const NLargeMesh& want : largeMeshesFrom(data, size)) {
        const std::string what =
            std::string(want.what) + " from an input of " + std::to_string(size) + " bytes";
        nemra_fuzz::loadAndCheck(
            want.ending, want.bytes.data(), want.bytes.size(), what.c_str(),
            [&want](const Nemra& mesh, int status) { return largeMeshFault(want, mesh, status); });
    }
    return 0;
}
