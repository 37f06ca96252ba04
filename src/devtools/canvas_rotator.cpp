/*
 * Looks up the main camera afresh each frame; while there is none, the canvas keeps its last
 * rotation.
 */
#include "devtools/canvas_rotator.h"

#include "platform/camera.h"

namespace Corvane::DevTools {

void CanvasRotator::Update() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    transform().setRotation(engine::math::Euler(cam->transform().eulerAngles().x, 0.0f, 0.0f));
}

}  // namespace Corvane::DevTools
