// What the window draws, read from engine components only: which renderers show, the colour and
// outline each is drawn with (property overrides over materials), world label sizes, fading
// particles, the camera, and the interface's shapes (fills, control tints, fades) and text boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "frontend/common/scene_snapshot.h"
#include "frontend/common/sprite_shapes.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/material.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace frontend_test {
namespace {

using engine::Rgba;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Adds up half the absolute cross product of two edges for each three points of a triangle list.
// Winding does not matter, but overlapping triangles count twice, so a match with an expected area
// also speaks against overlaps. Points left over after the last full triangle are ignored, and an
// empty list gives 0.
float Area(const std::vector<Vec2>& tri) {
    float a = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for an empty list.
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        Vec2 u = tri[i + 1] - tri[i], v = tri[i + 2] - tri[i];
        a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

// Gives each test its own runtime, a 540 x 960 screen and one tagged camera. Tests build objects
// with Renderer or Widget, then compare what Take returns. GoogleTest makes a new fixture per
// test, so nothing set on these members carries over.
class Snapshot : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::SetSize(540, 960);
        SceneObject* cam = engine::CreateObject("Main Camera");
        cam->setTag("MainCamera");
        // Ten units in front of the origin, so an object at z = 2 is 12 away along the z axis and
        // one at z = 8 is 18 away.
        cam->transform().setPosition(Vec3(0, 0, -10));
        camera = cam->AddComponent<engine::Camera>();
        camera->backgroundColor = Rgba(0.1f, 0.2f, 0.3f);
    }
    engine::MeshRenderer* Renderer(const std::string& name, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject* o = engine::CreateObject(name, parent ? &parent->transform() : nullptr);
        o->transform().setPosition(position);
        return o->AddComponent<engine::MeshRenderer>();
    }
    // Starts from an empty snapshot on each call, so items of an earlier one cannot be counted
    // again. It runs no frame itself: tests that depend on a frame having passed call rt.Step
    // first.
    frontend::SceneSnapshot Take() {
        frontend::SceneSnapshot s;
        frontend::TakeSnapshot(rt, s);
        return s;
    }
    // Made on first use, so the tests about renderers, labels and particles run without any canvas
    // in the scene. Later calls return the same object, which puts widgets without a parent under
    // one canvas.
    SceneObject& Canvas() {
        if (!canvas) {
            canvas = engine::CreateObject("Canvas");
            canvas->AddComponent<engine::RectTransform>();
            canvas->AddComponent<engine::Canvas>();
        }
        return *canvas;
    }
    // Size and position are in canvas units, not pixels: on this screen 400 x 200 units cover 200
    // x 100 pixels. Without a parent the widget goes directly under the shared canvas.
    SceneObject* Widget(const std::string& name, Vec2 size, Vec2 position, SceneObject* parent = nullptr) {
        SceneObject* o = engine::CreateObject(name, &(parent ? *parent : Canvas()).transform());
        auto* r = o->AddComponent<engine::RectTransform>();
        r->sizeDelta = size;
        r->setAnchoredPosition(position);
        return o;
    }

    // A member, so it is constructed before SetUp creates the camera and lives until the test is
    // over.
    engine::Runtime rt;
    // Both pointers are borrowed; the fixture does not delete what they point to.
    engine::Camera* camera = nullptr;
    SceneObject* canvas = nullptr;
};

