// Interface layout and presses: anchors on the reference-resolution canvas, and pointer events that
// reach widgets before (and instead of) the 3D world.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "support/fresh_engine.h"

using namespace engine;

namespace {

class ClickCounter : public Behaviour {
  public:
    int clicks = 0;
    void OnMouseDown() override { ++clicks; }
};

// On a fresh engine state: a 540 x 960 screen with one canvas (1080 x 1920 reference, so half a pixel per
// canvas unit), a camera tagged "MainCamera" and a box collider in front of it that counts clicks.
class UiTest : public ::testing::Test, private test_support::FreshEngine {
  protected:
    void SetUp() override {
        SceneObject* cam = CreateObject("Main Camera");
        cam->setTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->transform().setPosition({0, 0, -10});
        SceneObject* box = CreateObject("box");
        box->AddComponent<BoxCollider>()->size = Vec3(5.0f);
        world = box->AddComponent<ClickCounter>();
        canvas = CreateObject("Canvas")->AddComponent<Canvas>();
    }
    RectTransform* AddRect(const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                           Vec2 pivot, Vec2 pos, Vec2 size) {
        SceneObject* o = CreateObject(name, parent ? parent : &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->sizeDelta = size;
        rt->setAnchoredPosition(pos);
        return rt;
    }
    Button* AddButton(const std::string& name, Vec2 pos, Vec2 size, int* clicks,
                      Transform* parent = nullptr) {
        RectTransform* rt = AddRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        rt->gameObject().AddComponent<Image>();
        auto* b = rt->gameObject().AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    void Frame() { rt.Step(1.0f / 60); }

    Runtime rt;
    Canvas* canvas = nullptr;
    ClickCounter* world = nullptr;
};

void ExpectRect(const Rect& r, Rect e) {
    EXPECT_NEAR(r.x, e.x, 1e-3f);
    EXPECT_NEAR(r.y, e.y, 1e-3f);
    EXPECT_NEAR(r.width, e.width, 1e-3f);
    EXPECT_NEAR(r.height, e.height, 1e-3f);
}

}  // namespace

TEST_F(UiTest, AnchorsPlaceRectanglesOnTheScaledScreen) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        Rect expected;  // screen pixels
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {200, 100}, {270, 480, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}, {25, 25, 490, 910}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 100}, {5, 10, 50, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {485, 905, 50, 50}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}, {0, 860, 540, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* r = AddRect(c.name, nullptr, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
        ExpectRect(r->screenRect(), c.expected);
    }

    // A child stretched inside the upper half of the screen.
    RectTransform* half = AddRect("half", nullptr, {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform* inner =
        AddRect("inner", &half->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
    ExpectRect(inner->screenRect(), {10, 490, 520, 460});

    // A landscape screen matched on height: 1080 / 1920 pixels per unit, the layout follows.
    canvas->matchWidthOrHeight = 1;
    Screen::SetSize(1920, 1080);
    EXPECT_NEAR(canvas->scaleFactor(), 0.5625f, 1e-5f);
    ExpectRect(inner->screenRect(),
               {0.5625f * 20, 540 + 0.5625f * 20, 1920 - 0.5625f * 40, 540 - 0.5625f * 40});
}

TEST_F(UiTest, MovingTheTransformMovesTheWidget) {
    RectTransform* r =
        AddRect("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    // World positions of interface objects are screen pixels, so a slide tween can move them.
    EXPECT_EQ(r->transform().position(), Vec3(270, 480, 0));
    r->transform().setPosition({100, 300, 0});
    ExpectRect(r->screenRect(), {50, 250, 100, 100});
    EXPECT_NEAR(r->anchoredPosition().x, (100 - 270) * 2.0f, 1e-3f);
    // The move is kept through a screen change, relative to the anchors.
    Screen::SetSize(1080, 1920);
    Frame();
    EXPECT_NEAR(r->transform().position().x, 540 - 340, 1e-3f);
}

TEST_F(UiTest, EachFrameLaysOutAgainWhatItsParentsTheirAnchorsOrTheScreenChanged) {
    // A panel, a child filling it less a 20-unit margin, and a 40 x 40 badge in the child's top-right
    // corner. Positions are read from the transforms, which only the frame's layout writes.
    RectTransform* panel =
        AddRect("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    RectTransform* fill =
        AddRect("fill", &panel->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
    RectTransform* badge = AddRect("badge", &fill->transform(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40});
    auto pixel = [](RectTransform* r) { return Vec2(r->transform().position()); };
    auto expectAt = [&](RectTransform* r, Vec2 at) {
        EXPECT_NEAR(pixel(r).x, at.x, 1e-3f) << r->gameObject().name();
        EXPECT_NEAR(pixel(r).y, at.y, 1e-3f) << r->gameObject().name();
    };
    Frame();
    expectAt(badge, {270 + 90, 480 + 90});

    struct Step {
        const char* name;
        std::function<void()> change;
        Vec2 fill, badge;  // pivots in pixels after the next frame
    };
    const Step steps[] = {
        {"the panel grows",
         [&] {
             panel->sizeDelta = {600, 400};
         },
         {270, 480},
         {270 + 140, 480 + 90}},
        {"the panel moves",
         [&] {
             panel->setAnchoredPosition({100, -200});
         },
         {320, 380},
         {320 + 140, 380 + 90}},
        {"the panel's transform is moved",
         [&] {
             panel->transform().setPosition({200, 600, 0});
         },
         {200, 600},
         {200 + 140, 600 + 90}},
        {"the fill's anchors change",
         [&] {
             fill->anchorMin = {0.5f, 0};
         },
         {275, 600},
         {340, 690}},
        {"the fill's margin grows",
         [&] {
             fill->sizeDelta = {-80, -80};
         },
         {275, 600},
         {330, 680}},
        {"the screen doubles", [] { Screen::SetSize(1080, 1920); }, {550, 1200}, {660, 1360}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        Frame();
        expectAt(fill, step.fill);
        expectAt(badge, step.badge);
    }
    // Asking for a rectangle lays out the chain above it first, with no frame in between.
    panel->sizeDelta = {800, 400};
    ExpectRect(badge->screenRect(), {760 - 40, 1360 - 40, 40, 40});
}

TEST_F(UiTest, AFrameLaysOutWhatWasCopiedOrAddedSinceTheLastOne) {
    // The frame lays out only after a change; a setting copied from another rectangle and a rectangle
    // added under a laid-out one are changes too.
    RectTransform* panel =
        AddRect("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    RectTransform* wide = AddRect("wide", nullptr, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 100});
    RectTransform* badge = AddRect("badge", &panel->transform(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40});
    Frame();
    EXPECT_NEAR(badge->transform().position().x, 270 + 100, 1e-3f);
    panel->anchorMin = wide->anchorMin;
    panel->anchorMax = wide->anchorMax;
    panel->sizeDelta = wide->sizeDelta;
    Frame();
    EXPECT_NEAR(badge->transform().position().x, 540, 1e-3f);
    EXPECT_NEAR(badge->transform().position().y, 480 + 25, 1e-3f);
    // An object with a rectangle moved under the panel from outside any canvas.
    SceneObject* loose = CreateObject("loose");
    auto* late = loose->AddComponent<RectTransform>();
    late->anchorMin = late->anchorMax = {0, 0};
    late->pivot = {0, 0};
    late->setAnchoredPosition({0, 0});  // at the screen's corner
    Frame();
    loose->transform().SetParent(&panel->transform(), false);
    Frame();
    EXPECT_NEAR(late->transform().position().x, 0, 1e-3f);
    EXPECT_NEAR(late->transform().position().y, 480 - 25, 1e-3f);
}

TEST_F(UiTest, AChangeElsewhereLaysOutAgainWhatWasMovedOrMovedInTheTree) {
    // A change of the scene that leaves the interface's tree alone may skip the layout only when that
    // would change nothing. Taking a move over rounds: far from its anchors a widget moved to 0.1 lands
    // a little off 0.1, and it must land there whether or not the scene changed meanwhile.
    RectTransform* corner = AddRect("corner", nullptr, {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    RectTransform* panel =
        AddRect("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    RectTransform* badge = AddRect("badge", &corner->transform(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {40, 40});
    Frame();
    const float corner540 = 540.0f;  // the corner's anchor, in canvas units from the centre
    const float takenOver = corner540 + (0.1f - corner540);
    ASSERT_NE(takenOver, 0.1f);

    corner->transform().setLocalPosition({0.1f, 0.0f, 0.0f});
    world->gameObject().SetActive(false);  // a change of the scene outside the interface
    Frame();
    EXPECT_EQ(corner->transform().localPosition().x, takenOver);

    world->gameObject().SetActive(true);
    Frame();
    EXPECT_EQ(corner->transform().localPosition().x, takenOver);

    // The badge moved into the panel's corner lands there.
    badge->transform().SetParent(&panel->transform(), false);
    Frame();
    EXPECT_NEAR(badge->transform().position().x, 270 - 100, 1e-3f);
    EXPECT_NEAR(badge->transform().position().y, 480 - 100, 1e-3f);
    // The panel's rectangle goes, which writes no transform: the badge now hangs off the canvas centre.
    Destroy(panel);
    Frame();  // the rectangle is removed at the end of this frame
    Frame();
    EXPECT_NEAR(badge->transform().position().x, 270, 1e-3f);
    EXPECT_NEAR(badge->transform().position().y, 480, 1e-3f);
}

TEST_F(UiTest, DeepTreesLayOutLikeShallowOnes) {
    // Twenty nested rectangles, each its parent less a 10-unit margin all round.
    RectTransform* r = nullptr;
    for (int depth = 1; depth <= 20; ++depth) {
        r = AddRect("level" + std::to_string(depth), r ? &r->transform() : nullptr, {0, 0}, {1, 1},
                    {0.5f, 0.5f}, {0, 0}, {-20, -20});
        float inset = 5.0f * static_cast<float>(depth);  // half a pixel per canvas unit
        ExpectRect(r->screenRect(), {inset, inset, 540 - 2 * inset, 960 - 2 * inset});
    }
    r->transform().setLocalPosition({10, 0, 0});  // taken over as an offset from the anchors
    Frame();
    ExpectRect(r->screenRect(), {105, 100, 340, 760});
}

TEST_F(UiTest, TheScaleFollowsTheCanvasSettingsOnAnUnchangedScreen) {
    EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-6f);
    canvas->referenceResolution = {540, 960};
    EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-6f);
    canvas->referenceResolution = {1080, 960};
    canvas->matchWidthOrHeight = 1;
    EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-6f);
    canvas->matchWidthOrHeight = 0;
    EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-6f);
    // Expand keeps the whole reference area on screen, Shrink fills the screen with it.
    canvas->referenceResolution = {1080, 1920};
    Screen::SetSize(960, 540);
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    EXPECT_NEAR(canvas->scaleFactor(), 540.0f / 1920.0f, 1e-6f);
    EXPECT_NEAR(canvas->size().y, 1920.0f, 1e-3f);
    canvas->screenMatchMode = ScreenMatchMode::Shrink;
    EXPECT_NEAR(canvas->scaleFactor(), 960.0f / 1080.0f, 1e-6f);
    Screen::SetSize(540, 960);
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-6f);
    canvas->scaleWithScreenSize = false;
    EXPECT_EQ(canvas->scaleFactor(), 1.0f);
}

TEST_F(UiTest, ButtonTakesTheTapAndTheWorldBehindGetsNone) {
    int clicks = 0;
    Button* button = AddButton("play", {0, 0}, {200, 200}, &clicks);  // pixels 220..320 x 430..530
    Vec2 centre{270, 480};
    Vec2 besideButton{350, 480};  // still over the box

    // The click watcher hears the clicks that reach a collider, around the object's own handlers.
    std::vector<std::string> heard;
    rt.input().SetClickWatcher([&](SceneObject& hit, bool dispatched) {
        heard.push_back(hit.name() + (dispatched ? " after " : " before ") + std::to_string(world->clicks));
    });

    rt.input().Tap(centre);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->clicks, 0);
    EXPECT_TRUE(heard.empty());

    rt.input().Tap(besideButton);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->clicks, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"box before 0", "box after 1"}));
    rt.input().SetClickWatcher(nullptr);

    // Pressed on the button, released elsewhere: no click, and the press still never reaches the box.
    rt.input().PointerDown(centre);
    Frame();
    rt.input().PointerUp(besideButton);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->clicks, 1);

    EXPECT_TRUE(UiSystem::Click(*button));
    EXPECT_EQ(clicks, 1);  // acts at the next input step
    Frame();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(world->clicks, 1);

    // A group that forbids interaction still swallows the press; one that lets rays through does not.
    auto* group = button->gameObject().AddComponent<CanvasGroup>();
    group->interactable = false;
    rt.input().Tap(centre);
    Frame();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(world->clicks, 1);
    group->blocksRaycasts = false;
    rt.input().Tap(centre);
    Frame();
    EXPECT_EQ(world->clicks, 2);
    EXPECT_FALSE(UiSystem::IsPointerOverUi(centre));

    LogCapture log;
    EXPECT_FALSE(UiSystem::Click(*button));
    EXPECT_EQ(log.Count(LogLevel::Warning, "play"), 1);
}

TEST_F(UiTest, TopMostWidgetWins) {
    int below = 0, above = 0, overlay = 0;
    Button* first = AddButton("first", {0, 0}, {200, 200}, &below);
    AddButton("second", {0, 0}, {200, 200}, &above);  // later sibling: drawn over the first
    Vec2 centre{270, 480};
    rt.input().Tap(centre);
    Frame();
    EXPECT_EQ(below, 0);
    EXPECT_EQ(above, 1);

    // A label on the first button, drawn over everything below it, hands its press to the button.
    first->transform().SetAsLastSibling();
    RectTransform* label =
        AddRect("label", &first->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    label->gameObject().AddComponent<Text>()->text = "Play";
    rt.input().Tap(centre);
    Frame();
    EXPECT_EQ(below, 1);

    // A canvas of higher sorting order covers the first canvas even though it comes earlier.
    SceneObject* topObject = CreateObject("Top Canvas");
    auto* top = topObject->AddComponent<Canvas>();
    top->sortingOrder = 5;
    topObject->transform().SetSiblingIndex(0);
    SceneObject* btn = CreateObject("overlay", &topObject->transform());
    auto* r = btn->AddComponent<RectTransform>();
    r->SetStretch();
    btn->AddComponent<Button>()->onClick.AddListener([&] { ++overlay; });  // no graphic: its rect counts
    rt.input().Tap(centre);
    Frame();
    EXPECT_EQ(overlay, 1);
    EXPECT_EQ(below + above, 2);

    btn->SetActive(false);
    UiHit hit = UiSystem::HitTest(centre);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.object->name(), "label");
    EXPECT_EQ(hit.control, first);
}

TEST_F(UiTest, SeveralPointsHitWhatEachAloneWould) {
    int a = 0, b = 0;
    Button* low = AddButton("low", {0, 0}, {200, 200}, &a);
    Button* high = AddButton("high", {100, 0}, {200, 200}, &b);  // over the right half of "low"
    Frame();
    // Screen pixels: the canvas is 540 x 960 at half a canvas unit per pixel, centred at (270, 480).
    const std::vector<Vec2> points{{230, 480}, {290, 480}, {10, 10}, {330, 480}};
    const std::vector<UiHit> hits = UiSystem::HitTestAll(points);
    ASSERT_EQ(hits.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const UiHit one = UiSystem::HitTest(points[i]);
        EXPECT_EQ(hits[i].object, one.object) << i;
        EXPECT_EQ(hits[i].control, one.control) << i;
    }
    EXPECT_EQ(hits[0].control, low);
    EXPECT_EQ(hits[1].control, high);
    EXPECT_FALSE(hits[2]);
    EXPECT_EQ(hits[3].control, high);
    EXPECT_TRUE(UiSystem::HitTestAll({}).empty());
}

TEST_F(UiTest, SliderJumpsToThePressAndClampsItsValue) {
    RectTransform* r = AddRect("speed", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
    r->gameObject().AddComponent<Image>();
    auto* slider = r->gameObject().AddComponent<Slider>();  // pixels 170..370
    slider->minValue = 0;
    slider->maxValue = 4;
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    rt.input().Tap({220, 480});  // a quarter of the way
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);

    slider->wholeNumbers = true;
    rt.input().Tap({305, 480});  // 2.7 rounds to 3
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);

    slider->setValue(9);
    EXPECT_FLOAT_EQ(slider->value(), 4.0f);
    slider->setValue(4);  // no change, no notice
    slider->SetValueWithoutNotify(2);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
    EXPECT_EQ(heard, (std::vector<float>{1, 3, 4}));
    EXPECT_EQ(world->clicks, 0);
}

TEST_F(UiTest, InputFieldFocusesOnClickFiltersTextAndEndsOnAPressElsewhere) {
    RectTransform* r = AddRect("money", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 80});
    r->gameObject().AddComponent<Image>();
    auto* field = r->gameObject().AddComponent<InputField>();
    field->contentType = ContentType::IntegerNumber;
    field->characterLimit = 4;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

    EXPECT_FALSE(UiSystem::TypeText("12"));  // nothing focused yet
    rt.input().Tap({270, 480});
    Frame();
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(UiSystem::focusedInputField(), field);
    UiSystem::TypeText("-1a2.3");
    EXPECT_EQ(field->text(), "-123");
    UiSystem::TypeText("45");  // over the limit
    EXPECT_EQ(field->text(), "-123");
    UiSystem::TypeText("\b\b7");
    EXPECT_EQ(field->text(), "-17");

    rt.input().Tap({10, 10});
    Frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"-17"}));

    field->contentType = ContentType::DecimalNumber;
    field->setText("3.5.1x");
    EXPECT_EQ(field->text(), "3.51");
}
