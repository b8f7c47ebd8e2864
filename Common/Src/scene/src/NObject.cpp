#include "scene/NObject.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <vector>

#include "base/NParallel.h"
#include "base/NStatus.h"
#include "facts/NClosedSurface.h"
#include "formats/NMeshLoad.h"
#include "NSplitDraw.h"

namespace {

std::unique_ptr<float[]> allocateFloats(size_t count) {
    return std::unique_ptr<float[]>(new (std::nothrow) float[count]);
}

void putPoint(float* at, const vcg::Point3f& p) {
    at[0] = p[0];
    at[1] = p[1];
    at[2] = p[2];
}

// The twelve edges of the bounding box, two corners each.
void fillBox(float* out, const vcg::Box3f& box) {
    const float x0 = box.min[0], y0 = box.min[1], z0 = box.min[2];
    const float x1 = box.max[0], y1 = box.max[1], z1 = box.max[2];
    // clang-format off
    const float corners[24][3] = {
        {x0, y0, z0}, {x1, y0, z0},
        {x1, y0, z0}, {x1, y1, z0},
        {x1, y1, z0}, {x0, y1, z0},
        {x0, y1, z0}, {x0, y0, z0},
        {x0, y0, z0}, {x0, y0, z1},
        {x0, y0, z1}, {x1, y0, z1},
        {x1, y0, z1}, {x1, y1, z1},
        {x1, y1, z1}, {x0, y1, z1},
        {x0, y1, z1}, {x0, y0, z1},
        {x1, y0, z0}, {x1, y0, z1},
        {x1, y1, z0}, {x1, y1, z1},
        {x0, y1, z0}, {x0, y1, z1},
    };
    // clang-format on
    for (int i = 0; i < 24; ++i)
        for (int c = 0; c < 3; ++c)
            out[3 * i + c] = corners[i][c];
}

// Writes the arrays of the faces in [begin, end) of the container, the k-th
// live face among them at float k * perFace.
void fillFaceRange(const Nemra& mesh, int mode, size_t begin, size_t end, float* v, float* n) {
    for (size_t i = begin; i < end; ++i) {
        const NFace& f = mesh.face[i];
        if (f.IsD())
            continue;
        switch (mode) {
        case Points:
            for (int j = 0; j < 3; ++j)
                putPoint(v + 3 * j, f.cV(j)->cP());
            v += 9;
            break;
        case Wire:
            for (int j = 0; j < 3; ++j) {
                putPoint(v + 6 * j, f.cV(j)->cP());
                putPoint(v + 6 * j + 3, f.cV((j + 1) % 3)->cP());
            }
            v += 18;
            break;
        case Flat:
            for (int j = 0; j < 3; ++j) {
                putPoint(v + 3 * j, f.cV(j)->cP());
                putPoint(n + 3 * j, f.cN());
            }
            v += 9;
            n += 9;
            break;
        case Smooth:
            for (int j = 0; j < 3; ++j) {
                putPoint(v + 3 * j, f.cV(j)->cP());
                putPoint(n + 3 * j, f.cV(j)->cN());
            }
            v += 9;
            n += 9;
            break;
        }
    }
}

// Fills the arrays in memory order. Large meshes are split into ranges of
// faces filled side by side: the live faces of each range are counted first,
// so that every range knows where its faces start in the arrays.
void fillFaceArrays(const Nemra& mesh, int mode, float* v, float* n, size_t perFace) {
    const size_t total = mesh.face.size();
    constexpr size_t kFacesPerThread = 1 << 16;
    const size_t parts = partsFor(total, kFacesPerThread);
    if (parts == 1) {
        fillFaceRange(mesh, mode, 0, total, v, n);
        return;
    }
    std::vector<size_t> offset(parts + 1, 0);
    for (size_t p = 0; p < parts; ++p) {
        size_t live = 0;
        for (const size_t i : rangeOfPart(total, p, parts))
            live += !mesh.face[i].IsD();
        offset[p + 1] = offset[p] + live;
    }
    auto fillPart = [&](size_t p) {
        const NRange range = rangeOfPart(total, p, parts);
        fillFaceRange(mesh, mode, range.from, range.to, v + offset[p] * perFace,
                      n ? n + offset[p] * 9 : nullptr);
    };
    runInParts(parts, fillPart);
}

void putColour(unsigned char* at, const vcg::Color4b& c) {
    at[0] = c[0];
    at[1] = c[1];
    at[2] = c[2];
    at[3] = c[3];
}

// The colours beside the arrays of Points, Flat and Smooth: each corner's
// colour from the file's face colours where it has them, else its vertex's,
// in the order fillFaceRange writes the corners; for a mesh without faces,
// each live vertex's.
void fillColours(const Nemra& mesh, bool cloud, unsigned char* out) {
    if (cloud) {
        for (const NVertex& vertex : mesh.vert)
            if (!vertex.IsD()) {
                putColour(out, vertex.cC());
                out += 4;
            }
        return;
    }
    const bool corners = !mesh.cornerColours.empty();
    for (size_t i = 0; i < mesh.face.size(); ++i) {
        const NFace& f = mesh.face[i];
        if (f.IsD())
            continue;
        for (int j = 0; j < 3; ++j)
            putColour(out + 4 * j, corners ? mesh.cornerColours[3 * i + j] : f.cV(j)->cC());
        out += 12;
    }
}

// The grey of the edges drawn over the faces: dark against the orange, and
// still seen against the black background.
constexpr float kEdgeGrey = 0.15f;

// The live vertices of a mesh without faces, for Points: a point cloud.
size_t fillLiveVertices(const Nemra& mesh, float* v) {
    size_t n = 0;
    for (const NVertex& vertex : mesh.vert) {
        if (vertex.IsD())
            continue;
        putPoint(v + 3 * n, vertex.cP());
        ++n;
    }
    return n;
}

// Whether the whole box lies beyond the near plane of the current matrices,
// so that nothing of it is clipped there and the eye is outside it, and
// whether they keep the winding of faces as it is (no mirroring).
bool seenFromOutside(const vcg::Box3f& box) {
    if (box.IsNull())
        return false;
    GLfloat mv[16], pr[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glGetFloatv(GL_PROJECTION_MATRIX, pr);
    // Column-major: element (row r, column c) at [4 * c + r].
    const double det = double(mv[0]) * (double(mv[5]) * mv[10] - double(mv[9]) * mv[6]) -
                       double(mv[4]) * (double(mv[1]) * mv[10] - double(mv[9]) * mv[2]) +
                       double(mv[8]) * (double(mv[1]) * mv[6] - double(mv[5]) * mv[2]);
    if (!(det > 0) || !(pr[0] > 0) || !(pr[5] > 0) || !(pr[10] < 0))
        return false;
    for (int i = 0; i < 8; ++i) {
        const double p[4] = {(i & 1) ? box.max[0] : box.min[0], (i & 2) ? box.max[1] : box.min[1],
                             (i & 4) ? box.max[2] : box.min[2], 1.0};
        double eye[4], clip[4];
        for (int r = 0; r < 4; ++r)
            eye[r] = mv[r] * p[0] + mv[4 + r] * p[1] + mv[8 + r] * p[2] + mv[12 + r] * p[3];
        for (int r = 0; r < 4; ++r)
            clip[r] =
                pr[r] * eye[0] + pr[4 + r] * eye[1] + pr[8 + r] * eye[2] + pr[12 + r] * eye[3];
        // Beyond the near plane: -w < z, with w > 0; a small margin for the
        // rounding of the matrices.
        if (!(clip[3] > 0) || !(clip[2] + clip[3] > 1e-6 * clip[3]))
            return false;
    }
    return true;
}

// Draws vertices [first, first + count) of the arrays in runs, in order, each
// run sent on to the rasteriser before the next: the very same primitives in
// the same order give the same picture, and the driver, which copies client
// arrays for each draw until it has drawn them, then holds one run's copy
// instead of the whole of a large mesh's (about a fifth less memory at a
// million facets).
void drawArrays(GLenum primitive, size_t first, size_t count) {
    // A whole number of points, lines and triangles.
    constexpr size_t kRun = 6 * 16384;
    const size_t end = first + count;
    for (size_t at = first; at < end; at += kRun) {
        glDrawArrays(primitive, GLint(at), GLsizei(std::min(kRun, end - at)));
        if (end - at > kRun)
            glFlush();
    }
}

// With colours, each vertex's instead of the current colour, which is
// undefined after such a draw: the caller sets it again.
void enableColours(const unsigned char* colours) {
    if (!colours)
        return;
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
}

void disableColours(const unsigned char* colours) {
    if (colours)
        glDisableClientState(GL_COLOR_ARRAY);
}

void drawUnlit(GLenum primitive, const float* vertexes, size_t first, size_t count,
               const unsigned char* colours = nullptr) {
    glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertexes);
    enableColours(colours);
    drawArrays(primitive, first, count);
    disableColours(colours);
    glDisableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_LIGHTING);
}

