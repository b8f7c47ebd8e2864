#include "scene/NWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "base/NStatus.h"
#include "formats/NFileTypes.h"
#include "formats/NMeshLoad.h"
#include "NAxesIndicator.h"
#include "NLights.h"
#include "NPointSize.h"
#include "NSplitDraw.h"
#include "scene/NBackground.h"
#include "scene/NRenderMode.h"
#include "scene/NViewPreset.h"

namespace {

constexpr float kZoomDivisor = 250.0f;
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
// The zoom stops with the nearest point of the box this share of the mesh's
// size in front of the eye.
constexpr float kNearestGap = 0.01f;

// The largest of the three extents of the box; negative for the empty box.
float largestExtent(const vcg::Box3f& box) {
    const vcg::Point3f d = box.max - box.min;
    return std::max({d[0], d[1], d[2]});
}

vcg::Point3f boxCorner(const vcg::Box3f& box, int i) {
    return vcg::Point3f(i & 1 ? box.max[0] : box.min[0], i & 2 ? box.max[1] : box.min[1],
                        i & 4 ? box.max[2] : box.min[2]);
}

// The object's rotation as draw applies it.
vcg::Matrix44f turnOf(const NObject& object) {
    vcg::Matrix44f rx, ry, rz;
    rx.SetRotateDeg(object.m_oRot[0], vcg::Point3f(1, 0, 0));
    ry.SetRotateDeg(object.m_oRot[1], vcg::Point3f(0, 1, 0));
    rz.SetRotateDeg(object.m_oRot[2], vcg::Point3f(0, 0, 1));
    return rx * ry * rz * object.m_oOrientation;
}

} // namespace

NWindow::NWindow()
    : m_eDefaultRenderMode(Flat), m_fScale(0.0f), m_fFramedDistance(0.0f),
      m_fFarthestDistance(0.0f), m_fFramedFront(0.0f), m_bLightBothSides(true) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    setUpLights();
    glEnable(GL_COLOR_MATERIAL);
    // A face seen from behind is lit as its front would be: open surfaces
    // and meshes wound the other way look as their front sides do.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    m_pSplit = std::make_unique<NSplitDraw>(defaultDrawShares(), NSplitDraw::kFewestPerShare);
}

NWindow::~NWindow() = default;

int NWindow::defaultDrawShares() {
    return std::clamp(int(std::thread::hardware_concurrency() / 2), 2, 8);
}

void NWindow::setDrawShares(int shares, size_t fewestPerShare) {
    m_pSplit->setShares(shares, fewestPerShare);
}

int NWindow::drawShares() const {
    return std::max(1, m_pSplit->shares());
}

size_t NWindow::splitDraws() const {
    return m_pSplit->draws();
}

void NWindow::reshape(const vcg::Point2i& size) {
    m_oCamera.setViewport(size);
    m_oCamera.applyProjection();
    setNeedsDisplay();
}

void NWindow::drawFrame() {
    const float* clear = backgroundInfo(NBackground(m_eBackground)).rgba;
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    m_oCamera.applyView();
    glPointSize(pointSize());
    glLineWidth(m_fPixelScale);
    m_bDrewStandIn = m_oStandIn.drawObject(m_oObject, m_bViewMoving, m_pSplit.get());
    drawProblems();
    drawMeasure();
    if (m_bShowAxes)
        drawAxesIndicator(turnOf(m_oObject), m_oCamera.m_oShot.Intrinsics.ViewportPx[0],
                          m_oCamera.m_oShot.Intrinsics.ViewportPx[1]);
    m_bNeedsDisplay = false;
}

void NWindow::setViewMoving(bool moving) {
    m_bViewMoving = moving;
    if (!moving && m_bDrewStandIn)
        setNeedsDisplay();
}

