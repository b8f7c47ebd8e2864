/*
 * Takes over the shape processing that the kernel's readers call on each shape they build, and
 * runs ShapeFix_Shape itself where no list of operators is configured for the read. useCadHealing
 * installs a Healing object for the whole process, so the readers reach ProcessShape without being
 * told of it. Calls it does not handle go on to the base class. The healed shape, and the record
 * of what was replaced in it, go back through the context handed out in info.
 */
#include "NCadHealing.h"

#include <Interface_Static.hxx>
#include <Resource_Manager.hxx>
#include <ShapeAlgo.hxx>
#include <ShapeAlgo_AlgoContainer.hxx>
#include <ShapeAlgo_ToolContainer.hxx>
#include <ShapeExtend_MsgRegistrator.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Solid.hxx>
#include <ShapeFix_Wire.hxx>
#include <ShapeProcess_ShapeContext.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TCollection_AsciiString.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>
#include <XSAlgo.hxx>
#include <XSAlgo_AlgoContainer.hxx>

#include <cstring>

namespace {

// The direct children of a face are its wires, so faces of 1, 70 and 3 wires give 70; a shape
// without faces gives 0.
int mostWiresOfAFace(const TopoDS_Shape& shape) {
    int most = 0;
    for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
        int wires = 0;
        for (TopoDS_Iterator wire(face.Current()); wire.More(); wire.Next())
            ++wires;
        most = std::max(most, wires);
    }
    return most;
}

// The reading side of XSAlgo_AlgoContainer::ProcessShape: where the
// readers' resources name no sequence of their own (Debian's kernel finds
// none unless CSF_STEPDefaults or CSF_IGESDefaults names a folder), the
// default ShapeFix_Shape, set up as the kernel sets it up.
class Healing : public XSAlgo_AlgoContainer {
public:
    TopoDS_Shape ProcessShape(const TopoDS_Shape& shape, const Standard_Real precision,
                              const Standard_Real maxTolerance, const Standard_CString resources,
                              const Standard_CString sequence, Handle(Standard_Transient) & info,
                              const Message_ProgressRange& progress,
                              const Standard_Boolean nonManifold) const override {
        // Only the first processing of a shape being read is handled here: an info already set
        // means a context exists, and a sequence not starting with "read." is no read.
        if (shape.IsNull() || std::strncmp(sequence, "read.", 5) != 0 || !info.IsNull())
            return XSAlgo_AlgoContainer::ProcessShape(shape, precision, maxTolerance, resources,
                                                      sequence, info, progress, nonManifold);
        Standard_CString file = Interface_Static::CVal(resources);
        Handle(ShapeProcess_ShapeContext) context =
            new ShapeProcess_ShapeContext(shape, file ? file : resources);
        context->SetDetalisation(TopAbs_EDGE);
        Standard_CString named = Interface_Static::CVal(sequence);
        const TCollection_AsciiString operations =
            TCollection_AsciiString(named ? named : sequence) + ".exec.op";
        // A configured list of operators wins: for a sequence read.x the key is read.x.exec.op.
        // The context built above is passed on in info.
        if (context->ResourceManager()->Find(operations.ToCString())) {
            info = context;
            return XSAlgo_AlgoContainer::ProcessShape(shape, precision, maxTolerance, resources,
                                                      sequence, info, progress, nonManifold);
        }
        context->SetNonManifold(nonManifold);
        // Set before the fixing starts, so the caller has a context even when the kernel throws;
        // its result is then still the shape it was built with.
        info = context;
        try {
            OCC_CATCH_SIGNALS
            Handle(ShapeExtend_MsgRegistrator) messages = new ShapeExtend_MsgRegistrator;
            Handle(ShapeFix_Shape) fix = ShapeAlgo::AlgoContainer()->ToolContainer()->FixShape();
            fix->Init(shape);
            fix->SetMsgRegistrator(messages);
            fix->SetPrecision(precision);
            fix->SetMaxTolerance(maxTolerance);
            fix->FixFaceTool()->FixWireTool()->FixSameParameterMode() = Standard_False;
            fix->FixSolidTool()->CreateOpenSolidMode() = Standard_False;
            // One crowded face turns the search off for the whole shape: 64 wires keep it, 65 do
            // not.
            if (mostWiresOfAFace(shape) > kCadWiresForCrossings)
                fix->FixFaceTool()->FixWireTool()->FixNonAdjacentIntersectingEdgesMode() = 0;
            fix->Perform(progress);
            const TopoDS_Shape healed = fix->Shape();
            // An unchanged shape needs no record. For a changed one, the record lets its old
            // sub-shapes be traced to their replacements.
            if (!healed.IsNull() && healed != shape) {
                context->RecordModification(fix->Context(), messages);
                context->SetResult(healed);
            }
        } catch (const Standard_Failure&) {
            // As the kernel does: the shape as it was read.
        }
        return context->Result();
    }
};

} // namespace

// Init must come first: it puts the kernel's default container in place, which would otherwise
// replace this one.
void useCadHealing() {
    XSAlgo::Init();
    XSAlgo::SetAlgoContainer(new Healing);
}
