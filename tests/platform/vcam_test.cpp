// Virtual cameras: the live camera by priority, blends of the real camera between shots, targets and
// noise.
#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/runtime.h"
#include "platform/vcam.h"

using namespace engine;

namespace {

// Each test gets its own fixture with one main camera that carries both the Camera and the
// CameraBrain. Tests add shots with AddVcam, step the runtime and read the result from the real
// camera, since the brain writes there.
class VcamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneObject* cam = CreateObject("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        brain = cam->AddComponent<CameraBrain>();
        // A linear blend of one second makes progress equal to the seconds elapsed, so expected
        // mid-blend values are plain averages. Tests that need another blend overwrite it.
        brain->defaultBlend = {BlendStyle::Linear, 1.0f, {}};
    }
    VirtualCamera* AddVcam(const std::string& name, Vec3 position, int priority, float fov = 60) {
        SceneObject* o = CreateObject(name);
        o->transform().setPosition(position);
        auto* v = o->AddComponent<VirtualCamera>();
        v->Priority = priority;
        v->lens.fieldOfView = fov;
        return v;
    }
    Vec3 CameraPosition() const { return camera->transform().position(); }
    void Frame() { rt.Step(1.0f / 60); }

    // CreateObject takes no runtime argument, so one has to exist first; as a member it is
    // constructed before SetUp runs.
    Runtime rt;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

}  // namespace

TEST_F(VcamTest, HigherPriorityTakesOverWithABlend) {
    VirtualCamera* a = AddVcam("CM Start", {0, 0, 0}, 10, 40);
    VirtualCamera* b = AddVcam("CM Fight", {10, 0, 0}, 20, 80);
    // With priority 20 it would be live in the first frame, so it stays inactive until the first
    // shot is checked.
    b->gameObject().SetActive(false);
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_FALSE(brain->IsBlending());  // the first shot is a cut
    EXPECT_EQ(CameraPosition(), Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);

    b->gameObject().SetActive(true);
    Frame();  // the change: the blend starts from where the camera was
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_TRUE(brain->IsBlending());
    // Half of the one-second blend: x from 0 to 10 gives 5, the field of view from 40 to 80 gives
    // 60. If the frame of the change had already counted its 1/60 s, x would be about 5.17 and
    // miss the tolerance.
    rt.Advance(0.5f);
    EXPECT_NEAR(CameraPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(camera->fieldOfView, 60.0f, 1e-3f);
    EXPECT_NEAR(brain->BlendProgress(), 0.5f, 1e-3f);
    rt.Advance(0.6f);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CameraPosition(), Vec3(10, 0, 0));

    // Equal priorities: the one enabled last is live. A cut lands at once.
    brain->defaultBlend.style = BlendStyle::Cut;
    // Both shots now stand at 20. Switching this one off and on makes it the later one enabled,
    // even with no frame between the two calls.
    a->Priority = 20;
    a->setEnabled(false);
    a->setEnabled(true);
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CameraPosition(), Vec3(0, 0, 0));
}