void NWindow::zoom(float delta) {
    if (!(m_fScale > 0.0f) || !(m_fFramedDistance > 0.0f))
        return;
    // The stops hold the box's middle; the middle of turning is this much
    // nearer the eye.
    const float lift = m_oObject.m_oPos[2] - middleZ();
    float z = middleZ();
    // Either stop holds the object where it is, should a turn have taken it
    // past.
    const float innermost = innermostOffset();
    const float outermost = outermostOffset();
    const float moved = z + delta * m_fScale / kZoomDivisor;
    if (delta > 0)
        z = std::max(z, std::min(moved, innermost));
    else if (delta < 0)
        z = std::min(z, std::max(moved, outermost));
    m_oObject.m_oPos[2] = z + lift;
    fitClipPlanes();
    setNeedsDisplay();
}

void NWindow::zoomAt(float delta, const vcg::Point2f& pixel) {
    const vcg::Camera<float>& in = m_oCamera.m_oShot.Intrinsics;
    const int width = in.ViewportPx[0], height = in.ViewportPx[1];
    const float before = sightDepth();
    zoom(delta);
    if (width <= 0 || height <= 0)
        return;
    // The size of a pixel one unit away: a point that far off the axis of
    // sight for each unit of distance. Moving the object by the change of
    // distance times that keeps every point on the line through the pixel
    // on it (perspective), or where the scale of the view puts it
    // (orthographic).
    const float halfAngle = NCamera::kFieldOfViewDeg / 2 * kRadiansPerDegree;
    const float unit = 2.0f * std::tan(halfAngle) / float(height);
    const float change = sightDepth() - before;
    m_oObject.m_oPos[0] += (pixel[0] - float(width) / 2) * unit * change;
    m_oObject.m_oPos[1] += (pixel[1] - float(height) / 2) * unit * change;
}

bool NWindow::centreOn(const vcg::Point2i& pixel) {
    if (!(m_fFramedDistance > 0.0f))
        return false;
    const vcg::Point3f middle = m_oObject.m_oMesh.bbox.Center();
    vcg::Point3f point = middle;
    if (!pickSurfacePoint(pixel, point))
        point = middle;
    // The same picture about the new middle of turning, which then moves
    // across the view to its middle.
    const vcg::Point3f offset = point - middle;
    m_oObject.m_oPos += turnOf(m_oObject) * (offset - m_oObject.m_oPivotOffset);
    m_oObject.m_oPivotOffset = offset;
    m_oObject.m_oPos[0] = 0;
    m_oObject.m_oPos[1] = 0;
    fitClipPlanes();
    setNeedsDisplay();
    return true;
}

float NWindow::middleZ() const {
    return m_oObject.m_oPos[2] - (turnOf(m_oObject) * m_oObject.m_oPivotOffset)[2];
}

float NWindow::sightDepth() const {
    return m_oCamera.m_bOrthographic ? orthographicDistance() : eyeToMiddle();
}

void NWindow::unsetPivot() {
    m_oObject.m_oPos -= turnOf(m_oObject) * m_oObject.m_oPivotOffset;
    m_oObject.m_oPivotOffset = vcg::Point3f(0, 0, 0);
}

void NWindow::move(float a, float b) {
    m_oObject.m_oRot[0] += a;
    m_oObject.m_oRot[1] += b;
    fitClipPlanes();
    setNeedsDisplay();
}

float NWindow::pixelAtMiddle() const {
    const int height = m_oCamera.m_oShot.Intrinsics.ViewportPx[1];
    if (!(m_fFramedDistance > 0.0f) || height <= 0)
        return 0.0f;
    const float halfAngle = NCamera::kFieldOfViewDeg / 2 * kRadiansPerDegree;
    return std::max(0.0f, 2.0f * sightDepth() * std::tan(halfAngle) / float(height));
}

void NWindow::pan(float dx, float dy) {
    const float unit = pixelAtMiddle();
    if (!(unit > 0.0f))
        return;
    m_oObject.m_oPos[0] += dx * unit;
    m_oObject.m_oPos[1] += dy * unit;
    setNeedsDisplay();
}

void NWindow::resetView() {
    showPresetView(ViewTop);
}

void NWindow::setShowAxes(bool on) {
    m_bShowAxes = on;
    setNeedsDisplay();
}

void NWindow::setUpAxis(int up) {
    m_eUpAxis = up == NUpY ? NUpY : NUpZ;
    showPresetView(m_ePreset);
}