// Eight renderers go in and three come out. Five are each hidden for a different reason, so a rule
// that stops working shows up as a wrong count in one of the two lists.
TEST_F(Snapshot, OnlyVisibleRenderersAreDrawnAndSeeThroughOnesFarFirst) {
    Renderer("shown", Vec3(0, 0, 0));
    SceneObject* hiddenParent = engine::CreateObject("hidden parent");
    // The child stays active itself; it has to disappear because its parent is switched off.
    Renderer("child of an inactive object", Vec3(0), hiddenParent);
    hiddenParent->SetActive(false);
    Renderer("disabled", Vec3(0))->setEnabled(false);
    Renderer("invisible", Vec3(0))->visible = false;
    Renderer("no mesh", Vec3(0))->mesh = engine::PrimitiveMesh::None;
    // Zero alpha puts a renderer in neither list, while the 0.5 of the two glasses below puts them
    // in the transparent one.
    Renderer("fully clear", Vec3(0))->colorOverride = Rgba(1, 1, 1, 0);
    // The near one is created first on purpose: plain creation order would give the wrong result,
    // so the check below proves the sorting. Blending needs the farther surface drawn before the
    // nearer one.
    Renderer("near glass", Vec3(0, 0, 2))->colorOverride = Rgba(1, 0, 0, 0.5f);
    Renderer("far glass", Vec3(0, 0, 8))->colorOverride = Rgba(0, 1, 0, 0.5f);

    auto s = Take();
    ASSERT_TRUE(s.camera.found);
    EXPECT_EQ(s.camera.clearColor, Rgba(0.1f, 0.2f, 0.3f));
    ASSERT_EQ(s.opaque.size(), 1u);
    ASSERT_EQ(s.transparent.size(), 2u);
    EXPECT_EQ(s.transparent[0].color, Rgba(0, 1, 0, 0.5f));  // the far one first
    EXPECT_GT(s.transparent[0].depth, s.transparent[1].depth);
}

// The order of precedence is property block, then the renderer's own override, then the material.
// The four renderers share one material and differ in what is laid over it, and the indices below
// rely on the opaque list keeping their order of creation.
TEST_F(Snapshot, OverridesWinOverMaterialsForColourAndOutline) {
    engine::Material m;
    m.name = "Soldier";
    m.color = Rgba(0.2f, 0.4f, 0.9f);
    // The material states a width of zero, so an outline can come only from a renderer or its
    // block. It names no outline colour, which leaves the default for the renderer that sets just
    // a width.
    m.floats["_OutlineWidth"] = 0.0f;
    auto material = std::make_shared<const engine::Material>(m);

    auto* plain = Renderer("plain", Vec3(1, 2, 3));
    plain->SetMaterial(material);
    plain->meshSize = Vec3(2, 3, 4);
    auto* outlined = Renderer("outlined", Vec3(0));
    outlined->SetMaterial(material);
    outlined->SetFloat("_OutlineWidth", 10.0f);
    auto* tinted = Renderer("tinted", Vec3(0));
    tinted->SetMaterial(material);
    tinted->colorOverride = Rgba(1, 0, 0);
    engine::MaterialPropertyBlock block;
    block.SetColor("_Color", Rgba(0, 1, 0));
    block.SetFloat("_OutlineWidth", 4.0f);
    block.SetColor("_OutlineColor", Rgba(0, 0, 0));
    auto* blocked = Renderer("blocked", Vec3(0));
    blocked->SetMaterial(material);
    // Red here competes with the green of the block, and green is expected to win.
    blocked->colorOverride = Rgba(1, 0, 0);
    blocked->SetPropertyBlock(block);

    auto s = Take();
    ASSERT_EQ(s.opaque.size(), 4u);
    const auto& p = s.opaque[0];
    EXPECT_EQ(p.color, m.color);
    EXPECT_EQ(p.outlineWidth, 0.0f);
    // The model matrix places the mesh and stretches it to its size.
    EXPECT_EQ(Vec3(p.model[3]), Vec3(1, 2, 3));
    // Column 1 is the mesh's y axis; with no scaling on the object its length is meshSize.y, which
    // is 3.
    EXPECT_FLOAT_EQ(glm::length(Vec3(p.model[1])), 3.0f);
    EXPECT_EQ(s.opaque[1].outlineWidth, 10.0f);
    EXPECT_EQ(s.opaque[1].outlineColor, frontend::kDefaultOutlineColor);
    EXPECT_EQ(s.opaque[2].color, Rgba(1, 0, 0));
    EXPECT_EQ(s.opaque[3].color, Rgba(0, 1, 0));
    EXPECT_EQ(s.opaque[3].outlineWidth, 4.0f);
    EXPECT_EQ(s.opaque[3].outlineColor, Rgba(0, 0, 0));
    // The widths are 0, 10, 0 and 4, so two of the four count as outlined.
    EXPECT_EQ(s.outlinedCount(), 2u);
}

