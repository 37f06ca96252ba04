// Paths of the content fixtures and a scratch directory for assets written by a test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "content/content_loader.h"
#include "support/temp_dir.h"

namespace content_test {

inline std::filesystem::path Fixture(const std::string& relative) {
    return std::filesystem::path(COUNTERMARCH_FIXTURES) / "content" / relative;
}

// A fresh directory per test, removed again by the fixture's destructor.
class ScratchDir {
  public:
    ScratchDir() : temp_("content"), dir_(temp_.path()) {}
    std::filesystem::path Write(const std::string& relative, const std::string& text) const {
        auto path = dir_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    const std::filesystem::path& path() const { return dir_; }

  private:
    test_support::TempDir temp_;
    std::filesystem::path dir_;
};

// The templates the fixtures name, as the composition root would register them.
inline Corvane::SO::ContentContext FixtureContext(int colourCount = -1) {
    static const std::set<std::string> templates = {
        "LevelScenery",    "TileSoldier",       "SoldierSpawner",  "CloseSquare",
        "CloseCorner",     "CloseSide",         "MergeModelSmall", "MergeModelMedium",
        "MergeModelLarge", "EnvironmentMeadow", "RemoteConfigData"};
    Corvane::SO::ContentContext context;
    context.colourCount = colourCount;
    context.isKnownTemplate = [](const std::string& name) { return templates.count(name) != 0; };
    return context;
}

}  // namespace content_test
