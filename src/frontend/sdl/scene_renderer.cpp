// Passes, in order: clear to the camera's colour; opaque meshes (instanced per shape); outlines; world
// sprites; transparent meshes back to front; particles; world text (always on top, so that a label is
// never hidden by the model it belongs to); the interface in screen pixels.
#include "frontend/sdl/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "frontend/common/primitive_geometry.h"
#include "frontend/common/text_layout.h"
#include "platform/log.h"

namespace frontend {
namespace {

using engine::Mat4;
using engine::Rgba;
using engine::Vec2;
using engine::Vec3;

// The mode travels as a float in each batch vertex. The batch fragment shader rounds it back with
// int(x + 0.5), so these values must match its branches. EndBatch compares it exactly with
// kModeSolid to choose between the two batch programs.
constexpr float kModeSolid = 0, kModeText = 1, kModeSoftDot = 2, kModeDot = 3;
// Where the light comes from: above, a little to the right and from the camera's side.
const Vec3 kLightDirection = glm::normalize(Vec3(0.35f, 1.0f, -0.45f));
// World labels carry a dark rim, in units of the distance field.
constexpr float kWorldTextOutline = 0.16f;

// Lighting is worked out per vertex: the shapes are small and smooth, and a software rasteriser then
// spends almost nothing per pixel.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aSmoothNormal;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uLight;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * (iModel * vec4(aPosition, 1.0));
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    float diffuse = max(dot(n, uLight), 0.0);
    vec3 ambient = mix(vec3(0.38, 0.36, 0.40), vec3(0.60, 0.62, 0.68), 0.5 + 0.5 * n.y);
    vColor = vec4(iColor.rgb * (ambient + 0.55 * diffuse), iColor.a);
}
)";

// The vertex colour as it stands: the fragments of the lit shapes, their outlines and the plain
// interface shapes.
const char* kColorFragment = R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// Pushes each vertex outwards on screen by a width in pixels. The normal's clip direction is
// scaled by the viewport so that its length is measured in pixel proportions, then normalised.
// Multiplying the shift by clip.w cancels the later perspective divide, so the rim keeps its width
// at any distance: 3 pixels on a viewport 1200 wide give 3 * 2 / 1200 = 0.005 in normalised
// coordinates, which is 3 pixels again. A normal pointing straight along the view has no screen
// direction and leaves its vertex in place.
const char* kOutlineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aSmoothNormal;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 11) in vec4 iOutlineColor;
layout(location = 12) in float iOutlineWidth;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec2 uViewport;
uniform float uPixelsPerUnit;
out vec4 vColor;
void main() {
    vec4 clip = uProjection * (uView * (iModel * vec4(aPosition, 1.0)));
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aSmoothNormal);
    vec2 dir = (uProjection * (uView * vec4(n, 0.0))).xy * uViewport;
    float len = length(dir);
    dir = len > 1e-6 ? dir / len : vec2(0.0);
    clip.xy += dir * (iOutlineWidth * uPixelsPerUnit) * 2.0 / uViewport * clip.w;
    gl_Position = clip;
    vColor = iOutlineColor;
}
)";

// Shared by the batch and solid programs, so both read the same vertex layout from one vertex
// array. The parameters are flat because a mode must reach the fragment shader as a whole number,
// not blended between corners.
const char* kBatchVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aParams;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
flat out vec2 vParams;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
}
)";

// In text mode the glyph's edge lies at 0.5 in the distance field, and fwidth keeps the soft edge
// about a pixel wide at any scale. An outline of 0.16 moves the rim's edge out to 0.34; an outline
// of 0 makes the rim equal to the fill. The dot modes turn texture coordinates 0..1 into a radius
// that is 1 where the circle touches the quad's sides. The lower bounds on w keep the two limits
// of smoothstep apart, since equal limits are undefined.
const char* kBatchFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec2 vParams;
uniform sampler2D uAtlas;
out vec4 oColor;
void main() {
    int mode = int(vParams.x + 0.5);
    if (mode == 1) {
        float d = texture(uAtlas, vUv).r;
        float w = max(fwidth(d) * 0.75, 1e-4);
        float fill = smoothstep(0.5 - w, 0.5 + w, d);
        float edge = 0.5 - vParams.y;
        float rim = vParams.y > 0.0 ? smoothstep(edge - w, edge + w, d) : fill;
        vec3 rgb = mix(vec3(0.05, 0.05, 0.08), vColor.rgb, fill);
        oColor = vec4(rgb, vColor.a * max(fill, rim * 0.85));
    } else if (mode == 2) {
        float r = length(vUv * 2.0 - 1.0);
        oColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.55, 1.0, r)));
    } else if (mode == 3) {
        float r = length(vUv * 2.0 - 1.0);
        float w = max(fwidth(r), 1e-4);
        oColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(1.0 - w, 1.0, r)));
    } else {
        oColor = vColor;
    }
    if (oColor.a <= 0.002) discard;
}
)";