// The faces lit, from their normals. With edges, the faces are pushed back
// in depth by a little more than a line's slope, so that the lines drawn on
// them afterwards always win the depth test instead of fighting it.
void drawLit(const float* vertexes, const float* normals, const unsigned char* colours,
             size_t first, size_t count, bool edges, bool cull) {
    if (edges) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
    }
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glNormalPointer(GL_FLOAT, 0, normals);
    glVertexPointer(3, GL_FLOAT, 0, vertexes);
    enableColours(colours);
    // With the back faces left out, no face is lit from behind: the back's
    // lighting, which two-sided lighting works out at every corner, is not
    // worked out either.
    GLint twoSide = GL_FALSE;
    if (cull) {
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glEnable(GL_CULL_FACE);
        glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    }
    drawArrays(GL_TRIANGLES, first, count);
    if (cull) {
        glDisable(GL_CULL_FACE);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, twoSide);
    }
    disableColours(colours);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    if (edges)
        glDisable(GL_POLYGON_OFFSET_FILL);
}

} // namespace

NObject::NObject()
    : m_eRenderMode(None), m_nPoints(0), m_oPos(0, 0, 0), m_oRot(0, 0, 0),
      m_oColor(1.0f, 0.5f, 0.0f, 1.0f), m_oPivotOffset(0, 0, 0), m_bShowEdges(false) {
    m_oOrientation.SetIdentity();
}

