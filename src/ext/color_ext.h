// Colour helpers; each returns a new colour and leaves alpha alone unless it is the point.
#pragma once

#include "platform/math.h"

namespace CorvaneExtensionMethods {

struct ColorExt {
    static engine::Rgba WithAlpha(engine::Rgba color, float alpha) {
        return {color.r, color.g, color.b, alpha};
    }
    // Channels are not clamped: a lightened colour may leave 0..1 on purpose (HDR tints).
    static engine::Rgba Lighten(engine::Rgba color, float percentage) {
        const float k = 1.0f + percentage;
        return {color.r * k, color.g * k, color.b * k, color.a};
    }
    static engine::Rgba Darken(engine::Rgba color, float percentage) {
        const float k = 1.0f - percentage;
        return {color.r * k, color.g * k, color.b * k, color.a};
    }
    static engine::Rgba Invert(engine::Rgba color) {
        return {1.0f - color.r, 1.0f - color.g, 1.0f - color.b, color.a};
    }
};

}  // namespace CorvaneExtensionMethods
