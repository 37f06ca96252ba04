// World-space presentation: renderer bounds and property overrides, animator states, particle effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/runtime.h"

using namespace engine;

namespace {

// Compares axis by axis, so a failure names the axis that is off. The tolerance is absolute and
// absorbs the rounding of rotations.
void ExpectVec(Vec3 actual, Vec3 expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace

TEST(MeshRenderer, WorldBoundsFollowTheTransformAndTheMeshKind) {
    // CreateObject is given no runtime and works on this one, so the runtime is declared before
    // any object is made.
    Runtime rt;
    struct Case {
        PrimitiveMesh mesh;
        Vec3 size;
        Vec3 rotation;
        Vec3 scale;
        Vec3 expectedExtents;
    };
    // The expected extents are half the size, scaled and then turned. In the second case (2, 1, 1)
    // doubles to (4, 2, 2), its half is (2, 1, 1), and the quarter turn makes that (1, 1, 2). A
    // plane has no height and a quad no depth, whatever the size says; no mesh gives zero extents,
    // still centred on the object.
    const Case cases[] = {
        {PrimitiveMesh::Box, {2, 1, 1}, {0, 0, 0}, {1, 1, 1}, {1, 0.5f, 0.5f}},
        // A quarter turn about y swaps x and z; the scale doubles everything.
        {PrimitiveMesh::Box, {2, 1, 1}, {0, 90, 0}, {2, 2, 2}, {1, 1, 2}},
        {PrimitiveMesh::Plane, {10, 1, 10}, {0, 0, 0}, {1, 1, 1}, {5, 0, 5}},
        {PrimitiveMesh::Quad, {1, 2, 1}, {0, 0, 0}, {1, 1, 1}, {0.5f, 1, 0}},
        {PrimitiveMesh::None, {3, 3, 3}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PrimitiveMeshName(c.mesh));
        SceneObject* parent = CreateObject("parent");
        parent->transform().setPosition({1, 0, 0});
        SceneObject* o = CreateObject("mesh", &parent->transform());
        // Added to the parent's (1, 0, 0) this gives the world centre (1, 2, 3), so bounds left in
        // local space would fail.
        o->transform().setLocalPosition({0, 2, 3});
        o->transform().setLocalEulerAngles(c.rotation);
        o->transform().setLocalScale(c.scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = c.mesh;
        r->meshSize = c.size;
        Bounds3 b = r->bounds();
        ExpectVec(b.center, {1, 2, 3});
        ExpectVec(b.extents, c.expectedExtents);
        DestroyImmediate(parent);
    }
}

TEST(MeshRenderer, OverridesLayerOverTheSharedMaterial) {
    Runtime rt;
    Material m;
    m.name = "Outline";
    m.color = {1, 0, 0, 1};
    m.floats["_OutlineWidth"] = 0.5f;
    // The pointer is to a const copy of m, so renderers can share it but cannot write through it;
    // their changes have to be kept elsewhere.
    auto shared = std::make_shared<const Material>(m);

    auto* a = CreateObject("a")->AddComponent<MeshRenderer>();
    auto* b = CreateObject("b")->AddComponent<MeshRenderer>();
    // Two slots of the same material, so that a block set on slot 1 can be told apart from slot 0.
    a->materials = {shared, shared};
    b->materials = {shared};

    EXPECT_FLOAT_EQ(a->GetFloat("_OutlineWidth"), 0.5f);
    // A property found nowhere gives the fallback passed in.
    EXPECT_FLOAT_EQ(a->GetFloat("_Missing", 7.0f), 7.0f);
    EXPECT_FALSE(a->HasOverride("_OutlineWidth"));

    a->SetFloat("_OutlineWidth", 2.0f);
    EXPECT_TRUE(a->HasOverride("_OutlineWidth"));
    EXPECT_FLOAT_EQ(a->GetFloat("_OutlineWidth"), 2.0f);
    // The other renderer and the shared material do not see it.
    EXPECT_FLOAT_EQ(b->GetFloat("_OutlineWidth"), 0.5f);
    EXPECT_FLOAT_EQ(shared->floats.at("_OutlineWidth"), 0.5f);

    // Colour: slot block, then renderer block, then the colour override, then the material.
    EXPECT_EQ(a->EffectiveColor(1), (Rgba{1, 0, 0, 1}));
    a->colorOverride = Rgba{0, 1, 0, 1};
    EXPECT_EQ(a->EffectiveColor(1), (Rgba{0, 1, 0, 1}));
    MaterialPropertyBlock slot;
    // The slot's block is still empty here: neither SetFloat nor colorOverride above went into it.
    a->GetPropertyBlock(slot, 1);
    EXPECT_TRUE(slot.isEmpty());
    slot.SetColor("_Color", {0, 0, 1, 1});
    slot.SetFloat("_OutlineWidth", 4.0f);
    // From here slot 1 reads blue and 4.0 from its block, while slot 0 still gets green and 2.0
    // from the renderer as a whole.
    a->SetPropertyBlock(slot, 1);
    EXPECT_EQ(a->EffectiveColor(1), (Rgba{0, 0, 1, 1}));
    EXPECT_EQ(a->EffectiveColor(0), (Rgba{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(a->EffectiveFloat("_OutlineWidth", 1), 4.0f);
    EXPECT_FLOAT_EQ(a->EffectiveFloat("_OutlineWidth", 0), 2.0f);

    // Takes away all the layers at once: for slot 1 to read red again, both its own block and the
    // colour override must be gone.
    a->ClearOverrides();
    EXPECT_FALSE(a->HasOverride("_OutlineWidth"));
    EXPECT_EQ(a->EffectiveColor(1), (Rgba{1, 0, 0, 1}));
}

TEST(Animator, TriggersMoveTheStateAndAuthoredStatesReturn) {
    Runtime rt;
    auto* anim = CreateObject("soldier")->AddComponent<Animator>();
    // From any state Attack is entered, held for 0.5 seconds and then left for Idle.
    anim->AddTransition({"Any", "Attack", "Attack", 0.5f, "Idle"});
    anim->AddTransition({"Walk", "Victory", "Victory", 0, ""});
    std::vector<std::string> changes;
    // Writes into the local list by reference, so the list has to be there for as long as the
    // animator can change state.
    anim->onStateChanged = [&](const std::string& from, const std::string& to) {
        changes.push_back(from + ">" + to);
    };

    EXPECT_EQ(anim->currentState(), "Idle");
    anim->SetTrigger("Walk");  // nothing authored: the state named like the trigger
    EXPECT_EQ(anim->currentState(), "Walk");
    anim->SetTrigger("Attack");
    EXPECT_EQ(anim->currentState(), "Attack");
    rt.Advance(0.3f);
    EXPECT_EQ(anim->currentState(), "Attack");
    // 0.3 seconds were short of the 0.5 that Attack lasts; 0.6 in all are past it, and the return
    // needs no trigger.
    rt.Advance(0.3f);
    EXPECT_EQ(anim->currentState(), "Idle");

    // Victory is authored only from Walk: it waits while in Idle and fires once Walk is reached.
    anim->SetTrigger("Victory");
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_TRUE(anim->IsTriggerSet("Victory"));
    // Play enters a state directly, without a trigger. The waiting Victory is then taken by the
    // end of the next step.
    anim->Play("Walk");
    rt.Step(1.0f / 60);
    EXPECT_EQ(anim->currentState(), "Victory");

    // A reset trigger never fires.
    anim->Play("Idle");
    anim->SetTrigger("Victory");
    // The state is Idle, so the trigger is still waiting and can be withdrawn before Walk is
    // reached.
    anim->ResetTrigger("Victory");
    anim->Play("Walk");
    rt.Step(1.0f / 60);
    EXPECT_EQ(anim->currentState(), "Walk");

    // The log holds what SetTrigger was given, in order, including the Victory that was reset.
    // States entered through Play leave no entry.
    EXPECT_EQ(anim->triggerLog(), (std::vector<std::string>{"Walk", "Attack", "Victory", "Victory"}));
    // State changes are reported whatever caused them: a trigger, the timed return to Idle or a
    // call of Play.
    EXPECT_EQ(changes, (std::vector<std::string>{"Idle>Walk", "Walk>Attack", "Attack>Idle", "Idle>Walk",
                                                 "Walk>Victory", "Victory>Idle", "Idle>Walk"}));
}

TEST(Animator, DisabledAnimatorKeepsTriggersUntilItRunsAgain) {
    Runtime rt;
    auto* anim = CreateObject("enemy")->AddComponent<Animator>();
    rt.Step(1.0f / 60);
    anim->setEnabled(false);
    // On an enabled animator SetTrigger can change the state at once; here it may only store the
    // trigger, and the step that follows must not use it up either.
    anim->SetTrigger("TakeHit");
    rt.Step(1.0f / 60);
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->setEnabled(true);
    rt.Step(1.0f / 60);
    EXPECT_EQ(anim->currentState(), "TakeHit");
}

TEST(Animator, AnAnimatorAtRestCountsItsStateTimeOnlyWhileItRuns) {
    // With nothing to do it is passed by in Update; the time in its state still counts, scaled by its
    // speed, and stops counting while it is disabled.
    Runtime rt;
    auto* anim = CreateObject("soldier")->AddComponent<Animator>();
    anim->speed = 2.0f;
    rt.Advance(0.5f);
    // Half a second at speed 2 is 1.0 of state time. The tolerance of 0.05 is 0.025 seconds of
    // game time at that speed.
    EXPECT_NEAR(anim->stateTime(), 1.0f, 0.05f);
    anim->setEnabled(false);
    rt.Advance(0.5f);
    EXPECT_NEAR(anim->stateTime(), 1.0f, 0.05f);
    anim->setEnabled(true);
    rt.Advance(0.25f);
    // 1.0 from before plus 0.25 seconds at speed 2. Had the disabled half second counted, this
    // would be 2.5.
    EXPECT_NEAR(anim->stateTime(), 1.5f, 0.05f);
    anim->SetTrigger("Walk");
    // Entering a state starts its time again from exactly zero, without waiting for a frame.
    EXPECT_EQ(anim->stateTime(), 0.0f);
    rt.Advance(0.25f);
    EXPECT_NEAR(anim->stateTime(), 0.5f, 0.05f);
}

TEST(ParticleEffect, ScaledEffectsFreezeAtTimeScaleZeroWhileUnscaledOnesRun) {
    Runtime rt;
    auto* scaled = CreateObject("scaled")->AddComponent<ParticleEffect>();
    auto* unscaled = CreateObject("unscaled")->AddComponent<ParticleEffect>();
    unscaled->main.useUnscaledTime = true;
    for (auto* e : {scaled, unscaled}) {
        e->emission.rateOverTime = 20;
        // Longer than the whole run, so no particle dies and the counts can only grow.
        e->main.startLifetime = 10;
    }
    rt.Advance(0.5f);
    int scaledBefore = scaled->particleCount();
    Vec3 firstBefore = scaled->particles().front().position;
    float timeBefore = scaled->time();
    // Twenty a second for half a second is about ten; more than five leaves room for how the
    // frames fall.
    EXPECT_GT(scaledBefore, 5);

    rt.time().timeScale = 0;
    int unscaledBefore = unscaled->particleCount();
    rt.Advance(1.0f);
    EXPECT_EQ(scaled->particleCount(), scaledBefore);
    EXPECT_EQ(scaled->particles().front().position, firstBefore);
    EXPECT_FLOAT_EQ(scaled->time(), timeBefore);
    // Frozen by the time scale is not the same as paused: the effect still counts as playing.
    EXPECT_TRUE(scaled->isPlaying());
    // One second at twenty a second, less one for a particle that falls just past the end.
    EXPECT_GE(unscaled->particleCount(), unscaledBefore + 19);
}

TEST(ParticleEffect, OneShotBurstEndsAndRunsItsStopAction) {
    Runtime rt;
    SceneObject* root = CreateObject("confetti");
    SceneObject* child = CreateObject("sparks", &root->transform());
    ParticleEffect* parent;
    ParticleEffect* inner;
    {
        // Until the scope closes the components do not wake, so playOnAwake is already false when
        // they do.
        ConstructionScope scope;  // authored before it wakes, as a template would
        parent = root->AddComponent<ParticleEffect>();
        inner = child->AddComponent<ParticleEffect>();
        for (auto* e : {parent, inner}) {
            e->main.playOnAwake = false;
            e->main.loop = false;
            e->main.duration = 1.0f;
            e->main.startLifetime = 0.5f;
            e->emission.rateOverTime = 0;
            // One burst of twelve at time zero and no steady rate, so the counts below are exact.
            e->emission.bursts = {{0.0f, 12}};
        }
        parent->main.stopAction = ParticleStopAction::Destroy;
    }
    // The raw pointers cannot tell when their objects are gone. After the stop action root, parent
    // and inner must not be touched; the Ref can still be asked.
    Ref<SceneObject> rootRef(root);
    EXPECT_TRUE(parent->isStopped());
    parent->Play();  // with its children
    EXPECT_TRUE(inner->isPlaying());
    rt.Step(1.0f / 60);
    EXPECT_EQ(parent->particleCount(), 12);
    EXPECT_EQ(inner->particleCount(), 12);
    // About 0.62 seconds in all: past the lifetime of 0.5, short of the duration of 1.0. The next
    // advance takes it to about 1.12, past both.
    rt.Advance(0.6f);
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_TRUE(parent->isPlaying());  // the duration has not run out yet
    rt.Advance(0.5f);
    EXPECT_FALSE(rootRef);  // stopped, then destroyed by its stop action
}

TEST(ParticleEffect, StopKeepsLiveParticlesUnlessCleared) {
    Runtime rt;
    auto* e = CreateObject("hit")->AddComponent<ParticleEffect>();
    e->main.startLifetime = 1.0f;
    e->emission.rateOverTime = 60;
    rt.Advance(0.25f);
    // About 15 by now, 0.25 seconds at 60 a second, and none is old enough to die.
    int live = e->particleCount();
    ASSERT_GT(live, 0);
    e->Stop();
    EXPECT_TRUE(e->isStopped());
    rt.Step(1.0f / 60);
    EXPECT_LE(e->particleCount(), live);
    EXPECT_GT(e->particleCount(), 0);
    e->Pause();  // a stopped effect cannot pause
    EXPECT_FALSE(e->isPaused());
    e->Play();
    e->Pause();
    EXPECT_TRUE(e->isPaused());
    EXPECT_FALSE(e->isPlaying());
    // Unlike the plain Stop above, which left the live particles to run out, this removes them at
    // once.
    e->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(e->particleCount(), 0);
}

namespace {

// Compares with exact equality on purpose, since a tolerance would hide a different order of float
// operations. The sizes are asserted first because the loop indexes both lists by the length of
// one; that assertion leaves this helper only, not the calling test.
void ExpectSameParticles(const std::vector<Particle>& actual, const std::vector<Particle>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        const Particle& a = actual[i];
        const Particle& e = expected[i];
        EXPECT_EQ(a.position, e.position) << i;
        EXPECT_EQ(a.velocity, e.velocity) << i;
        EXPECT_EQ(a.age, e.age) << i;
        EXPECT_EQ(a.lifetime, e.lifetime) << i;
        EXPECT_EQ(a.size, e.size) << i;
    }
}

}  // namespace

TEST(ParticleEffect, ParticlesMoveBySemiImplicitStepsUnderGravity) {
    Runtime rt;
    rt.physics().gravity = Vec3(0.0f, -10.0f, 0.0f);
    auto* e = CreateObject("spark")->AddComponent<ParticleEffect>();
    e->emission.enabled = false;  // only the particle emitted here
    e->main.startSpeed = 2.0f;
    e->main.gravityModifier = 0.5f;
    e->spread = 0.0f;
    e->Emit(1);
    // Simulate is called directly, with no runtime step between, so the age is three steps of 0.1.
    for (int i = 0; i < 3; ++i) e->Simulate(0.1f);
    ASSERT_EQ(e->particleCount(), 1);
    const Particle& p = e->particles().front();
    // Gravity of -10 halved by the modifier takes 0.5 off y in each step: -0.5, -1.0, -1.5. Each
    // step moves by the velocity it has just updated, so y falls by 0.05, 0.10 and 0.15, which is
    // 0.30. Moving by the old velocity would give 0.15.
    ExpectVec(p.velocity, Vec3(0.0f, -1.5f, 2.0f));
    ExpectVec(p.position, Vec3(0.0f, -0.30f, 0.6f));
    EXPECT_NEAR(p.age, 0.3f, 1e-6f);
}

// Particles are moved when read: an effect read every frame, one read now and then and one never read
// until the end hold the same particles, bit for bit, through bursts, a steady rate, a cap, lifetimes
// changed mid-run, a change of gravity and particles emitted from outside.
TEST(ParticleEffect, ParticlesReadRarelyMatchParticlesReadEveryFrame) {
    Runtime rt;
    std::vector<ParticleEffect*> effects;
    for (const char* name : {"watched", "glanced", "unread"}) {
        auto* e = CreateObject(name)->AddComponent<ParticleEffect>();
        e->main.duration = 0.7f;
        e->main.startLifetime = 0.9f;
        e->main.startSpeed = 3.0f;
        e->main.gravityModifier = 0.8f;
        e->main.maxParticles = 60;
        e->emission.rateOverTime = 37.0f;
        e->emission.bursts = {{0.1f, 5}, {0.5f, 9}};
        e->spread = 0.6f;
        // The same seed for all three, so any difference comes from when they were read.
        e->randomSeed = 7;
        effects.push_back(e);
    }
    ParticleEffect* watched = effects[0];
    ParticleEffect* glanced = effects[1];
    ParticleEffect* unread = effects[2];
    for (int frame = 0; frame < 900; ++frame) {
        // Motion from before this frame must use the old gravity, even for particles that are read
        // only later.
        if (frame == 200) rt.physics().gravity = Vec3(1.0f, -4.0f, 0.5f);
        if (frame == 300)
            for (auto* e : effects) e->Emit(4);
        if (frame == 350)
            for (auto* e : effects) e->main.startLifetime = 30.0f;  // outlives the notes kept for it
        if (frame == 700)
            for (auto* e : effects) e->main.startLifetime = 0.25f;
        // Steps run from 1/120 to 5/120 of a second in turn, so particles moved late cannot be
        // caught up with one fixed step length.
        rt.Step(static_cast<float>(1 + frame % 5) / 120.0f);
        (void)watched->particles();
        // The counts have to agree on each frame, also for the effects whose particles nobody has
        // read.
        ASSERT_EQ(glanced->particleCount(), watched->particleCount()) << frame;
        ASSERT_EQ(unread->particleCount(), watched->particleCount()) << frame;
        // Frames 0, 97, 194 and so on up to 873, ten reads in the whole run.
        if (frame % 97 == 0) ExpectSameParticles(glanced->particles(), watched->particles());
    }
    EXPECT_GT(watched->particleCount(), 0);
    // The first read of these particles, after all 900 frames.
    ExpectSameParticles(unread->particles(), watched->particles());
    ExpectSameParticles(glanced->particles(), watched->particles());
}
