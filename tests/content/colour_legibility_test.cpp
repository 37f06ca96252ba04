// The shipped soldier colours read at a glance: each wears its own mark, its value contrasts with its
// plate, and neither the cover of a hidden soldier nor an enemy shares a hue with any of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "content/content_loader.h"
#include "content/soldier_material_settings.h"
#include "platform/material.h"

namespace {

namespace fs = std::filesystem;
const fs::path kAssets = COUNTERMARCH_SOURCE_ASSETS;

struct Hsv {
    float hue = 0, saturation = 0, value = 0;
};

Hsv ToHsv(engine::Rgba c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), span = hi - lo;
    Hsv out{0, hi > 0 ? span / hi : 0, hi};
    if (span <= 0) return out;
    float h = hi == c.r ? (c.g - c.b) / span : hi == c.g ? 2 + (c.b - c.r) / span : 4 + (c.r - c.g) / span;
    out.hue = std::fmod(h * 60 + 360, 360);
    return out;
}

float HueGap(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

float Luminance(engine::Rgba c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

engine::Rgba ReadColour(const nlohmann::json& array) {
    return {array[0].get<float>(), array[1].get<float>(), array[2].get<float>(), array[3].get<float>()};
}

TEST(ColourLegibility, ShippedColoursHaveOwnMarksAndStandApartFromHiddenSoldiersAndEnemies) {
    engine::MaterialLibrary::Clear();
    Corvane::SO::ContentLoader loader(Corvane::SO::ContentContext{});
    ASSERT_TRUE(loader.LoadMaterials(kAssets / "materials.json"));
    auto colours = loader.LoadSoldierMaterialSettings(kAssets / "config" / "soldier_materials.json");
    ASSERT_TRUE(colours) << colours.error;

    // The cover of a hidden soldier and the enemies, as the board and battle assets author them.
    engine::Rgba marker{}, enemy{};
    for (const auto& m : nlohmann::json::parse(std::ifstream(kAssets / "board" / "materials.json")))
        if (m["name"] == "MysteryMarker") marker = ReadColour(m["color"]);
    enemy = ReadColour(nlohmann::json::parse(std::ifstream(kAssets / "battle" / "battle.json"))["enemy"]["color"]);

    std::set<engine::TextPlate> marks;
    for (const auto& colour : colours.asset->SoldierMaterialDatas) {
        const engine::Rgba c = colour.Material->color;
        SCOPED_TRACE(colour.Material->name);
        EXPECT_TRUE(marks.insert(colour.Mark).second) << "two colours share the mark "
                                                      << engine::TextPlateName(colour.Mark);
        EXPECT_GT(ToHsv(c).saturation, 0.5f) << "a soldier colour must be a vivid hue";
        EXPECT_GT(std::fabs(Luminance(c) - Luminance(colour.LabelColor)), 0.3f) << "the value does not stand out";
        for (engine::Rgba other : {marker, enemy}) {
            const Hsv o = ToHsv(other);
            EXPECT_TRUE(o.saturation < 0.25f || HueGap(o.hue, ToHsv(c).hue) > 30.0f)
                << "a hidden soldier or an enemy looks like this colour";
        }
    }
    engine::MaterialLibrary::Clear();
}

}  // namespace
