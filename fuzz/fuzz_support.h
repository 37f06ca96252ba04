// What every fuzz target shares: a private copy of the shipped assets in a scratch folder (so that a
// fuzzed file can sit where the game reads it and name its neighbours), the game's templates registered
// once, and the log muted. A target writes its input over one file of the copy, loads, and puts the
// shipped file back.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "app/compose.h"
#include "app/game_assets.h"
#include "platform/log.h"

namespace fuzz {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The scratch copy of assets/, removed when the process ends normally.
class AssetCopy {
  public:
    static AssetCopy& Get() {
        static AssetCopy copy;
        return copy;
    }
    const fs::path& dir() const { return dir_; }

    // Puts `bytes` where `relative` is and restores the shipped content when the scope ends.
    class Swap {
      public:
        Swap(const fs::path& file, std::string original, std::string_view bytes)
            : file_(file), original_(std::move(original)) {
            WriteBytes(file_, bytes);
        }
        ~Swap() {
            if (original_.empty())
                fs::remove(file_);
            else
                WriteBytes(file_, original_);
        }
        Swap(const Swap&) = delete;
        Swap& operator=(const Swap&) = delete;

      private:
        fs::path file_;
        std::string original_;
    };
    Swap Replace(const std::string& relative, std::string_view bytes) {
        fs::path file = dir_ / relative;
        auto it = originals_.find(relative);
        if (it == originals_.end())
            it = originals_.emplace(relative, fs::exists(file) ? ReadBytes(file) : std::string()).first;
        return Swap(file, it->second, bytes);
    }

  private:
    AssetCopy() {
        // scripts/fuzz names the folder, so that a crashed run leaves nothing behind it cannot find.
        if (const char* given = std::getenv("COUNTERMARCH_FUZZ_SCRATCH"); given && *given) {
            dir_ = fs::path(given) / std::to_string(::getpid());
        } else {
            const char* shm = "/dev/shm";
            fs::path base = fs::is_directory(shm) ? fs::path(shm) : fs::temp_directory_path();
            dir_ = base / ("countermarch-fuzz-" + std::to_string(::getpid()));
        }
        fs::remove_all(dir_);
        fs::create_directories(dir_.parent_path());
        fs::copy(COUNTERMARCH_SOURCE_ASSETS, dir_, fs::copy_options::recursive);
    }
    ~AssetCopy() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    std::map<std::string, std::string> originals_;
};

// The game's templates, registered once for the whole run (loaders check names against them; nothing
// is instantiated, so the recipes' references into these assets are never followed).
inline app::GameAssets& RegisteredTemplates() {
    static app::GameAssets* assets = [] {
        auto* a = new app::GameAssets();
        app::RegisterFlowTemplates(*a);
        app::RegisterBoardTemplates(*a);
        app::RegisterMatchBarTemplates(*a);
        app::RegisterBattleTemplates(*a);
        app::RegisterScreensTemplates(*a);
        app::RegisterFeedbackTemplates(*a);
        app::RegisterDevtoolsTemplates(*a);
        return a;
    }();
    return *assets;
}

// Quiet logs, the templates and the asset copy; call from LLVMFuzzerInitialize.
inline void Init() {
    engine::Log::SetStderrEnabled(false);
    RegisteredTemplates();
    AssetCopy::Get();
}

}  // namespace fuzz
