/*
 * Builds a demonstration scene in code: a camera above a ground plane, a grid of tiles that each
 * carry a shape and its label, an enemy, a particle source and a canvas of widgets. Parents are
 * created before their children, because a child is handed its parent's transform when it is
 * created. References to the shapes are gathered while the grid is built and then copied into the
 * button's listener. That listener flips the flag which each shape's Update reads, so a click
 * starts or stops the turning from the next update on. The slider feeds its value to the audio
 * listener's volume.
 */
#include "frontend/common/showcase_scene.h"

#include <string>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace frontend {
namespace {

using engine::Rgba;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Indexed with `% 6` below, so the number of entries and that modulus have to change together.
constexpr Rgba kColors[] = {{0.92f, 0.26f, 0.24f}, {0.22f, 0.45f, 0.95f}, {0.25f, 0.78f, 0.33f},
                            {0.98f, 0.82f, 0.20f}, {0.62f, 0.33f, 0.88f}, {0.98f, 0.55f, 0.16f}};

// Spins its object while on, and says when its collider is clicked.
class ShowcaseShape : public engine::Behaviour {
  public:
    bool spinning = false;
    void Update() override {
        // Scaling by the frame time keeps the turning rate the same at any frame rate: a frame of
        // 0.02 s adds 1.8, and a second adds 90.
        if (spinning) transform().Rotate(Vec3(0.0f, 90.0f * engine::Time::deltaTime(), 0.0f));
    }
    void OnMouseDown() override { engine::Log::Info("Showcase shape clicked: " + gameObject().name()); }
};

// Pins both anchors to one point of the parent and places the element relative to it: the header
// uses (0.5, 1) with an offset of -100, so it hangs below the top centre. It adds the
// RectTransform itself, so callers pass an object that has none yet.
engine::RectTransform& Rect(SceneObject& o, Vec2 anchor, Vec2 size, Vec2 position) {
    auto* r = o.AddComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->sizeDelta = size;
    r->setAnchoredPosition(position);
    return *r;
}

// Adds a text child stretched over its parent. It is not a raycast target, so it doesn't take
// clicks meant for a button underneath. The component is returned so that the caller can set the
// colour in the same statement.
engine::Text& Label(SceneObject& parent, const std::string& name, const std::string& text, float size) {
    SceneObject* o = engine::CreateObject(name, &parent.transform());
    o->AddComponent<engine::RectTransform>()->SetStretch();
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->raycastTarget = false;
    return *t;
}

}  // namespace

