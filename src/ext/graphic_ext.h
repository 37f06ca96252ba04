// Alpha setters for interface graphics and world sprites: the colour keeps red, green and blue.
#pragma once

#include "ext/color_ext.h"
#include "platform/render.h"
#include "platform/ui_widgets.h"

namespace CorvaneExtensionMethods {

struct GraphicExt {
    static void SetAlpha(engine::Graphic& graphic, float alpha) {
        graphic.color = ColorExt::WithAlpha(graphic.color, alpha);
    }
};

struct SpriteRendererExt {
    static void SetAlpha(engine::SpriteRenderer& sprite, float alpha) {
        sprite.color = ColorExt::WithAlpha(sprite.color, alpha);
    }
};

}  // namespace CorvaneExtensionMethods
