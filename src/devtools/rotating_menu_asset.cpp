/*
 * Scales each turn by frame time, so a 0.05 s frame turns 1 degree.
 */
#include "devtools/rotating_menu_asset.h"

#include "platform/runtime.h"

namespace Corvane::DevTools {

void RotatingMenuAsset::Update() {
    transform().Rotate(engine::Vec3(0.0f, 0.0f, -1.0f) * kDegreesPerSecond * engine::Time::deltaTime());
}

}  // namespace Corvane::DevTools
