// Visual effects by id: an entry names an object template that is spawned at a transform or a point,
// at the root of the scene. The spawned effect is not tracked; its template decides its lifetime.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/math.h"
#include "platform/prefab.h"

namespace engine {
class Transform;
}

namespace Managers {

struct CorvaneVfx {
    std::string vfxId;
    bool useCustomScale = false;
    engine::Vec3 vfxSpawnScale{1.0f, 1.0f, 1.0f};
    engine::PrefabRef vfxPrefab;
};

// Reads a list of effect entries from a JSON file; a broken file gives one error naming it and an empty
// list.
std::vector<CorvaneVfx> LoadVfxList(const std::string& path);

class VFXManager : public Corvane::Core::Singleton<VFXManager> {
  public:
    static constexpr std::string_view kTypeName = "Managers.VFXManager";

    std::vector<CorvaneVfx> vfxList;

    // Rotation: the template's own when useVfxSelfRot, else the transform's world rotation.
    void CreateVfxOnTransform(const std::string& vfxId, engine::Transform* vfxTr, bool useVfxSelfRot);
    // vfxRot: Euler angles in degrees.
    void CreateVfxOnPosition(const std::string& vfxId, engine::Vec3 vfxPos, engine::Vec3 vfxRot);
    void CreateVfxOnPosition(const std::string& vfxId, engine::Vec3 vfxPos);

  private:
    // The last entry with that id (a later entry overrides an earlier one).
    const CorvaneVfx* GetCorvaneVfxById(const std::string& vfxId) const;
    const CorvaneVfx* Usable(const std::string& vfxId) const;
    // No rotation keeps the template's own.
    static void SpawnVfx(const CorvaneVfx& entry, engine::Vec3 position,
                         std::optional<engine::Quat> rotation);
};

}  // namespace Managers