// Points the instance attributes of the bound vertex array at the bound instance buffer from `offset`
// bytes. Whether they are on and read per instance is the vertex array's own state, set once
// (`enable`) when the mesh is made.
void PointInstanceAttributes(size_t offset, bool enable = false) {
    // 34 floats per instance: 16 for the model matrix, 9 for the normal matrix, 4 for the colour,
    // 4 for the outline colour and 1 for the outline width. The offsets below follow that order
    // and must change together with Instance and the shader locations.
    const GLsizei stride = static_cast<GLsizei>(sizeof(float) * 34);
    auto attrib = [&](GLuint location, GLint size, size_t offsetFloats) {
        if (enable) glEnableVertexAttribArray(location);
        // The pointer call also stores whichever buffer is bound to GL_ARRAY_BUFFER at this
        // moment, so the instance buffer has to be bound before this function is called.
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset + offsetFloats * sizeof(float)));
        if (enable) glVertexAttribDivisor(location, 1);
    };
    // A matrix attribute takes one location per column: mat4 iModel fills 3 to 6, and the three
    // columns of the normal matrix follow at 7 to 9.
    for (GLuint col = 0; col < 4; ++col) attrib(3 + col, 4, col * 4);
    for (GLuint col = 0; col < 3; ++col) attrib(7 + col, 3, 16 + col * 3);
    attrib(10, 4, 25);
    attrib(11, 4, 29);
    attrib(12, 1, 33);
}

// Pixels a batch triangle may touch beyond the box of its corners (multisampling included).
constexpr float kFootprintMargin = 2.0f;
// Above this many pieces in one batch, they are drawn in their own order without looking for overlaps.
constexpr size_t kMaxGroupedPieces = 1024;

// Normals go through the cofactor matrix: the inverse transpose up to scale, defined for any scale.
glm::mat3 NormalMatrix(const Mat4& model) {
    // Each column is the cross product of the other two. For a scale of (2, 1, 1) this gives (1,
    // 2, 2), which is the inverse transpose (0.5, 1, 1) times the determinant 2; the shaders
    // normalise the result, so the factor does not matter. No division takes place, so a zero
    // scale yields no infinities.
    glm::mat3 m(model);
    glm::mat3 c;
    c[0] = glm::cross(m[1], m[2]);
    c[1] = glm::cross(m[2], m[0]);
    c[2] = glm::cross(m[0], m[1]);
    // A mirrored model has a negative determinant, which would turn the normals inwards. A scale
    // of (-1, 1, 1) gives cofactors (1, -1, -1); negated they are (-1, 1, 1), as the inverse
    // transpose has it.
    return glm::determinant(m) < 0 ? -c : c;
}

// Decides from a sprite's name whether it is drawn as a disc or as a plain quad. The match is on a
// substring in any letter case, so a longer name that merely contains "dot" counts as round too.
bool IsRound(const std::string& sprite) {
    std::string s;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (char ch : sprite) s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    return s.find("circle") != std::string::npos || s.find("round") != std::string::npos ||
           s.find("dot") != std::string::npos;
}

}  // namespace

// The GL context that owns these objects must still be current here. The font is borrowed and is
// not released.
SceneRenderer::~SceneRenderer() {
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    // Init creates these after the programs have been built, so a renderer whose Init failed early
    // has none to delete.
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (batchVbo_) glDeleteBuffers(1, &batchVbo_);
    if (batchVao_) glDeleteVertexArrays(1, &batchVao_);
}

// Needs a current GL context and must succeed before Render is called. The font is kept by
// address, so it has to outlive the renderer. The first program that fails to build ends the setup
// with false, before any buffer or vertex array has been created.
bool SceneRenderer::Init(const SdfFont& font) {
    font_ = &font;
    // Instances are uploaded as raw memory and read with a stride of 34 floats, so padding or a
    // new field in Instance must stop the build here.
    static_assert(sizeof(Instance) == sizeof(float) * 34);
    if (!lit_.Build("lit", kLitVertex, kColorFragment) ||
        !outline_.Build("outline", kOutlineVertex, kColorFragment) ||
        !batch_.Build("batch", kBatchVertex, kBatchFragment) ||
        // Plain coloured shapes (most of the interface) skip the batch's distance-field work: a
        // software rasteriser runs every branch of a shader for every pixel.
        !solid_.Build("solid", kBatchVertex, kColorFragment))
        return false;
    litViewProjection_ = lit_.Uniform("uViewProjection");
    litLight_ = lit_.Uniform("uLight");
    outlineView_ = outline_.Uniform("uView");
    outlineProjection_ = outline_.Uniform("uProjection");
    outlineViewport_ = outline_.Uniform("uViewport");
    outlinePixelsPerUnit_ = outline_.Uniform("uPixelsPerUnit");
    batchUniforms_.viewProjection = batch_.Uniform("uViewProjection");
    solidUniforms_.viewProjection = solid_.Uniform("uViewProjection");
    // A uniform is written to the program in use, so the batch program has to be current before
    // its sampler is set.
    batch_.Use();
    GlProgram::Set(batch_.Uniform("uAtlas"), 0);  // the font is bound to unit 0 for every frame
    glUseProgram(0);
    // This buffer must exist before the first MeshFor call, which ties its name into the vertex
    // array of each mesh.
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &batchVao_);
    glGenBuffers(1, &batchVbo_);
    // The vertex array remembers the attribute layout and batchVbo_ as their source, so drawing a
    // batch later needs just this one bind. Upload may replace the buffer's storage but keeps its
    // name, which leaves these pointers valid.
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, r)));
    glEnableVertexAttribArray(3);
    // Two floats are read from `mode` onwards: the mode and the outline width next to it. They
    // must stay adjacent in BatchVertex.
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, mode)));
    glBindVertexArray(0);
    return true;
}