NObject::~NObject() = default;

int NObject::setShowEdges(bool on) {
    m_bShowEdges = on;
    return buildEdges();
}

int NObject::buildEdges() {
    m_fEdgeVertexes.reset();
    if (!m_bShowEdges || (m_eRenderMode != Flat && m_eRenderMode != Smooth))
        return NStatusOk;
    const size_t faces = static_cast<size_t>(m_oMesh.fn < 0 ? 0 : m_oMesh.fn);
    m_fEdgeVertexes = allocateFloats(18 * faces);
    if (!m_fEdgeVertexes)
        return NStatusOutOfMemory;
    fillFaceArrays(m_oMesh, Wire, m_fEdgeVertexes.get(), nullptr, 18);
    return NStatusOk;
}

int NObject::setFileColours(bool on) {
    m_bFileColours = on;
    return buildColours();
}

int NObject::buildColours() {
    m_ucColours.reset();
    const bool shown = m_eRenderMode == Points || m_eRenderMode == Flat || m_eRenderMode == Smooth;
    if (!showsFileColours() || !shown || !m_fVertexes)
        return NStatusOk;
    const bool cloud = m_eRenderMode == Points && m_oMesh.fn <= 0;
    // A point cloud has only vertex colours to show.
    if (cloud && !m_oMesh.fileColours)
        return NStatusOk;
    const size_t corners = cloud ? m_nPoints : 3 * size_t(m_oMesh.fn < 0 ? 0 : m_oMesh.fn);
    m_ucColours.reset(new (std::nothrow) unsigned char[4 * corners]);
    if (!m_ucColours)
        return NStatusOutOfMemory;
    fillColours(m_oMesh, cloud, m_ucColours.get());
    return NStatusOk;
}

int NObject::setRenderMode(int mode) {
    ++m_nArrayBuilds;
    m_eRenderMode = mode;
    m_fVertexes.reset();
    m_fNormals.reset();
    m_fEdgeVertexes.reset();
    m_ucColours.reset();
    m_nPoints = 0;
    // A mesh of vertices and no faces shows its vertices as points.
    const bool cloud = m_oMesh.fn <= 0 && m_oMesh.vn > 0;
    m_bClosedOutward = false;

    const size_t faces = static_cast<size_t>(m_oMesh.fn < 0 ? 0 : m_oMesh.fn);
    size_t vertexFloats = 0;
    bool normals = false;
    switch (mode) {
    case Box:
        // An empty mesh has no box to draw: the library's empty box is no
        // place of the mesh.
        if (m_oMesh.vn <= 0 || m_oMesh.bbox.IsNull())
            return NStatusOk;
        vertexFloats = 72;
        break;
    case Points: vertexFloats = cloud ? 3 * size_t(m_oMesh.vn) : 9 * faces; break;
    case Wire: vertexFloats = 18 * faces; break;
    case Flat:
    case Smooth:
        vertexFloats = 9 * faces;
        normals = true;
        break;
    default: return NStatusOk;
    }

    // Checked before the arrays are allocated: what the check needs is let go
    // by then.
    m_bClosedOutward = normals && isClosedOutward(m_oMesh);

    m_fVertexes = allocateFloats(vertexFloats);
    if (normals)
        m_fNormals = allocateFloats(vertexFloats);
    if (!m_fVertexes || (normals && !m_fNormals)) {
        m_fVertexes.reset();
        m_fNormals.reset();
        m_eRenderMode = None;
        return NStatusOutOfMemory;
    }

    if (mode == Box) {
        fillBox(m_fVertexes.get(), m_oMesh.bbox);
        return NStatusOk;
    }

    // Colours that find no memory are left out as edges are: the mesh is
    // drawn in m_oColor, and setFileColours says so.
    if (mode == Points && cloud) {
        m_nPoints = fillLiveVertices(m_oMesh, m_fVertexes.get());
        buildColours();
        return NStatusOk;
    }
    if (mode == Points)
        m_nPoints = 3 * faces;
    const size_t perFace = mode == Wire ? 18 : 9;
    fillFaceArrays(m_oMesh, mode, m_fVertexes.get(), m_fNormals.get(), perFace);
    // Edges that find no memory are left out; the faces are drawn all the
    // same, and setShowEdges says so.
    buildEdges();
    buildColours();
    return NStatusOk;
}

