/*
 * Meshes the document's shapes in place, then walks its label tree to copy the triangles out. The
 * kernel stores each triangulation on its face, and Placer only reads them, so both meshing passes
 * must be done before the first call to place. From there each root goes down through instances
 * and assemblies to placePart, and face by face to addFace, gathering location and colour on the
 * way. Positions, corners and colours are appended to one shared output, where corners index the
 * positions of all faces placed so far.
 */
#include "NCadMesher.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepMesh_Context.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <IMeshTools_Parameters.hxx>
#include <NCollection_DataMap.hxx>
#include <Poly_Triangulation.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "base/NStatus.h"

namespace {

using Colour = std::optional<Quantity_ColorRGBA>;
using FaceColours = NCollection_DataMap<TopoDS_Shape, Quantity_ColorRGBA, TopTools_ShapeMapHasher>;

// Assemblies nest no deeper: a deeper tree is a file that loops or lies.
constexpr int kMaxDepth = 64;

// Keeps a reference to the caller's output, which must outlive it, and appends without clearing.
class Placer {
public:
    Placer(const Handle(TDocStd_Document) & doc, NCadTriangles& out)
        : m_oShapes(XCAFDoc_DocumentTool::ShapeTool(doc->Main())),
          m_oColours(XCAFDoc_DocumentTool::ColorTool(doc->Main())), m_rOut(out) {}

    Handle(XCAFDoc_ShapeTool) shapes() const { return m_oShapes; }

    // Places the label's shapes (a part, an assembly or an instance of one)
    // at the location, in the colour inherited where they have none.
    void place(const TDF_Label& label, const TopLoc_Location& location, Colour inherited,
               int depth) {
        // Ends the recursion even where labels refer back to each other; what lies deeper is left
        // out and the rest is still placed.
        if (depth > kMaxDepth)
            return;
        // The nearest label wins: a part's own colour replaces that of its instance, which
        // replaces that of the assembly above.
        if (const Colour own = colourOf(label))
            inherited = own;
        // The right-hand location acts first, so an instance moves within its parent. With a
        // parent turned 90 degrees about z and an instance shifted 5 along x, the part's origin
        // lands at y = 5.
        if (XCAFDoc_ShapeTool::IsReference(label)) {
            TDF_Label referred;
            if (XCAFDoc_ShapeTool::GetReferredShape(label, referred))
                place(referred, location * XCAFDoc_ShapeTool::GetLocation(label), inherited,
                      depth + 1);
            return;
        }
        // Components carry their own placement as references, so the location goes down unchanged.
        if (XCAFDoc_ShapeTool::IsAssembly(label)) {
            TDF_LabelSequence components;
            XCAFDoc_ShapeTool::GetComponents(label, components);
            for (const TDF_Label& component : components)
                place(component, location, inherited, depth + 1);
            return;
        }
        placePart(label, location, inherited);
    }

    bool coloured() const { return m_bColoured; }

private:
    // A surface colour is preferred to a general one; colours given to curves alone are not looked
    // at.
    Colour colourOf(const TDF_Label& label) const {
        Quantity_ColorRGBA c;
        if (m_oColours->GetColor(label, XCAFDoc_ColorSurf, c) ||
            m_oColours->GetColor(label, XCAFDoc_ColorGen, c))
            return c;
        return std::nullopt;
    }

    // The colours the part's sub-shapes give their faces.
    FaceColours subShapeColours(const TDF_Label& part) const {
        FaceColours colours;
        for (TDF_ChildIterator child(part); child.More(); child.Next()) {
            const Colour c = colourOf(child.Value());
            if (!c)
                continue;
            const TopoDS_Shape sub = XCAFDoc_ShapeTool::GetShape(child.Value());
            // A coloured sub-shape may hold several faces, so its colour is spread over them. A
            // face bound twice keeps the later colour. The map's hasher ignores orientation, so a
            // face is found again whichever way it is turned.
            for (TopExp_Explorer face(sub, TopAbs_FACE); face.More(); face.Next())
                colours.Bind(face.Current(), *c);
        }
        return colours;
    }

