/*
 * Compares the diagonal of an item's combined renderer box with a slot's and caps the result by
 * height, giving one uniform scale factor.
 */
#include "matchbar/soldier_size_helper.h"

#include <algorithm>

#include "platform/render.h"

namespace Marlune::MatchArea {

std::optional<engine::Bounds3> SoldierSizeHelper::GetItemBounds() const {
    std::optional<engine::Bounds3> box;
    for (auto* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!box)
            box = r->bounds();
        else
            box->Encapsulate(r->bounds());
    }
    return box;
}

float SoldierSizeHelper::CalculateMatchBarShrinkRatio(engine::Vec3 matchBarTileExtents) const {
    const auto box = GetItemBounds();
    // With no renderer there is nothing to measure, so the scale stays 1 and even the coverage
    // margin is skipped.
    if (!box) return 1.0f;
    static const AnimationsConfigSO kDefaults;
    const AnimationsConfigSO& config = animationsConfig ? *animationsConfig : kDefaults;
    // A flat or empty box would divide by zero; such an item needs no shrinking on that measure.
    const float extentLength = engine::math::Magnitude(box->extents);
    const float height = box->size().y;
    const float fit = extentLength > 0 ? engine::math::Magnitude(matchBarTileExtents) / extentLength : 1.0f;
    const float cap = height > 0 ? config.itemsMatchBarHeightLimitOnSmallObjects / height : fit;
    // Slot diagonal 0.5, item diagonal 1, height 2, limit 0.8 and coverage 0.9 give min(0.5, 0.4)
    // * 0.9 = 0.36.
    return std::min(fit, cap) * config.itemsMatchBarContainerCoverageRatio;
}

}  // namespace Marlune::MatchArea