void NObject::applyPlacement() const {
    glTranslatef(m_oPos[0], m_oPos[1], m_oPos[2]);
    glRotatef(m_oRot[0], 1, 0, 0);
    glRotatef(m_oRot[1], 0, 1, 0);
    glRotatef(m_oRot[2], 0, 0, 1);
    // Stored row after row; OpenGL reads column after column.
    glMultMatrixf(m_oOrientation.transpose().V());
    const vcg::Box3f& box = m_oMesh.bbox;
    glTranslatef(-(box.min[0] + box.max[0]) / 2 - m_oPivotOffset[0],
                 -(box.min[1] + box.max[1]) / 2 - m_oPivotOffset[1],
                 -(box.min[2] + box.max[2]) / 2 - m_oPivotOffset[2]);
}

void NObject::draw(NSplitDraw* split) {
    glPushMatrix();
    glColor4f(m_oColor[0], m_oColor[1], m_oColor[2], 1.0f);
    applyPlacement();
    m_bCulledBackFaces = cullsBackFaces();
    const size_t items = drawnItems();
    if (!split || !split->draw(*this, m_bCulledBackFaces)) {
        drawPart(NDrawPass::Primitives, 0, items, m_bCulledBackFaces);
        if (hasEdgePass())
            drawPart(NDrawPass::Edges, 0, items, false);
    }
    // After a draw from a colour array the current colour is undefined.
    glColor4f(m_oColor[0], m_oColor[1], m_oColor[2], 1.0f);
    glPopMatrix();
}

bool NObject::cullsBackFaces() const {
    return (m_eRenderMode == Flat || m_eRenderMode == Smooth) && !hasEdgePass() &&
           m_bCullBackFaces && m_bClosedOutward && seenFromOutside(m_oMesh.bbox);
}

size_t NObject::drawnItems() const {
    switch (m_eRenderMode) {
    case Box: return m_fVertexes ? 1 : 0;
    case Points: return m_oMesh.fn > 0 ? size_t(m_oMesh.fn) : m_nPoints;
    case Wire:
    case Flat:
    case Smooth: return m_oMesh.fn > 0 ? size_t(m_oMesh.fn) : 0;
    default: return 0;
    }
}

bool NObject::hasEdgePass() const {
    return m_fEdgeVertexes && (m_eRenderMode == Flat || m_eRenderMode == Smooth);
}

void NObject::drawPart(NDrawPass pass, size_t first, size_t count, bool cull) const {
    if (pass == NDrawPass::Edges) {
        if (!hasEdgePass())
            return;
        glColor4f(kEdgeGrey, kEdgeGrey, kEdgeGrey, 1.0f);
        drawUnlit(GL_LINES, m_fEdgeVertexes.get(), 6 * first, 6 * count);
        return;
    }
    // Points of a mesh with faces are three a face; of a cloud, one a vertex.
    const size_t perItem = m_eRenderMode == Points && m_oMesh.fn > 0 ? 3 : 1;
    switch (m_eRenderMode) {
    case Box:
        if (m_fVertexes)
            drawUnlit(GL_LINES, m_fVertexes.get(), 0, 24);
        break;
    case Points:
        drawUnlit(GL_POINTS, m_fVertexes.get(), perItem * first, perItem * count,
                  m_ucColours.get());
        break;
    case Wire: drawUnlit(GL_LINES, m_fVertexes.get(), 6 * first, 6 * count); break;
    case Flat:
    case Smooth:
        drawLit(m_fVertexes.get(), m_fNormals.get(), m_ucColours.get(), 3 * first, 3 * count,
                hasEdgePass(), cull);
        break;
    default: break;
    }
}

int NObject::load(const char* path) {
    return loadMesh(m_oMesh, path, &m_sLoadDetail);
}

int NObject::save(const char* path, NStlForm stl) const {
    return saveMesh(m_oMesh, path, stl);
}
