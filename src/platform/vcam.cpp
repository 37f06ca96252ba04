/*
 * Picks one virtual camera per update and drives the real camera's transform and field of view
 * from it. ManualUpdate first moves every enabled VirtualCamera on, then chooses by priority and
 * activation stamp, then mixes the winner's State() with the pose held when the shot changed. Each
 * shot stores a noise-free pose, and shake is added only when State() is read, so it never feeds
 * back into damping. The stamps come from one counter shared by all virtual cameras.
 */
#include "platform/vcam.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/runtime.h"

namespace engine {
namespace {

// Shared by all virtual cameras. It is incremented before use, so stamp 0 means a camera that was
// never enabled.
uint64_t g_activationCounter = 0;

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Gradient of lattice point i on channel c, in -1..1.
float Gradient(uint32_t channel, int64_t i) {
    // The channel is hashed before it is mixed with the point, so neighbouring channels don't give
    // shifted copies of one another. Dividing the full 32-bit range by half its size gives 0..2,
    // and the subtraction moves that to -1..1.
    uint32_t h = Hash(static_cast<uint32_t>(i) * 0x9E3779B1U ^ Hash(channel + 0x68E31DA4U));
    return static_cast<float>(h) / 2147483647.5f - 1.0f;
}

// One-dimensional gradient noise: smooth, about -1..1, the same for the same channel and x everywhere.
float Noise1(uint32_t channel, double x) {
    double fl = std::floor(x);
    auto i = static_cast<int64_t>(fl);
    auto f = static_cast<float>(x - fl);
    // Each gradient is multiplied by the signed distance to its own lattice point, so the noise is
    // exactly 0 at every whole x. The factor 2 below restores the range: gradients 1 and -1 at f =
    // 0.5 both give 0.5, which doubles to 1.
    float g0 = Gradient(channel, i) * f;
    float g1 = Gradient(channel, i + 1) * (f - 1.0f);
    float u = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    return 2.0f * (g0 + (g1 - g0) * u);
}

float Damp(float from, float to, float damping, float dt) {
    // Zero damping wins over a zero step: it jumps to the target even when dt is 0, while positive
    // damping with dt 0 stays put.
    if (damping <= 0 || dt <= 0) return damping <= 0 ? to : from;
    // About 99% of the way in `damping` seconds.
    float k = 1.0f - std::exp(-4.6f * dt / damping);
    return from + (to - from) * k;
}

CameraPose Lerp(const CameraPose& a, const CameraPose& b, float t) {
    return {math::LerpUnclamped(a.position, b.position, t), math::SlerpUnclamped(a.rotation, b.rotation, t),
            math::LerpUnclamped(a.fieldOfView, b.fieldOfView, t)};
}

}  // namespace

// ---- Noise ----

NoiseProfile NoiseProfile::SixDShake() {
    return {"6D Shake", {0.3f, 0.3f, 0.3f}, {2.5f, 2.3f, 2.1f}, {1.5f, 1.5f, 1.0f}, {2.2f, 2.4f, 2.0f}};
}

NoiseProfile NoiseProfile::Named(const std::string& name) {
    if (name == "Handheld")
        return {
            "Handheld", {0.05f, 0.05f, 0.02f}, {0.5f, 0.45f, 0.4f}, {1.0f, 1.0f, 0.3f}, {0.4f, 0.35f, 0.3f}};
    NoiseProfile p = SixDShake();
    // An unknown name is kept on the profile although the values are those of the six-axis shake,
    // so profileName() returns what was asked for.
    if (!name.empty()) p.name = name;
    return p;
}

void NoiseSettings::Advance(float dt) {
    // The gain scales each step rather than the total time, so changing it alters the speed from
    // now on without making the shake jump.
    if (dt > 0) time_ += static_cast<double>(dt) * frequencyGain;
}

Vec3 NoiseSettings::PositionOffset() const {
    Vec3 out{0.0f};
    // Each seed owns six channels: position takes the first three and rotation the next three, so
    // seed 1 uses 6..8 and 9..11. The constant phase per axis keeps the axes from all sitting at a
    // zero of the noise at time 0.
    for (int a = 0; a < 3; ++a)
        out[a] = amplitudeGain * profile.positionAmplitude[a] *
                 Noise1(seed * 6u + static_cast<uint32_t>(a),
                        time_ * profile.positionFrequency[a] + 0.37 * (a + 1));
    return out;
}

Vec3 NoiseSettings::RotationOffset() const {
    Vec3 out{0.0f};
    for (int a = 0; a < 3; ++a)
        out[a] = amplitudeGain * profile.rotationAmplitude[a] *
                 Noise1(seed * 6u + 3u + static_cast<uint32_t>(a),
                        time_ * profile.rotationFrequency[a] + 0.61 * (a + 1));
    return out;
}

// ---- VirtualCamera ----

NoiseSettings* VirtualCamera::noise() const { return GetComponent<NoiseSettings>(); }

NoiseSettings* VirtualCamera::AddNoise() {
    if (auto* n = noise()) return n;
    return gameObject().AddComponent<NoiseSettings>();
}

void VirtualCamera::OnEnable() { activationStamp_ = ++g_activationCounter; }

void VirtualCamera::UpdateCameraState(float dt) {
    Vec3 pos = transform().position();
    Quat rot = transform().rotation();
    if (Transform* target = follow.get()) {
        Vec3 want = target->position() + followOffset;
        // Without an earlier pose there is nothing to ease from, so the first update, or the one
        // after ResetDamping, lands on the target directly.
        if (hasPose_) {
            for (int a = 0; a < 3; ++a) want[a] = Damp(pose_.position[a], want[a], followDamping[a], dt);
        }
        pos = want;
    }
    if (Transform* target = lookAt.get()) {
        // Aims from the damped position just computed, not from the follow target's ideal spot, so
        // the look-at target stays centred while the camera lags.
        Vec3 dir = target->position() + trackedObjectOffset - pos;
        // With the target practically at the camera there is no direction to look in, so the
        // current rotation is kept.
        if (math::SqrMagnitude(dir) > 1e-10f) rot = math::LookRotation(dir);
    }
    pose_ = {pos, rot, lens.fieldOfView};
    hasPose_ = true;
    transform().setPosition(pos);
    transform().setRotation(rot);
    if (NoiseSettings* n = noise(); n && n->isActiveAndEnabled()) n->Advance(dt);
}

CameraPose VirtualCamera::State() const {
    CameraPose p =
        hasPose_ ? pose_ : CameraPose{transform().position(), transform().rotation(), lens.fieldOfView};
    if (NoiseSettings* n = noise(); n && n->isActiveAndEnabled()) {
        // The position offset is turned by the unshaken rotation, so this must come before the
        // rotation itself is shaken.
        p.position += p.rotation * n->PositionOffset();
        p.rotation = glm::normalize(p.rotation * math::Euler(n->RotationOffset()));
    }
    return p;
}

// ---- Blends ----

float BlendDefinition::Evaluate(float t) const {
    t = math::Clamp01(t);
    switch (style) {
        case BlendStyle::Cut:
            return 1.0f;
        case BlendStyle::Linear:
            return t;
        case BlendStyle::EaseInOut:
            return t * t * (3.0f - 2.0f * t);
        case BlendStyle::EaseIn:
            return t + t * t - t * t * t;  // leaves linearly, arrives gently
        case BlendStyle::EaseOut:
            return 2.0f * t * t - t * t * t;  // leaves gently, arrives linearly
        case BlendStyle::HardIn:
            return t * t;
        case BlendStyle::HardOut:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case BlendStyle::Custom:
            return customCurve.empty() ? t : customCurve.Evaluate(t);
    }
    return t;
}

// ---- CameraBrain ----

BlendDefinition CameraBrain::BlendFor(const VirtualCamera* from, const VirtualCamera* to) const {
    std::string a = from ? from->gameObject().name() : std::string();
    std::string b = to ? to->gameObject().name() : std::string();
    const CustomBlend* best = nullptr;
    int bestScore = -1;
    for (auto& c : customBlends) {
        bool fromOk = c.from == "Any" || (from && c.from == a);
        bool toOk = c.to == "Any" || (to && c.to == b);
        if (!fromOk || !toOk) continue;
        // An exact "from" outweighs an exact "to": both named scores 3, only from 2, only to 1,
        // Any to Any 0. The strict comparison below lets the earlier entry win a tie.
        int score = (c.from != "Any" ? 2 : 0) + (c.to != "Any" ? 1 : 0);
        if (score > bestScore) {
            best = &c;
            bestScore = score;
        }
    }
    return best ? best->blend : defaultBlend;
}

float CameraBrain::BlendProgress() const {
    if (!blending_ || blend_.duration <= 0) return 1.0f;
    return math::Clamp01(blendElapsed_ / blend_.duration);
}

void CameraBrain::LateUpdate() {
    ManualUpdate(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void CameraBrain::ManualUpdate(float dt) {
    // The cameras are gathered as references before any is updated, and each is checked again in
    // the loop below, so one that goes in between is skipped.
    std::vector<Ref<VirtualCamera>> live;
    Runtime::Current().ForEachObject([&](SceneObject& o) {
        for (auto* v : o.GetComponents<VirtualCamera>())
            if (v->isActiveAndEnabled()) live.emplace_back(v);
    });
    VirtualCamera* best = nullptr;
    for (auto& ref : live) {
        VirtualCamera* v = ref.get();
        if (!v) continue;
        v->UpdateCameraState(dt);
        if (!best || v->Priority > best->Priority ||
            (v->Priority == best->Priority && v->activationStamp() > best->activationStamp()))
            best = v;
    }

    bool changed = best && best != active_.get();
    if (changed) {
        BlendDefinition def = BlendFor(active_.get(), best);
        // The very first shot cuts, as there is no output pose to start from. After a spell
        // without cameras hadActive_ is still true, so the next shot blends from the last output.
        blending_ = hadActive_ && def.style != BlendStyle::Cut && def.duration > 0;
        blend_ = def;
        blendElapsed_ = 0;
        // Starts from the pose last shown, not from the old shot, so a change in the middle of
        // another blend continues without a jump.
        blendFrom_ = output_;
        if (!blending_) {
            best->ResetDamping();  // a cut lands on the new shot at once
            // A step of 0 places the shot again without advancing its noise a second time in this
            // update.
            best->UpdateCameraState(0);
        }
    }
    active_ = best;
    if (!best) {
        blending_ = false;
        return;
    }

    CameraPose target = best->State();
    CameraPose out = target;
    if (blending_) {
        // The update that starts a blend adds no time, so the blend is first evaluated at t = 0.
        // The division below relies on blending_ being set only for a positive duration.
        if (!changed) blendElapsed_ += dt;
        float t = blendElapsed_ / blend_.duration;
        if (t >= 1.0f)
            blending_ = false;
        else
            out = Lerp(blendFrom_, target, blend_.Evaluate(t));
    }
    Apply(out);
    output_ = out;
    hadActive_ = true;
}

void CameraBrain::Apply(const CameraPose& pose) {
    transform().setPosition(pose.position);
    transform().setRotation(pose.rotation);
    if (auto* cam = GetComponent<Camera>()) cam->fieldOfView = pose.fieldOfView;
}

}  // namespace engine