// Returns the mesh for a shape and level of detail, building it and uploading it on first use.
// Recorded commands keep the address of the result until Execute, so meshes_ must not move its
// elements when it grows.
SceneRenderer::GpuMesh& SceneRenderer::MeshFor(engine::PrimitiveMesh mesh, float capsuleAspect,
                                               int segments) {
    // Capsule aspects are keyed in steps of a quarter, so that an aspect that varies slightly does
    // not create a new mesh for each value: 2.0 and 2.1 both give 8 and share one. Other shapes
    // ignore the aspect and use 0.
    int aspectKey =
        mesh == engine::PrimitiveMesh::Capsule ? static_cast<int>(std::lround(capsuleAspect * 4.0f)) : 0;
    auto key = std::make_tuple(static_cast<int>(mesh), aspectKey, segments);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    MeshData data = BuildPrimitiveMesh(mesh, capsuleAspect, segments);
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, smoothNormal)));
    // The element buffer binding is part of the vertex array's state, so it is made while m.vao is
    // bound and is not undone before the array is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // The mesh attributes have already stored m.vbo as their source, so the array buffer can now
    // change to the instance buffer for the attributes that advance once per instance.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    PointInstanceAttributes(0, true);
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    return meshes_.emplace(key, m).first->second;
}

// Round shapes smaller than this on screen are drawn with the coarse mesh.
constexpr float kDetailPixels = 48.0f;

// Picks the level of detail from the estimated height on screen. Flat-sided shapes get one fixed
// value, so that their distance does not split them into separate instanced draws.
int SceneRenderer::SegmentsFor(const MeshDraw& d) const {
    if (d.mesh == engine::PrimitiveMesh::Box || d.mesh == engine::PrimitiveMesh::Plane ||
        d.mesh == engine::PrimitiveMesh::Quad)
        return kDetailedSegments;
    // The longest column of the matrix is the largest scale along any of the model's axes, taken
    // as the size of a shape one unit across.
    const glm::mat3 m(d.model);
    const float extent = std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2])});
    // The clip w of the model's origin: its depth in front of the eye under a perspective
    // projection. At or behind the eye the division below would be meaningless, so the coarse mesh
    // is used.
    const float w = (viewProjection_ * d.model[3]).w;
    if (w <= 1e-4f) return kCoarseSegments;
    // With projection[1][1] = 1.732, a viewport 1080 high and an extent of 1, a depth of 20 gives
    // 1.732 * 1080 * 0.5 / 20, about 47 pixels, and the coarse mesh; a depth of 10 gives about 94
    // and the detailed one.
    const float pixels = extent * std::abs(projection_[1][1]) * viewport_.y * 0.5f / w;
    return pixels < kDetailPixels ? kCoarseSegments : kDetailedSegments;
}

// Records runs of the same mesh and the same handedness as one instanced draw each.
void SceneRenderer::RecordMeshes(const std::vector<std::pair<const MeshDraw*, int>>& draws, Pass pass) {
    const bool outlinePass = pass == Pass::Outline;
    size_t i = 0;
    while (i < draws.size()) {
        const MeshDraw& first = *draws[i].first;
        const int segments = draws[i].second;
        // Front-face winding cannot change within an instanced draw, so mirrored and unmirrored
        // models must go into separate commands.
        const bool mirrored = glm::determinant(glm::mat3(first.model)) < 0;
        const size_t firstInstance = instances_.size();
        size_t j = i;
        while (j < draws.size()) {
            const MeshDraw& d = *draws[j].first;
            const float det = glm::determinant(glm::mat3(d.model));
            if (d.mesh != first.mesh || (det < 0) != mirrored || draws[j].second != segments ||
                (d.mesh == engine::PrimitiveMesh::Capsule && d.capsuleAspect != first.capsuleAspect))
                break;
            // Advance before the skip below: otherwise a model scaled to nothing would be looked
            // at again for ever.
            ++j;
            // A single axis at zero is enough to bring the determinant to zero, so a model
            // flattened along one axis is skipped as well.
            if (std::abs(det) < 1e-12f) continue;  // scaled to nothing
            Instance inst{};
            // GLM stores matrices column by column without gaps, which is the order in which the
            // instance attributes read them.
            std::copy_n(&d.model[0][0], 16, inst.model);
            glm::mat3 n = NormalMatrix(d.model);
            std::copy_n(&n[0][0], 9, inst.normal);
            const Rgba& c = d.color;
            const Rgba& o = d.outlineColor;
            std::copy_n(std::array<float, 4>{c.r, c.g, c.b, c.a}.data(), 4, inst.color);
            std::copy_n(std::array<float, 4>{o.r, o.g, o.b, o.a}.data(), 4, inst.outlineColor);
            inst.outlineWidth = d.outlineWidth;
            instances_.push_back(inst);
        }
        i = j;
        // A run in which each model was scaled to nothing adds no instances and needs no command.
        if (instances_.size() == firstInstance) continue;
        Command cmd;
        cmd.pass = pass;
        cmd.mesh = &MeshFor(first.mesh, first.capsuleAspect, segments);
        cmd.first = firstInstance;
        cmd.count = static_cast<GLsizei>(instances_.size() - firstInstance);
        // The view flips the engine's forward axis, so what faces the camera winds clockwise on screen;
        // a mirrored model flips it back.
        cmd.clockwise = (glm::determinant(glm::mat3(view_)) < 0) != mirrored;
        commands_.push_back(cmd);
        (outlinePass ? stats_.outlines : stats_.meshes) += cmd.count;
    }
}

