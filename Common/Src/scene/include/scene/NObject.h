// The one drawable thing of the scene: a mesh, the client-side arrays built
// from it for the current render mode, and its placement and colour.
#pragma once

#include <string>

#include <cstddef>
#include <memory>

#include <vcg/math/matrix44.h>
#include <vcg/space/color4.h>
#include <vcg/space/point3.h>

#include "formats/NMeshSave.h"
#include "mesh/Nemra.h"
#include "scene/NRenderMode.h"

// The two passes of a draw: the mode's points, lines or faces, then the
// edges over the faces (Show Edges in Flat and Smooth), tested against the
// depth of all the faces.
enum class NDrawPass { Primitives, Edges };

class NSplitDraw;

class NObject {
public:
    NObject();
    virtual ~NObject();

    NObject(const NObject&) = delete;
    NObject& operator=(const NObject&) = delete;

    // Stores the mode and rebuilds both arrays from the current mesh. Returns
    // NStatusOk, or NStatusOutOfMemory when the arrays cannot be allocated; the
    // mode is then None, with no arrays, and nothing is drawn. Edges asked
    // for are rebuilt too, or left out when there is no memory for them.
    int setRenderMode(int mode);

    // Draws the edges of the faces over Flat and Smooth, or stops. Returns
    // NStatusOk, or NStatusOutOfMemory when the edge array cannot be had; the
    // edges are then not drawn, and stay asked for.
    int setShowEdges(bool on);

    // Draws the file's colours instead of m_oColor in Points, Flat and
    // Smooth, for a mesh that has them (Nemra::hasFileColours): its face
    // colours on every corner of the face where it has them, else its
    // vertex colours; Points draws the corners of the faces, so in the same
    // colours, and a mesh without faces in its vertex colours only. Box and
    // Wire stay in m_oColor. Returns NStatusOk, or NStatusOutOfMemory when
    // the colour array cannot be had; m_oColor is then drawn.
    int setFileColours(bool on);
    // Whether colours are asked for and the mesh has them.
    bool showsFileColours() const { return m_bFileColours && m_oMesh.hasFileColours(); }

    // Draws with the current OpenGL context; the model-view matrix must be the
    // current matrix. Placed at m_oPos, turned by m_oRot (degrees about x,
    // then y, then z, in the view's axes), then by m_oOrientation. Split
    // over the threads of split where it applies; the picture is the same.
    void draw(NSplitDraw* split = nullptr);
    // What draw does, in parts, for a draw split over several contexts: the
    // items a pass may be split by (faces; a cloud's points; 1 for Box; 0
    // when nothing is drawn), whether the edges' pass follows, whether back
    // faces may be left out under the current matrices, and the items
    // [first, first + count) of a pass drawn with the current matrices and
    // colour, the placement already applied. Reads the object only.
    size_t drawnItems() const;
    bool hasEdgePass() const;
    bool cullsBackFaces() const;
    void drawPart(NDrawPass pass, size_t first, size_t count, bool cull) const;
    // Multiplies the current matrix by the object's placement: turned about,
    // and centred on, the middle of its bounding box (or the middle of
    // turning m_oPivotOffset gives), then moved by m_oPos.
    void applyPlacement() const;

    // Replaces the mesh with the contents of an STL, OBJ, PLY, OFF or 3MF file, chosen by the
    // path's ending, and cleans it up. Returns NStatusOk, or the reason the
    // file could not be read; the mesh is then empty, and m_sLoadDetail says
    // what the reader found wrong where it can say more than the status.
    int load(const char* path);

    // Writes the mesh as STL (in the form given), OBJ, binary PLY, OFF or 3MF,
    // chosen by the path's ending. The new file replaces the target only once
    // it is complete; on failure any file already there stays as it was.
    // Returns NStatusOk or the reason.
    int save(const char* path, NStlForm stl = NStlForm::Ascii) const;

    // Whether the last draw left out the back faces. They are left out only
    // where that cannot change the picture: in Flat and Smooth, for a mesh
    // that is closed and wound outwards (checked when the arrays are built),
    // with the whole of it beyond the near plane.
    bool culledBackFaces() const { return m_bCulledBackFaces; }

    // How often the arrays were built for a mode (setRenderMode), since the
    // object was made: an open builds them once.
    size_t arrayBuilds() const { return m_nArrayBuilds; }

    int m_eRenderMode;
    // The points Points draws: three a face, or each live vertex of a mesh
    // without faces.
    size_t m_nPoints;
    std::unique_ptr<float[]> m_fVertexes;
    std::unique_ptr<float[]> m_fNormals;
    Nemra m_oMesh;
    // What the last load found wrong beyond its status; empty after a success.
    std::string m_sLoadDetail;
    vcg::Point3f m_oPos;
    vcg::Point3f m_oRot;
    vcg::Color4f m_oColor;
    // A rotation applied before m_oRot's: the preset view's.
    vcg::Matrix44f m_oOrientation;
    // Where the object turns about, from the middle of its bounding box (in
    // the mesh's coordinates): m_oPos places that point. Zero unless the
    // user chose another middle of turning (NWindow::centreOn).
    vcg::Point3f m_oPivotOffset;
    bool m_bShowEdges;
    // The edges drawn over the faces, two corners each; only while shown
    // over Flat or Smooth.
    std::unique_ptr<float[]> m_fEdgeVertexes;
    // The file's colours asked for; taken up when the arrays are next built.
    bool m_bFileColours = false;
    // The colour of each corner of m_fVertexes, four bytes each; only while
    // shown, so a mesh without colours has none.
    std::unique_ptr<unsigned char[]> m_ucColours;
    // False: back faces are always drawn (to compare pictures with it).
    bool m_bCullBackFaces = true;

private:
    int buildEdges();
    int buildColours();

    bool m_bClosedOutward = false;
    bool m_bCulledBackFaces = false;
    size_t m_nArrayBuilds = 0;
};
