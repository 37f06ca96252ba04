// Render materials: plain data, drawn by a front end. Materials are shared by name through the
// material library; renderers hold their own per-renderer property overrides.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

struct Material {
    std::string name;
    Rgba color = Rgba::White();
    std::map<std::string, float> floats;  // named properties such as "_OutlineWidth"
    bool HasProperty(const std::string& property) const { return floats.count(property) != 0; }
};

using MaterialPtr = std::shared_ptr<const Material>;

// Named materials known to the running game. Assets name materials; the library resolves them.
class MaterialLibrary {
public:
    static void Add(Material material);
    static MaterialPtr Find(const std::string& name);  // none when unknown
    static bool Has(const std::string& name) { return Find(name) != nullptr; }
    static std::vector<std::string> Names();
    static void Clear();
    // Every material, and puts back exactly such a list: a tool that shares one read of the assets
    // between games gives each game the very materials the read made.
    static std::vector<MaterialPtr> All();
    static void Restore(const std::vector<MaterialPtr>& materials);
};

}  // namespace engine
