// Camera: a perspective (or orthographic) view of the scene. The main camera is the first active
// camera whose object is tagged "MainCamera"; clicks are rays through it.
#pragma once

#include "platform/component.h"

namespace engine {

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    Rgba backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    int depth = 0;

    static Camera* main();

    float aspect() const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    // Screen pixels with origin bottom-left.
    Ray ScreenPointToRay(Vec2 screen) const;
    // x, y in screen pixels (origin bottom-left), z the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The projection to screen pixels of the camera as it stands and the screen as it is, worked out
    // once for many points: Point gives each the x and y WorldToScreenPoint gives it (the same sums).
    struct ScreenProjection {
        Mat4 clipFromWorld{1.0f};
        float width = 0.0f;
        float height = 0.0f;
        Vec2 Point(Vec3 world) const;
    };
    ScreenProjection screenProjection() const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
};

}  // namespace engine
