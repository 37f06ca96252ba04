/*
 * Builds a list of possible assets folders in order of preference and returns the first that is an
 * existing directory, so an earlier one that does not exist is passed over.
 */
#include "app/paths.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace app {
namespace fs = std::filesystem;

static fs::path ExecutableDir(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc/self/exe, the path the program was started with is used.
    if (ec && argv0) self = fs::absolute(argv0, ec);
    return self.parent_path();
}

std::optional<fs::path> FindAssetsDir(const char* argv0) {
    std::vector<fs::path> candidates;
    if (const char* env = std::getenv("COUNTERMARCH_ASSETS"); env && *env) candidates.emplace_back(env);
    fs::path exe = ExecutableDir(argv0);
    candidates.push_back(exe / "assets");
    candidates.push_back(exe.parent_path() / "share" / "countermarch" / "assets");
#ifdef COUNTERMARCH_SOURCE_ASSETS
    candidates.emplace_back(COUNTERMARCH_SOURCE_ASSETS);
#endif
    for (auto& c : candidates) {
        std::error_code ec;
        if (fs::is_directory(c, ec)) return c;
    }
    return std::nullopt;
}

}  // namespace app
