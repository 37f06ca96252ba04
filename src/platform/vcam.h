// Virtual cameras: posed shots (follow a target at an offset, aim at a target, lens, noise) that a
// CameraBrain on the real camera picks from by priority and blends between.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/tween/curve.h"

namespace engine {

class Camera;

// A shake shape: amplitude (units for position, degrees for rotation) and frequency (cycles per
// second) per axis, scaled at run time by a NoiseSettings' gains.
struct NoiseProfile {
    std::string name;
    Vec3 positionAmplitude{0.0f};
    Vec3 positionFrequency{0.0f};
    Vec3 rotationAmplitude{0.0f};
    Vec3 rotationFrequency{0.0f};

    // The basic six-axis shake: every position and rotation axis moves.
    static NoiseProfile SixDShake();
    // A built-in profile by name ("6D Shake", "Handheld"); an unknown name gives the six-axis shake.
    static NoiseProfile Named(const std::string& name);
};

// The noise component of a virtual camera: deterministic smooth shake added to the camera's pose.
// Amplitude gain 0 is still.
class NoiseSettings : public Behaviour {
  public:
    NoiseProfile profile = NoiseProfile::SixDShake();
    float amplitudeGain = 1.0f;
    float frequencyGain = 1.0f;
    uint32_t seed = 0;

    const std::string& profileName() const { return profile.name; }
    void SetProfile(const std::string& name) { profile = NoiseProfile::Named(name); }

    // Advances the noise clock by dt seconds scaled by the frequency gain.
    void Advance(float dt);
    // Offsets at the current noise time: position in the camera's local axes, rotation in degrees.
    Vec3 PositionOffset() const;
    Vec3 RotationOffset() const;

  private:
    double time_ = 0;
};

struct LensSettings {
    float fieldOfView = 60.0f;
};

// A virtual camera's pose: where the real camera would be if this shot were live.
struct CameraPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
};

// With a follow target the camera sits at target + followOffset (world axes), eased by followDamping
// (seconds per axis, 0 is rigid); with a look-at target it aims at target + trackedObjectOffset.
// Without targets it keeps its own transform. The camera's own transform follows its (noise-free)
// pose, so what it does can be read like any object's.
class VirtualCamera : public Behaviour {
  public:
    int Priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    Vec3 followOffset{0.0f, 0.0f, -10.0f};
    Vec3 followDamping{0.0f};
    Vec3 trackedObjectOffset{0.0f};
    LensSettings lens;

    // The noise component on this camera's object, none when it has none.
    NoiseSettings* noise() const;
    // Adds a noise component (or returns the one there is).
    NoiseSettings* AddNoise();

    // Moves the shot on by dt seconds; the brain calls it once per frame for every live camera.
    void UpdateCameraState(float dt);
    // The pose of the shot with its noise.
    CameraPose State() const;
    // Order in which cameras were enabled: the latest enabled wins among equal priorities.
    uint64_t activationStamp() const { return activationStamp_; }
    // Jumps to the target pose at the next update, skipping damping (after a cut).
    void ResetDamping() { hasPose_ = false; }

    void OnEnable() override;

  private:
    CameraPose pose_;
    bool hasPose_ = false;
    uint64_t activationStamp_ = 0;
};

enum class BlendStyle { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear, Custom };

struct BlendDefinition {
    BlendStyle style = BlendStyle::EaseInOut;
    float duration = 2.0f;       // seconds
    AnimationCurve customCurve;  // progress over normalised time, for Custom

    // Blend weight of the incoming shot at normalised time t in 0..1.
    float Evaluate(float t) const;
};

// A blend for one pair of cameras (by object name; "Any" matches every camera).
struct CustomBlend {
    std::string from;
    std::string to;
    BlendDefinition blend;
};

// Sits on the real camera. Each LateUpdate: every enabled virtual camera moves on, the live one is the
// enabled camera of highest Priority (latest enabled among equals), and on a change the real camera
// blends from the pose it had to the new shot's pose over the blend for that pair.
class CameraBrain : public Behaviour {
  public:
    BlendDefinition defaultBlend;
    std::vector<CustomBlend> customBlends;
    bool ignoreTimeScale = false;

    VirtualCamera* ActiveVirtualCamera() const { return active_.get(); }
    bool IsBlending() const { return blending_; }
    // Progress of the running blend in 0..1 (1 when none runs).
    float BlendProgress() const;
    // The blend that applies from one camera to another.
    BlendDefinition BlendFor(const VirtualCamera* from, const VirtualCamera* to) const;
    // The pose given to the real camera at the last update.
    const CameraPose& outputPose() const { return output_; }

    // Runs one brain update at once (LateUpdate does this each frame).
    void ManualUpdate(float dt);
    void LateUpdate() override;

  private:
    void Apply(const CameraPose& pose);

    Ref<VirtualCamera> active_;
    bool hadActive_ = false;
    bool blending_ = false;
    float blendElapsed_ = 0;
    BlendDefinition blend_;
    CameraPose blendFrom_;
    CameraPose output_;
};

}  // namespace engine
