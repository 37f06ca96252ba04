// Every shipped asset through a table of mutations: cut in half, one byte flipped, its largest member
// deleted, one value given another JSON type, its largest array doubled. For each, the whole game starts
// on a copy of the assets with that one file changed: it must not crash, it must reach the game scene and
// keep running, and whatever it refuses it says in a line naming the file (and, for a value of the wrong
// type, the value's JSON path).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_host.h"
#include "platform/log.h"
#include "platform/save/memory_save_store.h"
#include "platform/sdk/recording.h"
#include "platform/sdk/sdk.h"
#include "support/temp_dir.h"

namespace content_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped JSON assets, relative to assets/, in a fixed order. The level files are a hundred of one
// kind, read by one loader, and every game started here reads all of them: three stand for the rest (the
// first, the first with a spawner, the last and largest).
std::vector<std::string> ShippedAssets() {
    std::vector<std::string> files;
    const fs::path root = COUNTERMARCH_SOURCE_ASSETS;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        if (relative.rfind("levels/", 0) == 0 && relative != "levels/level_001.json" &&
            relative != "levels/level_007.json" && relative != "levels/level_100.json")
            continue;
        files.push_back(relative);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A mutated file and, for the mutations that aim at one value, the JSON path of that value in the
// loaders' notation (members joined by ".", elements as "[i]").
struct Mutated {
    std::string bytes;
    std::string path;
};

std::string Child(const std::string& parent, const std::string& member) {
    return parent.empty() ? member : parent + "." + member;
}

// Depth-first walk over every value with its path and its parent (null for the root).
void Walk(json& value, const std::string& path,
          const std::function<void(json& value, const std::string& path)>& visit) {
    visit(value, path);
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) Walk(it.value(), Child(path, it.key()), visit);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            Walk(value[i], path + "[" + std::to_string(i) + "]", visit);
    }
}

using Mutation = std::function<std::optional<Mutated>(const std::string& shipped)>;

std::optional<Mutated> Truncated(const std::string& shipped) {
    return Mutated{shipped.substr(0, shipped.size() / 2), ""};
}

// The high bit of the middle byte: a lone byte of 0x80 or more is never valid JSON text.
std::optional<Mutated> ByteFlipped(const std::string& shipped) {
    std::string bytes = shipped;
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x80);
    return Mutated{bytes, ""};
}

std::optional<Mutated> MemberDeleted(const std::string& shipped) {
    json doc = json::parse(shipped);
    json* owner = nullptr;
    std::string ownerPath, member;
    std::size_t largest = 0;
    Walk(doc, "", [&](json& value, const std::string& path) {
        if (!value.is_object()) return;
        for (auto it = value.begin(); it != value.end(); ++it) {
            std::size_t size = it.value().dump().size();
            if (size > largest) {
                largest = size;
                owner = &value;
                ownerPath = path;
                member = it.key();
            }
        }
    });
    if (!owner) return std::nullopt;
    owner->erase(member);
    return Mutated{doc.dump(2), Child(ownerPath, member)};
}

// The leaf in the middle of the walk gets a value of another type: a number becomes a string, anything
// else a number.
std::optional<Mutated> TypeChanged(const std::string& shipped) {
    json doc = json::parse(shipped);
    std::vector<std::pair<json*, std::string>> leaves;
    Walk(doc, "", [&](json& value, const std::string& path) {
        if (!value.is_structured() && !path.empty()) leaves.emplace_back(&value, path);
    });
    if (leaves.empty()) return std::nullopt;
    auto& [leaf, path] = leaves[leaves.size() / 2];
    *leaf = leaf->is_number() ? json(leaf->dump()) : json(7);
    return Mutated{doc.dump(2), path};
}

std::optional<Mutated> ArrayDoubled(const std::string& shipped) {
    json doc = json::parse(shipped);
    json* target = nullptr;
    std::string targetPath;
    std::size_t largest = 0;
    Walk(doc, "", [&](json& value, const std::string& path) {
        if (value.is_array() && !value.empty() && value.dump().size() > largest) {
            largest = value.dump().size();
            target = &value;
            targetPath = path;
        }
    });
    if (!target) return std::nullopt;
    json copy = *target;
    for (auto& element : copy) target->push_back(element);
    return Mutated{doc.dump(2), targetPath};
}

struct MutationCase {
    const char* name;
    Mutation mutate;
    bool alwaysRefused;  // the result is never a valid asset
    bool pathNamed;      // the refusal names the mutated value's JSON path
};

