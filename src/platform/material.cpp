/*
 * Keeps materials in one name-keyed map built on first use. Entries are shared pointers to const,
 * so replacing or clearing one leaves pointers already handed out valid and unchanged. Names and
 * All list them in name order.
 */
#include "platform/material.h"

namespace engine {
namespace {
std::map<std::string, MaterialPtr>& Materials() {
    static std::map<std::string, MaterialPtr> materials;
    return materials;
}
}  // namespace

void MaterialLibrary::Add(Material material) {
    // Copied first, because the next statement moves from the material.
    std::string name = material.name;
    Materials()[name] = std::make_shared<const Material>(std::move(material));
}
MaterialPtr MaterialLibrary::Find(const std::string& name) {
    auto it = Materials().find(name);
    return it == Materials().end() ? nullptr : it->second;
}
std::vector<std::string> MaterialLibrary::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Materials()) out.push_back(k);
    return out;
}
void MaterialLibrary::Clear() { Materials().clear(); }
std::vector<MaterialPtr> MaterialLibrary::All() {
    std::vector<MaterialPtr> out;
    for (auto& [k, v] : Materials()) out.push_back(v);
    return out;
}
// Null entries are skipped; of two with one name, the later wins.
void MaterialLibrary::Restore(const std::vector<MaterialPtr>& materials) {
    Materials().clear();
    for (const auto& m : materials)
        if (m) Materials()[m->name] = m;
}

}  // namespace engine
