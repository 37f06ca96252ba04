/*
 * Turns a JSON file into a currency asset. LoadCurrencySO creates the object, ReadCurrencySO fills
 * it member by member, and the path and name are set only once reading has succeeded. The EnumInfo
 * tables pair the names of the currency kinds with their values.
 */
#include "economy/currency_so.h"

#include <array>
#include <string_view>
#include <utility>

#include "content/asset_reader.h"
#include "content/enum_info.h"

namespace Corvane::SO {

// The specialisations stand ahead of the reading code because C++ requires them to be declared
// before a use that would instantiate the general template. The array size is written out, so a
// new kind needs both a new row and a larger count.
template <>
struct EnumInfo<CurrencySystem::CurrencyType> {
    using E = CurrencySystem::CurrencyType;
    static constexpr std::string_view kTypeName = "CurrencyType";
    static constexpr std::array<std::pair<std::string_view, E>, 3> kValues{{
        {"Null", E::Null},
        {"Soft", E::Soft},
        {"Hard", E::Hard},
    }};
};

template <>
struct EnumInfo<CurrencySystem::SoftCurrencyType> {
    using E = CurrencySystem::SoftCurrencyType;
    static constexpr std::string_view kTypeName = "SoftCurrencyType";
    static constexpr std::array<std::pair<std::string_view, E>, 2> kValues{{
        {"Null", E::Null},
        {"Gold", E::Gold},
    }};
};

template <>
struct EnumInfo<CurrencySystem::HardCurrencyType> {
    using E = CurrencySystem::HardCurrencyType;
    static constexpr std::string_view kTypeName = "HardCurrencyType";
    static constexpr std::array<std::pair<std::string_view, E>, 2> kValues{{
        {"Null", E::Null},
        {"Gem", E::Gem},
    }};
};

}  // namespace Corvane::SO

namespace CurrencySystem {

namespace {

using Corvane::SO::JsonNode;
using Corvane::SO::ReadMember;

void ReadCurrencySO(const JsonNode& node, CurrencySO& so) {
    // Lists the same eight names that are read below; a new member belongs in both places.
    node.CheckObject({"CurrencyType", "SoftCurrencyType", "HardCurrencyType", "Icon", "Description",
                      "DisplayName", "UniqueSaveKey", "InitialAmount"});
    ReadMember(node, "CurrencyType", so.CurrencyType);
    ReadMember(node, "SoftCurrencyType", so.SoftCurrencyType);
    ReadMember(node, "HardCurrencyType", so.HardCurrencyType);
    ReadMember(node, "Icon", so.Icon);
    ReadMember(node, "Description", so.Description);
    ReadMember(node, "DisplayName", so.DisplayName);
    // Without its own key the amount would share the save slot of every other keyless currency.
    auto key = node.Member("UniqueSaveKey");
    // Fail must not return here, as the next line dereferences key.
    if (!key) node.Fail("UniqueSaveKey is missing");
    so.UniqueSaveKey = key->AsString();
    if (so.UniqueSaveKey.empty()) key->Fail("must not be empty");
    ReadMember(node, "InitialAmount", so.InitialAmount);
}

}  // namespace

std::shared_ptr<CurrencySO> LoadCurrencySO(const std::string& file) {
    auto so = std::make_shared<CurrencySO>();
    // On failure the partly filled object is dropped, so callers get either a complete asset or
    // null.
    if (!Corvane::SO::ReadJsonAssetFile(file, [&](const JsonNode& root) { ReadCurrencySO(root, *so); }))
        return nullptr;
    so->assetPath = Corvane::SO::NormalAssetPath(file);
    // Derived from the normalised path, so assetPath has to be set first.
    so->name = Corvane::SO::AssetPathStem(so->assetPath);
    return so;
}

}  // namespace CurrencySystem
