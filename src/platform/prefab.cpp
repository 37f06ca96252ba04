/*
 * Keeps the recipes by name in one process-wide map that all the registry calls share.
 */
#include "platform/prefab.h"

#include <map>

namespace engine {
namespace {
// Built on first call, so even static initializers elsewhere can register.
std::map<std::string, PrefabRecipe>& Recipes() {
    static std::map<std::string, PrefabRecipe> recipes;
    return recipes;
}
}  // namespace

void PrefabRegistry::Register(const std::string& name, PrefabRecipe recipe) { Recipes()[name] = std::move(recipe); }
bool PrefabRegistry::Has(const std::string& name) { return Recipes().count(name) != 0; }
// The pointer survives later registrations, since map nodes stay put, but not Clear.
const PrefabRecipe* PrefabRegistry::Find(const std::string& name) {
    auto it = Recipes().find(name);
    return it == Recipes().end() ? nullptr : &it->second;
}
std::vector<std::string> PrefabRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Recipes()) out.push_back(k);
    return out;
}
void PrefabRegistry::Clear() { Recipes().clear(); }

}  // namespace engine