void NWindow::showPresetView(int preset) {
    m_ePreset = preset;
    m_oObject.m_oRot = vcg::Point3f(0, 0, 0);
    m_oObject.m_oOrientation = viewPresetRotation(preset, m_eUpAxis);
    m_oObject.m_oPos = vcg::Point3f(0, 0, 0);
    m_oObject.m_oPivotOffset = vcg::Point3f(0, 0, 0);
    if (frameView())
        fitClipPlanes();
    setNeedsDisplay();
}

void NWindow::setOrthographic(bool on) {
    m_oCamera.m_bOrthographic = on;
    fitClipPlanes();
    m_oCamera.applyProjection();
    setNeedsDisplay();
}

int NWindow::setShowEdges(bool on) {
    setNeedsDisplay();
    return m_oObject.setShowEdges(on);
}

int NWindow::setFileColours(bool on) {
    setNeedsDisplay();
    return m_oObject.setFileColours(on);
}

void NWindow::setLightBothSides(bool on) {
    m_bLightBothSides = on;
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? GL_TRUE : GL_FALSE);
    setNeedsDisplay();
}

void NWindow::setHeadlightOnly(bool on) {
    m_bHeadlightOnly = on;
    setAddedLights(!on);
    setNeedsDisplay();
}

void NWindow::setBackground(int background) {
    m_eBackground =
        background >= 0 && background < NBackgroundCount ? background : NBackgroundBlack;
    setNeedsDisplay();
}

void NWindow::setPointSize(float pixels) {
    m_fPointSize = pixels > 0.0f ? std::clamp(pixels, kSmallestPointSize, kLargestPointSize) : 0.0f;
    setNeedsDisplay();
}

float NWindow::pointSize() const {
    if (m_fPointSize > 0.0f)
        return m_fPointSize * m_fPixelScale;
    // Chosen in the view's pixels, as on the screen.
    const float unit = pixelAtMiddle() * m_fPixelScale;
    return m_fPixelScale * automaticPointSize(unit > 0.0f ? m_fScale / unit : 0.0f,
                                              size_t(std::max(0, m_oObject.m_oMesh.vn)));
}

void NWindow::depthRange(float& front, float& back) const {
    const vcg::Box3f& box = m_oObject.m_oMesh.bbox;
    const vcg::Matrix44f turn = turnOf(m_oObject);
    const vcg::Point3f middle = box.Center();
    front = -std::numeric_limits<float>::max();
    back = std::numeric_limits<float>::max();
    for (int i = 0; i < 8; ++i) {
        const float z = (turn * (boxCorner(box, i) - middle))[2];
        front = std::max(front, z);
        back = std::min(back, z);
    }
}

float NWindow::distanceForFill(float fraction) const {
    const vcg::Camera<float>& in = m_oCamera.m_oShot.Intrinsics;
    const int width = in.ViewportPx[0], height = in.ViewportPx[1];
    // The height over the smaller side: 1 for a square view, or before the
    // first viewport.
    const float tallness = width > 0 && height > 0 && width < height ? float(height) / width : 1.0f;
    const float halfAngle = NCamera::kFieldOfViewDeg / 2 * kRadiansPerDegree;
    // Share of the smaller side per unit of x / depth.
    const float perSlope = tallness / 2 / std::tan(halfAngle);

    // The framing follows the preset view, not the turn of the drags: a
    // mesh opened again is seen from where it was.
    const vcg::Box3f& box = m_oObject.m_oMesh.bbox;
    const vcg::Matrix44f& turn = m_oObject.m_oOrientation;
    vcg::Point3f corners[8];
    float front = -std::numeric_limits<float>::max();
    for (int i = 0; i < 8; ++i) {
        corners[i] = turn * (boxCorner(box, i) - box.Center());
        front = std::max(front, corners[i][2]);
    }
    // The share of the smaller side the box fills from the distance; it
    // shrinks as the distance grows.
    auto fill = [&](float distance) {
        float lo[2] = {0, 0}, hi[2] = {0, 0};
        for (const vcg::Point3f& c : corners)
            for (int a = 0; a < 2; ++a) {
                const float s = c[a] / (distance - c[2]);
                lo[a] = std::min(lo[a], s);
                hi[a] = std::max(hi[a], s);
            }
        return std::max(hi[0] - lo[0], hi[1] - lo[1]) * perSlope;
    };
    float nearer = front, further = front + m_fScale;
    for (int i = 0; i < 64 && fill(further) > fraction; ++i)
        further = front + 2 * (further - front);
    for (int i = 0; i < 64; ++i) {
        const float mid = nearer + (further - nearer) / 2;
        if (mid <= nearer || mid >= further)
            break;
        (fill(mid) > fraction ? nearer : further) = mid;
    }
    return further;
}

