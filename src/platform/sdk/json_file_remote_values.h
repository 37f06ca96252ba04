// Remote values read from one JSON file, for the desktop and for trying remote options by hand. The
// file holds an object whose members are the keys:
//   {"levelConfig": {"levelToLoopFrom": 4, "levelConfigs": []},
//    "interstitialOptions": {"interPlacement": "LevelEnd", "interWinWaitTime": 1.5}}
// An object or array value comes back from GetString as its compact JSON text, a string as the string
// itself, a number or bool as its JSON text; null counts as no value. A missing, unreadable or invalid
// file, or one that is not an object, gives one warning naming it and no remote values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "platform/bounded_file.h"
#include "platform/sdk/sdk.h"

namespace engine {

class JsonFileRemoteValues : public IRemoteValues {
  public:
    static constexpr std::uintmax_t kMaxFileBytes = kMaxDataFileBytes;
    // Deeper nesting than any option needs is refused: it would only be a damaged or hostile file.
    static constexpr int kMaxDepth = kMaxJsonNesting;

    // Reads the file now; later changes to it are seen by a new instance.
    explicit JsonFileRemoteValues(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }
    size_t size() const { return values_.size(); }

    std::optional<std::string> GetString(const std::string& key) override;
    int GetInt(const std::string& key, int def) override;
    bool GetBool(const std::string& key, bool def) override;
    float GetFloat(const std::string& key, float def) override;

  private:
    enum class Kind { String, Number, Bool, Structured };
    struct Value {
        Kind kind;
        std::string text;
    };

    void Load();
    const Value* Find(const std::string& key) const;

    std::filesystem::path path_;
    std::map<std::string, Value> values_;
};

}  // namespace engine
