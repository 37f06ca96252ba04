// Cameras: the shake's timing and fade, virtual transitions by id and standard transitions by tweens.
#include <gtest/gtest.h>

#include "feedback/cam_transition_handler.h"
#include "feedback/virtual_cam_shake_handler.h"
#include "feedback_fixture.h"
#include "platform/camera.h"

using namespace CorvanePackages::CameraTransition;

namespace {

// Steps the runtime frame by frame and reads the effect of a shake from its noise component, and
// that of a transition from active flags, the brain's blend or the main camera's transform. Time
// advances in frames, so moments are checked to within about one frame. Warnings are counted
// through a log capture, which must exist before the call that logs.
class CameraTest : public feedback_test::FeedbackTest {
  protected:
    engine::VirtualCamera* MakeVcam(const std::string& name) {
        return engine::CreateObject(name)->AddComponent<engine::VirtualCamera>();
    }
    VirtualCamShakeHandler* MakeShaker() {
        return engine::CreateObject("Shake")->AddComponent<VirtualCamShakeHandler>();
    }
};

TEST_F(CameraTest, ShakeHoldsThePowerThenFadesLinearlyToZero) {
    VirtualCamShakeHandler* shaker = MakeShaker();
    engine::VirtualCamera* cam = MakeVcam("Game Cam");
    engine::LogCapture log;
    // Power 0.5 for 0.5 s at frequency 3, with the fade taking the last 0.15 s. Full power should
    // therefore hold for 0.35 s.
    shaker->ShakeVirtualCamera(cam, 0.5f, 0.5f, 3.0f, true, 0.15f);
    ASSERT_NE(shaker->noise(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "six-axis"), 1);

    const float dt = 1.0f / 60;
    // -1 marks a moment not seen yet. previous starts at full power so that the first fading frame
    // has a value to compare with.
    float t = 0, previous = 0.5f, fadeStart = -1, end = -1;
    // The limit of 2 s ends the loop even if the shake does not run out.
    while (shaker->timeLeft() > 0 && t < 2) {
        rt.Step(dt);
        t += dt;
        const float gain = shaker->noise()->amplitudeGain;
        EXPECT_FLOAT_EQ(shaker->noise()->frequencyGain, 3.0f);
        if (gain < 0.5f && fadeStart < 0) fadeStart = t;
        if (fadeStart >= 0) {
            EXPECT_LT(gain, previous + 1e-6f) << "at " << t;
            // Linear: every fading frame takes the same step off the amplitude.
            if (gain > 0) {
                // The step is 0.5 * (1/60) / 0.15, about 0.056 per frame. The frame that reaches
                // zero is left out, as it may have less than a full step to go.
                EXPECT_NEAR(previous - gain, 0.5f * dt / 0.15f, 1e-3f) << "at " << t;
            }
        }
        previous = gain;
        if (shaker->timeLeft() <= 0) end = t;
    }
    // fadeStart is noted after the step in which the gain first dropped, hence the extra frame.
    // The tolerance is slightly over one frame because t sums rounded steps.
    EXPECT_NEAR(fadeStart, 0.35f + dt, dt * 1.01f);
    EXPECT_NEAR(end, 0.5f, dt * 1.01f);
    EXPECT_FLOAT_EQ(shaker->noise()->amplitudeGain, 0.0f);
    // The fade clock is back at zero when the shake ends, so the next shake does not begin part
    // way through a fade.
    EXPECT_FLOAT_EQ(shaker->fadeElapsed(), 0.0f);

    // A second shake drives the same noise component, whichever camera it names.
    shaker->ShakeVirtualCamera(MakeVcam("Other"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "six-axis"), 1);
}

TEST_F(CameraTest, AFadeLongerThanTheShakeIsCorrectedOnceToAQuarter) {
    VirtualCamShakeHandler* shaker = MakeShaker();
    engine::LogCapture log;
    // The fade of 1 s does not fit into a shake of 0.5 s, so it becomes 0.5 / 4 = 0.125 s. The
    // correction is written to the public fadeOutTime field.
    shaker->ShakeVirtualCamera(MakeVcam("Cam"), 0.5f, 0.5f, 3.0f, true, 1.0f);
    // Runs many frames past the correction, so a warning repeated on each frame would push the
    // count above one.
    rt.Advance(1.0f);
    EXPECT_FLOAT_EQ(shaker->fadeOutTime, 0.125f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "'FadeOutTime' can't be larger than 'ShakeTime' ! It has been set to "
                        "1/4 of shakeTime."),
              1);
}

