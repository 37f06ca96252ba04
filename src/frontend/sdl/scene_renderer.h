// The desktop renderer: draws one SceneSnapshot with OpenGL 3.3 core. Meshes are drawn instanced by
// shape with a directional light; outlined renderers get an inverted hull pushed out in screen space;
// world text, sprites, particles and the interface go through one textured triangle batch.
#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "frontend/common/batch_runs.h"
#include "frontend/common/scene_snapshot.h"
#include "frontend/common/text_layout.h"
#include "frontend/sdl/font.h"
#include "frontend/sdl/gl_program.h"

namespace frontend {

struct RenderStats {
    int drawCalls = 0;
    int meshes = 0;
    int outlines = 0;
    int glyphs = 0;
    int particles = 0;
};

class SceneRenderer {
  public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs a current GL 3.3 context. The font is used for world and interface text.
    bool Init(const SdfFont& font);
    // Draws into the current framebuffer of `width` x `height` pixels; `time` drives the text caret.
    void Render(const SceneSnapshot& snapshot, int width, int height, double time);
    const RenderStats& stats() const { return stats_; }

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
    };
    // Per-instance data, laid out as the mesh shaders read it.
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float outlineColor[4];
        float outlineWidth;
    };
    struct BatchVertex {
        float x, y, z;
        float u, v;
        float r, g, b, a;
        float mode, outline;
    };

    // Render states of the passes, in drawing order.
    enum class Pass { Opaque, Outline, Blended, Transparent, TopMost, Interface };
    // One draw: instances of a mesh, or a range of the triangle batch seen through `matrix`.
    struct Command {
        Pass pass = Pass::Opaque;
        GpuMesh* mesh = nullptr;
        size_t first = 0;
        GLsizei count = 0;
        bool clockwise = false;
        bool solid = false;  // a batch range of plain shapes only
        engine::Mat4 matrix{1.0f};
    };

    // A run of batch triangles of one kind within one piece: the vertices [first, end).
    struct Unit {
        size_t first, end;
    };

    GpuMesh& MeshFor(engine::PrimitiveMesh mesh, float capsuleAspect, int segments);
    // How finely a round shape is drawn: by its size on screen.
    int SegmentsFor(const MeshDraw& draw) const;
    void RecordMeshes(const std::vector<std::pair<const MeshDraw*, int>>& draws, Pass pass);
    void RecordMeshList(const std::vector<MeshDraw>& list, bool sortByShape, Pass pass);
    // Starts one item of the triangle batch (a label, its plate, a sprite, an interface shape): the
    // unit EndBatch may move past items it does not overlap.
    void BeginPiece() { pieces_.push_back(batch_vertices_.size()); }
    void EndBatch(const engine::Mat4& matrix, Pass pass);
    // Puts the pieces of the open batch in as few runs of one program as drawing order allows.
    void GroupPieces(const engine::Mat4& matrix);
    // Where a unit may draw, in window pixels.
    void Footprint(const Unit& unit, const engine::Mat4& matrix, BatchPiece& box) const;
    void SetState(Pass pass);
    // Fills a vertex buffer, keeping its storage while the data fits.
    static void Upload(GLuint buffer, size_t& capacity, const void* data, size_t bytes);
    void Execute();
    void PushQuad(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d, engine::Vec2 uvA,
                  engine::Vec2 uvC, engine::Rgba color, float mode, float outline);
    void PushTextPlate(const WorldTextDraw& text, const CameraView& camera, engine::Vec2 lo, engine::Vec2 hi);
    void PushWorldText(const WorldTextDraw& text, const CameraView& camera);
    void PushUiText(const UiTextBox& box, double time);

    // Uniform locations, looked up once; the last matrix each batch program was given this frame.
    struct BatchUniforms {
        GLint viewProjection = -1;
        bool set = false;
        engine::Mat4 matrix{1.0f};
    };

    const SdfFont* font_ = nullptr;
    GlProgram lit_, outline_, batch_, solid_;
    GLint litViewProjection_ = -1, litLight_ = -1;
    GLint outlineView_ = -1, outlineProjection_ = -1, outlineViewport_ = -1, outlinePixelsPerUnit_ = -1;
    BatchUniforms batchUniforms_, solidUniforms_;
    TextLayoutCache layouts_;
    std::map<std::tuple<int, int, int>, GpuMesh> meshes_;  // by shape, capsule stretch, segments
    GLuint instanceVbo_ = 0;
    GLuint batchVao_ = 0, batchVbo_ = 0;
    size_t instanceCapacity_ = 0, batchCapacity_ = 0;  // bytes of storage the buffers have
    std::vector<Instance> instances_;
    std::vector<BatchVertex> batch_vertices_;
    size_t batchStart_ = 0;
    std::vector<size_t> pieces_;  // first vertex of each piece of the open batch
    std::vector<Command> commands_;
    // Scratch of one frame, kept for its storage.
    std::vector<std::pair<const MeshDraw*, int>> meshDraws_;
    std::vector<Unit> units_;
    std::vector<BatchPiece> unitBoxes_;  // kind, window pixels and run of each unit
    std::vector<size_t> order_;
    std::vector<Unit> regroupedUnits_;
    std::vector<BatchPiece> regroupedBoxes_;
    std::vector<BatchVertex> regrouped_;
    engine::Mat4 viewProjection_{1.0f}, view_{1.0f}, projection_{1.0f};
    engine::Vec2 viewport_{1.0f};
    RenderStats stats_;
};

}  // namespace frontend
