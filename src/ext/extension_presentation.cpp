/*
 * Sets one colour, number or vector on a single material slot of a renderer. The three setters
 * differ only in the lambda they hand to Override, which runs it between reading and writing back
 * the slot's block. Each call makes that round trip on its own.
 */
#include "ext/extension_presentation.h"

namespace Extension {
namespace {

// Read the slot's block, change one property, write it back: other overrides on the slot survive.
template <class Set>
void Override(engine::MeshRenderer& renderer, int materialIndex, Set set) {
    engine::MaterialPropertyBlock block;
    renderer.GetPropertyBlock(block, materialIndex);
    set(block);
    renderer.SetPropertyBlock(block, materialIndex);
}

}  // namespace

void SetColor(engine::MeshRenderer& renderer, const std::string& name, engine::Rgba value,
              int materialIndex) {
    // The lambda holds name and value by reference, which works because Override runs it before
    // returning.
    Override(renderer, materialIndex, [&](engine::MaterialPropertyBlock& b) { b.SetColor(name, value); });
}

void SetFloat(engine::MeshRenderer& renderer, const std::string& name, float value, int materialIndex) {
    Override(renderer, materialIndex, [&](engine::MaterialPropertyBlock& b) { b.SetFloat(name, value); });
}

void SetVector(engine::MeshRenderer& renderer, const std::string& name, engine::Vec4 value,
               int materialIndex) {
    Override(renderer, materialIndex, [&](engine::MaterialPropertyBlock& b) { b.SetVector(name, value); });
}

}  // namespace Extension