// A copy of the shipped assets for one test; Replace puts one mutated file in, Restore the shipped one back.
class AssetCopy {
  public:
    AssetCopy() : temp_("mutation"), dir_(temp_.path() / "assets") {
        if (!temp_.path().empty()) fs::copy(COUNTERMARCH_SOURCE_ASSETS, dir_, fs::copy_options::recursive);
    }
    const fs::path& dir() const { return dir_; }
    // The file's name as the loaders print it.
    std::string Name(const std::string& relative) const {
        return (dir_ / relative).lexically_normal().generic_string();
    }
    void Write(const std::string& relative, const std::string& bytes) const {
        std::ofstream(dir_ / relative, std::ios::binary | std::ios::trunc) << bytes;
    }

  private:
    test_support::TempDir temp_;
    fs::path dir_;
};

void PrintTo(const MutationCase& mutation, std::ostream* out) { *out << mutation.name; }

class MutatedShippedAsset : public ::testing::TestWithParam<MutationCase> {
  protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        engine::Sdk::ResetToRecording();
    }
    void TearDown() override {
        engine::Sdk::ResetToRecording();
        engine::SaveStore::SetCurrent(nullptr);
        engine::Log::SetStderrEnabled(true);
    }
};

TEST_P(MutatedShippedAsset, IsReportedByNameAndTheGamePlaysOn) {
    const MutationCase& mutation = GetParam();
    int refused = 0, applied = 0;
    AssetCopy assets;
    for (const std::string& relative : ShippedAssets()) {
        SCOPED_TRACE(relative + ", " + mutation.name);
        auto mutated = mutation.mutate(ReadBytes(fs::path(COUNTERMARCH_SOURCE_ASSETS) / relative));
        if (!mutated) continue;  // nothing of that kind in this file
        ++applied;
        const std::string shipped = ReadBytes(fs::path(COUNTERMARCH_SOURCE_ASSETS) / relative);
        assets.Write(relative, mutated->bytes);
        const std::string file = assets.Name(relative);

        engine::LogCapture log;
        engine::SaveStore::SetCurrent(std::make_shared<engine::MemorySaveStore>());
        {
            app::GameHost host({.assetsDir = assets.dir(), .installServices = false, .seed = 1u});
            host.Start();
            bool inGame =
                host.RunUntil([&] { return host.activeSceneIndex() == app::kGameSceneIndex; }, 10.0f);
            EXPECT_TRUE(inGame) << "the game scene never started";
            host.Advance(1.0f);
            host.Quit();
        }
        assets.Write(relative, shipped);

        // Lines about this file: each is "<file>: [<path>: ]<what is wrong>".
        std::vector<std::string> about;
        for (const auto& line : log.lines())
            if (line.level != engine::LogLevel::Info && line.text.find(file) != std::string::npos)
                about.push_back(line.text);
        int errors = 0;
        for (const auto& line : log.lines())
            if (line.level == engine::LogLevel::Error && line.text.find(file) != std::string::npos) ++errors;
        if (errors > 0) ++refused;
        for (const auto& text : about) EXPECT_EQ(text.rfind(file + ": ", 0), 0u) << text;

        if (mutation.alwaysRefused) {
            EXPECT_EQ(errors, 1) << "expected one error line naming " << file;
            if (!mutation.pathNamed) {
                // A damaged document is located by line and column.
                for (const auto& text : about) {
                    if (text.find("invalid JSON") != std::string::npos) {
                        EXPECT_NE(text.find("line "), std::string::npos) << text;
                    }
                }
            }
        }
        if (mutation.pathNamed && errors > 0) {
            bool named = false;
            for (const auto& text : about)
                named = named || text.find(": " + mutated->path + ": ") != std::string::npos;
            EXPECT_TRUE(named) << "no line names " << mutated->path << "; lines:\n"
                               << [&] {
                                      std::string all;
                                      for (const auto& text : about) all += text + "\n";
                                      return all;
                                  }();
        }
    }
    EXPECT_GT(applied, 0);
    std::printf("%s: %d of %d refused\n", mutation.name, refused, applied);
    RecordProperty("refused", refused);
    RecordProperty("applied", applied);
}

INSTANTIATE_TEST_SUITE_P(EveryShippedAsset, MutatedShippedAsset,
                         ::testing::Values(MutationCase{"Truncated", Truncated, true, false},
                                           MutationCase{"ByteFlipped", ByteFlipped, true, false},
                                           MutationCase{"TypeChanged", TypeChanged, true, true},
                                           MutationCase{"MemberDeleted", MemberDeleted, false, false},
                                           MutationCase{"ArrayDoubled", ArrayDoubled, false, false}),
                         [](const ::testing::TestParamInfo<MutationCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace content_test
