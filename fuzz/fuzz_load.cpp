// One libFuzzer target per mesh format (NEMRA_FUZZ_ENDING is "stl", "obj",
// "ply", "off", "3mf", "gltf", "glb" or "amf"): the input becomes a file
// with that ending, NObject::load reads it,
// and the process aborts when the load left a mesh it must not leave, or
// kept a file open; a mesh it read goes through every writer and back, and
// must come back unchanged (NMeshForms.h). With NEMRA_FUZZ_CUT_READING set, a 3MF input is also
// read cut into small pieces, which must read the same (two more reads an
// input: a run of its own). Hangs and memory blow-ups are caught by libFuzzer's own
// -timeout and -rss_limit_mb.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "N3mfCutReading.h" // tests/support
#include "NFuzzLoad.h"
#include "NMeshForms.h" // tests/support
#include "base/NStatus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool cutReading = std::getenv("NEMRA_FUZZ_CUT_READING") != nullptr &&
                                   std::strcmp(NEMRA_FUZZ_ENDING, "3mf") == 0;
    nemra_fuzz::loadAndCheck(
        NEMRA_FUZZ_ENDING, data, size, "load", [size](const Nemra& mesh, int status) {
            if (status == NStatusOk) {
                const std::string fault = writersRoundTripFault(mesh, [](const char* ending) {
                    return nemra_fuzz::inputPath(std::string("again.") + ending);
                });
                if (!fault.empty())
                    return "through the writers: " + fault;
            }
            if (!cutReading)
                return std::string();
            const std::string differs =
                cutReadingDiffers(nemra_fuzz::inputPath(NEMRA_FUZZ_ENDING).c_str(), size);
            return differs.empty() ? differs : "read cut: " + differs;
        });
    return 0;
}
