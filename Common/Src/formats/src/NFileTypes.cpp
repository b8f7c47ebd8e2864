/*
 * Keeps one table with a row for each file type and answers from it which type a path, an ending
 * or a file's first bytes belong to, and which endings, save options and names to show. The
 * lookups stop at the first row that matches, and the lists come out in row order, so the order of
 * the rows matters to both. A row's write function and recognise rule may be null, and the
 * functions that depend on them test for that first.
 */
#include "formats/NFileTypes.h"

#include <cctype>

#include "NFileHead.h"
#include "NMeshReaders.h"
#include "NMeshWriters.h"
#include "gltf/NGlbWriter.h"
#include "base/NPath.h"

namespace {

// A reader that needs no name of the file beside the path it reads.
template <int (*read)(Nemra&, const char*, std::string*)>
int readAt(Nemra& mesh, const char* path, const char*, std::string* detail) {
    // The third parameter is dropped here so that readers without a name argument still fit the
    // signature the table's read field shares.
    return read(mesh, path, detail);
}

int readObjNamed(Nemra& mesh, const char* path, const char* name, std::string* detail) {
    return readObj(mesh, path, name, detail);
}

int readGltfNamed(Nemra& mesh, const char* path, const char* name, std::string* detail) {
    return readGltf(mesh, path, name, detail);
}

// Both strings must end together, so "st" does not match "stl". The casts to unsigned char are
// needed because tolower is undefined for negative values other than EOF.
bool equalIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

// "a, b, c or d".
std::string listed(const std::vector<std::string>& items, const char* last) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        // The separator goes before each item but the first, and the last item gets the word
        // instead of a comma: three items with "or" give "STL, OBJ or PLY", two give "STL or OBJ",
        // and one stands alone.
        if (i > 0)
            text += i + 1 == items.size() ? std::string(" ") + last + " " : ", ";
        text += items[i];
    }
    return text;
}

} // namespace

// A function's own static, so that tables made at start-up in other files
// can read it; never destroyed, so that a load the viewer lets go of at Quit
// (it runs on while the program ends) still reads it after the program's
// other statics are gone.
const std::vector<NFileType>& fileTypes() {
    // clang-format off
    static const std::vector<NFileType>& types = *new const std::vector<NFileType>{
        {"STL", {"stl"}, "binary or ASCII", "model/stl", "STL 3D model", {},
         readAt<readStl>, true,
         {{"STL (ASCII)", NStlForm::Ascii}, {"STL (binary)", NStlForm::Binary}}, writeStl,
         NSaveNeeds::Faces, looksLikeBinaryStl, NKeepsNothingMore},
        {"OBJ", {"obj"}, "", "model/obj", "Wavefront OBJ 3D model", {},
         readObjNamed, false,
         {{"OBJ", NStlForm::Ascii}}, writeObj, NSaveNeeds::Vertices, nullptr,
         NKeepsVertexColours | NKeepsLooseVertices},
        {"PLY", {"ply"}, "ASCII or binary", "application/vnd.ply", "PLY 3D model", {"ply\\n", "ply\\r\\n"},
         readAt<readPly>, false,
         {{"PLY (binary)", NStlForm::Ascii}}, writePly, NSaveNeeds::Vertices, looksLikePly,
         NKeepsVertexColours | NKeepsFaceColours | NKeepsLooseVertices},
        {"OFF", {"off"}, "", "application/vnd.off", "OFF 3D model", {},
         readAt<readOff>, false,
         {{"OFF", NStlForm::Ascii}}, writeOff, NSaveNeeds::Vertices, looksLikeOff,
         NKeepsVertexColours | NKeepsFaceColours | NKeepsLooseVertices},
        {"3MF", {"3mf"}, "", "model/3mf", "3MF 3D model", {},
         readAt<read3mf>, false,
         {{"3MF", NStlForm::Ascii}}, write3mfFile, NSaveNeeds::Faces, looksLike3mf,
         NKeepsVertexColours | NKeepsFaceColours | NKeepsCornerColours},
        {"glTF", {"gltf"}, "", "model/gltf+json", "glTF 2.0 3D model", {},
         readGltfNamed, false, {}, nullptr, NSaveNeeds::Faces, nullptr, NKeepsNothingMore},
        {"GLB", {"glb"}, "", "model/gltf-binary", "glTF 2.0 binary 3D model", {"glTF"},
         readGltfNamed, false, {{"GLB", NStlForm::Ascii}}, writeGlb, NSaveNeeds::Vertices, looksLikeGlb,
         NKeepsVertexColours | NKeepsFaceColours | NKeepsLooseVertices},
        {"AMF", {"amf"}, "XML or zipped", "application/x-amf", "AMF 3D model", {},
         readAt<readAmf>, false, {}, nullptr, NSaveNeeds::Faces, nullptr, NKeepsNothingMore},
        {"STEP", {"step", "stp"}, "", "model/step", "STEP 3D model", {"ISO-10303-21;"},
         readStep, false, {}, nullptr, NSaveNeeds::Faces, nullptr, NKeepsNothingMore},
        {"IGES", {"iges", "igs"}, "", "model/iges", "IGES 3D model", {},
         readIges, false, {}, nullptr, NSaveNeeds::Faces, nullptr, NKeepsNothingMore},
    };
    // clang-format on
    return types;
}

