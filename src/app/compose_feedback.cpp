// Composition of sound, effects, haptics and cameras, and of the analytics managers: templates, assets
// and the game scene's objects (see compose.h).
#include "ads_analytics/interstitial_handler.h"
#include "ads_analytics/tracker.h"
#include "app/compose.h"
#include "feedback/cam_transition_handler.h"
#include "feedback/haptic_manager.h"
#include "feedback/music_player.h"
#include "feedback/sfx_manager.h"
#include "feedback/vfx_manager.h"
#include "feedback/virtual_cam_shake_handler.h"
#include "platform/camera.h"
#include "platform/particles.h"
#include "platform/prefab.h"
#include "platform/runtime.h"
#include "platform/vcam.h"

namespace app {

namespace {

using CorvanePackages::CameraTransition::CameraMode;
using CorvanePackages::CameraTransition::CameraSettings;

// A one-shot burst that removes its object when its last particle is gone.
void RegisterBurst(const std::string& name, int count, float speed, float size, float lifetime,
                   engine::Rgba colour) {
    // Captures by value because the template may be built long after RegisterBurst has returned,
    // when references to its parameters would dangle.
    engine::PrefabRegistry::Register(name, [=](engine::SceneObject& root) {
        auto* effect = root.AddComponent<engine::ParticleEffect>();
        effect->main.loop = false;
        effect->main.duration = 0.2f;
        effect->main.startLifetime = lifetime;
        effect->main.startSpeed = speed;
        effect->main.startSize = size;
        effect->main.startColor = colour;
        effect->main.gravityModifier = 0.5f;
        effect->main.stopAction = engine::ParticleStopAction::Destroy;
        // With no continuous emission, the single burst at time 0 is the only source of particles.
        // VfxMerge, for example, emits 24 at once, and they live 0.6 seconds, so its object
        // outlasts the 0.2 second duration set above.
        effect->emission.rateOverTime = 0.0f;
        effect->emission.bursts = {{0.0f, count}};
    });
}

}  // namespace

void RegisterFeedbackTemplates(const GameAssets&) {
    // The numbers are count, speed, size and lifetime, in that order. Speed times lifetime gives
    // the rough reach before gravity: 3 * 0.6 = 1.8 units here, 1.4 for VfxHit and 1.2 for
    // VfxSparkle.
    RegisterBurst("VfxMerge", 24, 3.0f, 0.15f, 0.6f, engine::Rgba(1.0f, 0.85f, 0.3f, 1.0f));
    RegisterBurst("VfxHit", 12, 4.0f, 0.1f, 0.35f, engine::Rgba(1.0f, 0.35f, 0.25f, 1.0f));
    RegisterBurst("VfxSparkle", 16, 1.5f, 0.08f, 0.8f, engine::Rgba::White());
}

// Needs assets.loader to be set already, because the sound configuration is read through it. The
// results are only stored here; ComposeFeedback hands them to the managers when a game scene is
// built.
void LoadFeedbackAssets(GameAssets& assets, const std::filesystem::path& assetsDir) {
    const std::string dir = Corvane::SO::AssetFile(assetsDir, "feedback");
    FeedbackAssets& f = assets.feedback;
    f.soundConfig = assets.loader->LoadSoundConfig(dir + "/sound_config.json").asset;
    f.hapticSettings = Managers::LoadHapticSettings(dir + "/haptic_settings.json");
    f.vfxList = Managers::LoadVfxList(dir + "/vfx_list.json");
    f.cameraSettings = CorvanePackages::CameraTransition::LoadCameraSettings(dir + "/camera_settings.json");
}

void ComposeFeedback(GameSceneContext& context) {
    using namespace CorvanePackages::CameraTransition;
    const FeedbackAssets& f = context.assets.feedback;
    engine::SceneObject* root = engine::CreateObject("Feedback");
    // Captures root by reference, which is fine because the helper is used only inside this
    // function.
    auto child = [&](const char* name) { return engine::CreateObject(name, &root->transform()); };

    auto* sfx = child("SFXManager")->AddComponent<Managers::SFXManager>();
    sfx->audioListenerTr = &context.mainCamera.transform();
    sfx->soundConfig = f.soundConfig;
    child("Music")->AddComponent<Managers::MusicPlayer>();

    auto* haptics = child("HapticManager")->AddComponent<Managers::HapticManager>();
    // Missing settings are replaced by a default-constructed object, so the haptic manager is
    // always given a non-null pointer.
    haptics->hapticSettings =
        f.hapticSettings ? f.hapticSettings : std::make_shared<Managers::HapticSettings>();

    child("VFXManager")->AddComponent<Managers::VFXManager>()->vfxList = f.vfxList;

    // Works on a copy, with default values when no camera settings were loaded, so the mode and
    // the shake values below can be read without further null checks.
    const CameraSettings settings = f.cameraSettings ? *f.cameraSettings : CameraSettings{};
    auto* transitions = child("CamTransitionHandler")->AddComponent<CamTransitionHandler>();
    transitions->cameraMode = settings.cameraMode;
    // Stays null unless the mode is Virtual; the shake handler below receives it either way.
    engine::VirtualCamera* gameCam = nullptr;
    if (settings.cameraMode == CameraMode::Virtual) {
        // The real camera follows the game's virtual camera through a brain; it starts where the
        // camera was placed.
        engine::SceneObject* camObject = engine::CreateObject("Game Virtual Camera");
        // The pose is read once, at this moment, so anything that places the main camera must run
        // earlier. AddCamera puts it at (0, 12, -8), tilted 55 degrees about x.
        camObject->transform().setPosition(context.mainCamera.transform().position());
        camObject->transform().setRotation(context.mainCamera.transform().rotation());
        gameCam = camObject->AddComponent<engine::VirtualCamera>();
        auto* brain = context.mainCamera.GetComponent<engine::CameraBrain>();
        // An existing brain is reused, so the main camera does not end up with two.
        if (!brain) brain = context.mainCamera.AddComponent<engine::CameraBrain>();
        transitions->cameraBrain = brain;
        transitions->defaultVirtualCam = gameCam;
        // The default camera is also the only entry in the list, and both point to the same
        // component.
        transitions->allVirtualCameras = {{"Game", gameCam}};
    } else {
        // Without virtual cameras the handler gets the real camera instead, and its brain and
        // virtual camera fields are not set here. AddCamera has already added the component looked
        // up here.
        transitions->standardMainCamera = context.mainCamera.GetComponent<engine::Camera>();
    }

    auto* shake = child("VirtualCamShakeHandler")->AddComponent<VirtualCamShakeHandler>();
    shake->testCam = gameCam;
    shake->shakeTime = settings.shake.shakeTime;
    shake->shakePower = settings.shake.shakePower;
    shake->frequencyGain = settings.shake.frequencyGain;
    shake->shakeEndFadeOut = settings.shake.shakeEndFadeOut;
    shake->fadeOutTime = settings.shake.fadeOutTime;
    // The settings hold the preset by name, which is resolved to a noise profile here.
    shake->noisePreset = engine::NoiseProfile::Named(settings.shake.noisePreset);

    // Created anew with each composed game scene, unlike the interstitial handler below, which is
    // created only if the search finds none.
    child("Tracker")->AddComponent<Tracking::Tracker>();
    // The cadence outlives the game scene: a retry's rebuilt scene keeps the one already running.
    if (!engine::FindObjectOfType<Tracking::InterstitialHandler>(true))
        engine::CreateObject("InterstitialHandler")->AddComponent<Tracking::InterstitialHandler>();
}

}  // namespace app