TEST_F(Snapshot, WorldLabelsAndParticles) {
    struct Case {
        int fontSize;
        float characterSize, scale, height;
    };
    // With font size 0 the height is the character size times the scale: 0.5 x 1 = 0.5 and 1 x 2 =
    // 2. Font size 20 doubles the first of these to 1.
    for (Case c : {Case{0, 0.5f, 1.0f, 0.5f}, Case{20, 0.5f, 1.0f, 1.0f}, Case{0, 1.0f, 2.0f, 2.0f}})
        EXPECT_FLOAT_EQ(frontend::WorldTextHeight(c.fontSize, c.characterSize, c.scale), c.height);

    SceneObject* label = engine::CreateObject("label");
    label->transform().setPosition(Vec3(0, 1, 0));
    label->transform().setLocalScale(Vec3(2.0f));
    auto* text = label->AddComponent<engine::TextMesh>();
    text->text = "+3";
    text->characterSize = 0.5f;
    // A label whose text was not set and one made invisible must both stay out, leaving a single
    // text in the snapshot.
    engine::CreateObject("empty")->AddComponent<engine::TextMesh>();
    auto* hidden = engine::CreateObject("hidden")->AddComponent<engine::TextMesh>();
    hidden->text = "x2";
    hidden->visible = false;

    SceneObject* fx = engine::CreateObject("burst");
    auto* effect = fx->AddComponent<engine::ParticleEffect>();
    // With no looping and no emission over time, the five particles from Emit are the whole
    // population, and zero speed keeps them in place.
    effect->main.playOnAwake = false;
    effect->main.loop = false;
    effect->main.startLifetime = 1.0f;
    effect->main.startSpeed = 0.0f;
    effect->emission.rateOverTime = 0.0f;
    effect->Play();
    effect->Emit(5);

    auto s = Take();
    ASSERT_EQ(s.texts.size(), 1u);
    EXPECT_EQ(s.texts[0].text, "+3");
    // Character size 0.5 times the object's scale of 2.
    EXPECT_FLOAT_EQ(s.texts[0].height, 1.0f);
    EXPECT_EQ(s.texts[0].position, Vec3(0, 1, 0));
    ASSERT_EQ(s.particles.size(), 5u);
    EXPECT_FLOAT_EQ(s.particles[0].color.a, 1.0f);
    // Of a one-second life 0.15 s remain. A straight fade over the last third would leave 0.15 /
    // 0.333, about 0.45, which lies between the two bounds below. The particles are still alive,
    // so the count stays at five.
    effect->Simulate(0.85f);  // in the last third of their life
    s = Take();
    ASSERT_EQ(s.particles.size(), 5u);
    EXPECT_LT(s.particles[0].color.a, 0.6f);
    EXPECT_GT(s.particles[0].color.a, 0.3f);
}

// The tag is a preference and not a condition: an untagged camera is still used, but a disabled
// one is not, and then the snapshot reports that no camera was found.
TEST_F(Snapshot, WithoutAMainCameraAnyCameraViewsAndWithoutAnyNothingIs) {
    camera->gameObject().setTag("Untagged");
    auto s = Take();
    EXPECT_TRUE(s.camera.found);
    camera->setEnabled(false);
    s = Take();
    EXPECT_FALSE(s.camera.found);
}

