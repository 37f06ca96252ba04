/*
 * Loads the effect list from JSON and spawns effects from it by id. Each public create method
 * first asks Usable for the entry, which logs why an id cannot be spawned, then settles position
 * and rotation and passes them to SpawnVfx. A missing rotation travels as an empty optional and
 * means that the template keeps its own.
 */
#include "feedback/vfx_manager.h"

#include "feedback/feedback_asset_file.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace Managers {

namespace {

void ReadVfxList(const Corvane::SO::JsonNode& node, std::vector<CorvaneVfx>& list) {
    node.CheckObject({"vfxList"});
    auto entries = node.Member("vfxList");
    if (!entries) return;
    // All entries are created with their defaults before any is read, so the references taken in
    // the loop stay valid.
    list.resize(entries->ArraySize());
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto entry = entries->Element(i);
        entry.CheckObject({"vfxId", "useCustomScale", "vfxSpawnScale", "vfxPrefab"});
        CorvaneVfx& vfx = list[i];
        Corvane::SO::ReadMember(entry, "vfxId", vfx.vfxId);
        Corvane::SO::ReadMember(entry, "useCustomScale", vfx.useCustomScale);
        Corvane::SO::ReadMember(entry, "vfxSpawnScale", vfx.vfxSpawnScale);
        // A null or empty template name is accepted here and leaves the entry without a template,
        // which is reported when the effect is asked for. A name the registry does not know fails
        // the file at once, so templates must be registered before the list is loaded.
        if (auto prefab = entry.Member("vfxPrefab"); prefab && !prefab->IsNull()) {
            vfx.vfxPrefab.name = prefab->AsString();
            if (!vfx.vfxPrefab.name.empty() && !engine::PrefabRegistry::Has(vfx.vfxPrefab.name))
                prefab->Fail("unknown template \"" + vfx.vfxPrefab.name + "\"");
        }
    }
}

}  // namespace

std::vector<CorvaneVfx> LoadVfxList(const std::string& path) {
    auto list = detail::LoadFeedbackAsset<std::vector<CorvaneVfx>>(path, ReadVfxList);
    return list ? std::move(*list) : std::vector<CorvaneVfx>{};
}

// The loop runs to the end on purpose: with the ids a, b, a it returns the third entry. The
// pointer leads into vfxList and must not be kept across changes to that list.
const CorvaneVfx* VFXManager::GetCorvaneVfxById(const std::string& vfxId) const {
    const CorvaneVfx* found = nullptr;
    for (const auto& entry : vfxList)
        if (entry.vfxId == vfxId) found = &entry;
    return found;
}

// Returns an entry that has a template, or null after one warning, so callers need only return on
// null.
const CorvaneVfx* VFXManager::Usable(const std::string& vfxId) const {
    const CorvaneVfx* entry = GetCorvaneVfxById(vfxId);
    if (!entry) {
        engine::Log::Warning("There is no vfx element created with this id: '" + vfxId + "'");
        return nullptr;
    }
    if (!entry->vfxPrefab) {
        engine::Log::Warning("There is no vfx prefab assigned to this id: '" + vfxId + "'");
        return nullptr;
    }
    return entry;
}

void VFXManager::CreateVfxOnTransform(const std::string& vfxId, engine::Transform* vfxTr,
                                      bool useVfxSelfRot) {
    const CorvaneVfx* entry = Usable(vfxId);
    if (!entry) return;
    if (!vfxTr) {
        engine::Log::Warning("There is no transform to spawn the vfx on for this id: '" + vfxId + "'");
        return;
    }
    // Position and rotation are read once, so the effect does not follow the transform afterwards.
    SpawnVfx(*entry, vfxTr->position(), useVfxSelfRot ? std::nullopt : std::optional(vfxTr->rotation()));
}

void VFXManager::CreateVfxOnPosition(const std::string& vfxId, engine::Vec3 vfxPos, engine::Vec3 vfxRot) {
    const CorvaneVfx* entry = Usable(vfxId);
    if (!entry) return;
    SpawnVfx(*entry, vfxPos, engine::math::Euler(vfxRot));
}

void VFXManager::CreateVfxOnPosition(const std::string& vfxId, engine::Vec3 vfxPos) {
    const CorvaneVfx* entry = Usable(vfxId);
    if (!entry) return;
    SpawnVfx(*entry, vfxPos, std::nullopt);
}

void VFXManager::SpawnVfx(const CorvaneVfx& entry, engine::Vec3 position,
                          std::optional<engine::Quat> rotation) {
    // Copied: spawning may run scene code that changes the list the entry lives in.
    const CorvaneVfx vfx = entry;
    engine::SceneObject* spawned = nullptr;
    if (rotation) {
        spawned = engine::Instantiate(vfx.vfxPrefab.name, position, *rotation);
    } else {
        // The template is spawned without a rotation and only its position is then set, which
        // leaves its own rotation untouched.
        spawned = engine::Instantiate(vfx.vfxPrefab.name);
        if (spawned) spawned->transform().setPosition(position);
    }
    // Without useCustomScale the scale from the file is ignored and the template's own stays.
    if (spawned && vfx.useCustomScale) spawned->transform().setLocalScale(vfx.vfxSpawnScale);
}

}  // namespace Managers