TEST_F(CameraTest, ShakeWithoutFadeStopsAtTheFirstFrameAtOrBelowZero) {
    VirtualCamShakeHandler* shaker = MakeShaker();
    shaker->ShakeVirtualCamera(MakeVcam("Cam"), 0.8f, 0.1f, 2.0f, false, 0.0f);
    int frames = 0;
    while (shaker->timeLeft() > 0 && frames < 100) {
        rt.Step(1.0f / 60);
        ++frames;
        // The frame that ends the shake has already cleared the gain, so full power is checked
        // only while time remains.
        if (shaker->timeLeft() > 0) {
            EXPECT_FLOAT_EQ(shaker->noise()->amplitudeGain, 0.8f);
        }
    }
    // 0.1 s is six frames of 1/60 s; one frame either way allows for rounding in the countdown.
    EXPECT_NEAR(frames, 6, 1);
    EXPECT_FLOAT_EQ(shaker->noise()->amplitudeGain, 0.0f);

    // At time scale 0 a running shake never ends; no camera at all is a warning.
    shaker->ShakeVirtualCamera(MakeVcam("Cam2"));
    engine::Time::setTimeScale(0.0f);
    rt.Advance(2.0f);
    EXPECT_GT(shaker->timeLeft(), 0.0f);
    engine::LogCapture log;
    shaker->ShakeVirtualCamera(nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "There is no virtual cam to shake! Please assign it."), 1);
}

// Adds a main camera with a brain and three virtual cameras, two of which share the id "B", so
// that the tests can tell which entry a lookup picks.
class TransitionTest : public CameraTest {
  protected:
    void SetUp() override {
        auto* mainCam = engine::CreateObject("Main Camera");
        mainCam->setTag("MainCamera");
        brain = mainCam->AddComponent<engine::CameraBrain>();
        a = MakeVcam("A");
        b1 = MakeVcam("B first");
        b2 = MakeVcam("B second");
        // Stays open until SetUp returns, after all the handler's fields are assigned. The test
        // then finds just the default camera active without having called the handler.
        engine::ConstructionScope scope;
        handler = engine::CreateObject("Transitions")->AddComponent<CamTransitionHandler>();
        handler->cameraMode = CameraMode::Virtual;
        handler->cameraBrain = brain;
        handler->defaultVirtualCam = a;
        handler->allVirtualCameras = {{"A", a}, {"B", b1}, {"B", b2}};
    }
    // The flags come in the order A, first B, second B, so a comparison also catches a camera that
    // was left on.
    std::vector<bool> Active() const {
        return {a->gameObject().activeSelf(), b1->gameObject().activeSelf(), b2->gameObject().activeSelf()};
    }
    engine::CameraBrain* brain = nullptr;
    engine::VirtualCamera *a = nullptr, *b1 = nullptr, *b2 = nullptr;
    CamTransitionHandler* handler = nullptr;
};

TEST_F(TransitionTest, VirtualTransitionsPickTheLastEntryOfAnIdAndSetTheBlend) {
    EXPECT_EQ(Active(), (std::vector<bool>{true, false, false}));
    handler->CamTransitionVirtual("B", 0.75f, engine::BlendStyle::Linear);
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(handler->currentVirtualCam.get(), b2);
    EXPECT_FLOAT_EQ(brain->defaultBlend.duration, 0.75f);
    EXPECT_EQ(brain->defaultBlend.style, engine::BlendStyle::Linear);
    // Flags and blend are checked right after the call, while the brain's own choice of camera is
    // read after a frame has run.
    rt.Step(1.0f / 60);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b2);

    handler->CamTransitionVirtual("A", 1.0f, engine::BlendStyle::Cut);
    EXPECT_EQ(Active(), (std::vector<bool>{true, false, false}));

    engine::LogCapture log;
    // Ids are case-sensitive. An unknown id must leave the current camera active, not switch
    // everything off.
    handler->CamTransitionVirtual("b", 1.0f, engine::BlendStyle::Cut);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "There is no virtual camera assign for => 'b'"), 1);
    EXPECT_EQ(Active(), (std::vector<bool>{true, false, false}));
}

TEST_F(CameraTest, StandardTransitionTweensTheMainCameraToTheMarker) {
    auto* mainCam = engine::CreateObject("Main Camera")->AddComponent<engine::Camera>();
    auto* marker = engine::CreateObject("Marker")->AddComponent<engine::Camera>();
    marker->transform().setPosition({4, 5, 6});
    marker->transform().setEulerAngles({30, 90, 0});
    CamTransitionHandler* handler = nullptr;
    {
        engine::ConstructionScope scope;
        handler = engine::CreateObject("Transitions")->AddComponent<CamTransitionHandler>();
        handler->standardMainCamera = mainCam;
        handler->allStandardCameras = {{"Top", marker}};
    }

    handler->CamTransitionStandard("Top", 0.5f, engine::Ease::Linear);
    // Half of the 0.5 s tween: x goes linearly from 0 to 4, so it should be near 2.
    rt.Advance(0.25f);
    EXPECT_NEAR(mainCam->transform().position().x, 2.0f, 0.1f);
    // The total of 0.55 s is past the end of the tween, so the position must now match the marker
    // closely.
    rt.Advance(0.3f);
    EXPECT_NEAR(glm::length(mainCam->transform().position() - engine::Vec3(4, 5, 6)), 0.0f, 1e-4f);
    EXPECT_NEAR(engine::math::Angle(mainCam->transform().rotation(), marker->transform().rotation()), 0.0f,
                0.1f);
    // A standard transition moves the main camera and leaves the marker object active, unlike the
    // virtual kind, which switches objects on and off.
    EXPECT_TRUE(marker->gameObject().activeSelf());

    engine::LogCapture log;
    handler->CamTransitionStandard("Side", 0.5f, engine::Ease::Linear);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "There is no standard camera assign for => 'Side'"), 1);
}

}  // namespace