// Calls ImageTriangles directly and judges the result by area and by bounds, so the test does not
// depend on how a shape is split into triangles.
TEST_F(Snapshot, ImageFillsCoverTheirShareOfTheRectangle) {
    const engine::Rect r{10, 20, 200, 100};
    using engine::FillMethod;
    using engine::ImageType;
    struct Case {
        FillMethod method;
        int origin;
        float fill;
    };
    for (Case c : {Case{FillMethod::Horizontal, 0, 0.25f}, Case{FillMethod::Horizontal, 1, 0.6f},
                   Case{FillMethod::Vertical, 0, 0.5f}, Case{FillMethod::Radial360, 2, 0.7f},
                   Case{FillMethod::Radial360, 0, 0.25f}, Case{FillMethod::Radial180, 0, 0.5f},
                   Case{FillMethod::Radial90, 1, 0.5f}}) {
        // Radial sweeps go by angle: on a square their share of the area is the fill at the quarter marks.
        const bool radial = c.method != FillMethod::Horizontal && c.method != FillMethod::Vertical;
        const engine::Rect box = radial ? engine::Rect{10, 20, 100, 100} : r;
        auto tri = frontend::ImageTriangles(box, ImageType::Filled, c.method, c.origin, true, c.fill, "");
        // At 0.7 the sweep of 252 degrees stops between the marks where angle and area agree,
        // hence the wider tolerance. The exact comparison works because both sides come from the
        // same float literal.
        float tolerance = c.fill == 0.7f ? 0.04f : 0.01f;
        EXPECT_NEAR(Area(tri) / (box.width * box.height), c.fill, tolerance)
            << static_cast<int>(c.method) << " origin " << c.origin;
        // Area alone would accept triangles of the right size in the wrong place, so the points
        // are checked too. The margin of 0.1 absorbs rounding at the edges.
        engine::Rect grown{box.x - 0.1f, box.y - 0.1f, box.width + 0.2f, box.height + 0.2f};
        for (Vec2 p : tri) EXPECT_TRUE(grown.Contains(p));
    }
    // The horizontal fill from the right keeps the right part.
    auto right = frontend::ImageTriangles(r, ImageType::Filled, FillMethod::Horizontal, 1, true, 0.5f, "");
    // The rectangle runs from x = 10 to 210, so its right half starts at 110.
    for (Vec2 p : right) EXPECT_GE(p.x, 110.0f - 1e-3f);
    // An empty fill must give no triangles at all, not ones of zero area.
    EXPECT_TRUE(
        frontend::ImageTriangles(r, ImageType::Filled, FillMethod::Radial360, 0, true, 0.0f, "").empty());
    // A simple image ignores the fill amount: despite 0.2 the whole 200 x 100 is covered.
    EXPECT_FLOAT_EQ(
        Area(frontend::ImageTriangles(r, ImageType::Simple, FillMethod::Horizontal, 0, true, 0.2f, "")),
        20000.0f);
    // Round sprites are ellipses; sliced images are rounded rectangles: both inside, nearly full.
    float round =
        Area(frontend::ImageTriangles(r, ImageType::Simple, FillMethod::Horizontal, 0, true, 1, "Circle"));
    // The half axes are 100 and 50, so the ellipse covers about 15,708; the tolerance allows for
    // its edge being made of straight pieces.
    EXPECT_NEAR(round, engine::math::kPi * 100.0f * 50.0f, 150.0f);
    float sliced =
        Area(frontend::ImageTriangles(r, ImageType::Sliced, FillMethod::Horizontal, 0, true, 1, ""));
    EXPECT_LT(sliced, 20000.0f);
    // The rounded corners may take away less than 1,000 of the 20,000.
    EXPECT_GT(sliced, 19000.0f);
}

