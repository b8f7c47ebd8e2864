/*
 * Ties a mesh object, its camera, a background facts job and the measured points to an OpenGL
 * view. Methods that change the picture mark it as needing display, and drawFrame clears that
 * mark. Both ways of opening a mesh first drop what was derived from the old one, then replace the
 * mesh and end in showLoadedMesh, which resets the view and may start the facts job. Its results
 * stay hidden until refreshMeshFacts takes them.
 */
#include "NWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "NMeshLoad.h"
#include "NRenderMode.h"
#include "NStatus.h"

namespace {

constexpr float kZoomDivisor = 250.0f;

// The largest of the three extents of the box; negative for the empty box.
float largestExtent(const vcg::Box3f& box) {
    const vcg::Point3f d = box.max - box.min;
    return std::max({d[0], d[1], d[2]});
}

// Clipping distances that keep the whole mesh in front of the far plane and
// behind the near one, whatever its size. Only a scale whose distances
// OpenGL can use gets them.
bool clipDistancesFor(float scale, float& nearDist, float& farDist) {
    // Written as a negation so that NaN is refused too.
    if (!(scale > 0.0f) || !std::isfinite(scale))
        return false;
    // A scale of 10 gives distances 5 and 5000, with the eye placed at 30 by showLoadedMesh.
    nearDist = scale / 2.0f;
    farDist = 500.0f * scale;
    return std::isnormal(nearDist) && std::isfinite(farDist);
}

} // namespace

// Needs a current OpenGL context, since it sets GL state at once.
NWindow::NWindow() : m_eDefaultRenderMode(Flat), m_fScale(0.0f) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void NWindow::reshape(const vcg::Point2i& size) {
    m_oCamera.setViewport(size);
    m_oCamera.applyProjection();
    setNeedsDisplay();
}

void NWindow::drawFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    m_oCamera.applyView();
    // The object comes first: the marks after it are drawn with the depth test off, so they lie on
    // top and leave the depth buffer to the object, which pickSurfacePoint relies on.
    m_oObject.draw();
    drawProblems();
    drawMeasure();
    m_bNeedsDisplay = false;
}

void NWindow::zoom(float delta) {
    // Steps follow the mesh's size: with a scale of 10, a delta of 25 moves the object by 1.
    m_oObject.m_oPos[2] += delta * m_fScale / kZoomDivisor;
    setNeedsDisplay();
}

void NWindow::move(float a, float b) {
    m_oObject.m_oRot[0] += a;
    m_oObject.m_oRot[1] += b;
    setNeedsDisplay();
}

int NWindow::renderMeshMode(int code) {
    setNeedsDisplay();
    return m_oObject.setRenderMode(code);
}

int NWindow::openMesh(const char* path) {
    releaseMeshForChange();
    return showLoadedMesh(m_oObject.load(path));
}

int NWindow::openLoadedMesh(Nemra& mesh, int loadStatus) {
    releaseMeshForChange();
    if (loadStatus != NStatusOk || !swapMeshes(m_oObject.m_oMesh, mesh)) {
        m_oObject.m_oMesh.Clear();
        // A failed swap after a good load is reported as lack of memory; a failed load keeps its
        // own status.
        if (loadStatus == NStatusOk)
            loadStatus = NStatusOutOfMemory;
    }
    return showLoadedMesh(loadStatus);
}

int NWindow::showLoadedMesh(int loaded) {
    setNeedsDisplay();
    const int built = m_oObject.setRenderMode(m_eDefaultRenderMode);

    m_fScale = largestExtent(m_oObject.m_oMesh.bbox);
    m_oObject.m_oColor[0] = 1.0f;
    m_oObject.m_oColor[1] = 0.5f;
    m_oObject.m_oColor[2] = 0.0f;

    m_oCamera.m_oEye = vcg::Point3f(0, 0, 3 * m_fScale);
    m_oCamera.m_oCenter = vcg::Point3f(0, 0, 0);
    m_oCamera.m_oUp = vcg::Point3f(0, 1, 0);
    float nearDist = 0, farDist = 0;
    // For an empty mesh the extent is negative, so the camera keeps its earlier clipping
    // distances.
    if (clipDistancesFor(m_fScale, nearDist, farDist)) {
        m_oCamera.m_fNearDist = nearDist;
        m_oCamera.m_fFarDist = farDist;
        m_oCamera.applyProjection();
    }
    if (m_bMeshFactsWanted && loaded == NStatusOk && m_oObject.m_oMesh.fn > 0)
        m_oFactsJob.start(m_oObject.m_oMesh);
    // A load failure takes precedence over one from setting the render mode.
    return loaded != NStatusOk ? loaded : built;
}

void NWindow::releaseMeshForChange() {
    m_oFactsJob.clear();
    m_oMeasure.clear();
    m_bMeshFactsTaken = false;
}

void NWindow::setMeshFactsWanted(bool wanted) {
    if (wanted == m_bMeshFactsWanted)
        return;
    m_bMeshFactsWanted = wanted;
    // Lines now on screen are about to lose their facts, so the frame must be redrawn without
    // them.
    if (m_bMeshFactsTaken && m_bShowProblems)
        setNeedsDisplay();
    m_bMeshFactsTaken = false;
    if (wanted && m_oObject.m_oMesh.fn > 0)
        m_oFactsJob.start(m_oObject.m_oMesh);
    else
        m_oFactsJob.clear();
}

// Meant to be called repeatedly: returns true once for each finished start, at the call that first
// makes its facts visible.
bool NWindow::refreshMeshFacts() {
    if (m_bMeshFactsTaken || !m_oFactsJob.ready())
        return false;
    m_bMeshFactsTaken = true;
    if (m_bShowProblems)
        setNeedsDisplay();
    return true;
}

