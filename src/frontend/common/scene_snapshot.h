// What a front end draws this frame, read from the engine's presentation components only: the main
// camera's view, every visible mesh renderer with its effective colour and outline, world text,
// sprites and particles, and the interface's draw list turned into coloured shapes and text boxes.
// Plain data, so the reading is tested without a window and the renderer never walks the scene itself.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"
#include "platform/ui_types.h"
#include "platform/ui_widgets.h"

namespace engine {
class Runtime;
}

namespace frontend {

// The width that "_OutlineWidth" is measured in: pixels of a 1920-pixel-tall screen, so an outline
// keeps its look when the window is resized.
inline constexpr float kOutlineReferenceHeight = 1920.0f;
inline constexpr engine::Rgba kDefaultOutlineColor{1.0f, 1.0f, 1.0f, 1.0f};

struct CameraView {
    bool found = false;
    engine::Mat4 view{1.0f};
    engine::Mat4 projection{1.0f};
    engine::Vec3 position{0.0f};
    engine::Vec3 right{1, 0, 0};
    engine::Vec3 up{0, 1, 0};
    engine::Vec3 forward{0, 0, 1};
    engine::Rgba clearColor{0.19f, 0.30f, 0.47f, 1.0f};
};

struct MeshDraw {
    engine::PrimitiveMesh mesh = engine::PrimitiveMesh::Box;
    engine::Mat4 model{1.0f};  // includes the renderer's meshSize
    engine::Rgba color;
    float outlineWidth = 0;  // reference pixels; 0 draws none
    engine::Rgba outlineColor = kDefaultOutlineColor;
    float capsuleAspect = 2.0f;
    float depth = 0;  // distance along the camera's forward axis
};

// World text: a camera-facing line (or lines) of `height` world units per line at `position`.
struct WorldTextDraw {
    std::string text;
    engine::Vec3 position{0.0f};
    float height = 1.0f;
    engine::Rgba color;
    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
    float depth = 0;
    engine::TextPlate plate = engine::TextPlate::None;
    engine::Rgba plateColor;
};

struct SpriteDraw {
    engine::Mat4 model{1.0f};  // includes the sprite's size and flips
    engine::Rgba color;
    std::string sprite;
    int sortingOrder = 0;
    float depth = 0;
};

struct ParticleDraw {
    engine::Vec3 position{0.0f};
    float size = 1.0f;
    engine::Rgba color;
};

// Interface shapes in screen pixels (origin bottom-left), back to front.
struct UiShape {
    std::vector<engine::Vec2> triangles;  // three points per triangle
    engine::Rgba color;
};
struct UiTextBox {
    std::string text;
    engine::Rect rect;
    float pixelSize = 16;  // line height in pixels
    engine::Rgba color;
    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
    bool wrap = true;
    bool caret = false;  // a focused input field shows where typing goes
};
struct UiItem {
    enum class Kind { Shape, Text } kind = Kind::Shape;
    UiShape shape;
    UiTextBox text;
};

struct SceneSnapshot {
    CameraView camera;
    std::vector<MeshDraw> opaque;
    std::vector<MeshDraw> transparent;  // back to front
    std::vector<WorldTextDraw> texts;   // back to front
    std::vector<SpriteDraw> sprites;    // by sorting order, then back to front
    std::vector<ParticleDraw> particles;
    std::vector<UiItem> ui;

    void Clear();
    size_t outlinedCount() const;
};

// Reads the current frame of `runtime` for a screen of the engine's Screen size. Vectors are reused.
void TakeSnapshot(engine::Runtime& runtime, SceneSnapshot& out);

// The camera's view as the engine computes it (the main camera, else the first enabled camera).
CameraView ReadCamera(engine::Runtime& runtime);

// World line height of a text mesh: characterSize world units at the default size (a fontSize of 0
// counts as 10), times the object's scale.
float WorldTextHeight(int fontSize, float characterSize, float objectScale);

// Shapes of an image: the filled part of `rect` for filled images (horizontal, vertical and radial
// fills from their origin), a rounded rectangle for sliced ones, an ellipse for round sprites.
std::vector<engine::Vec2> ImageTriangles(const engine::Rect& rect, engine::ImageType type,
                                         engine::FillMethod fillMethod, int fillOrigin, bool clockwise,
                                         float fill, const std::string& sprite);

}  // namespace frontend
