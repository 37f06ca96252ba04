// World-space presentation components: primitive meshes with their materials and per-renderer
// property overrides, world-space text and sprites. Plain data: a front end draws them; headless runs
// keep and report the same values.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/material.h"
#include "platform/ui_types.h"

namespace engine {

enum class PrimitiveMesh { Box, Cylinder, Sphere, Capsule, Cone, Plane, Quad, None };

const char* PrimitiveMeshName(PrimitiveMesh mesh);

// Named property values that override a material for one renderer without touching the shared
// material (an outline width on one soldier, a tint on one tile).
class MaterialPropertyBlock {
  public:
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    void SetColor(const std::string& name, Rgba value) { colors_[name] = value; }
    void SetVector(const std::string& name, Vec4 value) { vectors_[name] = value; }
    float GetFloat(const std::string& name, float fallback = 0.0f) const;
    Rgba GetColor(const std::string& name, Rgba fallback = Rgba::White()) const;
    Vec4 GetVector(const std::string& name, Vec4 fallback = Vec4(0.0f)) const;
    bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }
    bool HasColor(const std::string& name) const { return colors_.count(name) != 0; }
    bool HasVector(const std::string& name) const { return vectors_.count(name) != 0; }
    bool isEmpty() const { return floats_.empty() && colors_.empty() && vectors_.empty(); }
    void Clear();

    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Rgba>& colors() const { return colors_; }
    const std::map<std::string, Vec4>& vectors() const { return vectors_; }
    friend bool operator==(const MaterialPropertyBlock&, const MaterialPropertyBlock&) = default;

  private:
    std::map<std::string, float> floats_;
    std::map<std::string, Rgba> colors_;
    std::map<std::string, Vec4> vectors_;
};

// A primitive mesh of local size `meshSize` centred on its object, drawn with its material list.
// Overrides live in property blocks: one for the whole renderer and one per material slot; a slot's
// block wins over the renderer's, which wins over the material.
class MeshRenderer : public Behaviour {
  public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Vec3 meshSize{1.0f};
    std::vector<MaterialPtr> materials;  // the shared materials, one per slot
    std::optional<Rgba> colorOverride;   // tints the whole renderer when set
    bool visible = true;

    // The first material, none when the list is empty.
    MaterialPtr material() const { return materials.empty() ? nullptr : materials.front(); }
    void SetMaterial(MaterialPtr m);  // replaces the first slot (adds one when there is none)

    // Renderer-wide overrides.
    void SetFloat(const std::string& name, float value) { block_.SetFloat(name, value); }
    // The override when set, else the first material's property, else `fallback`.
    float GetFloat(const std::string& name, float fallback = 0.0f) const;
    bool HasOverride(const std::string& name) const;
    void ClearOverrides();

    // Property blocks as a whole: materialIndex -1 is the renderer-wide block.
    void GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex = -1) const;
    void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex = -1);
    bool HasPropertyBlock(int materialIndex = -1) const;

    // What a front end draws slot `materialIndex` with: the slot's "_Color", the renderer's "_Color",
    // the colour override, then the material's colour.
    Rgba EffectiveColor(int materialIndex = 0) const;
    float EffectiveFloat(const std::string& name, int materialIndex = 0, float fallback = 0.0f) const;

    // World-space box enclosing the mesh (a plane is flat in y, a quad in z).
    Bounds3 bounds() const;
    Bounds3 localBounds() const;

  private:
    MaterialPropertyBlock block_;
    std::map<int, MaterialPropertyBlock> slotBlocks_;
};

// The shape of the plate a world text may stand on.
enum class TextPlate { None, Circle, Square, Diamond, Triangle, TriangleDown, Hexagon };
const char* TextPlateName(TextPlate plate);                 // "None", "Circle", ...
std::optional<TextPlate> ParseTextPlate(std::string_view name);  // by TextPlateName

// Text drawn in the world, facing the camera: soldier values, spawner counters, damage numbers. With a
// plate, the text stands on a camera-facing shape of plateColor a little larger than the text.
class TextMesh : public Behaviour {
  public:
    std::string text;
    int fontSize = 0;  // 0 is the font's own size
    float characterSize = 1.0f;
    Rgba color = Rgba::White();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool visible = true;
    TextPlate plate = TextPlate::None;
    Rgba plateColor = Rgba::White();
};

// A flat picture in the world, named by sprite.
class SpriteRenderer : public Behaviour {
  public:
    std::string sprite;
    Rgba color = Rgba::White();
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
    Vec2 size{1.0f};
};

}  // namespace engine