bool NWindow::isComputingMeshFacts() const {
    return m_oFactsJob.running();
}

// Null until refreshMeshFacts has taken the facts; the pointer refers to the job's own data, not
// to a copy.
const NMeshFacts* NWindow::meshFacts() const {
    return m_bMeshFactsTaken ? &m_oFactsJob.facts() : nullptr;
}

const NMeshProblems* NWindow::meshProblems() const {
    return m_bMeshFactsTaken ? &m_oFactsJob.problems() : nullptr;
}

void NWindow::setShowProblems(bool shown) {
    if (shown != m_bShowProblems && meshProblems())
        setNeedsDisplay();
    m_bShowProblems = shown;
}

void NWindow::drawProblems() {
    const NMeshProblems* problems = meshProblems();
    if (!m_bShowProblems || !problems)
        return;
    // Saves the switches, line width and current colour changed below, so the next frame's object
    // is drawn as before.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    // Without colour material, or the lines' colours would become the
    // object's material for the frames after.
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(3.0f);
    glPushMatrix();
    m_oObject.applyPlacement();
    glEnableClientState(GL_VERTEX_ARRAY);
    const struct {
        const std::vector<float>& lines;
        float r, g, b;
    } kinds[] = {{problems->boundaryEdges, 0, 1, 1}, {problems->nonManifoldEdges, 1, 0, 1}};
    for (const auto& kind : kinds) {
        if (kind.lines.empty())
            continue;
        glColor3f(kind.r, kind.g, kind.b);
        glVertexPointer(3, GL_FLOAT, 0, kind.lines.data());
        // Three floats make a vertex: one edge is 6 floats, hence a count of 2.
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(kind.lines.size() / 3));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    glPopAttrib();
}

int NWindow::saveMeshToPath(const char* path) const {
    return m_oObject.save(path);
}

bool NWindow::canOpenMeshType(const char* type) const {
    if (!type)
        return false;
    char upper[4] = {};
    size_t n = 0;
    for (; type[n] != '\0'; ++n) {
        // A fourth character is refused before it is stored, so upper[3] stays the terminator.
        if (n == 3)
            return false;
        upper[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(type[n])));
    }
    return std::strcmp(upper, "STL") == 0 || std::strcmp(upper, "OBJ") == 0;
}

// Finds the surface point under a pixel by redrawing the frame, reading the depth there and
// projecting it back. The pixel is in OpenGL window coordinates, counted from the lower left. On
// false, point is left unchanged.
bool NWindow::pickSurfacePoint(const vcg::Point2i& pixel, vcg::Point3f& point) {
    const int mode = m_oObject.m_eRenderMode;
    if (mode == None || mode == Box || m_oObject.m_oMesh.fn == 0)
        return false;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (pixel[0] < viewport[0] || pixel[1] < viewport[1] || pixel[0] >= viewport[0] + viewport[2] ||
        pixel[1] >= viewport[1] + viewport[3])
        return false;
    // The frame on screen may be gone from the back buffer: draw it again,
    // with the marks, which leave the depth alone.
    const bool needed = m_bNeedsDisplay;
    drawFrame();
    // drawFrame clears the mark, but a redraw that was pending for the screen must stay pending.
    m_bNeedsDisplay = needed;
    GLfloat depth = 1.0f;
    glReadPixels(pixel[0], pixel[1], 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // Depth 1 is the cleared background, so nothing was hit.
    if (!(depth < 1.0f))
        return false;

    GLdouble modelview[16], projection[16];
    // Rebuilds the matrix the object was drawn with, placement included, so the result is in the
    // mesh's own coordinates and stays on the surface when the object is moved.
    glPushMatrix();
    glLoadIdentity();
    m_oCamera.applyView();
    m_oObject.applyPlacement();
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glPopMatrix();
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    GLdouble x = 0, y = 0, z = 0;
    // Half a pixel is added to aim at the centre: pixel 10 spans 10 to 11, so 10.5 is used.
    if (gluUnProject(pixel[0] + 0.5, pixel[1] + 0.5, depth, modelview, projection, viewport, &x, &y,
                     &z) != GL_TRUE)
        return false;
    point = vcg::Point3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return true;
}

bool NWindow::addMeasurePoint(const vcg::Point2i& pixel) {
    vcg::Point3f point;
    if (!pickSurfacePoint(pixel, point))
        return false;
    // A third point starts a new measurement. This comes after the pick, so a miss keeps the
    // existing pair.
    if (m_oMeasure.size() >= 2)
        m_oMeasure.clear();
    m_oMeasure.push_back(point);
    setNeedsDisplay();
    return true;
}

void NWindow::clearMeasure() {
    if (!m_oMeasure.empty())
        setNeedsDisplay();
    m_oMeasure.clear();
}

// A stride of 0 makes OpenGL read the points as tightly packed floats, so padding in the type
// would shift every point after the first.
static_assert(sizeof(vcg::Point3f) == 3 * sizeof(float), "points drawn as a float array");

void NWindow::drawMeasure() {
    if (m_oMeasure.empty())
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    // The points are stored in mesh coordinates and need the object's placement to appear where
    // they were picked.
    m_oObject.applyPlacement();
    glColor3f(1, 1, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_oMeasure.data());
    glLineWidth(2.0f);
    // A single point is drawn as a dot only; the line needs both ends.
    if (m_oMeasure.size() == 2)
        glDrawArrays(GL_LINES, 0, 2);
    glPointSize(8.0f);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(m_oMeasure.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    glPopAttrib();
}
