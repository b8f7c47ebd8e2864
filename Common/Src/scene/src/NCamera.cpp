#include "scene/NCamera.h"

#include <GL/gl.h>

#include <cassert>

namespace {

bool hasViewport(const vcg::Camera<float>& intrinsics) {
    return intrinsics.ViewportPx[0] > 0 && intrinsics.ViewportPx[1] > 0;
}

} // namespace

NCamera::NCamera()
    : m_fNearDist(1.0f), m_fFarDist(1000.0f), m_oEye(0, 0, 1), m_oCenter(0, 0, 0), m_oUp(0, 1, 0),
      m_bOrthographic(false), m_fOrthoDist(1.0f) {}

void NCamera::setViewport(const vcg::Point2i& size) {
    const int w = size[0];
    const int h = size[1];
    if (w <= 0 || h <= 0)
        return;
    m_oShot.Intrinsics.SetPerspective(kFieldOfViewDeg, float(w) / float(h), m_fNearDist, size);
    glViewport(0, 0, w, h);
}

void NCamera::applyProjection() {
    const vcg::Camera<float>& in = m_oShot.Intrinsics;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();

    float left = 0, right = 0, bottom = 0, top = 0;
    if (hasViewport(in)) {
        const float W = float(in.ViewportPx[0]);
        const float H = float(in.ViewportPx[1]);
        left = -(W - in.CenterPx[0]) * in.PixelSizeMm[0];
        right = in.CenterPx[0] * in.PixelSizeMm[0];
        bottom = -in.CenterPx[1] * in.PixelSizeMm[1];
        top = (H - in.CenterPx[1]) * in.PixelSizeMm[1];
        if (in.cameraType == vcg::Camera<float>::PERSPECTIVE) {
            // The intrinsics were filled with the near distance of that time
            // as focal distance; this keeps the angle when near has changed.
            // The orthographic view is the cross-section at its distance.
            const float ratio = (m_bOrthographic ? m_fOrthoDist : m_fNearDist) / in.FocalMm;
            left *= ratio;
            right *= ratio;
            bottom *= ratio;
            top *= ratio;
        }
    }

    assert(glGetError() == 0);
    // Without a viewport the frustum would be empty, which OpenGL refuses:
    // the projection then stays the identity.
    if (hasViewport(in)) {
        if (in.cameraType == vcg::Camera<float>::ORTHO || m_bOrthographic)
            glOrtho(left, right, bottom, top, m_fNearDist, m_fFarDist);
        else if (in.cameraType == vcg::Camera<float>::PERSPECTIVE)
            glFrustum(left, right, bottom, top, m_fNearDist, m_fFarDist);
    }
    assert(glGetError() == 0);

    glMatrixMode(GL_MODELVIEW);
}

void NCamera::applyView() {
    m_oShot.SetViewPoint(m_oEye);
    m_oShot.LookAt(m_oCenter, m_oUp);
    // The rotation is stored row after row and OpenGL reads column after
    // column: hand it over transposed so that its rows become the view axes.
    const vcg::Matrix44f view = m_oShot.Extrinsics.Rot().transpose();
    glMultMatrixf(view.V());
    glTranslatef(-m_oEye[0], -m_oEye[1], -m_oEye[2]);
}
