/*
 * Picks the save file's path by trying sources in a fixed order and taking the first usable one:
 * the caller's override, then the environment, then the user data directory, which itself falls
 * back from XDG to the home directory to a relative path. With only HOME=/home/u set, the result
 * is /home/u/.local/share/countermarch/save.db.
 */
#include "platform/save/save_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {
namespace {

// An unset and an empty variable mean the same.
std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

std::optional<std::filesystem::path> HomeDirectory() {
    if (auto home = Env("HOME")) return std::filesystem::path(*home);
    // getpwuid may return null, and its record can be overwritten by a later call, so the
    // directory is copied into a path at once.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        return std::filesystem::path(pw->pw_dir);
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path UserDataDirectory() {
    // A relative XDG_DATA_HOME is invalid by its own rules and is ignored.
    if (auto xdg = Env("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / "countermarch";
    }
    if (auto home = HomeDirectory()) return *home / ".local" / "share" / "countermarch";
    return std::filesystem::path("countermarch");
}

std::filesystem::path DefaultSavePath() {
    if (auto path = Env("COUNTERMARCH_SAVE")) return std::filesystem::path(*path);
    return UserDataDirectory() / "save.db";
}

std::filesystem::path ResolveSavePath(const std::optional<std::string>& overridePath) {
    if (overridePath && !overridePath->empty()) return std::filesystem::path(*overridePath);
    return DefaultSavePath();
}

// Must test the same two sources as ResolveSavePath and DefaultSavePath.
bool SavePathIsGiven(const std::optional<std::string>& overridePath) {
    return (overridePath && !overridePath->empty()) || Env("COUNTERMARCH_SAVE").has_value();
}

}  // namespace engine
