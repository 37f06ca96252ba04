// Helpers over numbers and layer masks.
#pragma once

#include "ext/extension_timing.h"

namespace CorvaneExtensionMethods {

struct FloatExt {
    // Linear map of `value` from one range onto another, unclamped (values outside extrapolate).
    static float LinearRemap(float value, float valueRangeMin, float valueRangeMax, float newRangeMin,
                             float newRangeMax) {
        return Extension::Remap(value, valueRangeMin, valueRangeMax, newRangeMin, newRangeMax);
    }
};

struct IntExt {
    // -value with probability `negativeProbability` (global generator), else value.
    static int WithRandomSign(int value, float negativeProbability);
};

struct LayerMaskExt {
    // Layer numbers wrap at 32, as a shift of the mask bit does: layer 33 tests bit 1.
    static bool MaskContains(int mask, int layerNumber) {
        return (static_cast<unsigned>(mask) >> (static_cast<unsigned>(layerNumber) & 31u) & 1u) != 0;
    }
};

}  // namespace CorvaneExtensionMethods
