/*
 * Drives the gains of a camera's noise component for a limited time. ShakeVirtualCamera stores the
 * values and sets the timer, and Update counts it down, writes the gains each frame and brings the
 * amplitude to zero at the end, either gradually or in one step. The stored values are shared with
 * the short overload, which repeats the shake with whatever was used last.
 */
#include "feedback/virtual_cam_shake_handler.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace CorvanePackages::CameraTransition {

void VirtualCamShakeHandler::ShakeVirtualCamera(engine::VirtualCamera* shakeCam, float shakePowerParam,
                                                float shakeTimeParam, float frequencyGainParam,
                                                bool shakeEndWithFadeOut, float shakeFadeOutTime) {
    if (!engine::WarnUnless(shakeCam, "There is no virtual cam to shake! Please assign it.")) return;
    virtualCam = shakeCam;
    // One noise component serves every later shake, whichever camera is passed then.
    if (!noiseComponent) {
        engine::NoiseSettings* noise = shakeCam->AddNoise();
        noise->profile = noisePreset;
        noiseComponent = noise;
        engine::Log::Warning(
            "The virtual camera had no noise profile; a basic six-axis shake profile has been set.");
    }
    fadeOutTime = shakeFadeOutTime;
    shakeTime = shakeTimeParam;
    shakePower = shakePowerParam;
    frequencyGain = frequencyGainParam;
    shakeEndFadeOut = shakeEndWithFadeOut;
    // A timer above zero is what makes Update work, so a shake time of zero or less starts
    // nothing.
    shakeTimer = shakeTime;
}

void VirtualCamShakeHandler::ShakeVirtualCamera(engine::VirtualCamera* shakeCam) {
    // The fields are passed by value, so storing them back into themselves is harmless.
    ShakeVirtualCamera(shakeCam, shakePower, shakeTime, frequencyGain, shakeEndFadeOut, fadeOutTime);
}

void VirtualCamShakeHandler::ShakeWithInspectorValues() { ShakeVirtualCamera(testCam.get()); }

void VirtualCamShakeHandler::Update() {
    if (shakeTimer <= 0.0f) return;
    const float dt = engine::Time::deltaTime();
    shakeTimer -= dt;
    engine::NoiseSettings* noise = noiseComponent.get();
    if (noise) {
        noise->amplitudeGain = shakePower;
        noise->frequencyGain = frequencyGain;
    }
    if (fadeOutTime > shakeTime) {
        engine::Log::Warning(
            "'FadeOutTime' can't be larger than 'ShakeTime' ! It has been set to 1/4 of shakeTime.");
        // The corrected value is stored, so the warning does not repeat each frame. A fade of 0.6
        // with a shake of 0.5 becomes 0.125.
        fadeOutTime = shakeTime * 0.25f;
    }
    if (shakeEndFadeOut) {
        if (shakeTimer <= fadeOutTime) {
            // The fade lies inside the shake time, not after it. With a shake of 0.5, a fade of
            // 0.15, power 0.5 and frames of 0.1 s, the fourth frame leaves 0.1 on the timer and
            // gives t = 0.67 and an amplitude of about 0.17; the fifth reaches t = 1 and amplitude
            // 0.
            fadeInterpolator += dt;
            const float t =
                fadeOutTime > 0.0f ? std::clamp(fadeInterpolator / fadeOutTime, 0.0f, 1.0f) : 1.0f;
            if (noise) noise->amplitudeGain = shakePower * (1.0f - t);
            // Clearing both values ends the shake and lets the next fade start from zero.
            if (fadeInterpolator >= fadeOutTime) {
                shakeTimer = 0.0f;
                fadeInterpolator = 0.0f;
            }
        }
    } else if (shakeTimer <= 0.0f) {
        shakeTimer = 0.0f;
        if (noise) noise->amplitudeGain = 0.0f;
    }
}

}  // namespace CorvanePackages::CameraTransition