bool NWindow::frameView() {
    if (!(m_fScale > 0.0f) || !std::isfinite(m_fScale))
        return false;
    const float distance = distanceForFill(kFramedFill);
    const float farthest = distanceForFill(kSmallestFill);
    // Sizes too small or too large for floats to place the planes.
    if (!std::isnormal(distance) || !std::isnormal(farthest) ||
        !std::isnormal(kNearestGap * m_fScale / 2) || !std::isfinite(4 * farthest))
        return false;
    m_fFramedDistance = distance;
    m_fFarthestDistance = farthest;
    const vcg::Box3f& box = m_oObject.m_oMesh.bbox;
    m_fFramedFront = -std::numeric_limits<float>::max();
    for (int i = 0; i < 8; ++i)
        m_fFramedFront = std::max(
            m_fFramedFront, (m_oObject.m_oOrientation * (boxCorner(box, i) - box.Center()))[2]);
    m_oCamera.m_oEye = vcg::Point3f(0, 0, distance);
    m_oCamera.m_oCenter = vcg::Point3f(0, 0, 0);
    m_oCamera.m_oUp = vcg::Point3f(0, 1, 0);
    return true;
}

float NWindow::innermostOffset() const {
    float front = 0, back = 0;
    depthRange(front, back);
    return m_fFramedDistance - front - kNearestGap * m_fScale;
}

float NWindow::outermostOffset() const {
    return m_fFramedDistance - m_fFarthestDistance;
}

float NWindow::orthographicDistance() const {
    // What the perspective shows at the front of the framed box: the
    // orthographic view is framed alike.
    return std::max(eyeToMiddle() - m_fFramedFront, kNearestGap * m_fScale);
}

void NWindow::fitClipPlanes() {
    if (!(m_fFramedDistance > 0.0f))
        return;
    float front = 0, back = 0;
    depthRange(front, back);
    const float nearest = eyeToMiddle() - front;
    const float furthest = eyeToMiddle() - back;
    // Half the way to the nearest point, with a floor that keeps the depth
    // buffer's resolution where the model is; a quarter beyond the furthest.
    m_oCamera.m_fNearDist = std::max(nearest / 2, furthest / 4096);
    m_oCamera.m_fFarDist = furthest * 1.25f;
    m_oCamera.m_fOrthoDist = orthographicDistance();
    m_oCamera.applyProjection();
}

int NWindow::renderMeshMode(int code) {
    setNeedsDisplay();
    return m_oObject.setRenderMode(code);
}

int NWindow::openMesh(const char* path) {
    releaseMeshForChange();
    return showLoadedMesh(m_oObject.load(path));
}

int NWindow::openLoadedMesh(Nemra& mesh, int loadStatus, std::optional<int> mode) {
    releaseMeshForChange();
    if (loadStatus != NStatusOk || !swapMeshes(m_oObject.m_oMesh, mesh)) {
        m_oObject.m_oMesh.Clear();
        if (loadStatus == NStatusOk)
            loadStatus = NStatusOutOfMemory;
    }
    return showLoadedMesh(loadStatus, mode);
}