// Follows one button through its normal, pressed and switched-off states, with a label as its
// child and a half-faded panel beside it. The snapshot lists them as button image, label, panel
// image, and the indices below rely on that order.
TEST_F(Snapshot, InterfaceShapesCarryTintsFadesAndText) {
    SceneObject* buttonObject = Widget("Next", Vec2(400, 200), Vec2(0, 0));
    auto* image = buttonObject->AddComponent<engine::Image>();
    image->color = Rgba(1, 0.5f, 0, 1);
    auto* button = buttonObject->AddComponent<engine::Button>();
    SceneObject* labelObject = Widget("Label", Vec2(400, 200), Vec2(0, 0), buttonObject);
    auto* label = labelObject->AddComponent<engine::Text>();
    label->text = "NEXT";
    label->fontSize = 60;
    // The label covers the whole button, so it is taken out of pointer hits and the press below is
    // meant for the button.
    label->raycastTarget = false;

    SceneObject* panel = Widget("Faded", Vec2(100, 100), Vec2(0, 600));
    panel->AddComponent<engine::Image>()->color = Rgba(0, 0, 1, 0.8f);
    panel->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;

    rt.Step(1.0f / 60.0f);
    auto s = Take();
    ASSERT_EQ(s.ui.size(), 3u);
    ASSERT_EQ(s.ui[0].kind, frontend::UiItem::Kind::Shape);
    EXPECT_EQ(s.ui[0].shape.color, Rgba(1, 0.5f, 0, 1));
    // The canvas is half its 1080 x 1920 reference on a 540 x 960 screen.
    EXPECT_NEAR(Area(s.ui[0].shape.triangles), 200.0f * 100.0f, 1.0f);
    ASSERT_EQ(s.ui[1].kind, frontend::UiItem::Kind::Text);
    EXPECT_EQ(s.ui[1].text.text, "NEXT");
    // Font size 60 at the canvas scale of one half.
    EXPECT_FLOAT_EQ(s.ui[1].text.pixelSize, 30.0f);
    EXPECT_FALSE(s.ui[1].text.caret);
    // The image's own alpha of 0.8 times the group's 0.5.
    EXPECT_FLOAT_EQ(s.ui[2].shape.color.a, 0.4f);

    // Held down, the button darkens; switched off, it fades.
    Vec2 centre = buttonObject->GetComponent<engine::RectTransform>()->screenRect().center();
    // The press takes effect in the frame stepped after it, so the snapshot has to come after that
    // Step.
    rt.input().PointerDown(centre);
    rt.Step(1.0f / 60.0f);
    s = Take();
    EXPECT_LT(s.ui[0].shape.color.r, 0.8f);
    // Pressing changes the brightness alone; the image stays fully opaque.
    EXPECT_FLOAT_EQ(s.ui[0].shape.color.a, 1.0f);
    // Released before the button is switched off, so that the next snapshot shows the switched-off
    // tint and not the pressed one.
    rt.input().PointerUp(centre);
    button->interactable = false;
    rt.Step(1.0f / 60.0f);
    s = Take();
    EXPECT_FLOAT_EQ(s.ui[0].shape.color.a, 0.5f);
}

TEST_F(Snapshot, AControlTintsTheGraphicItTargetsAndNotItsOwnObjectsOther) {
    SceneObject* buttonObject = Widget("Switch", Vec2(400, 200), Vec2(0, 0));
    buttonObject->AddComponent<engine::Image>();
    auto* button = buttonObject->AddComponent<engine::Button>();
    SceneObject* labelObject = Widget("Label", Vec2(400, 200), Vec2(0, 0), buttonObject);
    auto* label = labelObject->AddComponent<engine::Text>();
    label->text = "ON";
    label->raycastTarget = false;
    // Points the button at its child's text, although an image sits on the button's own object.
    // Switching the button off then has to halve the alpha of the text and leave the image alone.
    button->targetGraphic = label;
    button->interactable = false;

    rt.Step(1.0f / 60.0f);
    auto s = Take();
    ASSERT_EQ(s.ui.size(), 2u);
    EXPECT_FLOAT_EQ(s.ui[0].shape.color.a, 1.0f);  // the button's own image is not its target
    ASSERT_EQ(s.ui[1].kind, frontend::UiItem::Kind::Text);
    EXPECT_FLOAT_EQ(s.ui[1].text.color.a, 0.5f);  // the label, found from its parent's control
}

