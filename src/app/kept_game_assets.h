// One read of the assets shared by the games a tool starts one after the other. While a KeptGameAssets
// lives, the first GameHost started on an assets folder loads the assets as usual and every later one on
// the same folder (reading the shipped list's levels or not) takes the same structures. They are
// read-only once loaded (GameAssets holds its settings as shared_ptr<const ...>), the records the
// configuration binds are copied into each game's container, and each game gets its own copy of the
// levels it plays, which the board rewrites as it lays blocked cells out. The loader is shared too, so a
// level file read by one game is read again by none, and its warnings and errors are logged once. Files
// are taken as the first read found them: this is for tools that start hundreds of games on assets that
// do not change meanwhile (the level checker). A game started with none alive reads everything itself.
// The parsed documents are kept as well (Corvane::SO::KeptAssetDocuments), for files read outside it.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "app/game_assets.h"
#include "content/asset_reader.h"
#include "platform/material.h"

namespace app {

class KeptGameAssets {
  public:
    KeptGameAssets();
    ~KeptGameAssets();  // the last one to go forgets the assets
    KeptGameAssets(const KeptGameAssets&) = delete;
    KeptGameAssets& operator=(const KeptGameAssets&) = delete;

    // What a game loaded: the assets and the material library as the load left it.
    struct Entry {
        std::shared_ptr<const GameAssets> assets;
        std::vector<engine::MaterialPtr> materials;
    };
    // For the GameHost. Active: a scope lives, so what a game loads now is shared with later games.
    static bool Active();
    // The assets loaded before on this folder the same way, or none.
    static const Entry* Find(const std::filesystem::path& assetsDir, bool loadListedLevels);
    // Keeps what a game just loaded; nothing while no scope lives.
    static void Keep(const std::filesystem::path& assetsDir, bool loadListedLevels, Entry entry);

  private:
    Corvane::SO::KeptAssetDocuments documents_;
};

}  // namespace app
