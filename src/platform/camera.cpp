/*
 * Turns a camera's placement and lens fields into view and projection matrices and carries points
 * between world and screen with them. The forward path multiplies by projection times view,
 * divides by w and scales to pixels; the ray path inverts the same product. Matrices are worked
 * out on each call, so changed fields count at once; only the main camera's lookup is kept, by the
 * runtime.
 */
#include "platform/camera.h"

#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/trig.h"

namespace engine {

Camera* Camera::main() {
    // Asked for by every click and many a frame; the walk runs again only after the scene changed.
    static const char key = 0;
    Runtime& runtime = Runtime::Current();
    Runtime::KeptLookup& kept = runtime.keptLookup(&key);
    if (!kept.fresh()) {
        static const std::string tag = "MainCamera";
        Camera* found = nullptr;
        runtime.ForEachActiveObjectUntil([&](SceneObject& o) {
            if (!o.CompareTag(tag)) return false;
            // A tagged object without a camera, or with a disabled one, does not end the walk.
            if (auto* c = o.GetComponent<Camera>(); c && c->enabled()) found = c;
            return found != nullptr;
        });
        kept.found.clear();
        // Finding none is kept too, as an empty list, so a scene without a main camera is not
        // walked on each call.
        if (found) kept.found.emplace_back(found);
        kept.Keep();
    }
    return kept.found.empty() ? nullptr : static_cast<Camera*>(kept.found.front().get());
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

Mat4 Camera::viewMatrix() const {
    // The engine looks down +z; glm's view looks down -z, so flip z.
    Mat4 world = glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
    // The object's scale is left out of world, so it cannot stretch the view. A point 5 ahead has
    // z 5 after the inverse and -5 after the flip.
    return flip * glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // orthographicSize is half the height: 5 with an aspect of 2 shows 10 by 20 units.
        float h = orthographicSize, w = h * aspect();
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    // glm::perspective's matrix (right-handed, depth -1..1) with the tangent every target agrees on.
    const float tanHalf = trig::Tan(fieldOfView * math::kDeg2Rad / 2.0f);
    const float n = nearClipPlane, f = farClipPlane;
    Mat4 m(0.0f);
    m[0][0] = 1.0f / (aspect() * tanHalf);
    m[1][1] = 1.0f / tanHalf;
    m[2][2] = -(f + n) / (f - n);
    m[2][3] = -1.0f;
    m[3][2] = -(2.0f * f * n) / (f - n);
    return m;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    float nx = 2.0f * screen.x / static_cast<float>(Screen::width()) - 1.0f;
    float ny = 2.0f * screen.y / static_cast<float>(Screen::height()) - 1.0f;
    Mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    // Depths -1 and 1 are the near and far planes, so the ray starts on the near plane, not at the
    // camera.
    Vec4 nearP = inv * Vec4(nx, ny, -1.0f, 1.0f);
    Vec4 farP = inv * Vec4(nx, ny, 1.0f, 1.0f);
    Vec3 a = Vec3(nearP) / nearP.w, b = Vec3(farP) / farP.w;
    return {a, math::Normalized(b - a)};
}

Camera::ScreenProjection Camera::screenProjection() const {
    return {projectionMatrix() * viewMatrix(), static_cast<float>(Screen::width()),
            static_cast<float>(Screen::height())};
}

Vec2 Camera::ScreenProjection::Point(Vec3 world) const {
    Vec4 clip = clipFromWorld * Vec4(world, 1.0f);
    // In perspective w is the distance ahead, so 0 is a point level with the camera, which has no
    // place on the screen.
    if (clip.w == 0) return {0, 0};
    Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * width, (ndc.y + 1.0f) * 0.5f * height};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec2 screen = screenProjection().Point(world);
    Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    return {screen.x, screen.y, local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Ray r = ScreenPointToRay({screen.x, screen.y});
    // z is the distance along the camera's forward axis.
    float cosA = math::Dot(r.direction, transform().forward());
    // A slanted ray must run further to reach the same depth: with a cosine of 0.5, z 10 takes a
    // length of 20.
    float t = cosA != 0 ? screen.z / cosA : screen.z;
    if (orthographic) {
        // Orthographic rays run parallel to forward; stepping back from the near plane makes z
        // count from the camera.
        Vec3 origin = r.origin - transform().forward() * nearClipPlane;
        return origin + r.direction * screen.z;
    }
    Vec3 camPos = transform().position();
    return camPos + r.direction * t;
}

}  // namespace engine
