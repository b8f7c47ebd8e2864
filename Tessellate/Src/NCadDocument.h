// A STEP or IGES file read into an XCAF document by OpenCASCADE: its shapes,
// their assembly tree and colours, in millimetres whatever unit the file is
// written in.
#pragma once

#include <TDocStd_Document.hxx>

enum class NCadKind { Step, Iges };

// NStatusOk with the document, or NStatusDamaged for a file the kernel
// cannot read or that holds no shape.
int readCadDocument(const char* path, NCadKind kind, Handle(TDocStd_Document) & document);