// Collects the meshes of one list that take part in a pass, with their level of detail, and
// records them. The outline pass keeps those with a positive outline width. The collected pointers
// refer into `list` and are used up before this returns; meshDraws_ is a member so that its memory
// is reused between calls.
void SceneRenderer::RecordMeshList(const std::vector<MeshDraw>& list, bool sortByShape, Pass pass) {
    auto& draws = meshDraws_;
    draws.clear();
    for (const MeshDraw& d : list)
        if (pass != Pass::Outline || d.outlineWidth > 0.0f) draws.emplace_back(&d, SegmentsFor(d));
    // Sorting brings equal shapes together for longer runs: box, capsule, box becomes two draws
    // instead of three. It suits lists whose visibility the depth test settles; transparent meshes
    // must keep their back-to-front order and are passed with sortByShape false.
    if (sortByShape)
        std::stable_sort(draws.begin(), draws.end(), [](const auto& a, const auto& b) {
            // The keys are the ones that end a run in RecordMeshes, apart from handedness: a
            // mirrored model among equal shapes still splits its run.
            if (a.first->mesh != b.first->mesh) return a.first->mesh < b.first->mesh;
            if (a.first->capsuleAspect != b.first->capsuleAspect)
                return a.first->capsuleAspect < b.first->capsuleAspect;
            return a.second < b.second;
        });
    RecordMeshes(draws, pass);
}

// Adds a quad as two triangles to the open batch. The six vertices carry the same mode, which lets
// EndBatch judge a triangle by its first vertex.
void SceneRenderer::PushQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvA, Vec2 uvC, Rgba color, float mode,
                             float outline) {
    // a bottom-left, b bottom-right, c top-right, d top-left; uvA at a, uvC at c.
    auto v = [&](Vec3 p, float u, float w) {
        return BatchVertex{p.x, p.y, p.z, u, w, color.r, color.g, color.b, color.a, mode, outline};
    };
    BatchVertex va = v(a, uvA.x, uvA.y), vb = v(b, uvC.x, uvA.y), vc = v(c, uvC.x, uvC.y),
                vd = v(d, uvA.x, uvC.y);
    // The triangles are a, b, c and a, c, d. Passing the same point as c and d leaves the second
    // one without area, which is how the text plates draw single triangles.
    batch_vertices_.insert(batch_vertices_.end(), {va, vb, vc, va, vc, vd});
}

// Turns the vertices added since the last call into draw commands for one matrix and pass.
// Commands run in recorded order, so a batch has to be ended before anything that should be drawn
// after it is recorded. With no new vertices it records nothing.
void SceneRenderer::EndBatch(const Mat4& matrix, Pass pass) {
    // Plain shapes and textured ones are drawn by different programs: each piece is cut where its
    // triangles change kind, and the units are put in as few runs of one kind as the order allows.
    units_.clear();
    unitBoxes_.clear();
    const size_t end = batch_vertices_.size();
    size_t nextPiece = 0;
    for (size_t start = batchStart_; start < end;) {
        while (nextPiece < pieces_.size() && pieces_[nextPiece] <= start) ++nextPiece;
        const size_t pieceEnd = nextPiece < pieces_.size() ? std::min(pieces_[nextPiece], end) : end;
        const bool solid = batch_vertices_[start].mode == kModeSolid;
        size_t stop = start;
        while (stop < pieceEnd && (batch_vertices_[stop].mode == kModeSolid) == solid) stop += 3;
        // The scan steps by whole triangles and could pass the end of a piece whose vertex count
        // is not a multiple of three.
        stop = std::min(stop, pieceEnd);
        units_.push_back(Unit{start, stop});
        BatchPiece box;
        box.solid = solid;
        unitBoxes_.push_back(box);
        start = stop;
    }
    pieces_.clear();
    // With no units any_of returns false without calling the lambda, so front() is not reached on
    // an empty list.
    const bool mixed = std::any_of(unitBoxes_.begin(), unitBoxes_.end(),
                                   [&](const BatchPiece& b) { return b.solid != unitBoxes_.front().solid; });
    if (mixed && units_.size() <= kMaxGroupedPieces) {
        GroupPieces(matrix);
    } else {
        // One kind, or too many pieces to compare: consecutive units of one kind are one run.
        for (size_t i = 1; i < unitBoxes_.size(); ++i)
            unitBoxes_[i].run =
                unitBoxes_[i - 1].run + (unitBoxes_[i].solid != unitBoxes_[i - 1].solid ? 1 : 0);
    }
    // Units of one run lie next to each other in the vertex array, either because they were added
    // that way or because GroupPieces moved them, so one range from the first unit's start to the
    // last one's end covers the run.
    for (size_t i = 0; i < units_.size();) {
        size_t j = i;
        while (j < units_.size() && unitBoxes_[j].run == unitBoxes_[i].run) ++j;
        Command cmd;
        cmd.pass = pass;
        cmd.first = units_[i].first;
        cmd.count = static_cast<GLsizei>(units_[j - 1].end - units_[i].first);
        cmd.matrix = matrix;
        cmd.solid = unitBoxes_[i].solid;
        commands_.push_back(cmd);
        i = j;
    }
    // The next batch begins after these vertices; they stay in place until the single upload in
    // Execute.
    batchStart_ = batch_vertices_.size();
}

