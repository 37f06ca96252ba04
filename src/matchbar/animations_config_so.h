// The match bar's tuning asset: move and shrink durations for the bar, plus the records the bar's
// other animations are authored with. Loaded from JSON; every member left out keeps its default.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "content/data_asset.h"
#include "platform/math.h"
#include "platform/prefab.h"

namespace Marlune::MatchArea {

// Defaults apply member by member: a file may set endScale alone and keep the other values,
// star2dPrefab included.
struct MatchStarsAnimation {
    engine::PrefabRef star2dPrefab;
    float matchStarsGoToDestinationDuration = 1.6f;
    float matchStarsGenerateDuration = 0.4f;
    float starsPathMaxDeviationRatio = 20.0f;
    float starsPathMinDeviationRatio = 12.0f;
    int starsPathPoints = 2;
    float startScale = 0.5f;
    float endScale = 1.0f;
};

struct UndoAnimation {
    float itemsScaleTo = 0.1f;
    float itemsScaleDuration = 0.7f;
    float jumpPower = 1.2f;
    float duration = 0.8f;
    int jumpCount = 1;
};

struct WinPanelAnimation {
    float sliderFillDuration = 2.0f;
    // Negative by default, and a negative value from the file is accepted too: the reader's sign
    // test covers just two of the bar's durations.
    float starGlowRotationSpeed = -8.0f;
};

struct InteractibleButtonsAnimations {
    engine::Vec3 lockScaleUp{1.1f, 1.1f, 1.1f};
    engine::Vec3 lockPunchRotationStrength{0.0f, 0.0f, 26.0f};
    float lockPunchDuration = 2.0f;
    // Whole milliseconds, so 200 is a fifth of a second; the float durations around it are on a
    // different scale.
    int lockDelayAfterPunchInMilliSeconds = 200;
    float lockClearColorDuration = 0.4f;
    float textContainerScaleUpRatio = 1.8f;
    float textContainerScaleUpDuration = 0.25f;
    float textContainerScaleDownDuration = 0.25f;
    int textContainerScaleUpDownDelayInMilliSeconds = 1000;
};

struct BonusLevelShoppingCart {
    float cartGoToProcessPointDuration = 0.8f;
    float itemsJumpToCartPower = 4.0f;
    float itemsJumpToCartDuration = 0.8f;
    // An int of 800, next to float durations of 0.8: a value copied between them needs rescaling.
    int awaitOnMatch = 800;
    float selectionFailShakeDuration = 0.8f;
    engine::Vec3 selectionFailShakeStrength{0.06f, 0.0f, 0.06f};
    int selectionFailShakeVibrato = 10;
};

struct BonusLevelScatteredItems {
    float failJumpDeviationXZMax = 0.1f;
    float itemsSelectionFailJumpUpPower = 4.0f;
    float itemsJumpToCartPower = 4.0f;
    float itemsJumpToCartDuration = 0.8f;
    float matchParticlePositionYAddition = 0.2f;
};

struct BonusLevelIntoPanelSettings {
    float fadeInDuration = 0.6f;
};

struct ItemSelectionOutlineSettings {
    engine::Rgba color{0.0f, 1.0f, 0.0f, 1.0f};
    float width = 8.0f;
    // An int, unlike the float duration in UndoAnimation, so the two are not interchangeable.
    int duration = 800;
};

// The defaults serve twice, for members a file leaves out and for callers that got no asset at
// all. A new field can be set from JSON only once ReadAll both lists its name and reads it.
struct AnimationsConfigSO : Corvane::SO::DataAsset {
    float itemsMatchBarContainerCoverageRatio = 0.95f;
    float itemsMatchBarHeightLimitOnSmallObjects = 0.4f;
    float itemsShiftToPositionDuration = 0.8f;
    // Keep this default and the one for itemsMatchAtMatchBarDuration at zero or above; the
    // reader's negative check relies on it.
    float itemsGoToMatchBarDuration = 0.6f;
    float itemsMatchAtMatchBarDuration = 0.1f;
    float matchBarMatchItemsMoveAwayDistance = 2.0f;
    float matchBarRotationSpeed = 1.0f;
    float interactionButtonsDisableDurationAddition = 0.8f;
    float itemsBackRowColorWhiteRatio = 0.3f;
    float matchUIAnimationDuration = 0.8f;
    // The field has the same name as its type, and inside the struct the field's name hides the
    // type's. The MatchArea:: qualifier keeps the type reachable; WinPanelAnimationSettings
    // differs from its type's name and needs none.
    MatchArea::MatchStarsAnimation MatchStarsAnimation;
    MatchArea::UndoAnimation UndoAnimation;
    WinPanelAnimation WinPanelAnimationSettings;
    ItemSelectionOutlineSettings itemSelectionOutlineSettings;
    MatchArea::InteractibleButtonsAnimations InteractibleButtonsAnimations;
    BonusLevelShoppingCart bonusLevelShoppingCart;
    BonusLevelScatteredItems bonusLevelScatteredItems;
    BonusLevelIntoPanelSettings bonusLevelIntroPanelSettings;
};

// Reads the asset. A missing or invalid file logs one error naming the file and the member, and
// gives none; callers then use a default-constructed asset.
std::shared_ptr<AnimationsConfigSO> LoadAnimationsConfig(const std::string& file);

}  // namespace Marlune::MatchArea