int NWindow::showLoadedMesh(int loaded, std::optional<int> mode) {
    setNeedsDisplay();
    // Vertices without faces are a point cloud: only Points shows them.
    const Nemra& mesh = m_oObject.m_oMesh;
    const bool cloud = mesh.fn == 0 && mesh.vn > 0;
    // Stored before the arrays are built, which build the colours with them.
    m_oObject.m_bFileColours = mesh.hasFileColours();
    if (!mode)
        mode = cloud ? int(Points) : m_eDefaultRenderMode;
    const int built = m_oObject.setRenderMode(*mode);

    m_fScale = largestExtent(m_oObject.m_oMesh.bbox);
    m_oObject.m_oColor[0] = 1.0f;
    m_oObject.m_oColor[1] = 0.5f;
    m_oObject.m_oColor[2] = 0.0f;

    // The turn carries over as it is; the zoom and the pan keep their share
    // of the framed distance, so that the new mesh is as much zoomed in.
    const float before = m_fFramedDistance;
    if (frameView()) {
        // The new box's middle is the middle of turning, where the old one's
        // middle was.
        unsetPivot();
        if (before > 0.0f)
            m_oObject.m_oPos *= m_fFramedDistance / before;
        float& z = m_oObject.m_oPos[2];
        z = std::max(outermostOffset(), std::min(z, innermostOffset()));
        fitClipPlanes();
    }
    if (m_bMeshFactsWanted && loaded == NStatusOk && m_oObject.m_oMesh.vn > 0)
        m_oFactsJob.start(m_oObject.m_oMesh);
    return loaded != NStatusOk ? loaded : built;
}

void NWindow::releaseMeshForChange() {
    m_oFactsJob.clear();
    m_oStandIn.meshChanged();
    m_oMeasure.clear();
    m_bMeshFactsTaken = false;
}

void NWindow::setMeshFactsWanted(bool wanted) {
    if (wanted == m_bMeshFactsWanted)
        return;
    m_bMeshFactsWanted = wanted;
    if (m_bMeshFactsTaken && m_bShowProblems)
        setNeedsDisplay();
    m_bMeshFactsTaken = false;
    if (wanted && m_oObject.m_oMesh.vn > 0)
        m_oFactsJob.start(m_oObject.m_oMesh);
    else
        m_oFactsJob.clear();
}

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
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    // Without colour material, or the lines' colours would become the
    // object's material for the frames after.
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(3.0f * m_fPixelScale);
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
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(kind.lines.size() / 3));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    glPopAttrib();
}

int NWindow::saveMeshToPath(const char* path, NStlForm stl) const {
    return m_oObject.save(path, stl);
}

bool NWindow::canOpenMeshType(const char* type) const {
    return type && fileTypeOfEnding(type) != nullptr;
}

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
    // The full mesh's depth, moving or not.
    const bool needed = m_bNeedsDisplay;
    const bool moving = m_bViewMoving;
    const bool drewStandIn = m_bDrewStandIn;
    m_bViewMoving = false;
    drawFrame();
    m_bViewMoving = moving;
    m_bDrewStandIn = drewStandIn;
    m_bNeedsDisplay = needed;
    GLfloat depth = 1.0f;
    glReadPixels(pixel[0], pixel[1], 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    if (!(depth < 1.0f))
        return false;

    GLdouble modelview[16], projection[16];
    glPushMatrix();
    glLoadIdentity();
    m_oCamera.applyView();
    m_oObject.applyPlacement();
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glPopMatrix();
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    GLdouble x = 0, y = 0, z = 0;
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

void NWindow::setMeasurePoints(std::vector<vcg::Point3f> points) {
    if (points.size() > 2)
        points.resize(2);
    if (points != m_oMeasure)
        setNeedsDisplay();
    m_oMeasure = std::move(points);
}

static_assert(sizeof(vcg::Point3f) == 3 * sizeof(float), "points drawn as a float array");

void NWindow::drawMeasure() {
    if (m_oMeasure.empty())
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    m_oObject.applyPlacement();
    glColor3f(1, 1, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_oMeasure.data());
    glLineWidth(2.0f * m_fPixelScale);
    if (m_oMeasure.size() == 2)
        glDrawArrays(GL_LINES, 0, 2);
    glPointSize(8.0f * m_fPixelScale);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(m_oMeasure.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    glPopAttrib();
}