// Computes the box in screen pixels that a unit may touch. Too large a box merely prevents some
// regrouping, while one too small could let overlapping pieces swap order.
void SceneRenderer::Footprint(const Unit& unit, const Mat4& matrix, BatchPiece& box) const {
    // The box starts inside out, so the first corner sets all four sides.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (size_t v = unit.first; v < unit.end; ++v) {
        const BatchVertex& b = batch_vertices_[v];
        const engine::Vec4 clip = matrix * engine::Vec4(b.x, b.y, b.z, 1.0f);
        // A corner at or behind the eye could reach anywhere on screen.
        if (!(clip.w > 1e-6f)) {
            // The range stands for the whole screen and beyond, so the unit counts as overlapping
            // the others and keeps its place. The negated comparison above also sends a NaN here.
            x0 = y0 = -1e30f;
            x1 = y1 = 1e30f;
            break;
        }
        // Normalised coordinates -1..1 become pixels: 0.5 on a viewport 800 wide gives (0.25 +
        // 0.5) * 800 = 600.
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * viewport_.x;
        const float y = (clip.y / clip.w * 0.5f + 0.5f) * viewport_.y;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    box.x0 = x0 - kFootprintMargin;
    box.y0 = y0 - kFootprintMargin;
    box.x1 = x1 + kFootprintMargin;
    box.y1 = y1 + kFootprintMargin;
}

