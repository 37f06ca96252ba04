// Helpers over renderers, particle effects, graphics, the navigation mesh and virtual cameras.
#include <gtest/gtest.h>

#include <memory>

#include "ext/extension_navigation.h"
#include "ext/extension_presentation.h"
#include "ext/graphic_ext.h"
#include "ext/particle_system_ext.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/runtime.h"

using namespace CorvaneExtensionMethods;
using engine::LogCapture;
using engine::LogLevel;
using engine::Rgba;
using engine::Vec3;
using engine::Vec4;

namespace {
class PresentationTest : public ::testing::Test {
  protected:
    engine::Runtime rt;
    engine::SceneObject* object = engine::CreateObject("thing");
};

class NavigationTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::NavMesh::Clear(); }
    void TearDown() override { engine::NavMesh::Clear(); }
};
}  // namespace

TEST_F(PresentationTest, RendererOverridesStayOnTheirSlot) {
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    auto shared = std::make_shared<engine::Material>();
    shared->floats["_OutlineWidth"] = 0.5f;
    renderer->materials = {shared, shared};

    Extension::SetFloat(*renderer, "_OutlineWidth", 2.0f, 1);
    Extension::SetColor(*renderer, "_Color", Rgba(1, 0, 0, 1), 1);
    Extension::SetVector(*renderer, "_Offset", Vec4(1, 2, 3, 4), 1);

    engine::MaterialPropertyBlock slot;
    renderer->GetPropertyBlock(slot, 1);
    EXPECT_EQ(slot.GetFloat("_OutlineWidth"), 2.0f);  // earlier overrides survive later ones
    EXPECT_EQ(slot.GetColor("_Color"), Rgba(1, 0, 0, 1));
    EXPECT_EQ(slot.GetVector("_Offset"), Vec4(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(renderer->EffectiveFloat("_OutlineWidth", 0), 0.5f);
    EXPECT_FLOAT_EQ(shared->floats.at("_OutlineWidth"), 0.5f);
    EXPECT_FALSE(renderer->HasPropertyBlock(0));
}

TEST_F(PresentationTest, AlphaAndEmissionSetters) {
    auto* sprite = object->AddComponent<engine::SpriteRenderer>();
    sprite->color = {0.1f, 0.2f, 0.3f, 1};
    SpriteRendererExt::SetAlpha(*sprite, 0.25f);
    EXPECT_EQ(sprite->color, Rgba(0.1f, 0.2f, 0.3f, 0.25f));

    auto* image = object->AddComponent<engine::Image>();
    image->color = {0.4f, 0.5f, 0.6f, 0.1f};
    GraphicExt::SetAlpha(*image, 1);
    EXPECT_EQ(image->color, Rgba(0.4f, 0.5f, 0.6f, 1));

    auto* effect = object->AddComponent<engine::ParticleEffect>();
    ParticleSystemExt::SetEmissionRate(*effect, 42);
    EXPECT_EQ(ParticleSystemExt::GetEmissionRate(*effect), 42);
    ParticleSystemExt::EnableEmission(*effect, false);
    EXPECT_FALSE(effect->emission.enabled);
    Extension::SetStartColor(effect->main, Rgba(0, 1, 0, 0.5f));
    EXPECT_EQ(effect->main.startColor, Rgba(0, 1, 0, 0.5f));

    auto* vcam = object->AddComponent<engine::VirtualCamera>();
    Extension::SetTransposerDamping(*vcam, {1, 2, 3});
    EXPECT_EQ(vcam->followDamping, Vec3(1, 2, 3));
}

TEST_F(NavigationTest, RandomPointLandsOnTheMeshInsideThePaddedBounds) {
    engine::NavMesh::AddWalkableRect({-10, 0, -10}, {10, 0, 10});
    for (uint32_t seed = 0; seed < 20; ++seed) {
        engine::Random::InitState(seed);
        Vec3 point;
        ASSERT_TRUE(Extension::GetRandomPoint(engine::NavMesh::data(), point, 4, 1));
        EXPECT_EQ(point.y, 0);
        EXPECT_LE(std::abs(point.x), 6);
        EXPECT_LE(std::abs(point.z), 6);
    }
}

TEST_F(NavigationTest, FailedQueriesLogAndReportTheQueriedPoint) {
    // The mesh's bounds describe a floor whose walkable part lies far away.
    const engine::NavMeshData data{{Vec3(0, 0, 0), Vec3(2, 1, 2)}};
    engine::NavMesh::AddWalkableRect({100, 0, 100}, {101, 0, 101});
    LogCapture log;
    Vec3 point{9, 9, 9};
    EXPECT_FALSE(Extension::GetRandomPoint(data, point, 0, 3));
    EXPECT_LE(std::abs(point.x), 2);
    EXPECT_EQ(point.y, 0);

    Vec3 closest;
    EXPECT_FALSE(Extension::ClosestPointOnNavmesh({5, 0, 5}, 1, closest, 3));
    EXPECT_EQ(closest, Vec3(5, 0, 5));
    EXPECT_EQ(log.Count(LogLevel::Error, "Random position not found!"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "No position found on navmesh!"), 1);

    EXPECT_TRUE(Extension::ClosestPointOnNavmesh({99, 2, 100.5f}, 3, closest, 1));
    EXPECT_EQ(closest, Vec3(100, 0, 100.5f));
}
