// The fuzz target of the formats' content: each input makes a mesh and
// writes it in a form of each format the input chooses (NMeshForms.h: STL
// binary and ASCII, OBJ, OFF, PLY of every property type and byte order,
// 3MF stored or deflated). Each file is loaded through NObject::load and
// must read back as the mesh it was made from; the mesh read then goes
// through every writer (both STL forms included) and back, and must come
// back unchanged. The process aborts at the first difference.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "NFuzzLoad.h"
#include "NMeshForms.h"
#include "base/NStatus.h"
#include "formats/NFileTypes.h"
#include "formats/NMeshLoad.h"
#include "formats/NMeshSave.h"
#include "formats/NStatusText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NFormedMesh mesh;
    // The meshes read so far that went through every writer and back: the
    // forms of one mesh mostly read back as the very same mesh, bit for bit,
    // and the same mesh is written alike by every writer, so it goes
    // through them once. Whatever differs (a vertex kept, a colour, an
    // order) goes through again.
    std::vector<std::string> sent;
    static const bool everyForm = std::getenv("NEMRA_FUZZ_EVERY_ROUND_TRIP") != nullptr;
    for (const NMeshForm& form : meshFormsFrom(data, size, mesh)) {
        if (form.bytes.empty())
            continue; // a package libzip could not make
        nemra_fuzz::loadAndCheck(form.ending, form.bytes.data(), form.bytes.size(),
                                 form.what.c_str(), [&mesh, &sent](const Nemra& read, int status) {
                                     if (status != NStatusOk)
                                         return std::string("not read: ") + describeStatus(status);
                                     std::string fault = formedMeshFault(mesh, read);
                                     if (!fault.empty())
                                         return fault;
                                     std::string state = meshStateBytes(read);
                                     if (!everyForm && !state.empty() &&
                                         std::find(sent.begin(), sent.end(), state) != sent.end())
                                         return fault;
                                     fault = writersRoundTripFault(read, [](const char* ending) {
                                         return nemra_fuzz::inputPath(std::string("again.") +
                                                                      ending);
                                     });
                                     if (fault.empty() && !state.empty())
                                         sent.push_back(std::move(state));
                                     return fault;
                                 });
    }
    return 0;
}
