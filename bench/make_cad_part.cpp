// Writes the STEP part bench/compare opens: a plate of 200 x 150 x 10 mm
// drilled with a grid of 20 x 15 holes, about three hundred faces (the
// plate's six, each hole's wall), made and written by OpenCASCADE.
//
//   nemra_make_cad_part FILE.step
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(200, 150, 10).Shape();
    TopoDS_Compound holes;
    BRep_Builder builder;
    builder.MakeCompound(holes);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 15; ++j)
            builder.Add(holes,
                        BRepPrimAPI_MakeCylinder(
                            gp_Ax2(gp_Pnt(5 + 10 * i, 5 + 10 * j, -1), gp_Dir(0, 0, 1)), 3, 12)
                            .Shape());
    BRepAlgoAPI_Cut cut(plate, holes);
    if (!cut.IsDone())
        return 1;
    Interface_Static::SetCVal("write.step.unit", "MM");
    STEPControl_Writer writer;
    return writer.Transfer(cut.Shape(), STEPControl_AsIs) == IFSelect_RetDone &&
                   writer.Write(argv[1]) == IFSelect_RetDone
               ? 0
               : 1;
}
