// Reading of the match bar's tuning asset, with the content loaders' file and member checks.
#include "matchbar/animations_config_so.h"

#include "content/asset_reader.h"

namespace Marlune::MatchArea {

namespace {

using Corvane::SO::AssetError;
using Corvane::SO::JsonNode;
using Corvane::SO::ReadMember;

// An absent member leaves out.name as it was, while an explicit JSON null clears it to the empty
// string. The two cases differ on purpose in the result: leaving the key out keeps the default
// reference, and writing null replaces it with an empty name. Any other value goes through
// AsString, and only the name of the reference is touched.
void ReadPrefab(const JsonNode& object, std::string_view name, engine::PrefabRef& out) {
    if (auto m = object.Member(name)) out.name = m->IsNull() ? std::string() : m->AsString();
}

// Hands the nested node and the record to fill when the member is there; otherwise fill is not
// called and the whole record keeps its defaults. Null gets no special case here, unlike in
// ReadPrefab: it reaches fill like any other value, and the CheckObject call that opens each fill
// is the first to see it.
template <class Record, class Fill>
void ReadRecord(const JsonNode& object, std::string_view name, Record& out, Fill fill) {
    if (auto m = object.Member(name)) fill(*m, out);
}

// Fills c in place, first the plain values and then the nested records, so c must arrive holding
// its defaults. It returns nothing: a refused value is reported through the node's own calls, and
// LoadAnimationsConfig learns of it from the result of ReadJsonAssetFile.
void ReadAll(const JsonNode& n, AnimationsConfigSO& c) {
    // Keep this list in step with the reads below: its eighteen names are the ten plain values and
    // the eight nested records. Names inside a record do not belong here, since each record's
    // lambda checks its own object. The spelling, capitals included, is the asset format, so
    // renaming a C++ field need not change the key.
    n.CheckObject({"itemsMatchBarContainerCoverageRatio", "itemsMatchBarHeightLimitOnSmallObjects",
                   "itemsShiftToPositionDuration", "itemsGoToMatchBarDuration",
                   "itemsMatchAtMatchBarDuration", "matchBarMatchItemsMoveAwayDistance",
                   "matchBarRotationSpeed", "interactionButtonsDisableDurationAddition",
                   "itemsBackRowColorWhiteRatio", "matchUIAnimationDuration", "MatchStarsAnimation",
                   "UndoAnimation", "WinPanelAnimationSettings", "itemSelectionOutlineSettings",
                   "InteractibleButtonsAnimations", "bonusLevelShoppingCart", "bonusLevelScatteredItems",
                   "bonusLevelIntroPanelSettings"});
    // The type of the destination field decides how a member is read, so the same call serves
    // float, int, vector and colour fields. Changing a field's type in the header therefore
    // changes what its JSON member is read into.
    ReadMember(n, "itemsMatchBarContainerCoverageRatio", c.itemsMatchBarContainerCoverageRatio);
    ReadMember(n, "itemsMatchBarHeightLimitOnSmallObjects", c.itemsMatchBarHeightLimitOnSmallObjects);
    ReadMember(n, "itemsShiftToPositionDuration", c.itemsShiftToPositionDuration);
    ReadMember(n, "itemsGoToMatchBarDuration", c.itemsGoToMatchBarDuration);
    ReadMember(n, "itemsMatchAtMatchBarDuration", c.itemsMatchAtMatchBarDuration);
    ReadMember(n, "matchBarMatchItemsMoveAwayDistance", c.matchBarMatchItemsMoveAwayDistance);
    ReadMember(n, "matchBarRotationSpeed", c.matchBarRotationSpeed);
    ReadMember(n, "interactionButtonsDisableDurationAddition", c.interactionButtonsDisableDurationAddition);
    ReadMember(n, "itemsBackRowColorWhiteRatio", c.itemsBackRowColorWhiteRatio);
    ReadMember(n, "matchUIAnimationDuration", c.matchUIAnimationDuration);
    // The test runs on the stored value, after reading. The default is 0.6, so a negative number
    // can only have come from the file, which means the member exists and its lookup can be
    // dereferenced. A negative default would break that reasoning for a file that leaves the
    // member out. Zero passes; -0.1 is refused.
    if (c.itemsGoToMatchBarDuration < 0)
        n.Member("itemsGoToMatchBarDuration")->Fail("a duration cannot be negative");
    // Same reasoning as above, resting on the default of 0.1. Failing on the member's node rather
    // than on the root ties the error to the member at fault.
    if (c.itemsMatchAtMatchBarDuration < 0)
        n.Member("itemsMatchAtMatchBarDuration")->Fail("a duration cannot be negative");

    ReadRecord(n, "MatchStarsAnimation", c.MatchStarsAnimation,
               [](const JsonNode& m, MatchStarsAnimation& r) {
                   m.CheckObject({"star2dPrefab", "matchStarsGoToDestinationDuration",
                                  "matchStarsGenerateDuration", "starsPathMaxDeviationRatio",
                                  "starsPathMinDeviationRatio", "starsPathPoints", "startScale", "endScale"});
                   // The one prefab reference in the asset, read by ReadPrefab so that null is
                   // accepted as "no name".
                   ReadPrefab(m, "star2dPrefab", r.star2dPrefab);
                   ReadMember(m, "matchStarsGoToDestinationDuration", r.matchStarsGoToDestinationDuration);
                   ReadMember(m, "matchStarsGenerateDuration", r.matchStarsGenerateDuration);
                   ReadMember(m, "starsPathMaxDeviationRatio", r.starsPathMaxDeviationRatio);
                   ReadMember(m, "starsPathMinDeviationRatio", r.starsPathMinDeviationRatio);
                   ReadMember(m, "starsPathPoints", r.starsPathPoints);
                   ReadMember(m, "startScale", r.startScale);
                   ReadMember(m, "endScale", r.endScale);
               });
    ReadRecord(n, "UndoAnimation", c.UndoAnimation, [](const JsonNode& m, UndoAnimation& r) {
        // These names are local to the record: "duration" here is a float with default 0.8, while
        // "duration" in itemSelectionOutlineSettings is a separate int with default 800.
        m.CheckObject({"itemsScaleTo", "itemsScaleDuration", "jumpPower", "duration", "jumpCount"});
        ReadMember(m, "itemsScaleTo", r.itemsScaleTo);
        ReadMember(m, "itemsScaleDuration", r.itemsScaleDuration);
        ReadMember(m, "jumpPower", r.jumpPower);
        ReadMember(m, "duration", r.duration);
        ReadMember(m, "jumpCount", r.jumpCount);
    });
    ReadRecord(n, "WinPanelAnimationSettings", c.WinPanelAnimationSettings,
               [](const JsonNode& m, WinPanelAnimation& r) {
                   m.CheckObject({"sliderFillDuration", "starGlowRotationSpeed"});
                   ReadMember(m, "sliderFillDuration", r.sliderFillDuration);
                   ReadMember(m, "starGlowRotationSpeed", r.starGlowRotationSpeed);
               });
    ReadRecord(n, "itemSelectionOutlineSettings", c.itemSelectionOutlineSettings,
               [](const JsonNode& m, ItemSelectionOutlineSettings& r) {
                   m.CheckObject({"color", "width", "duration"});
                   ReadMember(m, "color", r.color);
                   ReadMember(m, "width", r.width);
                   ReadMember(m, "duration", r.duration);
               });
    ReadRecord(
        n, "InteractibleButtonsAnimations", c.InteractibleButtonsAnimations,
        [](const JsonNode& m, InteractibleButtonsAnimations& r) {
            // The scale and the punch strength are read into vectors, and the two delays with
            // InMilliSeconds in their names into ints; the remaining members are floats.
            m.CheckObject({"lockScaleUp", "lockPunchRotationStrength", "lockPunchDuration",
                           "lockDelayAfterPunchInMilliSeconds", "lockClearColorDuration",
                           "textContainerScaleUpRatio", "textContainerScaleUpDuration",
                           "textContainerScaleDownDuration", "textContainerScaleUpDownDelayInMilliSeconds"});
            ReadMember(m, "lockScaleUp", r.lockScaleUp);
            ReadMember(m, "lockPunchRotationStrength", r.lockPunchRotationStrength);
            ReadMember(m, "lockPunchDuration", r.lockPunchDuration);
            ReadMember(m, "lockDelayAfterPunchInMilliSeconds", r.lockDelayAfterPunchInMilliSeconds);
            ReadMember(m, "lockClearColorDuration", r.lockClearColorDuration);
            ReadMember(m, "textContainerScaleUpRatio", r.textContainerScaleUpRatio);
            ReadMember(m, "textContainerScaleUpDuration", r.textContainerScaleUpDuration);
            ReadMember(m, "textContainerScaleDownDuration", r.textContainerScaleDownDuration);
            ReadMember(m, "textContainerScaleUpDownDelayInMilliSeconds",
                       r.textContainerScaleUpDownDelayInMilliSeconds);
        });
    ReadRecord(n, "bonusLevelShoppingCart", c.bonusLevelShoppingCart,
               [](const JsonNode& m, BonusLevelShoppingCart& r) {
                   m.CheckObject({"cartGoToProcessPointDuration", "itemsJumpToCartPower",
                                  "itemsJumpToCartDuration", "awaitOnMatch", "selectionFailShakeDuration",
                                  "selectionFailShakeStrength", "selectionFailShakeVibrato"});
                   ReadMember(m, "cartGoToProcessPointDuration", r.cartGoToProcessPointDuration);
                   ReadMember(m, "itemsJumpToCartPower", r.itemsJumpToCartPower);
                   ReadMember(m, "itemsJumpToCartDuration", r.itemsJumpToCartDuration);
                   ReadMember(m, "awaitOnMatch", r.awaitOnMatch);
                   ReadMember(m, "selectionFailShakeDuration", r.selectionFailShakeDuration);
                   ReadMember(m, "selectionFailShakeStrength", r.selectionFailShakeStrength);
                   ReadMember(m, "selectionFailShakeVibrato", r.selectionFailShakeVibrato);
               });
    ReadRecord(
        n, "bonusLevelScatteredItems", c.bonusLevelScatteredItems,
        [](const JsonNode& m, BonusLevelScatteredItems& r) {
            // itemsJumpToCartPower and itemsJumpToCartDuration also occur in
            // bonusLevelShoppingCart. The two pairs start from equal defaults but are read
            // independently, so tuning one record leaves the other unchanged.
            m.CheckObject({"failJumpDeviationXZMax", "itemsSelectionFailJumpUpPower", "itemsJumpToCartPower",
                           "itemsJumpToCartDuration", "matchParticlePositionYAddition"});
            ReadMember(m, "failJumpDeviationXZMax", r.failJumpDeviationXZMax);
            ReadMember(m, "itemsSelectionFailJumpUpPower", r.itemsSelectionFailJumpUpPower);
            ReadMember(m, "itemsJumpToCartPower", r.itemsJumpToCartPower);
            ReadMember(m, "itemsJumpToCartDuration", r.itemsJumpToCartDuration);
            ReadMember(m, "matchParticlePositionYAddition", r.matchParticlePositionYAddition);
        });
    ReadRecord(n, "bonusLevelIntroPanelSettings", c.bonusLevelIntroPanelSettings,
               [](const JsonNode& m, BonusLevelIntoPanelSettings& r) {
                   m.CheckObject({"fadeInDuration"});
                   ReadMember(m, "fadeInDuration", r.fadeInDuration);
               });
}

}  // namespace

// Starts from a default-constructed asset and lets ReadAll overwrite what the file names. For
// example, {"UndoAnimation": {"jumpCount": 3}} gives three jumps, while jumpPower stays 1.2 and
// the other records keep their defaults.
std::shared_ptr<AnimationsConfigSO> LoadAnimationsConfig(const std::string& file) {
    auto config = std::make_shared<AnimationsConfigSO>();
    // Both identity fields are derived from the path, not from the JSON, which has no member for
    // either.
    config->name = Corvane::SO::AssetPathStem(file);
    config->assetPath = Corvane::SO::NormalAssetPath(file);
    // ReadAll writes straight into config, so a failure halfway may leave it partly filled.
    // Returning null drops that object, and the caller gets either a complete asset or none.
    if (!Corvane::SO::ReadJsonAssetFile(file, [&](const JsonNode& root) { ReadAll(root, *config); }))
        return nullptr;
    return config;
}

}  // namespace Marlune::MatchArea