    void placePart(const TDF_Label& part, const TopLoc_Location& location, const Colour& colour) {
        const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(part);
        const FaceColours faceColours = subShapeColours(part);
        for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
            const TopoDS_Face& face = TopoDS::Face(e.Current());
            TopLoc_Location faceLocation;
            const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, faceLocation);
            // A face the kernel could not mesh is skipped, not treated as a failure of the part.
            if (mesh.IsNull())
                continue;
            // Nodes are stored in the face's own frame: faceLocation takes them into the part,
            // then location into the model.
            const gp_Trsf placed = (location * faceLocation).Transformation();
            Colour c = colour;
            if (const Quantity_ColorRGBA* own = faceColours.Seek(face))
                c = *own;
            // A reversed face and a mirroring placement each flip the winding; together they
            // cancel out.
            addFace(*mesh, placed, (face.Orientation() == TopAbs_REVERSED) != placed.IsNegative(),
                    c);
        }
    }

    void addFace(const Poly_Triangulation& mesh, const gp_Trsf& placed, bool turned,
                 const Colour& colour) {
        // Three floats make a vertex, so with 30 floats stored this face's vertices start at 10. A
        // face whose indices would not fit 32 bits is dropped whole, before anything of it is
        // appended.
        const uint64_t first = m_rOut.positions.size() / 3;
        if (first + uint64_t(mesh.NbNodes()) > std::numeric_limits<uint32_t>::max())
            return;
        for (int i = 1; i <= mesh.NbNodes(); ++i) {
            const gp_Pnt p = mesh.Node(i).Transformed(placed);
            m_rOut.positions.push_back(float(p.X()));
            m_rOut.positions.push_back(float(p.Y()));
            m_rOut.positions.push_back(float(p.Z()));
        }
        Quantity_Color rgb = colour ? colour->GetRGB() : Quantity_Color(1, 1, 1, Quantity_TOC_RGB);
        double r = 1, g = 1, b = 1;
        // sRGB bytes, as the mesh keeps colours.
        rgb.Values(r, g, b, Quantity_TOC_sRGB);
        // Clamping keeps the conversion to a byte in range; 0.5 becomes 128. Alpha is fixed at
        // 255, whatever the file gives.
        const uint8_t rgba[4] = {uint8_t(std::lround(std::clamp(r, 0.0, 1.0) * 255)),
                                 uint8_t(std::lround(std::clamp(g, 0.0, 1.0) * 255)),
                                 uint8_t(std::lround(std::clamp(b, 0.0, 1.0) * 255)), 255};
        if (colour)
            m_bColoured = true;
        for (int i = 1; i <= mesh.NbTriangles(); ++i) {
            int a = 0, b2 = 0, c = 0;
            mesh.Triangle(i).Get(a, b2, c);
            if (turned)
                std::swap(b2, c);
            // The kernel counts nodes from 1: with first at 10, corner 1 becomes index 10.
            for (const int corner : {a, b2, c})
                m_rOut.corners.push_back(uint32_t(first + uint64_t(corner - 1)));
            // Four bytes for each triangle, white where there is no colour, keep this array in
            // step with the corners.
            m_rOut.colours.insert(m_rOut.colours.end(), rgba, rgba + 4);
        }
    }

    Handle(XCAFDoc_ShapeTool) m_oShapes;
    Handle(XCAFDoc_ColorTool) m_oColours;
    NCadTriangles& m_rOut;
    bool m_bColoured = false;
};

} // namespace

int meshCadDocument(const Handle(TDocStd_Document) & doc, const NCadDetailRow& detail,
                    NCadTriangles& out) {
    Placer placer(doc, out);
    TDF_LabelSequence roots;
    placer.shapes()->GetFreeShapes(roots);
    // Every part meshed once, at one deflection for the whole model.
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    // Instances of a part share its underlying faces, so meshing this compound reaches them all
    // without meshing a part again for each instance.
    for (const TDF_Label& root : roots)
        builder.Add(all, XCAFDoc_ShapeTool::GetShape(root));
    Bnd_Box box;
    BRepBndLib::Add(all, box);
    if (box.IsVoid())
        return NStatusDamaged;
    const double diagonal = std::sqrt(box.SquareExtent());
    // Written as a negation so that NaN is refused too.
    if (!(diagonal > 0) || !std::isfinite(diagonal))
        return NStatusDamaged;
    IMeshTools_Parameters parameters;
    // An absolute length: a detail deflection of 0.001 on a diagonal of 50 mm allows 0.05 mm.
    parameters.Deflection = detail.deflection * diagonal;
    parameters.Angle = detail.angle;
    parameters.InParallel = true;
    // Flat faces first, without looking for points inside them: a plate
    // with many holes spends most of its meshing there, and a flat face
    // needs none. Their boundary points are joined by the kernel's Delabella
    // triangulation, which takes half the time of its default (Watson's) on
    // a face of hundreds of holes. The rest then meshes on the same edges.
    TopoDS_Compound flat;
    builder.MakeCompound(flat);
    for (TopExp_Explorer e(all, TopAbs_FACE); e.More(); e.Next())
        if (BRepAdaptor_Surface(TopoDS::Face(e.Current()), false).GetType() == GeomAbs_Plane)
            builder.Add(flat, e.Current());
    IMeshTools_Parameters flatParameters = parameters;
    flatParameters.InternalVerticesMode = false;
    // Set up step by step because the triangulation algorithm is passed through the context given
    // to Perform; the mesher below runs from its constructor.
    BRepMesh_IncrementalMesh flatMesher;
    flatMesher.SetShape(flat);
    flatMesher.ChangeParameters() = flatParameters;
    flatMesher.Perform(new BRepMesh_Context(IMeshTools_MeshAlgoType_Delabella));
    const BRepMesh_IncrementalMesh mesher(all, parameters);
    for (const TDF_Label& root : roots)
        placer.place(root, TopLoc_Location(), std::nullopt, 0);
    // No face had a colour, so the white filled in for each triangle is dropped, and empty colours
    // tell the caller the file gives none.
    if (!placer.coloured())
        out.colours.clear();
    return out.corners.empty() ? int(NStatusDamaged) : int(NStatusOk);
}
