// Templates ("prefabs"): named recipes that build a scene-object hierarchy. Registered by the
// composition root; Instantiate builds the hierarchy, runs injection, then Awake and OnEnable.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace engine {

class SceneObject;

// A recipe fills the fresh root object it is given (components, children, authored values).
using PrefabRecipe = std::function<void(SceneObject& root)>;

class PrefabRegistry {
public:
    static void Register(const std::string& name, PrefabRecipe recipe);
    static bool Has(const std::string& name);
    static const PrefabRecipe* Find(const std::string& name);
    static std::vector<std::string> Names();
    static void Clear();
};

// A reference to a template by name, as data assets hold it. Empty means none.
struct PrefabRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const PrefabRef&, const PrefabRef&) = default;
};

}  // namespace engine
