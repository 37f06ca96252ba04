// Visual effects by id: the later of two entries wins, rotations, custom scale and the warnings.
#include <gtest/gtest.h>

#include "feedback/vfx_manager.h"
#include "feedback_fixture.h"
#include "platform/prefab.h"

using Managers::CorvaneVfx;
using Managers::VFXManager;

namespace {

class VfxTest : public feedback_test::FeedbackTest {
  protected:
    VfxTest() {
        // The template's own pose: turned 45 degrees about y.
        for (const char* name : {"TestVfxA", "TestVfxB"})
            engine::PrefabRegistry::Register(name, [](engine::SceneObject& root) {
                root.transform().setEulerAngles({0, 45, 0});
            });
        vfx = engine::CreateObject("Vfx")->AddComponent<VFXManager>();
        vfx->vfxList = {{"Pop", false, engine::Vec3(1.0f), {"TestVfxA"}},
                        {"Pop", true, engine::Vec3(2.0f), {"TestVfxB"}},
                        {"Empty", false, engine::Vec3(1.0f), {}}};
    }
    engine::SceneObject* Spawned(const char* name) { return rt.Find(name); }
    VFXManager* vfx = nullptr;
};

TEST_F(VfxTest, TheLaterEntryOfAnIdIsSpawnedAtTheRootWithItsScale) {
    auto* anchor = engine::CreateObject("Anchor");
    anchor->transform().setPosition({1, 2, 3});
    anchor->transform().setEulerAngles({0, 0, 90});

    vfx->CreateVfxOnTransform("Pop", &anchor->transform(), /*useVfxSelfRot=*/true);
    engine::SceneObject* spawned = Spawned("TestVfxB");
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(Spawned("TestVfxA"), nullptr);
    EXPECT_EQ(spawned->parentObject(), nullptr);
    EXPECT_EQ(spawned->transform().position(), engine::Vec3(1, 2, 3));
    EXPECT_NEAR(engine::math::Angle(spawned->transform().rotation(), engine::math::Euler(0, 45, 0)), 0.0f,
                0.01f);
    EXPECT_EQ(spawned->transform().localScale(), engine::Vec3(2.0f));
    engine::DestroyImmediate(spawned);

    vfx->CreateVfxOnTransform("Pop", &anchor->transform(), false);
    EXPECT_NEAR(
        engine::math::Angle(Spawned("TestVfxB")->transform().rotation(), anchor->transform().rotation()),
        0.0f, 0.01f);
    engine::DestroyImmediate(Spawned("TestVfxB"));

    vfx->CreateVfxOnPosition("Pop", {4, 5, 6}, {90, 0, 0});
    EXPECT_NEAR(
        engine::math::Angle(Spawned("TestVfxB")->transform().rotation(), engine::math::Euler(90, 0, 0)), 0.0f,
        0.01f);
}

TEST_F(VfxTest, UnknownIdsAndEntriesWithoutATemplateWarnAndSpawnNothing) {
    engine::LogCapture log;
    const size_t before = rt.liveObjectCount();
    vfx->CreateVfxOnPosition("pop", {0, 0, 0});
    vfx->CreateVfxOnPosition("Empty", {0, 0, 0});
    EXPECT_EQ(rt.liveObjectCount(), before);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "There is no vfx element created with this id: 'pop'"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "'Empty'"), 1);
}

}  // namespace
