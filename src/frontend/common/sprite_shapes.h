// The game's sprites as drawn shapes. The interface names its pictures ("icon_gold", "button_green",
// "emoji_party", ...) and ships no image files, so the front end draws each known name from simple
// shapes: buttons and panels as rounded rectangles, currency icons, emoji faces, ability symbols, a
// close cross and a gear. Like a sprite's pixels, the shapes' own colours are multiplied by the
// image's colour.
#pragma once

#include <string>
#include <vector>

#include "frontend/common/scene_snapshot.h"

namespace frontend {

// The shapes of `sprite` filling `rect` (icons keep their proportions, centred), back to front; none
// when the name is not one the front end knows how to draw.
std::vector<UiShape> SpriteShapes(const std::string& sprite, const engine::Rect& rect, engine::Rgba tint);

}  // namespace frontend
