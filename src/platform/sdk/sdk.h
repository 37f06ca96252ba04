// The outside services the game talks to (analytics, remote values, social app events, haptics, debug
// console), as interfaces with one current back end each. Tests install the recording back ends; the
// application installs the real ones at start-up. The slots are the engine's registry of services.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<bool, int, double, std::string>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void LevelStarted(int level) = 0;
    virtual void LevelCompleted(int level) = 0;
    virtual void LevelFailed(int level) = 0;
    virtual void CustomEvent(const std::string& name, const AnalyticsParams& params) = 0;
};

// Remote values by key. GetString returns none when the key has no remote value; a value that is a JSON
// object comes back as its JSON text.
class IRemoteValues {
public:
    virtual ~IRemoteValues() = default;
    virtual std::optional<std::string> GetString(const std::string& key) = 0;
    virtual int GetInt(const std::string& key, int def) = 0;
    virtual bool GetBool(const std::string& key, bool def) = 0;
    virtual float GetFloat(const std::string& key, float def) = 0;
};

class ISocialEvents {
public:
    virtual ~ISocialEvents() = default;
    virtual void LogAppEvent(const std::string& name) = 0;
};

enum class HapticPreset { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact, None };
// The preset's enumerator name ("LightImpact"); parsing takes the same names.
const char* HapticPresetName(HapticPreset preset);
std::optional<HapticPreset> ParseHapticPreset(std::string_view name);

class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual void PlayPreset(HapticPreset preset) = 0;
    virtual void PlayConstant(float amplitude, float frequency, float duration) = 0;
    virtual void Stop() = 0;
};

class IDebugConsole {
public:
    virtual ~IDebugConsole() = default;
    virtual void Initialize() = 0;
    virtual bool initialized() const = 0;
};

// The current back ends. Each slot starts with a recording back end, so nothing is ever missing.
class Sdk {
public:
    static IAnalytics& Analytics();
    static IRemoteValues& RemoteValues();
    static ISocialEvents& SocialEvents();
    static IHaptics& Haptics();
    static IDebugConsole& DebugConsole();

    // A null back end puts a fresh recording one in place.
    static void SetAnalytics(std::shared_ptr<IAnalytics> backend);
    static void SetRemoteValues(std::shared_ptr<IRemoteValues> backend);
    static void SetSocialEvents(std::shared_ptr<ISocialEvents> backend);
    static void SetHaptics(std::shared_ptr<IHaptics> backend);
    static void SetDebugConsole(std::shared_ptr<IDebugConsole> backend);
    // Puts fresh recording back ends into every slot.
    static void ResetToRecording();
};

}  // namespace engine
