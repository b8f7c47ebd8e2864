// The camera of the scene: a perspective description (held in a vcglib shot),
// near and far clipping distances and a look-at pose. It sets up the
// projection and the view part of the model-view matrix.
#pragma once

#include <vcg/math/shot.h>
#include <vcg/space/point2.h>
#include <vcg/space/point3.h>

class NCamera {
public:
    // The vertical field of view of the perspective, in degrees.
    static constexpr float kFieldOfViewDeg = 45.0f;

    NCamera();

    // Fills the intrinsics for a 45-degree vertical field of view and the
    // view's aspect ratio, and sets the OpenGL viewport. A size with a zero
    // or negative component (a minimised window) changes nothing: the
    // previous viewport and intrinsics stay.
    void setViewport(const vcg::Point2i& size);

    // Loads the projection matrix from the intrinsics and the clipping
    // distances; leaves the model-view matrix current. Before the first
    // usable viewport the projection stays the identity. The orthographic
    // projection shows what the perspective shows at m_fOrthoDist.
    void applyProjection();

    // Multiplies the look-at view transform onto the current matrix and
    // records the pose in the extrinsics.
    void applyView();

    vcg::Shot<float> m_oShot;
    float m_fNearDist;
    float m_fFarDist;
    vcg::Point3f m_oEye;
    vcg::Point3f m_oCenter;
    vcg::Point3f m_oUp;
    bool m_bOrthographic;
    float m_fOrthoDist;
};
