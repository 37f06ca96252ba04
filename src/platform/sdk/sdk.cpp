#include "platform/sdk/sdk.h"

#include <utility>

#include "platform/sdk/recording.h"

namespace engine {
namespace {

// One slot per service, filled with a recording back end on first use.
template <typename Interface, typename Recording>
class Slot {
  public:
    Interface& Get() {
        if (!backend_) backend_ = std::make_shared<Recording>();
        return *backend_;
    }
    void Set(std::shared_ptr<Interface> backend) {
        backend_ = backend ? std::move(backend) : std::make_shared<Recording>();
    }

  private:
    std::shared_ptr<Interface> backend_;
};

struct Slots {
    Slot<IAnalytics, RecordingAnalytics> analytics;
    Slot<IRemoteValues, RecordingRemoteValues> remoteValues;
    Slot<ISocialEvents, RecordingSocialEvents> socialEvents;
    Slot<IHaptics, RecordingHaptics> haptics;
    Slot<IDebugConsole, RecordingDebugConsole> debugConsole;
};

Slots& TheSlots() {
    static Slots slots;
    return slots;
}

struct PresetName {
    HapticPreset preset;
    const char* name;
};
constexpr PresetName kPresetNames[] = {
    {HapticPreset::Selection, "Selection"},     {HapticPreset::Success, "Success"},
    {HapticPreset::Warning, "Warning"},         {HapticPreset::Failure, "Failure"},
    {HapticPreset::LightImpact, "LightImpact"}, {HapticPreset::MediumImpact, "MediumImpact"},
    {HapticPreset::HeavyImpact, "HeavyImpact"}, {HapticPreset::RigidImpact, "RigidImpact"},
    {HapticPreset::SoftImpact, "SoftImpact"},   {HapticPreset::None, "None"},
};

}  // namespace

const char* HapticPresetName(HapticPreset preset) {
    for (const PresetName& p : kPresetNames) {
        if (p.preset == preset) return p.name;
    }
    return "None";
}

std::optional<HapticPreset> ParseHapticPreset(std::string_view name) {
    for (const PresetName& p : kPresetNames) {
        if (name == p.name) return p.preset;
    }
    return std::nullopt;
}

IAnalytics& Sdk::Analytics() { return TheSlots().analytics.Get(); }
IRemoteValues& Sdk::RemoteValues() { return TheSlots().remoteValues.Get(); }
ISocialEvents& Sdk::SocialEvents() { return TheSlots().socialEvents.Get(); }
IHaptics& Sdk::Haptics() { return TheSlots().haptics.Get(); }
IDebugConsole& Sdk::DebugConsole() { return TheSlots().debugConsole.Get(); }

void Sdk::SetAnalytics(std::shared_ptr<IAnalytics> backend) { TheSlots().analytics.Set(std::move(backend)); }
void Sdk::SetRemoteValues(std::shared_ptr<IRemoteValues> backend) {
    TheSlots().remoteValues.Set(std::move(backend));
}
void Sdk::SetSocialEvents(std::shared_ptr<ISocialEvents> backend) {
    TheSlots().socialEvents.Set(std::move(backend));
}
void Sdk::SetHaptics(std::shared_ptr<IHaptics> backend) { TheSlots().haptics.Set(std::move(backend)); }
void Sdk::SetDebugConsole(std::shared_ptr<IDebugConsole> backend) {
    TheSlots().debugConsole.Set(std::move(backend));
}

void Sdk::ResetToRecording() {
    Slots& s = TheSlots();
    s.analytics.Set(nullptr);
    s.remoteValues.Set(nullptr);
    s.socialEvents.Set(nullptr);
    s.haptics.Set(nullptr);
    s.debugConsole.Set(nullptr);
}

}  // namespace engine