TEST_F(VcamTest, BlendCurvesAndCustomBlendsForAPair) {
    struct Case {
        BlendStyle style;
        float atQuarter;
    };
    // At t = 0.25 the eased value is 3t² - 2t³ = 0.1875 - 0.03125 = 0.15625, the hard-in one t² =
    // 0.0625 and the hard-out one 1 - 0.75² = 0.4375. A cut is already at its end.
    const Case cases[] = {
        {BlendStyle::Linear, 0.25f},    {BlendStyle::EaseInOut, 0.15625f}, {BlendStyle::HardIn, 0.0625f},
        {BlendStyle::HardOut, 0.4375f}, {BlendStyle::Cut, 1.0f},
    };
    for (const Case& c : cases) {
        BlendDefinition d{c.style, 1.0f, {}};
        EXPECT_NEAR(d.Evaluate(0.25f), c.atQuarter, 1e-5f);
        EXPECT_NEAR(d.Evaluate(1.0f), 1.0f, 1e-5f);
    }
    BlendDefinition custom{BlendStyle::Custom, 1.0f, AnimationCurve::Linear(0, 0, 1, 1)};
    EXPECT_NEAR(custom.Evaluate(0.3f), 0.3f, 1e-5f);

    VirtualCamera* a = AddVcam("A", {0, 0, 0}, 10);
    VirtualCamera* b = AddVcam("B", {0, 0, 0}, 5);
    // The "Any" entry stands first on purpose: a lookup that took the first match would return the
    // linear blend for A to B.
    brain->customBlends = {{"Any", "B", {BlendStyle::Linear, 3.0f, {}}},
                           {"A", "B", {BlendStyle::Cut, 0, {}}}};
    EXPECT_EQ(brain->BlendFor(a, b).style, BlendStyle::Cut);  // the exact pair wins over "Any"
    // With no shot to come from, only the "Any" entry fits.
    EXPECT_FLOAT_EQ(brain->BlendFor(nullptr, b).duration, 3.0f);
    // An entry holds for one direction only, so B to A finds none.
    EXPECT_FLOAT_EQ(brain->BlendFor(b, a).duration, 1.0f);  // the default
}

TEST_F(VcamTest, FollowsAndAimsAtTargets) {
    SceneObject* soldier = CreateObject("soldier");
    soldier->transform().setPosition({2, 0, 5});
    VirtualCamera* v = AddVcam("CM Follow", {0, 0, 0}, 10);
    v->follow = &soldier->transform();
    v->lookAt = &soldier->transform();
    v->followOffset = {0, 5, -10};
    Frame();
    EXPECT_EQ(CameraPosition(), Vec3(2, 5, -5));
    Vec3 forward = camera->transform().forward();
    // From the camera at (2, 5, -5) to the soldier at (2, 0, 5) is (0, -5, 10); a dot product of 1
    // means the same direction.
    Vec3 expected = glm::normalize(Vec3(0, -5, 10));
    EXPECT_NEAR(glm::dot(forward, expected), 1.0f, 1e-5f);
    soldier->transform().setPosition({4, 0, 5});
    Frame();
    EXPECT_EQ(CameraPosition(), Vec3(4, 5, -5));
    EXPECT_EQ(v->transform().position(), Vec3(4, 5, -5));  // the shot's own transform follows too
}

TEST_F(VcamTest, NoiseShakesTheRealCameraAndFreezesWithGameTime) {
    VirtualCamera* v = AddVcam("CM Game", {0, 1, 0}, 10);
    NoiseSettings* noise = v->AddNoise();
    EXPECT_EQ(v->AddNoise(), noise);
    EXPECT_EQ(noise->profileName(), "6D Shake");
    noise->amplitudeGain = 0;
    rt.Advance(0.5f);
    EXPECT_EQ(CameraPosition(), Vec3(0, 1, 0));

    noise->amplitudeGain = 2;
    noise->frequencyGain = 3;
    float moved = 0;
    // The largest offset of half a second is kept, because a single frame may catch the noise near
    // zero.
    for (int i = 0; i < 30; ++i) {
        Frame();
        moved = std::max(moved, glm::distance(CameraPosition(), Vec3(0, 1, 0)));
        EXPECT_LT(glm::distance(CameraPosition(), Vec3(0, 1, 0)), 2.0f);  // bounded by the profile
    }
    EXPECT_GT(moved, 0.05f);
    EXPECT_NE(camera->transform().rotation(), math::Identity());
    EXPECT_EQ(v->transform().position(), Vec3(0, 1, 0));  // the shake is on the camera, not the shot

    rt.time().timeScale = 0;
    // One frame at time scale 0 settles the pose that the next half second must not change.
    Frame();
    Vec3 frozen = CameraPosition();
    rt.Advance(0.5f);
    EXPECT_EQ(CameraPosition(), frozen);
}
