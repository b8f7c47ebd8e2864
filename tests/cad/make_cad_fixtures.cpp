// Writes the STEP and IGES files the CAD reader's tests read, made with the
// kernel's own writers into the folder given: a box, a placed assembly of
// two, a box with one face coloured, a box whose file is in inches, a
// cylinder (whose triangles depend on the detail asked for), an IGES box,
// a plate drilled with more holes than the helper's healing looks at wire by
// wire, its top face coloured, and a flat face whose one wire crosses itself.
//
//   make_cad_fixtures FOLDER
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <IGESCAFControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Compound.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <string>

namespace {

Handle(TDocStd_Document) newDocument() {
    Handle(TDocStd_Document) doc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
    return doc;
}

Handle(XCAFDoc_ShapeTool) shapes(const Handle(TDocStd_Document) & doc) {
    return XCAFDoc_DocumentTool::ShapeTool(doc->Main());
}

bool writeStep(const Handle(TDocStd_Document) & doc, const std::string& path) {
    STEPCAFControl_Writer writer;
    return writer.Transfer(doc, STEPControl_AsIs) && writer.Write(path.c_str()) == IFSelect_RetDone;
}

// A box of 2 x 4 x 6 with a corner at the origin.
TopoDS_Shape box() {
    return BRepPrimAPI_MakeBox(2, 4, 6).Shape();
}

// A plate of 90 x 80 x 5 drilled through by a grid of 9 x 8 holes of
// radius 3, 10 apart: 72 holes, so that its top and bottom faces hold 73
// wires each.
TopoDS_Shape drilledPlate() {
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(90, 80, 5).Shape();
    TopoDS_Compound holes;
    BRep_Builder builder;
    builder.MakeCompound(holes);
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 8; ++j)
            builder.Add(holes,
                        BRepPrimAPI_MakeCylinder(
                            gp_Ax2(gp_Pnt(5 + 10 * i, 5 + 10 * j, -1), gp_Dir(0, 0, 1)), 3, 7)
                            .Shape());
    BRepAlgoAPI_Cut cut(plate, holes);
    return cut.IsDone() ? cut.Shape() : TopoDS_Shape();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    const std::string folder = argv[1];
    bool ok = true;
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    Interface_Static::SetCVal("write.step.unit", "MM");
    {
        Handle(TDocStd_Document) doc = newDocument();
        shapes(doc)->AddShape(box());
        ok = ok && writeStep(doc, folder + "/box.step");
    }
    {
        // Two instances of one box: one where it is, one moved by 10 along x
        // and turned a quarter about z.
        Handle(TDocStd_Document) doc = newDocument();
        const TDF_Label assembly = shapes(doc)->NewShape();
        const TDF_Label part = shapes(doc)->AddShape(box(), false);
        gp_Trsf moved;
        moved.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 2);
        gp_Trsf shift;
        shift.SetTranslation(gp_Vec(10, 0, 0));
        shapes(doc)->AddComponent(assembly, part, TopLoc_Location());
        shapes(doc)->AddComponent(assembly, part, TopLoc_Location(shift * moved));
        shapes(doc)->UpdateAssemblies();
        ok = ok && writeStep(doc, folder + "/assembly.step");
    }
    {
        // The box blue, its first face red.
        Handle(TDocStd_Document) doc = newDocument();
        const TopoDS_Shape shape = box();
        const TDF_Label part = shapes(doc)->AddShape(shape);
        Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(doc->Main());
        colours->SetColor(part, Quantity_Color(0, 0, 1, Quantity_TOC_sRGB), XCAFDoc_ColorSurf);
        TopExp_Explorer face(shape, TopAbs_FACE);
        const TDF_Label faceLabel = shapes(doc)->AddSubShape(part, face.Current());
        colours->SetColor(faceLabel, Quantity_Color(1, 0, 0, Quantity_TOC_sRGB), XCAFDoc_ColorSurf);
        ok = ok && writeStep(doc, folder + "/coloured.step");
    }
    {
        // The same box in a file whose unit is the inch: 2 x 4 x 6 inches.
        Interface_Static::SetCVal("xstep.cascade.unit", "INCH");
        Interface_Static::SetCVal("write.step.unit", "INCH");
        Handle(TDocStd_Document) doc = newDocument();
        shapes(doc)->AddShape(box());
        ok = ok && writeStep(doc, folder + "/inch.step");
        Interface_Static::SetCVal("xstep.cascade.unit", "MM");
        Interface_Static::SetCVal("write.step.unit", "MM");
    }
    {
        Handle(TDocStd_Document) doc = newDocument();
        shapes(doc)->AddShape(BRepPrimAPI_MakeCylinder(5, 20).Shape());
        ok = ok && writeStep(doc, folder + "/cylinder.step");
    }
    {
        // The plate blue, its top face (at z = 5) red.
        const TopoDS_Shape plate = drilledPlate();
        ok = ok && !plate.IsNull();
        Handle(TDocStd_Document) doc = newDocument();
        const TDF_Label part = shapes(doc)->AddShape(plate, false);
        Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(doc->Main());
        colours->SetColor(part, Quantity_Color(0, 0, 1, Quantity_TOC_sRGB), XCAFDoc_ColorSurf);
        for (TopExp_Explorer face(plate, TopAbs_FACE); face.More(); face.Next()) {
            Bnd_Box bounds;
            BRepBndLib::Add(face.Current(), bounds);
            double x0, y0, z0, x1, y1, z1;
            bounds.Get(x0, y0, z0, x1, y1, z1);
            if (z1 - z0 < 1e-3 && z0 > 4) {
                const TDF_Label top = shapes(doc)->AddSubShape(part, face.Current());
                colours->SetColor(top, Quantity_Color(1, 0, 0, Quantity_TOC_sRGB),
                                  XCAFDoc_ColorSurf);
            }
        }
        ok = ok && writeStep(doc, folder + "/drilled.step");
    }
    {
        // A square's corners joined in the order of a bow tie: the wire's
        // first and third edges cross at (5, 5), which the kernel's healing
        // mends and its mesher refuses unmended.
        BRepBuilderAPI_MakePolygon tie(gp_Pnt(0, 0, 0), gp_Pnt(10, 10, 0), gp_Pnt(10, 0, 0),
                                       gp_Pnt(0, 10, 0), true);
        BRepBuilderAPI_MakeFace face(tie.Wire(), true);
        ok = ok && face.IsDone();
        Handle(TDocStd_Document) doc = newDocument();
        shapes(doc)->AddShape(face.Shape());
        ok = ok && writeStep(doc, folder + "/bow-tie.step");
    }
    {
        Handle(TDocStd_Document) doc = newDocument();
        shapes(doc)->AddShape(box());
        IGESCAFControl_Writer writer;
        ok = ok && writer.Transfer(doc) && writer.Write((folder + "/box.igs").c_str());
    }
    return ok ? 0 : 1;
}
