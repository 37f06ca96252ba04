// Composition of the currencies and the screens (see compose.h): the currency assets and the interface's
// authored values, and in the game scene the wallets, the UI and view managers and the interface on the
// scene's canvas: the game panel (level label, settings button, three ability buttons), the money panel,
// the win panel (emoji, confetti, the reward with its flying coins, next-level button), the lost panel
// (retry button) and the settings panel. The flow's hooks reach the screens through the UI manager.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/compose.h"
#include "content/asset_reader.h"
#include "economy/currency_animation_handler.h"
#include "economy/currency_manager.h"
#include "economy/currency_panel_view.h"
#include "economy/currency_save_manager.h"
#include "economy/money_panel_view.h"
#include "abilities/ability_controller.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "screens/abilty_button_controller.h"
#include "screens/corvane_ui_button.h"
#include "screens/lost_panel_view.h"
#include "screens/onboarding_hint_view.h"
#include "screens/panel_views.h"
#include "screens/settings_panel_view.h"
#include "screens/toast_view.h"
#include "screens/ui_manager.h"
#include "views/ui_object_transition.h"
#include "screens/unlock_panel_view.h"
#include "screens/view_manager.h"
#include "screens/win_panel_view.h"

namespace app {

namespace fs = std::filesystem;
using engine::Rgba;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
namespace UI = Corvane::UIViewManager;
using CurrencySystem::CurrencyType;
using CurrencySystem::HardCurrencyType;
using CurrencySystem::SoftCurrencyType;

namespace {

// ---- Assets ----

using Corvane::SO::JsonNode;

// Reads a small JSON file of this subsystem with the rules of every data asset: one error line naming the
// file, the member and the fault, and false (the caller keeps its defaults).
template <class Read>
bool ReadScreensFile(const std::string& file, Read read) {
    return Corvane::SO::ReadJsonAssetFile(file, read);
}

// Reads an ease by its name. A missing member leaves the value in place.
void ReadEase(const JsonNode& node, std::string_view name, engine::Ease& out) {
    auto member = node.Member(name);
    if (!member) return;
    const std::string text = member->AsString();
    auto ease = engine::ParseEase(text);
    // Custom is refused like an unknown name, since the settings carry nothing but the name. Fail
    // has to leave the function here, because the next line dereferences the result.
    if (!ease || *ease == engine::Ease::Custom) member->Fail("unknown ease \"" + text + "\"");
    out = *ease;
}

// Checks a value that has already been read. The defaults in ScreensSettings must not be negative
// either: the error is reported on the member, which has to exist for that.
void RequireNonNegative(const JsonNode& node, std::string_view name, float value) {
    if (value < 0.0f) node.Member(name)->Fail("must not be negative");
}

// Reads the values first and checks the ranges at the end. A new setting needs its name in the
// CheckObject list, a read and, if it is a time, a check below.
void ReadScreensSettings(const JsonNode& node, ScreensSettings& s) {
    node.CheckObject({"softCurrencyPrefix", "hardCurrencyPrefix", "nextLevelDelay", "rewardAnimationDelay",
                      "levelEndClaimedIconCount", "explodeAnimForceAmount", "explodeAnimDuration",
                      "moveToTargetAnimDuration", "explosionEase", "moveToTargetEase", "goldPosOffset",
                      "successEmojis", "panelTurnOnDelay", "panelTurnOnDuration", "lostPanelDelay"});
    using Corvane::SO::ReadMember;
    ReadMember(node, "softCurrencyPrefix", s.softCurrencyPrefix);
    ReadMember(node, "hardCurrencyPrefix", s.hardCurrencyPrefix);
    ReadMember(node, "nextLevelDelay", s.nextLevelDelay);
    ReadMember(node, "rewardAnimationDelay", s.rewardAnimationDelay);
    ReadMember(node, "levelEndClaimedIconCount", s.levelEndClaimedIconCount);
    ReadMember(node, "explodeAnimForceAmount", s.explodeAnimForceAmount);
    ReadMember(node, "explodeAnimDuration", s.explodeAnimDuration);
    ReadMember(node, "moveToTargetAnimDuration", s.moveToTargetAnimDuration);
    ReadEase(node, "explosionEase", s.explosionEase);
    ReadEase(node, "moveToTargetEase", s.moveToTargetEase);
    ReadMember(node, "goldPosOffset", s.goldPosOffset);
    ReadMember(node, "panelTurnOnDelay", s.panelTurnOnDelay);
    ReadMember(node, "panelTurnOnDuration", s.panelTurnOnDuration);
    ReadMember(node, "lostPanelDelay", s.lostPanelDelay);
    // The list replaces the default emojis as a whole. An empty list is accepted and leaves the
    // win panel without an emoji.
    if (auto list = node.Member("successEmojis")) {
        s.successEmojis.resize(list->ArraySize());
        for (std::size_t i = 0; i < s.successEmojis.size(); ++i)
            s.successEmojis[i] = list->Element(i).AsString();
    }
    // A burst of thousands of coins would stall the frame it starts in.
    if (s.levelEndClaimedIconCount < 0 || s.levelEndClaimedIconCount > 100)
        node.Member("levelEndClaimedIconCount")->Fail("must be between 0 and 100");
    // The delays and durations must not run backwards, though zero is allowed. The force amount
    // and the gold offset are not times and are taken with either sign.
    RequireNonNegative(node, "nextLevelDelay", s.nextLevelDelay);
    RequireNonNegative(node, "rewardAnimationDelay", s.rewardAnimationDelay);
    RequireNonNegative(node, "explodeAnimDuration", s.explodeAnimDuration);
    RequireNonNegative(node, "moveToTargetAnimDuration", s.moveToTargetAnimDuration);
    RequireNonNegative(node, "panelTurnOnDelay", s.panelTurnOnDelay);
    RequireNonNegative(node, "panelTurnOnDuration", s.panelTurnOnDuration);
    RequireNonNegative(node, "lostPanelDelay", s.lostPanelDelay);
}

// ---- Interface building ----

engine::RectTransform& Rect(SceneObject& object, Vec2 anchor, Vec2 size, Vec2 position) {
    // Both anchors are the same point, so the size delta is the real size and the position counts
    // from that point. Anchor (0.5, 1) with position (0, -240) means 240 below the middle of the
    // parent's top edge.
    auto* rect = object.AddComponent<engine::RectTransform>();
    rect->anchorMin = anchor;
    rect->anchorMax = anchor;
    rect->sizeDelta = size;
    rect->setAnchoredPosition(position);
    return *rect;
}

// The base of the fixed-size parts of the interface; Screen is its stretched counterpart for whole
// views.
SceneObject& Widget(const char* name, SceneObject& parent, Vec2 anchor, Vec2 size, Vec2 position) {
    SceneObject* object = engine::CreateObject(name, &parent.transform());
    Rect(*object, anchor, size, position);
    return *object;
}

// A full-screen view root; with a dimmed backdrop it also keeps taps from the board while shown.
SceneObject& Screen(const char* name, SceneObject& canvas, bool backdrop) {
    SceneObject* object = engine::CreateObject(name, &canvas.transform());
    object->AddComponent<engine::RectTransform>()->SetStretch();
    // The image stays a raycast target, unlike the decorative pictures in the panels, because it
    // is what catches the taps.
    if (backdrop) object->AddComponent<engine::Image>()->color = Rgba(0.0f, 0.0f, 0.0f, 0.6f);
    return *object;
}

// The image is returned so that a caller can switch off its raycast target when it is mere
// decoration. With the aspect preserved, the size of the object is a box the sprite fits into, not
// the shape it is stretched to.
engine::Image& Picture(SceneObject& object, const std::string& sprite, Rgba color = Rgba::White()) {
    auto* image = object.AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = color;
    image->preserveAspect = true;
    return *image;
}

engine::Text& Label(SceneObject& parent, const char* name, const std::string& text, Vec2 anchor, Vec2 size,
                    Vec2 position, float fontSize) {
    SceneObject& object = Widget(name, parent, anchor, size, position);
    auto* label = object.AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    // Text often lies on top of a button, and as a raycast target it would take the press meant
    // for the button beneath.
    label->raycastTarget = false;
    return *label;
}

// A button that plays the interface click.
engine::Button& ClickButton(SceneObject& object, const std::string& sprite, Rgba color) {
    // The picture is the surface that receives the press, so its raycast target has to stay on.
    Picture(object, sprite, color);
    auto* button = object.AddComponent<engine::Button>();
    object.AddComponent<UI::CorvaneUIButton>();
    return *button;
}

// A popup window that pops in every time its view is shown; a pause's window pops in on real time.
SceneObject& Window(SceneObject& view, Vec2 size, const ScreensSettings& settings,
                    bool runsWhilePaused = false) {
    SceneObject& window = Widget("Window", view, Vec2(0.5f), size, Vec2(0.0f));
    Picture(window, "panel_window", Rgba(0.16f, 0.2f, 0.32f, 0.96f));
    auto* transition = window.AddComponent<UI::UIObjectTransition>();
    transition->turnOnAtStart = true;
    // Delay and duration are shared by the win, lost, settings and unlock windows, so one change
    // in the settings file affects all four.
    transition->turnOnDelayTime = settings.panelTurnOnDelay;
    transition->turnOnDuration = settings.panelTurnOnDuration;
    transition->turnOnTransition = UI::TransitionType::Scale;
    transition->turnOffTransition = UI::TransitionType::Scale;
    // OutBack goes slightly past full size and then settles, which gives the pop.
    transition->animEase = engine::Ease::OutBack;
    // Set for the settings window alone. On scaled time the animation would stand still while the
    // time scale is zero, and the window would not open.
    transition->runsWhilePaused = runsWhilePaused;
    return window;
}

// Gold and gem icons with their amounts, on a currency view.
void CurrencyDisplay(CurrencySystem::CurrencyDisplayView& view, SceneObject& parent, Vec2 anchor, float y,
                     const ScreensSettings& settings, engine::Transform** goldIcon = nullptr) {
    // Lays out one row around the anchor. Each amount begins about where its icon ends: the gold
    // icon is 90 wide at -190, so it ends at -145, and the gold text is 220 wide at -40, so it
    // begins at -150. Moving an icon means moving its text too.
    SceneObject& gold = Widget("GoldIcon", parent, anchor, Vec2(90.0f), Vec2(-190.0f, y));
    view.softCurrencyImage = &Picture(gold, "icon_gold");
    view.softCurrencyText =
        &Label(parent, "GoldText", "", anchor, Vec2(220.0f, 90.0f), Vec2(-40.0f, y), 48.0f);
    view.softCurrencyPrefix = settings.softCurrencyPrefix;
    SceneObject& gem = Widget("GemIcon", parent, anchor, Vec2(90.0f), Vec2(110.0f, y));
    view.hardCurrencyImage = &Picture(gem, "icon_gem");
    view.hardCurrencyText =
        &Label(parent, "GemText", "", anchor, Vec2(220.0f, 90.0f), Vec2(260.0f, y), 48.0f);
    view.hardCurrencyPrefix = settings.hardCurrencyPrefix;
    // An optional result for the win panel, whose flying coins need this icon as their target. The
    // money panel passes nothing.
    if (goldIcon) *goldIcon = &gold.transform();
}

// One row of the button table in GamePanel. The x is an offset from the middle of the panel's
// bottom edge.
struct AbilityLook {
    UI::AbiltyButtonController::AbiltyState ability;
    const char* name;
    const char* sprite;
    float x;
};

// Builds the button with its four badges, but knows nothing of prices or locks. WireAbilityButtons
// writes those later and passes the badges on to the ability controller.
UI::AbiltyButtonController& AbilityButton(SceneObject& panel, const AbilityLook& look) {
    SceneObject& object =
        Widget(look.name, panel, Vec2(0.5f, 0.0f), Vec2(200.0f, 200.0f), Vec2(look.x, 150.0f));
    engine::Button& button = ClickButton(object, look.sprite, Rgba(0.95f, 0.95f, 1.0f, 1.0f));
    auto* controller = object.AddComponent<UI::AbiltyButtonController>();
    // Ties the button to its ability: WireAbilityButtons derives both the controller's index and
    // the price from this id, not from the button's place in the panel.
    controller->abilityID = look.ability;
    // The badges under the button; until the abilities come, every one is free.
    // "Not enough gold" takes two lines of the badge at a smaller size; the others fit on one.
    auto info = [&](const char* name, const char* text, bool shown, float fontSize = 32.0f) {
        engine::Text& label = Label(object, name, text, Vec2(0.5f, 0.0f), Vec2(200.0f, 70.0f),
                                    Vec2(0.0f, -25.0f), fontSize);
        label.gameObject().SetActive(shown);
        return &label.gameObject();
    };
    // The texts of the locked, coin and ad badges are placeholders that WireAbilityButtons
    // replaces. They stay as written here when the scene has no ability controller.
    controller->lockedInfo = info("LockedInfo", "Locked", false);
    controller->withCoinInfo = info("WithCoinInfo", "100", false);
    controller->freeInfo = info("FreeInfo", "Free", true);
    controller->withAdInfo = info("WithAdInfo", "Watch", false, 26.0f);
    // The listener holds a reference it can test, not a bare pointer, so a press after the
    // controller is gone does nothing.
    engine::Ref<UI::AbiltyButtonController> ref(controller);
    button.onClick.AddListener([ref] {
        if (auto* c = ref.get()) c->OnClick();
    });
    return *controller;
}

// The game panel and the parts of it that are wired once the whole interface stands.
struct GamePanelParts {
    // Plain pointers to components in the scene, meant for use while composing. WireAbilityButtons
    // wraps the toast in a reference before a listener keeps it.
    UI::GamePanelView* view = nullptr;
    UI::ToastView* toast = nullptr;
    std::vector<UI::AbiltyButtonController*> abilityButtons;  // in the order they stand in the panel
};

// Builds the panel that is visible during play. The settings panel does not exist yet at this
// point, so the button receives a shared holder that ComposeScreens fills later.
GamePanelParts GamePanel(SceneObject& canvas, Managers::UIManager& uiManager,
                         std::shared_ptr<engine::Ref<UI::SettingsPanelView>> settingsPanel) {
    GamePanelParts parts;
    SceneObject& panel = Screen("GamePanel", canvas, false);
    auto* view = panel.AddComponent<UI::GamePanelView>();
    parts.view = view;
    // "Level 1" stands until the OnLevelStarted hook makes the UI manager write the number from
    // the level data.
    uiManager.levelNumberText = &Label(panel, "LevelText", "Level 1", Vec2(0.5f, 1.0f), Vec2(500.0f, 110.0f),
                                       Vec2(0.0f, -240.0f), 72.0f);

    SceneObject& settings =
        Widget("SettingsButton", panel, Vec2(1.0f, 1.0f), Vec2(120.0f), Vec2(-90.0f, -90.0f));
    engine::Button& open = ClickButton(settings, "button_settings", Rgba::White());
    // The holder is captured by value, which keeps it alive as long as the listener, and it is
    // read at the press. Reading it here would capture an empty reference.
    open.onClick.AddListener([settingsPanel] {
        UI::SettingsPanelView* target = settingsPanel->get();
        if (!target) return;
        if (auto* views = UI::ViewManager::I()) views->Show(*target);
    });

    // The tutorial hand's line of text, under the level label while the hand is up.
    SceneObject& hint = Widget("OnboardingHint", panel, Vec2(0.5f, 1.0f), Vec2(900.0f, 90.0f), Vec2(0.0f, -350.0f));
    engine::Text& hintLine = Label(hint, "Line", "", Vec2(0.5f), Vec2(900.0f, 90.0f), Vec2(0.0f), 50.0f);
    // The line is hidden, not the whole hint: the object with the view stays active, so the view
    // can bring the line back.
    hintLine.gameObject().SetActive(false);
    hint.AddComponent<UI::OnboardingHintView>()->label = &hintLine.gameObject();

    // Why an ability said no, above the ability buttons for a moment.
    SceneObject& toast = Widget("Toast", panel, Vec2(0.5f, 0.0f), Vec2(860.0f, 96.0f), Vec2(0.0f, 340.0f));
    // The toast lies over the playing area, so its picture must let taps through to what is behind
    // it.
    Picture(toast, "panel_window", Rgba(0.08f, 0.1f, 0.16f, 0.85f)).raycastTarget = false;
    parts.toast = toast.AddComponent<UI::ToastView>();
    parts.toast->label = &Label(toast, "Text", "", Vec2(0.5f), Vec2(840.0f, 90.0f), Vec2(0.0f), 44.0f);
    // Hidden as a whole until a refused ability has something to say; WireAbilityButtons connects
    // it to the controller's outcomes.
    toast.SetActive(false);

    using State = UI::AbiltyButtonController::AbiltyState;
    // The order here is the order of parts.abilityButtons. The buttons are 200 wide and 260 apart,
    // which leaves gaps of 60: the left one covers -360 to -160 and the middle one -100 to 100.
    for (const AbilityLook& look :
         {AbilityLook{State::Retake, "RetakeButton", "ability_retake", -260.0f},
          AbilityLook{State::AddCollectTile, "AddCollectTileButton", "ability_slot", 0.0f},
          AbilityLook{State::InstantAdd, "InstantAddButton", "ability_instant", 260.0f}})
        parts.abilityButtons.push_back(&AbilityButton(panel, look));
    return parts;
}

// The wallet's row at the top of the screen. It is a view of its own and not part of the game
// panel, so it can be shown and hidden separately.
CurrencySystem::MoneyPanelView& MoneyPanel(SceneObject& canvas, const ScreensSettings& settings) {
    SceneObject& panel =
        Widget("MoneyPanel", canvas, Vec2(0.5f, 1.0f), Vec2(700.0f, 120.0f), Vec2(-100.0f, -90.0f));
    auto* view = panel.AddComponent<CurrencySystem::MoneyPanelView>();
    CurrencyDisplay(*view, panel, Vec2(0.5f), 0.0f, settings);
    // Drops in from above whenever it is shown, and leaves the same way.
    auto* transition = panel.AddComponent<UI::UIObjectTransition>();
    transition->turnOnAtStart = true;
    // No delay here, unlike the popup windows, though the duration is the one they share.
    transition->turnOnDelayTime = 0.0f;
    transition->turnOnDuration = settings.panelTurnOnDuration;
    transition->turnOnTransition = UI::TransitionType::Slide;
    transition->slideInFrom = UI::SlideDirection::Up;
    transition->turnOffTransition = UI::TransitionType::Slide;
    transition->slideOutTo = UI::SlideDirection::Up;
    transition->animEase = engine::Ease::OutCubic;
    return *view;
}

// Two bursts of confetti before the camera; they follow the time scale.
std::vector<engine::Ref<engine::ParticleEffect>> Confetti(SceneObject& camera) {
    // The emitters hang under their own root and not under the camera. Their place is taken from
    // the camera once, here, and does not follow it afterwards.
    SceneObject* root = engine::CreateObject("Confetti");
    const engine::Transform& eye = camera.transform();
    std::vector<engine::Ref<engine::ParticleEffect>> list;
    int index = 0;
    for (float side : {-1.0f, 1.0f}) {
        SceneObject* object =
            engine::CreateObject(side < 0 ? "ConfettiLeft" : "ConfettiRight", &root->transform());
        // Six units ahead of the camera, two below its axis and 2.2 to either side. For the left
        // emitter the side is -1, which turns the step along the camera's right into one to the
        // left.
        object->transform().setPosition(eye.position() + eye.forward() * 6.0f + eye.right() * (2.2f * side) -
                                        eye.up() * 2.0f);
        object->transform().setRotation(eye.rotation());
        // Added on top of the camera's rotation, so that has to be set first. The second angle is
        // 25 for the left emitter and -25 for the right one, which makes the two mirror each
        // other.
        object->transform().Rotate(Vec3(-60.0f, -25.0f * side, 0.0f));
        auto* effect = object->AddComponent<engine::ParticleEffect>();
        effect->main.playOnAwake = false;
        effect->main.loop = false;
        effect->main.duration = 0.3f;
        effect->main.startLifetime = 2.2f;
        effect->main.startSpeed = 7.0f;
        effect->main.startSize = 0.12f;
        effect->main.startColor = index == 0 ? Rgba(1.0f, 0.35f, 0.55f, 1.0f) : Rgba(0.35f, 0.8f, 1.0f, 1.0f);
        effect->main.gravityModifier = 0.6f;
        // No steady stream: each side throws its 80 pieces at once when it is played.
        effect->emission.rateOverTime = 0.0f;
        effect->emission.bursts = {{0.0f, 80}};
        effect->spread = 0.35f;
        // Fixed seeds, 17 and 18, give the two sides different patterns that repeat from run to
        // run.
        effect->randomSeed = 17u + static_cast<uint32_t>(index);
        list.emplace_back(effect);
        ++index;
    }
    return list;
}

// The reward row is a view in its own right, so it is returned beside the win view for
// ComposeScreens to register both.
struct WinPanelParts {
    UI::WinPanelView* view = nullptr;
    CurrencySystem::CurrencyPanelView* currencyPanel = nullptr;
};

// Builds the window from top to bottom, then the coin animation that joins its parts: coins burst
// from a point in the window and fly to the gold icon of the reward row. The animation's handler
// needs that icon, so it is set up after the row.
WinPanelParts WinPanel(SceneObject& canvas, SceneObject& camera, const ScreensAssets& assets) {
    const ScreensSettings& settings = assets.settings;
    SceneObject& panel = Screen("WinPanel", canvas, true);
    auto* view = panel.AddComponent<UI::WinPanelView>();
    SceneObject& window = Window(panel, Vec2(900.0f, 1100.0f), settings);
    Label(window, "Title", "Level Completed!", Vec2(0.5f, 1.0f), Vec2(800.0f, 120.0f), Vec2(0.0f, -110.0f),
          76.0f);

    SceneObject& emojis = Widget("Emojis", window, Vec2(0.5f, 1.0f), Vec2(260.0f), Vec2(0.0f, -340.0f));
    // The emojis share one spot and start hidden, so showing one takes no layout work. The view
    // receives them in the order of the settings.
    for (std::size_t i = 0; i < settings.successEmojis.size(); ++i) {
        const std::string name = "Emoji_" + std::to_string(i);
        SceneObject& emoji = Widget(name.c_str(), emojis, Vec2(0.5f), Vec2(240.0f), Vec2(0.0f));
        Picture(emoji, settings.successEmojis[i]).raycastTarget = false;
        emoji.SetActive(false);
        view->successEmojis.emplace_back(&emoji);
    }
    view->confettiList = Confetti(camera);

    SceneObject& reward =
        Widget("CurrencyPanel", window, Vec2(0.5f), Vec2(700.0f, 120.0f), Vec2(0.0f, -60.0f));
    auto* currencyPanel = reward.AddComponent<CurrencySystem::CurrencyPanelView>();
    currencyPanel->levelGoldContainer = assets.levelCoins;
    engine::Transform* goldIcon = nullptr;
    // This call fills goldIcon, which the animation handler takes as its target further down.
    CurrencyDisplay(*currencyPanel, reward, Vec2(0.5f), 0.0f, settings, &goldIcon);
    // Shares the x of the gold amount, -40, and sits 85 above the row, so the reward reads as an
    // addition to that amount.
    engine::Text& paid =
        Label(reward, "RewardText", "", Vec2(0.5f), Vec2(220.0f, 70.0f), Vec2(-40.0f, 85.0f), 44.0f);
    paid.color = Rgba(0.45f, 0.95f, 0.45f, 1.0f);
    currencyPanel->rewardText = &paid;

    // The coin that is copied for every flying coin, and the point they burst from.
    SceneObject& coin = Widget("RewardCoin", window, Vec2(0.5f), Vec2(80.0f), Vec2(0.0f));
    Picture(coin, "icon_gold").raycastTarget = false;
    coin.SetActive(false);
    // The burst starts 260 below the middle of the window and the reward row lies 60 below it, so
    // the coins travel upwards, and to the left towards the gold icon.
    SceneObject& burstPoint =
        Widget("RewardBurstPoint", window, Vec2(0.5f), Vec2(10.0f), Vec2(0.0f, -260.0f));

    auto* handler = panel.AddComponent<CurrencySystem::CurrencyAnimationHandler>();
    handler->currencyPanelView = currencyPanel;
    handler->levelEndClaimedIconCount = settings.levelEndClaimedIconCount;
    handler->animStartPoint = &burstPoint.transform();
    handler->refCurrencyIconOnScene = &coin.transform();
    handler->targetCurrencyIconOnScene = goldIcon;
    handler->explodeAnimForceAmount = settings.explodeAnimForceAmount;
    handler->explodeAnimDuration = settings.explodeAnimDuration;
    handler->moveToTargetAnimDuration = settings.moveToTargetAnimDuration;
    handler->explosionEase = settings.explosionEase;
    handler->moveToTargetEase = settings.moveToTargetEase;
    handler->goldPosOffset = settings.goldPosOffset;
    engine::Ref<CurrencySystem::CurrencyAnimationHandler> handlerRef(handler);
    // Copied out of the settings so that the listener, which outlives this function, holds no
    // reference to them.
    const float delay = settings.rewardAnimationDelay;
    // The claim hangs on the view being enabled, so whatever shows the win panel also starts the
    // reward and needs no call of its own.
    view->onEnableEvent.AddListener([handlerRef, delay] {
        if (auto* h = handlerRef.get()) h->ClaimCurrencyGroupAnimationDelayed(delay);
    });

    SceneObject& next =
        Widget("NextLevelButton", window, Vec2(0.5f, 0.0f), Vec2(520.0f, 150.0f), Vec2(0.0f, 150.0f));
    auto* nextLevel = next.AddComponent<UI::CorvaneUIButtonNextLevel>();
    // ClickButton creates the Button after the next-level component is already in place, so it is
    // handed over explicitly.
    nextLevel->button = &ClickButton(next, "button_green", Rgba(0.3f, 0.8f, 0.4f, 1.0f));
    nextLevel->delay = settings.nextLevelDelay;
    Label(next, "Label", "Next Level", Vec2(0.5f), Vec2(500.0f, 120.0f), Vec2(0.0f), 60.0f);

    // Starts hidden: the win view is not among the initial views that ComposeScreens gives the
    // view manager.
    panel.SetActive(false);
    return {view, currencyPanel};
}

// Builds the window with its two choices. Retry works on its own, while the continue button is
// only prepared here: its offer, its price text and its press come from WireAbilityButtons.
UI::LostPanelView& LostPanel(SceneObject& canvas, const ScreensSettings& settings) {
    SceneObject& panel = Screen("LostPanel", canvas, true);
    auto* view = panel.AddComponent<UI::LostPanelView>();
    view->showDelay = settings.lostPanelDelay;
    SceneObject& window = Window(panel, Vec2(900.0f, 860.0f), settings);
    Label(window, "Title", "Level Failed", Vec2(0.5f, 1.0f), Vec2(800.0f, 120.0f), Vec2(0.0f, -120.0f),
          76.0f);
    // Empty at first, because the reason differs from one loss to the next and is not known while
    // composing.
    view->reasonText =
        &Label(window, "Reason", "", Vec2(0.5f, 1.0f), Vec2(800.0f, 90.0f), Vec2(0.0f, -240.0f), 52.0f);
    // The continue of a full bar: shown only while it is on offer (the composition wires its press).
    SceneObject& extra =
        Widget("ContinueButton", window, Vec2(0.5f, 0.0f), Vec2(620.0f, 150.0f), Vec2(0.0f, 330.0f));
    ClickButton(extra, "button_green", Rgba(0.3f, 0.8f, 0.4f, 1.0f));
    // WireAbilityButtons looks this child up by the name "Label" to write the price on it. Under
    // another name the text would silently stay "Continue".
    Label(extra, "Label", "Continue", Vec2(0.5f), Vec2(600.0f, 120.0f), Vec2(0.0f), 56.0f);
    // Without an ability controller continueOffered is not set here or later, and the button keeps
    // this hidden state from composing.
    extra.SetActive(false);
    view->continueButton = &extra;
    // Placed below the continue button with a gap of 30: this one is 150 high around 150 and ends
    // at 225, the other is 150 high around 330 and begins at 255.
    SceneObject& retry =
        Widget("RetryButton", window, Vec2(0.5f, 0.0f), Vec2(520.0f, 150.0f), Vec2(0.0f, 150.0f));
    auto* reload = retry.AddComponent<UI::CorvaneUIButtonReloadLevel>();
    reload->button = &ClickButton(retry, "button_orange", Rgba(1.0f, 0.6f, 0.25f, 1.0f));
    Label(retry, "Label", "Retry", Vec2(0.5f), Vec2(500.0f, 120.0f), Vec2(0.0f), 60.0f);
    panel.SetActive(false);
    return *view;
}

// A switch button with its on and off icons; a press calls `toggle` on the panel.
void Switch(SceneObject& window, UI::SettingsPanelView& view, const char* name, const char* caption, float y,
            engine::Ref<SceneObject>& onImg, engine::Ref<SceneObject>& offImg,
            void (UI::SettingsPanelView::*toggle)()) {
    // The name built here is a temporary, which lives until the call returns, so the pointer
    // passed to Label is valid for as long as it is needed.
    Label(window, (std::string(name) + "Label").c_str(), caption, Vec2(0.5f), Vec2(400.0f, 100.0f),
          Vec2(-160.0f, y), 56.0f);
    SceneObject& object = Widget(name, window, Vec2(0.5f), Vec2(220.0f, 120.0f), Vec2(200.0f, y));
    engine::Button& button = ClickButton(object, "button_switch", Rgba(0.9f, 0.9f, 0.95f, 1.0f));
    SceneObject& on = Widget("On", object, Vec2(0.5f), Vec2(100.0f), Vec2(40.0f, 0.0f));
    Picture(on, "switch_on", Rgba(0.3f, 0.85f, 0.4f, 1.0f)).raycastTarget = false;
    SceneObject& off = Widget("Off", object, Vec2(0.5f), Vec2(100.0f), Vec2(-40.0f, 0.0f));
    Picture(off, "switch_off", Rgba(0.6f, 0.6f, 0.6f, 1.0f)).raycastTarget = false;
    // onImg and offImg refer to fields of the settings view, so these assignments give the view
    // its icons. Both icons are left active; which one shows is up to the view.
    onImg = &on;
    offImg = &off;
    engine::Ref<UI::SettingsPanelView> ref(&view);
    // The pointer to the member function lets one builder serve both switches: the sound and
    // vibration rows differ in the arguments passed, not in the code.
    button.onClick.AddListener([ref, toggle] {
        if (auto* panel = ref.get()) (panel->*toggle)();
    });
}

// Builds the window that GamePanel's settings button opens. It is the one window that runs on real
// time, since the game may be paused while it is up.
UI::SettingsPanelView& SettingsPanel(SceneObject& canvas, const ScreensSettings& settings) {
    SceneObject& panel = Screen("SettingsPanel", canvas, true);
    auto* view = panel.AddComponent<UI::SettingsPanelView>();
    SceneObject& window = Window(panel, Vec2(860.0f, 900.0f), settings, true);
    Label(window, "Title", "Settings", Vec2(0.5f, 1.0f), Vec2(700.0f, 120.0f), Vec2(0.0f, -110.0f), 72.0f);
    Switch(window, *view, "SoundButton", "Sound", 60.0f, view->soundOnImg, view->soundOffImg,
           &UI::SettingsPanelView::SoundButton);
    // The second row stands 180 below the first, at -120 after 60. A third switch would need room
    // above the restart button.
    Switch(window, *view, "VibrationButton", "Vibration", -120.0f, view->vibrationOnImg,
           view->vibrationOffImg, &UI::SettingsPanelView::VibrationButton);
    // A restart is a retry: it reloads the game scene on the same level.
    SceneObject& restart =
        Widget("RestartButton", window, Vec2(0.5f, 0.0f), Vec2(520.0f, 140.0f), Vec2(0.0f, 120.0f));
    auto* reload = restart.AddComponent<UI::CorvaneUIButtonReloadLevel>();
    reload->button = &ClickButton(restart, "button_orange", Rgba(1.0f, 0.6f, 0.25f, 1.0f));
    Label(restart, "Label", "Restart level", Vec2(0.5f), Vec2(500.0f, 110.0f), Vec2(0.0f), 56.0f);
    SceneObject& close = Widget("CloseButton", window, Vec2(1.0f, 1.0f), Vec2(110.0f), Vec2(-70.0f, -70.0f));
    engine::Button& button = ClickButton(close, "button_close", Rgba(0.9f, 0.35f, 0.35f, 1.0f));
    engine::Ref<UI::SettingsPanelView> ref(view);
    // Closing goes through the view manager, just as opening does, so that it knows which views
    // are up. Switching the object off directly would bypass it.
    button.onClick.AddListener([ref] {
        UI::SettingsPanelView* target = ref.get();
        if (!target) return;
        if (auto* views = UI::ViewManager::I()) views->Hide(*target);
    });
    panel.SetActive(false);
    return *view;
}

// The introduction of an ability on the level it unlocks: a small window at the top of the screen, over
// the level label, that leaves the board and the ability buttons free.
UI::UnlockPanelView& UnlockPanel(SceneObject& canvas, const ScreensSettings& settings) {
    SceneObject& panel =
        Widget("UnlockPanel", canvas, Vec2(0.5f, 1.0f), Vec2(860.0f, 400.0f), Vec2(0.0f, -420.0f));
    auto* view = panel.AddComponent<UI::UnlockPanelView>();
    // The window has the size of its panel and is centred in it, so the view takes no room on
    // screen beyond the window itself.
    SceneObject& window = Window(panel, Vec2(860.0f, 400.0f), settings);
    view->titleText =
        &Label(window, "Title", "", Vec2(0.5f, 1.0f), Vec2(800.0f, 90.0f), Vec2(0.0f, -60.0f), 60.0f);
    view->descriptionText =
        &Label(window, "Description", "", Vec2(0.5f), Vec2(780.0f, 120.0f), Vec2(0.0f, 20.0f), 40.0f);
    SceneObject& accept =
        Widget("TryItButton", window, Vec2(0.5f, 0.0f), Vec2(460.0f, 110.0f), Vec2(0.0f, 75.0f));
    engine::Button& button = ClickButton(accept, "button_green", Rgba(0.3f, 0.8f, 0.4f, 1.0f));
    Label(accept, "Label", "Try it free", Vec2(0.5f), Vec2(440.0f, 100.0f), Vec2(0.0f), 50.0f);
    // The button only reports the acceptance. What it grants is settled by the callback that
    // WireAbilityButtons passes to Introduce.
    engine::Ref<UI::UnlockPanelView> ref(view);
    button.onClick.AddListener([ref] {
        if (auto* v = ref.get()) v->Accept();
    });
    panel.SetActive(false);
    return *view;
}

// ---- The abilities' buttons ----
// Hands the game panel's ability buttons to the scene's AbilityController, which shows their information
// objects from then on, and writes the authored prices and unlocking levels on the badges.
// The parts come from where they were built (each is the only one of its kind in the scene).
void WireAbilityButtons(GameSceneContext& context, const GamePanelParts& game, UI::UnlockPanelView* unlockView,
                        UI::LostPanelView* lost) {
    // Null when the match bar was not composed before the screens. The badges then keep the texts
    // they were built with and the lost panel offers no continue.
    Marlune::MatchArea::AbilityController* abilities = context.abilities;
    if (!abilities) return;
    // Read once, while composing: the badges and the continue button show these numbers, and a
    // later change of the settings would not reach them.
    const Marlune::MatchArea::AbilitySettingsSO& prices = abilities->Settings();
    // Skips a badge that is missing or has no text, so the calls below need no checks of their
    // own.
    auto say = [](const engine::Ref<SceneObject>& badge, const std::string& text) {
        if (auto* label = badge ? badge->GetComponent<engine::Text>() : nullptr) label->text = text;
    };
    for (auto* button : game.abilityButtons) {
        // The cast makes a single comparison enough: a negative index such as -1 would become a
        // huge number and be dropped by the same test as one beyond the end.
        const auto index = static_cast<size_t>(Marlune::MatchArea::AbilityIndex(button->abilityID));
        if (index >= abilities->buttons.size()) continue;
        const Marlune::MatchArea::AbilityPrice& price = prices.Of(button->abilityID);
        say(button->lockedInfo, "Level " + std::to_string(price.unlockLevel));
        say(button->withCoinInfo, std::to_string(price.goldPrice));
        // This badge serves as the sign for too little gold, whatever its name suggests.
        say(button->withAdInfo, "Not enough gold");
        // The order is locked, free, coin, ad, which is not the order in which AbilityButton
        // creates them. The badges are the same kind of object, so a swap would compile and show
        // the wrong one.
        abilities->buttons[index] = {button->lockedInfo, button->freeInfo, button->withCoinInfo,
                                     button->withAdInfo, button->GetComponent<engine::Button>()};
    }

    // A press that did nothing says why; an ability reaching its level is introduced with a free use.
    engine::Ref<UI::ToastView> toast(game.toast);
    engine::Ref<Marlune::MatchArea::AbilityController> controller(abilities);
    // The outcome is turned into text by the controller and passed on unfiltered; there is no test
    // for success here.
    abilities->OnAbilityResolved.AddListener([toast, controller](const Marlune::MatchArea::AbilityOutcome& o) {
        if (auto* t = toast.get(); t && controller) t->Show(controller->RefusalText(o));
    });
    engine::Ref<UI::UnlockPanelView> unlock(unlockView);
    abilities->OnAbilityUnlocked.AddListener([unlock, controller](Marlune::MatchArea::AbiltyState id) {
        UI::UnlockPanelView* panel = unlock.get();
        if (!panel) return;
        // The free use is granted inside the callback, not when the panel appears, so an
        // introduction alone gives nothing away.
        panel->Introduce(std::string("New: ") + Marlune::MatchArea::AbilityTitle(id),
                         Marlune::MatchArea::AbilityDescription(id), [controller, id] {
                             if (auto* c = controller.get()) c->GrantFreeUse(id);
                         });
    });

    // The lost panel's continue: the extra slot for its gold price.
    SceneObject* extra = lost ? lost->continueButton.get() : nullptr;
    // What follows concerns the continue button alone. Wiring for other parts belongs above this
    // line, or it would be skipped along with a missing button.
    if (!extra) return;
    engine::Ref<Marlune::MatchArea::AbilityController> ref(abilities);
    // A function rather than a value, so the offer is judged when the view asks and not while
    // composing.
    lost->continueOffered = [ref] { return ref && ref->CanContinue(); };
    // Replaces the plain caption from LostPanel. With a price of 100 it reads "Continue: +1 slot,
    // 100 gold".
    if (auto* label = extra->transform().Find("Label"))
        if (auto* text = label->gameObject().GetComponent<engine::Text>())
            text->text = "Continue: +1 slot, " +
                         std::to_string(prices.Of(Marlune::MatchArea::AbiltyState::AddCollectTile).goldPrice) +
                         " gold";
    // Relies on LostPanel having put a Button on this object through ClickButton; there is no
    // check here.
    extra->GetComponent<engine::Button>()->onClick.AddListener([ref] {
        if (auto* a = ref.get()) a->Continue();
    });
}

}  // namespace

// Nothing to register: the interface is built in place by ComposeScreens and uses no templates of
// its own.
void RegisterScreensTemplates(const GameAssets&) {}

// Loads the currencies, the level coins and the settings one after another; a fault in one file
// does not stop the next from being read.
void LoadScreensAssets(GameAssets& assets, const fs::path& assetsDir) {
    ScreensAssets& s = assets.screens;
    const fs::path economy = assetsDir / "economy";
    // Cleared first, so that loading again does not add the currencies a second time. If the list
    // file is broken, the result is an empty list and not the old one.
    s.currencies.clear();
    ReadScreensFile(Corvane::SO::AssetFile(economy, "currency_manager.json"), [&](const JsonNode& node) {
        node.CheckObject({"CurrencySOList"});
        auto list = node.Member("CurrencySOList");
        if (!list) node.Fail("CurrencySOList is missing");
        // The names are collected before a single currency is loaded, so a faulty entry late in
        // the list fails the file as a whole instead of leaving part of the currencies behind.
        std::vector<std::string> files(list->ArraySize());
        for (std::size_t i = 0; i < files.size(); ++i) files[i] = list->Element(i).AsString();
        // Each currency is its own asset: a broken one is reported by its own loader and left out.
        for (const std::string& file : files)
            if (auto so = CurrencySystem::LoadCurrencySO(economy / file))
                s.currencies.push_back(std::move(so));
    });
    // The loader must be set in the assets before this function is called.
    s.levelCoins =
        assets.loader->LoadLevelCoinContainer(Corvane::SO::AssetFile(economy, "level_coin_container.json"))
            .asset;

    // Starts from the defaults and is stored only after a full read, so one bad value drops the
    // whole file and not just that member.
    ScreensSettings settings;
    if (ReadScreensFile(Corvane::SO::AssetFile(assetsDir, "screens/screens.json"),
                        [&](const JsonNode& node) { ReadScreensSettings(node, settings); }))
        s.settings = settings;
}

// Composes the wallets, then the managers, then the panels, and wires them last. The canvas, the
// main camera and, for the abilities, the controller must already be in the context.
void ComposeScreens(GameSceneContext& context) {
    const ScreensAssets& assets = context.assets.screens;
    const ScreensSettings& settings = assets.settings;

    SceneObject* economy = engine::CreateObject("Economy");
    engine::CreateObject("CurrencySaveManager", &economy->transform())
        ->AddComponent<CurrencySystem::CurrencySaveManager>();
    auto* currencyManager = engine::CreateObject("CurrencyManager", &economy->transform())
                                ->AddComponent<CurrencySystem::CurrencyManager>();
    // Assigned once the component has been added, so nothing the manager does while it is being
    // added can count on the list.
    currencyManager->CurrencySOList = assets.currencies;

    SceneObject* managers = engine::CreateObject("Screens");
    // Created before the panels, because GamePanel stores the level label in it.
    auto* uiManager =
        engine::CreateObject("UIManager", &managers->transform())->AddComponent<Managers::UIManager>();
    auto* viewManager =
        engine::CreateObject("ViewManager", &managers->transform())->AddComponent<UI::ViewManager>();

    // The settings panel is built after the game panel that opens it; the button reads it when pressed.
    auto settingsPanel = std::make_shared<engine::Ref<UI::SettingsPanelView>>();
    SceneObject& canvas = context.canvas;
    GamePanelParts game = GamePanel(canvas, *uiManager, settingsPanel);
    CurrencySystem::MoneyPanelView& money = MoneyPanel(canvas, settings);
    WinPanelParts win = WinPanel(canvas, context.mainCamera, assets);
    UI::LostPanelView& lost = LostPanel(canvas, settings);
    UI::SettingsPanelView& settingsView = SettingsPanel(canvas, settings);
    *settingsPanel = &settingsView;
    UI::UnlockPanelView& unlock = UnlockPanel(canvas, settings);

    // The list the view manager works with. A new panel has to be added here as well as built; the
    // toast and the onboarding hint are left out, as they are parts of the game panel.
    viewManager->views = {game.view, &money, win.view, &lost, &settingsView, win.currencyPanel, &unlock};
    // These two are up from the start. The win, lost, settings and unlock panels were switched off
    // as they were built.
    viewManager->initialView = {game.view, &money};

    // Comes after the panels are built, since it connects three of them: the game, unlock and lost
    // panels.
    WireAbilityButtons(context, game, &unlock, &lost);

    // The hooks outlive this scene: they look the UI manager up at every call.
    context.uiHooks.OnLevelStarted = [](int) {
        // The level number passed to the hook is ignored; the UI manager takes it from the level
        // data.
        if (auto* ui = Managers::UIManager::I()) ui->SetLevelNumberFromLevelData();
    };
    context.uiHooks.OnLevelWon = [] {
        if (auto* ui = Managers::UIManager::I()) ui->SetState(Managers::UIState::Won);
    };
    context.uiHooks.OnLevelLost = [] {
        if (auto* ui = Managers::UIManager::I()) ui->SetState(Managers::UIState::Lost);
    };
    // Continuing moves the interface from Lost back to the Init state, and the same level goes on.
    context.uiHooks.OnLevelContinued = [] {
        if (auto* ui = Managers::UIManager::I()) ui->SetState(Managers::UIState::Init);
    };
}

}  // namespace app