// Reorders the units of the open batch so that those sharing a run become neighbours, which saves
// program switches. Take solid A at 0 to 6, text B at 6 to 18 and solid C at 18 to 24. If their
// runs come out as 0, 1, 0, the new order is A, C, B at 0 to 6, 6 to 12 and 12 to 24, and two
// draws replace three.
void SceneRenderer::GroupPieces(const Mat4& matrix) {
    for (size_t i = 0; i < units_.size(); ++i) Footprint(units_[i], matrix, unitBoxes_[i]);
    if (AssignBatchRuns(unitBoxes_) == static_cast<int>(units_.size())) return;  // nothing moves
    // Lay the vertices out run by run, each run's units in their given order.
    order_.resize(units_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // The sort must be stable: units of one run may overlap each other, and then their given order
    // decides which is on top.
    std::stable_sort(order_.begin(), order_.end(),
                     [&](size_t a, size_t b) { return unitBoxes_[a].run < unitBoxes_[b].run; });
    regrouped_.clear();
    regroupedUnits_.clear();
    regroupedBoxes_.clear();
    for (size_t i : order_) {
        const Unit& u = units_[i];
        // Positions count from batchStart_ because the regrouped vertices are copied back to that
        // place in the shared array.
        const size_t at = batchStart_ + regrouped_.size();
        regrouped_.insert(regrouped_.end(), batch_vertices_.begin() + static_cast<std::ptrdiff_t>(u.first),
                          batch_vertices_.begin() + static_cast<std::ptrdiff_t>(u.end));
        regroupedUnits_.push_back(Unit{at, at + (u.end - u.first)});
        regroupedBoxes_.push_back(unitBoxes_[i]);
    }
    // The regrouped vertices are a permutation of this batch, so they fill the same space exactly
    // and leave earlier batches untouched.
    std::copy(regrouped_.begin(), regrouped_.end(),
              batch_vertices_.begin() + static_cast<std::ptrdiff_t>(batchStart_));
    // Swapping instead of copying keeps the memory of both lists for later batches.
    units_.swap(regroupedUnits_);
    unitBoxes_.swap(regroupedBoxes_);
}

// Sets the render states of a pass. Passes that are blended test depth at most and do not write
// it, so a translucent surface cannot hide something drawn later behind it.
void SceneRenderer::SetState(Pass pass) {
    const bool depth = pass != Pass::TopMost && pass != Pass::Interface;
    const bool blend = pass != Pass::Opaque && pass != Pass::Outline;
    // Batch passes are not culled, because their quads come in either winding: a downward triangle
    // plate runs opposite to an upward one, and a sprite may be seen from behind.
    const bool cull = pass == Pass::Opaque || pass == Pass::Outline || pass == Pass::Transparent;
    (depth ? glEnable : glDisable)(GL_DEPTH_TEST);
    glDepthMask(pass == Pass::Opaque || pass == Pass::Outline ? GL_TRUE : GL_FALSE);
    (blend ? glEnable : glDisable)(GL_BLEND);
    (cull ? glEnable : glDisable)(GL_CULL_FACE);
    // Outlines draw the back faces of the widened shape. Its front faces would cover the model,
    // whereas the back faces lie behind it and show just around its silhouette.
    glCullFace(pass == Pass::Outline ? GL_FRONT : GL_BACK);
}

// Copies a frame's data into a buffer and leaves that buffer bound to GL_ARRAY_BUFFER. `capacity`
// belongs to that one buffer and must be passed with it each time.
void SceneRenderer::Upload(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // New storage every frame costs the driver an allocation and fresh pages: it grows only.
    if (bytes > capacity) {
        // At least doubling keeps reallocations rare while a scene grows: from 1000 bytes, a need
        // of 1100 allocates 2000 and a need of 5000 allocates 5000.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Uploads the recorded data and plays the commands back in order. Render must have set the
// matrices and viewport first, since they go into the uniforms here.
void SceneRenderer::Execute() {
    // One upload per buffer and frame, before any draw: re-filling a buffer between draws makes a
    // software rasteriser finish everything queued on it first.
    if (!instances_.empty())
        Upload(instanceVbo_, instanceCapacity_, instances_.data(), instances_.size() * sizeof(Instance));
    if (!batch_vertices_.empty())
        Upload(batchVbo_, batchCapacity_, batch_vertices_.data(),
               batch_vertices_.size() * sizeof(BatchVertex));
    glDepthFunc(GL_LEQUAL);
    // Alpha has its own factors so that the framebuffer stays opaque: a half-transparent pixel
    // over alpha 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_ ? font_->texture() : 0);
    // Only what changes from one command to the next is set again.
    const GlProgram* current = nullptr;
    auto use = [&](const GlProgram& p) {
        if (current == &p) return false;
        p.Use();
        current = &p;
        return true;
    };
    // Uniform values stay with their program when another is used, so once per frame is enough.
    // The flags start as false each frame because the camera or window may have changed.
    bool litSet = false, outlineSet = false;
    batchUniforms_.set = solidUniforms_.set = false;
    // Empty compares unequal to both true and false, so the first mesh command sets the winding
    // whatever state was left behind.
    std::optional<bool> clockwise;
    // Zero is right for the vertex array, as Init, MeshFor and this function each leave none
    // bound. For the array buffer it means "unknown" and forces a bind before the first mesh draw.
    GLuint vao = 0, arrayBuffer = 0;
    // Commands come in runs of one pass: its render states are set once for the run.
    std::optional<Pass> statesOf;
    for (const Command& cmd : commands_) {
        if (statesOf != cmd.pass) {
            SetState(cmd.pass);
            statesOf = cmd.pass;
        }
        auto bindVertexArray = [&](GLuint wanted) {
            if (vao == wanted) return;
            glBindVertexArray(wanted);
            vao = wanted;
        };
        // A command with a mesh is an instanced draw; one without is a range of the batch
        // vertices.
        if (cmd.mesh) {
            if (cmd.pass == Pass::Outline) {
                use(outline_);
                if (!outlineSet) {
                    GlProgram::Set(outlineView_, view_);
                    GlProgram::Set(outlineProjection_, projection_);
                    GlProgram::Set(outlineViewport_, viewport_);
                    // Outline widths are given in pixels at the reference height and scale with
                    // the window: at twice that height, a width of 2 covers 4 pixels.
                    GlProgram::Set(outlinePixelsPerUnit_, viewport_.y / kOutlineReferenceHeight);
                    outlineSet = true;
                }
            } else {
                use(lit_);
                if (!litSet) {
                    GlProgram::Set(litViewProjection_, viewProjection_);
                    GlProgram::Set(litLight_, kLightDirection);
                    litSet = true;
                }
            }
            if (clockwise != cmd.clockwise) {
                glFrontFace(cmd.clockwise ? GL_CW : GL_CCW);
                clockwise = cmd.clockwise;
            }
            bindVertexArray(cmd.mesh->vao);
            // The array buffer binding is not part of a vertex array, so it is tracked separately.
            // PointInstanceAttributes stores the buffer bound here.
            if (arrayBuffer != instanceVbo_) {
                glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
                arrayBuffer = instanceVbo_;
            }
            // Instances of all mesh commands share one buffer; moving the attribute pointers makes
            // this command's first instance number 0 for the draw.
            PointInstanceAttributes(cmd.first * sizeof(Instance));
            glDrawElementsInstanced(GL_TRIANGLES, cmd.mesh->indexCount, GL_UNSIGNED_INT, nullptr, cmd.count);
        } else {
            const GlProgram& program = cmd.solid ? solid_ : batch_;
            BatchUniforms& uniforms = cmd.solid ? solidUniforms_ : batchUniforms_;
            use(program);
            // Each of the two programs remembers its own last matrix, because setting the uniform
            // in one does not change the other.
            if (!uniforms.set || uniforms.matrix != cmd.matrix) {
                GlProgram::Set(uniforms.viewProjection, cmd.matrix);
                uniforms.matrix = cmd.matrix;
                uniforms.set = true;
            }
            bindVertexArray(batchVao_);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(cmd.first), cmd.count);
        }
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    // glClear respects the depth mask, so writing is switched back on after passes that turned it
    // off.
    glDepthMask(GL_TRUE);
}

void SceneRenderer::PushTextPlate(const WorldTextDraw& text, const CameraView& camera, Vec2 lo, Vec2 hi) {
    // A camera-facing shape around the text's box, with a dark rim that keeps it apart from what lies
    // behind, even from a body of the same colour.
    const Vec2 mid = (lo + hi) * 0.5f;
    // Half the longer side of the text's box plus 12% of the text height: a box of 1.0 by 0.7 at
    // height 1 gives 0.5 + 0.12 = 0.62.
    const float r = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f + text.height * 0.12f;
    // Offsets run along the camera's right and up vectors, so the plate stays parallel to the text
    // whatever way the camera turns.
    auto at = [&](float x, float y) {
        return text.position + camera.right * (mid.x + x) + camera.up * (mid.y + y);
    };
    auto shape = [&](float size, Rgba color) {
        const float s = r * size;
        switch (text.plate) {
            case engine::TextPlate::None:
                return;
            case engine::TextPlate::Circle:
                // The circle is cut out by the fragment shader, which needs texture coordinates
                // from 0 to 1 across the quad. The solid shapes ignore theirs.
                PushQuad(at(-s, -s), at(s, -s), at(s, s), at(-s, s), Vec2(0), Vec2(1), color, kModeDot, 0.0f);
                return;
            case engine::TextPlate::Square:
                PushQuad(at(-s, -s), at(s, -s), at(s, s), at(-s, s), Vec2(0), Vec2(0), color, kModeSolid,
                         0.0f);
                return;
            case engine::TextPlate::Diamond: {
                const float d = s * 1.3f;
                PushQuad(at(0, -d), at(d, 0), at(0, d), at(-d, 0), Vec2(0), Vec2(0), color, kModeSolid, 0.0f);
                return;
            }
            case engine::TextPlate::Triangle:
            case engine::TextPlate::TriangleDown: {
                // Centred on the text, which fits its inner circle.
                const float k = text.plate == engine::TextPlate::Triangle ? 1.0f : -1.0f;
                // R is the distance from centre to corner, and 0.866 is half the square root of 3.
                // The inner circle has radius R / 2 = 0.875 * s.
                const float R = s * 1.75f;
                PushQuad(at(-0.866f * R, -0.5f * k * R), at(0.866f * R, -0.5f * k * R), at(0, k * R),
                         at(0, k * R), Vec2(0), Vec2(0), color, kModeSolid, 0.0f);
                return;
            }
            case engine::TextPlate::Hexagon: {
                // h reaches from the centre to a corner and w to a side, about 0.97 * s. The
                // hexagon is a rectangle with a triangle above and below; they meet without
                // overlapping, so a translucent plate has no darker bands.
                const float h = s * 1.12f, half = h * 0.5f, w = h * 0.866f;
                PushQuad(at(-w, -half), at(w, -half), at(w, half), at(-w, half), Vec2(0), Vec2(0), color,
                         kModeSolid, 0.0f);
                PushQuad(at(-w, half), at(w, half), at(0, h), at(0, h), Vec2(0), Vec2(0), color, kModeSolid,
                         0.0f);
                PushQuad(at(w, -half), at(-w, -half), at(0, -h), at(0, -h), Vec2(0), Vec2(0), color,
                         kModeSolid, 0.0f);
                return;
            }
        }
    };
    // The rim is the same shape 16% larger and goes first, so that the plate covers its middle. It
    // takes the plate's alpha so that both fade together.
    shape(1.16f, Rgba(0.08f, 0.08f, 0.1f, text.plateColor.a));
    shape(1.0f, text.plateColor);
}

// Adds one label facing the camera: first its plate, if it has a visible one, then its glyphs. The
// caller ends the batch, so labels can share draws.
void SceneRenderer::PushWorldText(const WorldTextDraw& text, const CameraView& camera) {
    if (!font_) return;
    const TextLayout& layout =
        layouts_.Get(text.text, *font_, text.height, engine::Rect{}, text.alignment, false);
    if (text.plate != engine::TextPlate::None && text.plateColor.a > 0.0f) {
        Vec2 lo(1e9f), hi(-1e9f);
        for (const PlacedGlyph& pg : layout.glyphs) {
            const SdfFont::Glyph* g = font_->Find(pg.codepoint);
            // Glyphs the font lacks and those without width, such as a space, have no visible box
            // and would distort the bounds.
            if (!g || g->x1 <= g->x0) continue;
            lo = glm::min(lo, pg.origin + Vec2(g->x0, g->y0) * text.height);
            hi = glm::max(hi, pg.origin + Vec2(g->x1, g->y1) * text.height);
        }
        // The bounds stay inside out when no glyph is visible, and then no plate is drawn.
        if (lo.x <= hi.x) {
            BeginPiece();
            PushTextPlate(text, camera, lo, hi);
        }
    }
    BeginPiece();
    for (const PlacedGlyph& pg : layout.glyphs) {
        const SdfFont::Glyph* g = font_->Find(pg.codepoint);
        if (!g || g->x1 <= g->x0) continue;
        // Glyph boxes are in units of the text height, so they are scaled by it and added to the
        // glyph's place in the layout.
        auto at = [&](float x, float y) {
            return text.position + camera.right * (pg.origin.x + x * text.height) +
                   camera.up * (pg.origin.y + y * text.height);
        };
        PushQuad(at(g->x0, g->y0), at(g->x1, g->y0), at(g->x1, g->y1), at(g->x0, g->y1), Vec2(g->u0, g->v0),
                 Vec2(g->u1, g->v1), text.color, kModeText, kWorldTextOutline);
        ++stats_.glyphs;
    }
}

// Adds an interface text in screen pixels with y pointing up, and its caret if asked for. `time`
// is in seconds and affects the blinking alone.
void SceneRenderer::PushUiText(const UiTextBox& box, double time) {
    if (!font_) return;
    const TextLayout& layout =
        layouts_.Get(box.text, *font_, box.pixelSize, box.rect, box.alignment, box.wrap);
    BeginPiece();
    for (const PlacedGlyph& pg : layout.glyphs) {
        const SdfFont::Glyph* g = font_->Find(pg.codepoint);
        if (!g || g->x1 <= g->x0) continue;
        float s = box.pixelSize;
        Vec2 o = pg.origin;
        PushQuad(Vec3(o.x + g->x0 * s, o.y + g->y0 * s, 0), Vec3(o.x + g->x1 * s, o.y + g->y0 * s, 0),
                 Vec3(o.x + g->x1 * s, o.y + g->y1 * s, 0), Vec3(o.x + g->x0 * s, o.y + g->y1 * s, 0),
                 Vec2(g->u0, g->v0), Vec2(g->u1, g->v1), box.color, kModeText, 0.0f);
        ++stats_.glyphs;
    }
    // The caret shows for the first 0.6 of each second and is hidden for the other 0.4.
    if (box.caret && std::fmod(time, 1.0) < 0.6) {
        Vec2 c = layout.caret;
        // Without glyphs the caret is placed from the box itself: 2 pixels in from the left and a
        // little below the middle.
        if (layout.glyphs.empty()) c = Vec2(box.rect.x + 2.0f, box.rect.center().y - box.pixelSize * 0.35f);
        // The lower limit keeps the caret visible in small text: size 16 would give 0.96 and gets
        // 1.5, while size 40 gives 2.4.
        float w = std::max(1.5f, box.pixelSize * 0.06f);
        float h = box.pixelSize * 0.8f;
        float y = c.y - box.pixelSize * 0.1f;
        BeginPiece();
        PushQuad(Vec3(c.x + 1, y, 0), Vec3(c.x + 1 + w, y, 0), Vec3(c.x + 1 + w, y + h, 0),
                 Vec3(c.x + 1, y + h, 0), Vec2(0), Vec2(0), box.color, kModeSolid, 0.0f);
    }
}

// Draws one frame. Apart from the clear, passes are first recorded into shared arrays and then run
// together by Execute, so the order of the calls below is the order on screen.
void SceneRenderer::Render(const SceneSnapshot& snapshot, int width, int height, double time) {
    stats_ = {};
    commands_.clear();
    instances_.clear();
    batch_vertices_.clear();
    batchStart_ = 0;
    pieces_.clear();
    const CameraView& cam = snapshot.camera;
    // At least one pixel each way, because the outline shader divides by the viewport. It is set
    // before recording, which uses it for the level of detail and the batch footprints.
    viewport_ = Vec2(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    glViewport(0, 0, width, height);
    glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.0f);
    // A clear obeys both the depth mask and the scissor box, so both must be out of the way first.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Without a camera the world is left out, and the interface is still drawn over the clear
    // colour.
    if (cam.found) {
        view_ = cam.view;
        projection_ = cam.projection;
        viewProjection_ = projection_ * view_;
        RecordMeshList(snapshot.opaque, true, Pass::Opaque);
        if (snapshot.outlinedCount() > 0) {
            RecordMeshList(snapshot.opaque, true, Pass::Outline);
            RecordMeshList(snapshot.transparent, false, Pass::Outline);
        }
        for (const SpriteDraw& s : snapshot.sprites) {
            // A piece per sprite lets plain and round ones be grouped by kind where they do not
            // overlap.
            BeginPiece();
            auto at = [&](float x, float y) { return Vec3(s.model * engine::Vec4(x, y, 0.0f, 1.0f)); };
            PushQuad(at(-0.5f, -0.5f), at(0.5f, -0.5f), at(0.5f, 0.5f), at(-0.5f, 0.5f), Vec2(0), Vec2(1),
                     s.color, IsRound(s.sprite) ? kModeDot : kModeSolid, 0.0f);
        }
        // Sprites must become commands before the transparent meshes are recorded, or they would
        // be drawn after them.
        EndBatch(viewProjection_, Pass::Blended);
        RecordMeshList(snapshot.transparent, false, Pass::Transparent);
        // The particles form a single piece of one kind, so they take one draw however many there
        // are.
        BeginPiece();
        for (const ParticleDraw& p : snapshot.particles) {
            Vec3 r = cam.right * (p.size * 0.5f), u = cam.up * (p.size * 0.5f);
            PushQuad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, Vec2(0),
                     Vec2(1), p.color, kModeSoftDot, 0.0f);
        }
        stats_.particles = static_cast<int>(snapshot.particles.size());
        EndBatch(viewProjection_, Pass::Blended);
        for (const WorldTextDraw& t : snapshot.texts) PushWorldText(t, cam);
        EndBatch(viewProjection_, Pass::TopMost);
    }
    for (const UiItem& item : snapshot.ui) {
        if (item.kind == UiItem::Kind::Text) {
            PushUiText(item.text, time);
            continue;
        }
        const Rgba c = item.shape.color;
        BeginPiece();
        for (const Vec2& p : item.shape.triangles)
            batch_vertices_.push_back(BatchVertex{p.x, p.y, 0, 0, 0, c.r, c.g, c.b, c.a, kModeSolid, 0});
    }
    // One unit per pixel with the origin at the bottom left, matching the coordinates of the
    // interface items.
    EndBatch(glm::ortho(0.0f, viewport_.x, 0.0f, viewport_.y, -1.0f, 1.0f), Pass::Interface);
    Execute();
    layouts_.EndFrame();
}

}  // namespace frontend
