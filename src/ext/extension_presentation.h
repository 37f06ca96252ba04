// Extension: particle start colours and per-renderer material overrides. Overrides go through the
// renderer's property block of one material slot, so the shared material stays untouched.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/particles.h"
#include "platform/render.h"

namespace Extension {

inline void SetStartColor(engine::ParticleMainModule& mainModule, engine::Rgba color) {
    mainModule.startColor = color;
}

void SetColor(engine::MeshRenderer& renderer, const std::string& name, engine::Rgba value,
              int materialIndex = 0);
void SetFloat(engine::MeshRenderer& renderer, const std::string& name, float value, int materialIndex = 0);
void SetVector(engine::MeshRenderer& renderer, const std::string& name, engine::Vec4 value,
               int materialIndex = 0);

}  // namespace Extension
