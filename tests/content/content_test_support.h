// Paths of the content fixtures and a scratch directory for assets written by a test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "content/content_loader.h"

namespace content_test {

inline std::filesystem::path Fixture(const std::string& relative) {
    return std::filesystem::path(COUNTERMARCH_FIXTURES) / "content" / relative;
}

// A fresh directory per test, removed again by the fixture's destructor.
class ScratchDir {
  public:
    ScratchDir() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = std::filesystem::path(testing::TempDir()) / ("content_" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path Write(const std::string& relative, const std::string& text) const {
        auto path = dir_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    const std::filesystem::path& path() const { return dir_; }

  private:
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
