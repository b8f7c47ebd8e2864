// The file types the viewer reads and writes, declared once: every list of
// types (loading and saving, the open and save panels, Save As's proposal,
// the status texts, both programs' usage texts, the desktop entry, the MIME
// package and the thumbnailer) is read from this table. Adding a format is a
// row in NFileTypes.cpp and its reader and writer.
#pragma once

#include <string>
#include <vector>

#include "formats/NMeshSave.h"
#include "mesh/Nemra.h"

// What a writer needs of a mesh to write anything: a type whose files are
// made of faces is not written for a mesh without faces, any type not for a
// mesh without vertices (the target is then left alone: "nothing to save").
enum class NSaveNeeds { Faces, Vertices };

// One of the forms a type is written in, as the save panel offers it.
struct NSaveChoice {
    const char* label; // the panel's filter: "STL (binary)"
    NStlForm form;     // the form passed to the writer
};

struct NFileHead;

// What a type's writer keeps of a mesh beyond its positions and faces, or,
// for one that writes faces only, of vertices in no face: a save into a type
// that cannot keep what the mesh holds says so (unkeptBySave, NMeshSave.h).
enum NKeeps : unsigned {
    NKeepsNothingMore = 0,
    NKeepsVertexColours = 1u << 0,
    NKeepsFaceColours = 1u << 1,   // one colour a face (its first corner's)
    NKeepsCornerColours = 1u << 2, // a colour for each corner of a face
    NKeepsLooseVertices = 1u << 3, // vertices that are in no face
};

struct NFileType {
    // detail, where not null, gets what the reader can say beyond the status
    // (see loadMesh).
    using Reader = int (*)(Nemra& mesh, const char* readPath, const char* name,
                           std::string* detail);
    using Recognise = bool (*)(const NFileHead& head);
    using Writer = int (*)(Nemra& mesh, const char* path, NStlForm form);

    const char* name;                 // as texts name it: "STL"
    std::vector<const char*> endings; // lower case; the first is the one written
    const char* readForms;            // the forms read, for usage texts ("binary or ASCII"), or ""
    const char* mimeType;             // the desktop's type: "model/stl"
    const char* mimeComment;          // the MIME package's description of it
    std::vector<const char*> magic;   // the MIME package's first-bytes rules, if any
    // readPath is where the bytes are; name gives the file's name (a file in
    // memory has none of its own; an OBJ looks for its materials beside it).
    Reader read;
    // The reader's importer gathers equal corners into one vertex itself, so
    // the clean-up after the read only drops the faces that became degenerate.
    bool readerMergesVertices;
    std::vector<NSaveChoice> saveChoices; // empty for a type that is only read
    Writer write;                         // null for a type that is only read
    NSaveNeeds saveNeeds;
    // True where a file's first bytes (and size) leave no doubt that it is of
    // this type; null for a type its bytes cannot tell apart (OBJ, AMF).
    Recognise recognise;
    // What its writer keeps (NKeeps); nothing for a type that is only read.
    unsigned keeps;
};

// Every row, in the order panels and texts list them.
const std::vector<NFileType>& fileTypes();

// The row whose ending the path ends with (letters in any case, no dot
// needed, as the readers have always chosen), or null.
const NFileType* fileTypeOfPath(const char* path);
// The row of a type as the shell passes it (the text after the last dot, in
// any letter case), or null.
const NFileType* fileTypeOfEnding(const std::string& ending);

// The row whose rule recognises the file at path by its first bytes, or null
// when none does (or the file cannot be read). Rules never overlap: a file
// one recognises, no other does.
const NFileType* fileTypeOfBytes(const char* path);

// Every ending of every row, for the open panel and the ending checks.
std::vector<std::string> readEndings();
// The endings of the rows that are written.
std::vector<std::string> writtenEndings();

// One save panel choice with the row it writes.
struct NSaveOption {
    const NFileType* type;
    NSaveChoice choice;
};
// Every row's save choices, in order; the first is what a bare name gets.
std::vector<NSaveOption> saveOptions();

// The types' names as a sentence lists them: "STL, OBJ, PLY, OFF or 3MF".
// last joins the last two ("or", "and").
std::string typeNamesText(const char* last);
// The types with their forms: "STL (binary or ASCII), OBJ, PLY
// (ASCII or binary), OFF or 3MF" for the read forms, "STL, OBJ, PLY (binary),
// OFF or 3MF" for the written ones (a type written in one form is named by
// its panel label, one written in several by its name).
std::string readTypesText(const char* last);
std::string writtenTypesText(const char* last);
// The written types that need faces: "STL or 3MF".
std::string typesNeedingFacesText(const char* last);
