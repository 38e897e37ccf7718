/*
 * Checks a camera's conversions between screen, viewport and world space by going out and back,
 * and its projection matrix by the depth range it yields. A turned, displaced camera with an
 * offset pixel rectangle is used for the conversions, so a dropped rotation, position or rectangle
 * origin shows up as an error.
 */
#include <gtest/gtest.h>

#include "engine/math/CameraMath.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3 &a, const Vector3 &b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

CameraView TurnedCamera(bool ortho) {
    CameraView cam;
    cam.position = {3, 2, -5};
    cam.rotation = Quat::Euler(20, 35, 0);
    cam.fieldOfView = 50;
    cam.orthographic = ortho;
    cam.orthographicSize = 4;
    // The centre pixel is (100 + 800/2, 50 + 600/2) = (500, 350), and the far edges lie at x 900
    // and y 650.
    cam.pixelRect = {100, 50, 800, 600};
    return cam;
}

} // namespace

TEST(CameraMath, CentreOfTheViewLooksAlongForward) {
    CameraView cam = TurnedCamera(false);
    Ray ray = cam.ScreenPointToRay(Vector2(500, 350));
    ExpectNear(ray.direction, cam.rotation * Vec3::forward, 1e-5f);
    // Rays start on the near plane, not at the camera's position.
    ExpectNear(ray.origin, cam.position + cam.rotation * Vec3::forward * cam.nearClipPlane, 1e-4f);
    // Screen y grows upwards: the top of the view sees points above the centre.
    Ray top = cam.ScreenPointToRay(Vector2(500, 640));
    // The inverse rotation brings the direction into camera space, where the sign of y tells up
    // from down whatever the camera's tilt.
    EXPECT_GT((Quat::Inverse(cam.rotation) * top.direction).y, 0.0f);
    Ray right = cam.ScreenPointToRay(Vector2(890, 350));
    EXPECT_GT((Quat::Inverse(cam.rotation) * right.direction).x, 0.0f);
}

TEST(CameraMath, ScreenAndWorldRoundTrip) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        CameraView cam = TurnedCamera(ortho);
        const Vector3 points[] = {{3, 2, 5}, {6, 0, 10}, {-2, 4, 20}};
        for (const auto &p : points) {
            Vector3 s = cam.WorldToScreenPoint(p);
            // Screen z is the depth along the view direction, not the straight distance to the
            // point.
            EXPECT_NEAR(s.z, Vec3::Dot(p - cam.position, cam.rotation * Vec3::forward), 1e-3f);
            ExpectNear(cam.ScreenToWorldPoint(s), p, 2e-3f);
            // The ray through a point's pixel passes through the point.
            Ray ray = cam.ScreenPointToRay(s);
            // The dot product gives the distance along the ray to the spot nearest the point,
            // which relies on a unit direction.
            Vector3 onRay = ray.GetPoint(Vec3::Dot(p - ray.origin, ray.direction));
            ExpectNear(onRay, p, 2e-3f);
        }
        Vector3 vp = cam.WorldToViewportPoint(cam.ViewportToWorldPoint({0.25f, 0.75f, 7.0f}));
        ExpectNear(vp, {0.25f, 0.75f, 7.0f}, 1e-4f);
    }
}

TEST(CameraMath, ProjectionPutsNearAndFarAtTheDepthEnds) {
    CameraView cam;
    Vector4 nearClip = cam.ProjectionMatrix() * Vector4(0, 0, cam.nearClipPlane, 1);
    Vector4 farClip = cam.ProjectionMatrix() * Vector4(0, 0, cam.farClipPlane, 1);
    // Dividing by w gives normalized depth, which runs from -1 at the near plane to 1 at the far
    // plane.
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-4f);
}
