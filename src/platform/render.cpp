#include "platform/render.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
constexpr std::pair<TextPlate, const char*> kPlates[] = {
    {TextPlate::None, "None"},         {TextPlate::Circle, "Circle"},
    {TextPlate::Square, "Square"},     {TextPlate::Diamond, "Diamond"},
    {TextPlate::Triangle, "Triangle"}, {TextPlate::TriangleDown, "TriangleDown"},
    {TextPlate::Hexagon, "Hexagon"},
};
}  // namespace

const char* TextPlateName(TextPlate plate) {
    for (const auto& [p, name] : kPlates)
        if (p == plate) return name;
    return "None";
}

std::optional<TextPlate> ParseTextPlate(std::string_view name) {
    for (const auto& [p, text] : kPlates)
        if (name == text) return p;
    return std::nullopt;
}

const char* PrimitiveMeshName(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Box:
            return "Box";
        case PrimitiveMesh::Cylinder:
            return "Cylinder";
        case PrimitiveMesh::Sphere:
            return "Sphere";
        case PrimitiveMesh::Capsule:
            return "Capsule";
        case PrimitiveMesh::Cone:
            return "Cone";
        case PrimitiveMesh::Plane:
            return "Plane";
        case PrimitiveMesh::Quad:
            return "Quad";
        case PrimitiveMesh::None:
            return "None";
    }
    return "None";
}

// ---- MaterialPropertyBlock ----

float MaterialPropertyBlock::GetFloat(const std::string& name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}
Rgba MaterialPropertyBlock::GetColor(const std::string& name, Rgba fallback) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? fallback : it->second;
}
Vec4 MaterialPropertyBlock::GetVector(const std::string& name, Vec4 fallback) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? fallback : it->second;
}
void MaterialPropertyBlock::Clear() {
    floats_.clear();
    colors_.clear();
    vectors_.clear();
}

// ---- MeshRenderer ----

void MeshRenderer::SetMaterial(MaterialPtr m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials.front() = std::move(m);
}

float MeshRenderer::GetFloat(const std::string& name, float fallback) const {
    if (block_.HasFloat(name)) return block_.GetFloat(name);
    if (auto m = material(); m && m->HasProperty(name)) return m->floats.at(name);
    return fallback;
}

bool MeshRenderer::HasOverride(const std::string& name) const {
    if (block_.HasFloat(name) || block_.HasColor(name) || block_.HasVector(name)) return true;
    for (auto& [slot, b] : slotBlocks_)
        if (b.HasFloat(name) || b.HasColor(name) || b.HasVector(name)) return true;
    return false;
}

void MeshRenderer::ClearOverrides() {
    block_.Clear();
    slotBlocks_.clear();
    colorOverride.reset();
}

void MeshRenderer::GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const {
    if (materialIndex < 0) {
        out = block_;
        return;
    }
    auto it = slotBlocks_.find(materialIndex);
    out = it == slotBlocks_.end() ? MaterialPropertyBlock{} : it->second;
}

void MeshRenderer::SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
    if (materialIndex < 0)
        block_ = block;
    else if (block.isEmpty())
        slotBlocks_.erase(materialIndex);
    else
        slotBlocks_[materialIndex] = block;
}

bool MeshRenderer::HasPropertyBlock(int materialIndex) const {
    if (materialIndex < 0) return !block_.isEmpty();
    return slotBlocks_.count(materialIndex) != 0;
}

Rgba MeshRenderer::EffectiveColor(int materialIndex) const {
    if (auto it = slotBlocks_.find(materialIndex); it != slotBlocks_.end() && it->second.HasColor("_Color"))
        return it->second.GetColor("_Color");
    if (block_.HasColor("_Color")) return block_.GetColor("_Color");
    if (colorOverride) return *colorOverride;
    if (materialIndex >= 0 && materialIndex < static_cast<int>(materials.size()) && materials[materialIndex])
        return materials[materialIndex]->color;
    return Rgba::White();
}

float MeshRenderer::EffectiveFloat(const std::string& name, int materialIndex, float fallback) const {
    if (auto it = slotBlocks_.find(materialIndex); it != slotBlocks_.end() && it->second.HasFloat(name))
        return it->second.GetFloat(name);
    if (block_.HasFloat(name)) return block_.GetFloat(name);
    if (materialIndex >= 0 && materialIndex < static_cast<int>(materials.size()) &&
        materials[materialIndex] && materials[materialIndex]->HasProperty(name))
        return materials[materialIndex]->floats.at(name);
    return fallback;
}

Bounds3 MeshRenderer::localBounds() const {
    Vec3 size = meshSize;
    if (mesh == PrimitiveMesh::Plane) size.y = 0;
    if (mesh == PrimitiveMesh::Quad) size.z = 0;
    if (mesh == PrimitiveMesh::None) size = Vec3(0.0f);
    return {Vec3(0.0f), glm::abs(size) * 0.5f};
}

Bounds3 MeshRenderer::bounds() const {
    Bounds3 local = localBounds();
    Mat4 m = transform().localToWorldMatrix();
    Vec3 center = Vec3(m * Vec4(local.center, 1.0f));
    // Extents of a transformed box: each world axis gathers |M| times the local extents.
    Vec3 e = local.extents;
    Vec3 extents{0.0f};
    for (int row = 0; row < 3; ++row)
        extents[row] = std::abs(m[0][row]) * e.x + std::abs(m[1][row]) * e.y + std::abs(m[2][row]) * e.z;
    return {center, extents};
}

}  // namespace engine
