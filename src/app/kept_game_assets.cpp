/*
 * Lets games share loaded assets while at least one KeptGameAssets object lives. One static state
 * counts these holders; without any, Find returns null and Keep drops its entry.
 */
#include "app/kept_game_assets.h"

#include <map>
#include <string>
#include <utility>

namespace app {

namespace {

struct Kept {
    int holders = 0;
    std::map<std::pair<std::string, bool>, KeptGameAssets::Entry> entries;
};

Kept& KeptState() {
    static Kept kept;
    return kept;
}

}  // namespace

KeptGameAssets::KeptGameAssets() { ++KeptState().holders; }

KeptGameAssets::~KeptGameAssets() {
    // Pointers from Find end here, but a game's own shared pointer keeps its assets alive.
    if (--KeptState().holders == 0) KeptState().entries.clear();
}

bool KeptGameAssets::Active() { return KeptState().holders > 0; }

const KeptGameAssets::Entry* KeptGameAssets::Find(const std::filesystem::path& assetsDir, bool loadListedLevels) {
    Kept& kept = KeptState();
    if (kept.holders == 0) return nullptr;
    // The path counts as spelled: "assets" and "./assets" are separate entries.
    auto it = kept.entries.find({assetsDir.string(), loadListedLevels});
    return it == kept.entries.end() ? nullptr : &it->second;
}

void KeptGameAssets::Keep(const std::filesystem::path& assetsDir, bool loadListedLevels, Entry entry) {
    Kept& kept = KeptState();
    if (kept.holders == 0) return;
    kept.entries[{assetsDir.string(), loadListedLevels}] = std::move(entry);
}

}  // namespace app