// The field's text stays unset throughout, so the second item can appear only because of the
// caret.
TEST_F(Snapshot, AFocusedInputFieldShowsItsCaret) {
    SceneObject* fieldObject = Widget("Gold", Vec2(300, 80), Vec2(0, -400));
    fieldObject->AddComponent<engine::Image>();
    auto* field = fieldObject->AddComponent<engine::InputField>();
    SceneObject* textObject = Widget("Text", Vec2(300, 80), Vec2(0, 0), fieldObject);
    auto* text = textObject->AddComponent<engine::Text>();
    text->raycastTarget = false;
    field->textComponent = text;
    rt.Step(1.0f / 60.0f);
    auto s = Take();
    ASSERT_EQ(s.ui.size(), 1u);  // an empty label draws nothing
    // No frame is stepped between this call and the snapshot: focus has to show at once.
    field->ActivateInputField();
    s = Take();
    ASSERT_EQ(s.ui.size(), 2u);
    EXPECT_TRUE(s.ui[1].text.caret);
}

}  // namespace
}  // namespace frontend_test

namespace frontend_test {
namespace {

// Checks the rules common to the named sprites first (whole triangles, inside the rectangle, no
// more opaque than the image), then the proportions of one icon and one button, and last the names
// that have no drawing.
TEST(SpriteShapes, KnownPicturesAreDrawnInsideTheirRectangleInTheImageColour) {
    const engine::Rect r{100, 100, 300, 120};
    const engine::Rect grown{99.9f, 99.9f, 300.2f, 120.2f};
    for (const char* name : {"icon_gold", "icon_gem", "panel_window", "button_green", "button_close",
                             "button_settings", "switch_on", "emoji_grin", "emoji_star_struck", "emoji_party",
                             "emoji_sunglasses", "ability_retake", "ability_slot", "ability_instant"}) {
        auto shapes = frontend::SpriteShapes(name, r, engine::Rgba(1, 1, 1, 0.5f));
        ASSERT_FALSE(shapes.empty()) << name;
        for (const auto& s : shapes) {
            EXPECT_EQ(s.triangles.size() % 3, 0u) << name;
            // Parts of a picture may be fainter than the image's alpha of 0.5 but not stronger, so
            // a faded image fades as a whole.
            EXPECT_LE(s.color.a, 0.5f) << name;
            for (engine::Vec2 p : s.triangles) EXPECT_TRUE(grown.Contains(p)) << name;
        }
    }
    // Icons keep their proportions in the middle of a wide rectangle; buttons fill it.
    auto coin = frontend::SpriteShapes("icon_gold", r, engine::Rgba::White());
    // Start values beyond any expected coordinate, so the first point replaces both.
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& s : coin)
        for (engine::Vec2 p : s.triangles) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    // The icon is sized by the shorter side: 120 x 0.96 = 115.2 wide, not close to the rectangle's
    // 300.
    EXPECT_NEAR(maxX - minX, 120.0f * 0.96f, 1.0f);
    auto button = frontend::SpriteShapes("button_green", r, engine::Rgba(0, 1, 0, 1));
    // The last shape is the one measured. It should cover about 93% of the 36,000, that is 33,480
    // give or take 1,800, and carry the image's colour unchanged.
    EXPECT_NEAR(Area(button.back().triangles), 300.0f * 120.0f * 0.93f, 300.0f * 120.0f * 0.05f);
    EXPECT_EQ(button.back().color, engine::Rgba(0, 1, 0, 1));
    EXPECT_TRUE(frontend::SpriteShapes("", r, engine::Rgba::White()).empty());
    EXPECT_TRUE(frontend::SpriteShapes("portrait_of_someone", r, engine::Rgba::White()).empty());
}

}  // namespace
}  // namespace frontend_test
