// The fuzz target of the formats' content: each input makes a mesh and
// writes it in a form of each format the input chooses (NMeshForms.h: STL
// binary and ASCII, OBJ, OFF, PLY of every property type and byte order,
// 3MF stored or deflated). Each file is loaded through NObject::load and
// must read back as the mesh it was made from; the mesh read then goes
// through every writer (both STL forms included) and back, and must come
// back unchanged. The process aborts at the first difference.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "NFuzzLoad.h"
#include "NMeshForms.h"
#include "base/NStatus.h"
#include "formats/NFileTypes.h"
#include "formats/NMeshLoad.h"
#include "formats/NMeshSave.h"
#include "formats/NStatusText.h"

namespace {

std::string writersFault(const Nemra& mesh) {
    const NFormedMesh want = formedMeshOf(mesh);
    for (const NSaveOption& option : saveOptions()) {
        const std::string path =
            nemra_fuzz::inputPath("again." + std::string(option.type->endings.front()));
        if (saveMesh(mesh, path.c_str(), option.choice.form) != NStatusOk)
            return std::string(option.choice.label) + ": not written";
        Nemra back;
        if (loadMesh(back, path.c_str()) != NStatusOk)
            return std::string(option.choice.label) + ": not read back";
        const std::string fault = formedMeshFault(want, back);
        if (!fault.empty())
            return std::string(option.choice.label) + ": " + fault;
    }
    return "";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NFormedMesh mesh;
    for (const NMeshForm& form : meshFormsFrom(data, size, mesh)) {
        if (form.bytes.empty())
            continue; // a package libzip could not make
        nemra_fuzz::loadAndCheck(form.ending, form.bytes.data(), form.bytes.size(),
                                 form.what.c_str(), [&mesh](const Nemra& read, int status) {
                                     if (status != NStatusOk)
                                         return std::string("not read: ") + describeStatus(status);
                                     std::string fault = formedMeshFault(mesh, read);
                                     if (fault.empty())
                                         fault = writersFault(read);
                                     return fault;
                                 });
    }
    return 0;
}