void BuildShowcaseScene(engine::Scene&) {
    SceneObject* camera = engine::CreateObject("Main Camera");
    camera->setTag("MainCamera");
    camera->transform().setPosition(Vec3(0.0f, 10.0f, -7.5f));
    // Looking 52 degrees down from a height of 10, the view axis meets the ground about 10 / tan
    // 52 = 7.8 units ahead, near z = 0.3, which lies between the first two rows of tiles.
    camera->transform().setEulerAngles(Vec3(52.0f, 0.0f, 0.0f));
    camera->AddComponent<engine::Camera>()->backgroundColor = Rgba(0.55f, 0.74f, 0.90f);

    SceneObject* ground = engine::CreateObject("Ground");
    auto* groundRenderer = ground->AddComponent<engine::MeshRenderer>();
    groundRenderer->mesh = engine::PrimitiveMesh::Plane;
    groundRenderer->meshSize = Vec3(12.0f, 1.0f, 16.0f);
    groundRenderer->colorOverride = Rgba(0.45f, 0.62f, 0.38f);
    ground->transform().setPosition(Vec3(0.0f, 0.0f, 2.0f));

    // Held as Ref rather than plain pointers because the list lives on in the button's listener,
    // which tests each entry before using it.
    std::vector<engine::Ref<ShowcaseShape>> shapes;
    const engine::PrimitiveMesh kinds[] = {engine::PrimitiveMesh::Box,      engine::PrimitiveMesh::Capsule,
                                           engine::PrimitiveMesh::Cylinder, engine::PrimitiveMesh::Sphere,
                                           engine::PrimitiveMesh::Cone,     engine::PrimitiveMesh::Box};
    const char* labels[] = {"+3", "x2", "-1", "/2", "+9", "x4"};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // Runs from 0 to 11, row by row; the tables of six start over at 6, the third tile of
            // the second row.
            int i = y * 4 + x;
            std::string name = "Shape " + std::to_string(x) + "," + std::to_string(y);
            SceneObject* tile = engine::CreateObject("Tile " + std::to_string(x) + "," + std::to_string(y));
            // The columns stand at x = -2.25, -0.75, 0.75 and 2.25, centred on zero, and the rows
            // at z = -1, 0.5 and 2. A height of 0.1 is half the tile's thickness, so it rests on
            // the ground.
            tile->transform().setPosition(Vec3(-2.25f + 1.5f * x, 0.1f, -1.0f + 1.5f * y));
            auto* tr = tile->AddComponent<engine::MeshRenderer>();
            tr->meshSize = Vec3(1.3f, 0.2f, 1.3f);
            tr->colorOverride = Rgba(0.86f, 0.84f, 0.78f);

            SceneObject* shape = engine::CreateObject(name, &tile->transform());
            // Relative to the tile, so the centre is 0.7 above the ground. A capsule 1.0 tall then
            // just touches the tile's top at 0.2, while the 0.7 shapes float 0.15 above it.
            shape->transform().setLocalPosition(Vec3(0.0f, 0.6f, 0.0f));
            auto* r = shape->AddComponent<engine::MeshRenderer>();
            r->mesh = kinds[i % 6];
            r->meshSize = r->mesh == engine::PrimitiveMesh::Capsule ? Vec3(0.6f, 1.0f, 0.6f) : Vec3(0.7f);
            // Gives 0, 5, 4, 3, 2, 1 and repeats. As 5 and 6 share no factor, all six colours
            // appear, and the two box entries in `kinds` get different ones.
            r->colorOverride = kColors[(i * 5) % 6];
            // Measured in pixels of a 1920-pixel-tall screen, so 10 becomes 5 on one 960 pixels
            // tall.
            if (y == 0) r->SetFloat("_OutlineWidth", 10.0f);  // the front row is tappable
            shape->AddComponent<engine::BoxCollider>()->size = Vec3(1.0f);
            shapes.emplace_back(shape->AddComponent<ShowcaseShape>());

            SceneObject* label = engine::CreateObject("Value", &shape->transform());
            // The offset lies along the axis the shape turns about, so spinning doesn't move the
            // label.
            label->transform().setLocalPosition(Vec3(0.0f, 0.75f, 0.0f));
            auto* text = label->AddComponent<engine::TextMesh>();
            text->text = labels[i % 6];
            text->characterSize = 0.45f;
        }

    SceneObject* enemy = engine::CreateObject("Enemy");
    // Half of the capsule's height of 1.5, which stands it on the ground.
    enemy->transform().setPosition(Vec3(0.0f, 0.75f, 5.5f));
    auto* er = enemy->AddComponent<engine::MeshRenderer>();
    er->mesh = engine::PrimitiveMesh::Capsule;
    er->meshSize = Vec3(1.0f, 1.5f, 1.0f);
    er->colorOverride = Rgba(0.35f, 0.30f, 0.32f);
    SceneObject* enemyLabel = engine::CreateObject("EnemyValue", &enemy->transform());
    enemyLabel->transform().setLocalPosition(Vec3(0.0f, 1.2f, 0.0f));
    auto* et = enemyLabel->AddComponent<engine::TextMesh>();
    et->text = "12";
    et->characterSize = 0.6f;
    et->color = Rgba(1.0f, 0.85f, 0.2f);

    SceneObject* sparks = engine::CreateObject("Sparks");
    sparks->transform().setPosition(Vec3(0.0f, 1.5f, 5.0f));
    auto* fx = sparks->AddComponent<engine::ParticleEffect>();
    fx->main.startLifetime = 1.2f;
    fx->main.startSpeed = 2.0f;
    fx->main.startSize = 0.25f;
    fx->main.startColor = Rgba(1.0f, 0.9f, 0.3f);
    fx->main.gravityModifier = 0.3f;
    // With a lifetime of 1.2 s, this rate keeps about 30 particles alive.
    fx->emission.rateOverTime = 25.0f;

    SceneObject* canvas = engine::CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();

    SceneObject* header = engine::CreateObject("Header", &canvas->transform());
    Rect(*header, Vec2(0.5f, 1.0f), Vec2(1000.0f, 140.0f), Vec2(0.0f, -100.0f));
    header->AddComponent<engine::Image>()->color = Rgba(0.1f, 0.12f, 0.2f, 0.6f);
    Label(*header, "Title", "Level 1", 72.0f).color = Rgba(1, 1, 1, 1);

    SceneObject* button = engine::CreateObject("SpinButton", &canvas->transform());
    Rect(*button, Vec2(0.5f, 0.0f), Vec2(520.0f, 150.0f), Vec2(0.0f, 160.0f));
    auto* image = button->AddComponent<engine::Image>();
    image->type = engine::ImageType::Sliced;
    image->color = Rgba(0.98f, 0.62f, 0.15f);
    auto* b = button->AddComponent<engine::Button>();
    Label(*button, "Text", "SPIN", 64.0f).color = Rgba(1, 1, 1, 1);
    // The list is captured by value because the local one is gone by the time of a click.
    b->onClick.AddListener([shapes] {
        engine::Log::Info("Showcase button clicked");
        for (auto& s : shapes)
            if (s) s->spinning = !s->spinning;
    });

    SceneObject* slider = engine::CreateObject("Volume", &canvas->transform());
    Rect(*slider, Vec2(0.5f, 0.0f), Vec2(600.0f, 40.0f), Vec2(0.0f, 300.0f));
    slider->AddComponent<engine::Image>()->color = Rgba(0.15f, 0.15f, 0.2f, 0.8f);
    auto* s = slider->AddComponent<engine::Slider>();
    SceneObject* fill = engine::CreateObject("Fill", &slider->transform());
    auto* fillRect = fill->AddComponent<engine::RectTransform>();
    fillRect->SetStretch();
    fill->AddComponent<engine::Image>()->color = Rgba(0.3f, 0.8f, 0.4f);
    s->fillRect = fillRect;
    s->setValue(0.6f);
    // Attached after the starting value is set, so that setting 0.6 doesn't go through this
    // callback.
    s->onValueChanged.AddListener([](float v) { engine::AudioListener::setVolume(v); });

    SceneObject* timer = engine::CreateObject("Timer", &canvas->transform());
    Rect(*timer, Vec2(1.0f, 1.0f), Vec2(110.0f, 110.0f), Vec2(-90.0f, -300.0f));
    auto* ring = timer->AddComponent<engine::Image>();
    ring->type = engine::ImageType::Filled;
    ring->fillMethod = engine::FillMethod::Radial360;
    ring->fillOrigin = 2;
    ring->fillAmount = 0.7f;
    ring->color = Rgba(0.95f, 0.3f, 0.35f);
    ring->raycastTarget = false;
}

}  // namespace frontend