// Goes by the name alone and never opens the file. The result points into the table, so the caller
// must not free it; null means no row has the ending.
const NFileType* fileTypeOfPath(const char* path) {
    if (!path)
        return nullptr;
    for (const NFileType& type : fileTypes())
        for (const char* ending : type.endings)
            if (pathEndsWith(path, ending))
                return &type;
    return nullptr;
}

// Rows without a rule, such as OBJ and STEP, can never be the answer, so null means only that no
// rule matched, or that the head could not be read.
const NFileType* fileTypeOfBytes(const char* path) {
    NFileHead head;
    if (!path || !readFileHead(path, head))
        return nullptr;
    for (const NFileType& type : fileTypes())
        if (type.recognise && type.recognise(head))
            return &type;
    return nullptr;
}

// The ending is compared whole with endings written without a dot, so "STL" finds its row and
// ".stl" does not.
const NFileType* fileTypeOfEnding(const std::string& ending) {
    for (const NFileType& type : fileTypes())
        for (const char* known : type.endings)
            if (equalIgnoringCase(ending, known))
                return &type;
    return nullptr;
}

// A type with two endings adds both, in the row's order: STEP gives "step" and then "stp".
std::vector<std::string> readEndings() {
    std::vector<std::string> endings;
    for (const NFileType& type : fileTypes())
        endings.insert(endings.end(), type.endings.begin(), type.endings.end());
    return endings;
}

std::vector<std::string> writtenEndings() {
    std::vector<std::string> endings;
    // glTF, AMF, STEP and IGES have no writer, so their endings are left out.
    for (const NFileType& type : fileTypes())
        if (type.write)
            endings.insert(endings.end(), type.endings.begin(), type.endings.end());
    return endings;
}

// One option for each save choice, not for each type: STL adds two and glTF, with an empty list,
// none. Each option pairs a copy of the choice with a pointer to its row.
std::vector<NSaveOption> saveOptions() {
    std::vector<NSaveOption> options;
    for (const NFileType& type : fileTypes())
        for (const NSaveChoice& choice : type.saveChoices)
            options.push_back({&type, choice});
    return options;
}

std::string typeNamesText(const char* last) {
    std::vector<std::string> names;
    for (const NFileType& type : fileTypes())
        names.emplace_back(type.name);
    return listed(names, last);
}

std::string readTypesText(const char* last) {
    std::vector<std::string> names;
    // The first character is tested to see whether there are forms to add, so a row without any
    // must hold "" and not null. STL becomes "STL (binary or ASCII)", while OBJ stays as it is.
    for (const NFileType& type : fileTypes())
        names.push_back(*type.readForms ? std::string(type.name) + " (" + type.readForms + ")"
                                        : std::string(type.name));
    return listed(names, last);
}

std::string writtenTypesText(const char* last) {
    std::vector<std::string> names;
    for (const NFileType& type : fileTypes())
        if (type.write)
            names.push_back(type.saveChoices.size() == 1 ? type.saveChoices[0].label : type.name);
    return listed(names, last);
}

std::string typesNeedingFacesText(const char* last) {
    std::vector<std::string> names;
    // The writer is tested too because rows that are only read, such as AMF, also carry Faces;
    // without the test they would be listed. With "or" the table gives "STL or 3MF".
    for (const NFileType& type : fileTypes())
        if (type.write && type.saveNeeds == NSaveNeeds::Faces)
            names.emplace_back(type.name);
    return listed(names, last);
}
