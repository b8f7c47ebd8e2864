#include "NCadDocument.h"

#include <IGESCAFControl_Reader.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDF_LabelSequence.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "base/NStatus.h"

namespace {

// Names, layers and other properties are not read: only shapes, their
// placements and colours.
template <class Reader>
int transfer(Reader& reader, const char* path, Handle(TDocStd_Document) & doc) {
    reader.SetColorMode(true);
    reader.SetNameMode(false);
    reader.SetLayerMode(false);
    if (reader.ReadFile(path) != IFSelect_RetDone)
        return NStatusDamaged;
    return reader.Transfer(doc) ? NStatusOk : NStatusDamaged;
}

} // namespace

int readCadDocument(const char* path, NCadKind kind, Handle(TDocStd_Document) & doc) {
    // Lengths come out in millimetres: the kernel scales every file from
    // the unit it names.
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
    app->NewDocument("MDTV-XCAF", doc);
    int status = NStatusDamaged;
    if (kind == NCadKind::Step) {
        STEPCAFControl_Reader reader;
        status = transfer(reader, path, doc);
    } else {
        IGESCAFControl_Reader reader;
        status = transfer(reader, path, doc);
    }
    if (status != NStatusOk)
        return status;
    TDF_LabelSequence roots;
    XCAFDoc_DocumentTool::ShapeTool(doc->Main())->GetFreeShapes(roots);
    return roots.IsEmpty() ? int(NStatusDamaged) : int(NStatusOk);
}
