// The tweening library through a real runtime: eases and end values, legs and loops, From, delays,
// handles (kill, complete, restart), time scale, destroyed targets, callbacks that change the tween set,
// and the shapes of the jump, punch and rotation tweens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/ui.h"

using namespace engine;

namespace {

// Steps of a quarter or an eighth of a second are exact in binary, so legs end on exact frames.
constexpr float kQuarter = 0.25f;

class TweenTest : public ::testing::Test {
  protected:
    Runtime rt;
    SceneObject* obj = CreateObject("mover");
    Transform& tr = obj->transform();
    TweenManager& tweens() { return rt.tweens(); }

    // A float tween 0 -> 1 with a linear ease, the value kept in `value`.
    float value = 0.0f;
    Tween LinearValue(float duration) {
        return tween::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, duration)
            .SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, EveryEaseStartsOnItsStartAndLandsExactlyOnItsEnd) {
    const Vec3 start(0.3f, -1.7f, 2.9f), end(1.1f, 2.3f, -0.7f);
    for (Ease ease : kStandardEases) {
        SCOPED_TRACE(EaseName(ease));
        tr.setPosition(start);
        Tween t = tween::Move(tr, end, 0.5f).SetEase(ease);
        rt.Step(0.0f);  // starts it without moving time
        EXPECT_EQ(tr.position(), start);
        rt.Advance(0.6f);
        EXPECT_EQ(tr.position(), end);
        EXPECT_FALSE(t.IsActive());

        // Two Yoyo legs: there and back, ending exactly where it began.
        tween::Move(tr, start, 0.25f).SetEase(ease).SetLoops(2, LoopType::Yoyo);
        rt.Advance(0.6f);
        EXPECT_EQ(tr.position(), end);
    }
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, EaseOptionsReachTheFormula) {
    // The default is OutQuad; overshoot 0 turns OutBack into OutCubic; a curve replaces the formula.
    Tween plain = LinearValue(1.0f).SetEase(Ease::Unset);
    rt.Step(kQuarter);
    EXPECT_FLOAT_EQ(value, Evaluate(Ease::OutQuad, 0.25f));
    plain.Kill();

    value = 0.0f;
    Tween back = LinearValue(1.0f).SetEase(Ease::OutBack, 0.0f);
    rt.Step(kQuarter);
    EXPECT_NEAR(value, Evaluate(Ease::OutCubic, 0.25f), 1e-6f);
    back.Kill();

    value = 0.0f;

    AnimationCurve stepUp({{0, 0, 0, 0}, {0.5f, 0.9f, 0, 0}, {1, 1, 0, 0}});
    LinearValue(1.0f).SetEase(stepUp);
    rt.Step(0.5f);
    EXPECT_NEAR(value, 0.9f, 1e-6f);
    rt.Step(0.5f);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, IntAndVectorValuesAndGetterTypePicksTheOverload) {
    int counter = 10;
    // An int getter with a literal end: an int tween, rounding halves to even, landing exactly.
    tween::To([&] { return counter; }, [&](int v) { counter = v; }, 20, 1.0f).SetEase(Ease::Linear);
    rt.Step(kQuarter);
    EXPECT_EQ(counter, 12);  // 12.5 -> 12
    rt.Advance(1.0f);
    EXPECT_EQ(counter, 20);

    // A counter far beyond float precision still ends on its exact value.
    int gold = 0;
    tween::To([&] { return gold; }, [&](int v) { gold = v; }, 123456789, 0.5f);
    rt.Advance(0.6f);
    EXPECT_EQ(gold, 123456789);

    Vec3 v(0.0f);
    tween::To([&] { return v; }, [&](Vec3 x) { v = x; }, Vec3(4, 8, -4), 1.0f).SetEase(Ease::Linear);
    rt.Step(kQuarter);
    EXPECT_EQ(v, Vec3(1, 2, -1));
}

TEST_F(TweenTest, LoopsPlayLegsWithLeftoverCarriedOver) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        Ease ease;
        std::vector<float> frames;  // frame lengths
        float expected;             // value after those frames
        bool active;
    };
    const std::vector<Case> cases = {
        {"restart mid second leg", 3, LoopType::Restart, Ease::Linear, {1.0f, kQuarter}, 0.25f, true},
        {"restart ends on end", 3, LoopType::Restart, Ease::Linear, {1.0f, 1.0f, 1.5f}, 1.0f, false},
        {"yoyo comes back", 2, LoopType::Yoyo, Ease::Linear, {1.0f, kQuarter}, 0.75f, true},
        {"yoyo two legs end on start", 2, LoopType::Yoyo, Ease::Linear, {1.0f, 1.5f}, 0.0f, false},
        {"yoyo three legs end on end", 3, LoopType::Yoyo, Ease::Linear, {4.0f}, 1.0f, false},
        // The backward leg is the forward one in reversed time: InQuad at 1 - 0.25.
        {"yoyo mirrors the ease", 2, LoopType::Yoyo, Ease::InQuad, {1.0f, kQuarter}, 0.5625f, true},
        {"one long frame crosses legs", 5, LoopType::Restart, Ease::Linear, {2.25f}, 0.25f, true},
        {"zero loops count as one", 0, LoopType::Restart, Ease::Linear, {1.0f}, 1.0f, false},
        {"endless loops never end", -1, LoopType::Yoyo, Ease::Linear, {100.0f, kQuarter}, 0.25f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0.0f;
        int completions = 0;
        Tween t =
            LinearValue(1.0f).SetEase(c.ease).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
        for (float dt : c.frames) rt.Step(dt);
        EXPECT_NEAR(value, c.expected, 1e-6f);
        EXPECT_EQ(t.IsActive(), c.active);
        EXPECT_EQ(completions, c.active ? 0 : 1);
        t.Kill();
    }
}

TEST_F(TweenTest, LoopCountSetsTheTotalTimeAtSixtyFramesASecond) {
    // 0.2 s up, 0.2 s down: the label pulse the board uses, done after 0.4 s of frames.
    tr.setLocalScale(Vec3(1.0f));
    bool done = false;
    Tween t =
        tween::Scale(tr, 2.0f, 0.2f).SetEase(Ease::InOutSine).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
            done = true;
        });
    rt.Advance(0.2f);
    EXPECT_NEAR(tr.localScale().x, 2.0f, 0.01f);
    rt.Advance(0.15f);
    EXPECT_FALSE(done);
    rt.Advance(0.1f);
    EXPECT_TRUE(done);
    EXPECT_EQ(tr.localScale(), Vec3(1.0f));
    EXPECT_FLOAT_EQ(t.Duration(), 0.0f);  // dead handle
}

TEST_F(TweenTest, StartValuesAreReadAfterTheDelayAndLeftoverTimeCounts) {
    tr.setPosition(Vec3(0.0f));
    int starts = 0;
    Tween t =
        tween::Move(tr, Vec3(10, 0, 0), 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
    rt.Step(kQuarter);
    tr.setPosition(Vec3(6, 0, 0));  // moved by something else during the delay
    EXPECT_EQ(t.Elapsed(), 0.0f);
    rt.Step(0.5f);  // the delay ends a quarter into this frame
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(tr.position().x, 6.0f + 4.0f * 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
    rt.Advance(1.0f);
    EXPECT_EQ(tr.position(), Vec3(10, 0, 0));
    EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, FromPutsTheTargetOnTheStartAtOnce) {
    tr.setPosition(Vec3(1, 2, 3));
    tween::Move(tr, Vec3(5, 2, 3), 1.0f).SetEase(Ease::Linear).From();
    EXPECT_EQ(tr.position(), Vec3(5, 2, 3));  // before any frame
    rt.Step(kQuarter);
    EXPECT_NEAR(tr.position().x, 4.0f, 1e-5f);
    rt.Advance(1.0f);
    EXPECT_EQ(tr.position(), Vec3(1, 2, 3));

    // From(value): the spawner's pop-in, scale from nothing to the item's scale.
    tr.setLocalScale(Vec3(3.0f));
    tween::Scale(tr, Vec3(1.5f), 0.5f).SetEase(Ease::OutBack).From(0.0f);
    EXPECT_EQ(tr.localScale(), Vec3(0.0f));
    rt.Advance(0.6f);
    EXPECT_EQ(tr.localScale(), Vec3(1.5f));

    // Relative before From: from start + offset back to the start.
    tr.setLocalPosition(Vec3(0.0f));
    tween::LocalMove(tr, Vec3(0, 1, -1), 0.2f).SetRelative().From();
    EXPECT_EQ(tr.localPosition(), Vec3(0, 1, -1));
    rt.Advance(0.3f);
    EXPECT_EQ(tr.localPosition(), Vec3(0.0f));

    // Kinds without a start value to set ignore it with a warning.
    LogCapture log;
    tween::Jump(tr, Vec3(1.0f), 1.0f, 1, 0.3f).From();
    EXPECT_EQ(log.Count(LogLevel::Warning, "From"), 1);
}

TEST_F(TweenTest, RelativeEndsAreOffsetsFromTheStart) {
    tr.setPosition(Vec3(2, 0, 0));
    tween::Move(tr, Vec3(1, 0, 0), 0.5f).SetRelative();
    tr.setPosition(Vec3(3, 0, 0));  // before the start: the offset applies to this
    rt.Advance(0.6f);
    EXPECT_EQ(tr.position(), Vec3(4, 0, 0));
}

TEST_F(TweenTest, KillStopsWhereItStandsAndCompleteJumpsToTheEnd) {
    tr.setPosition(Vec3(0.0f));
    std::vector<std::string> calls;
    Tween t = tween::Move(tr, Vec3(4, 0, 0), 1.0f)
                  .SetEase(Ease::Linear)
                  .OnComplete([&] { calls.push_back("complete"); })
                  .OnKill([&] { calls.push_back("kill"); });
    rt.Step(kQuarter);
    t.Kill();
    EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    rt.Advance(1.0f);
    EXPECT_EQ(tr.position(), Vec3(1, 0, 0));

    calls.clear();
    Tween c = tween::Move(tr, Vec3(9, 0, 0), 1.0f)
                  .SetDelay(5.0f)  // not even started: Complete reads the start and jumps to the end
                  .OnComplete([&] { calls.push_back("complete"); })
                  .OnKill([&] { calls.push_back("kill"); });
    c.Kill(true);
    EXPECT_EQ(tr.position(), Vec3(9, 0, 0));
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
    c.Complete();  // dead: nothing happens twice
    EXPECT_EQ(calls.size(), 2u);

    // Complete on a Yoyo of two legs ends where the last leg ends: the start.
    tween::Scale(tr, 2.0f, 1.0f).SetLoops(2, LoopType::Yoyo).Complete();
    EXPECT_EQ(tr.localScale(), Vec3(1.0f));
}

TEST_F(TweenTest, RestartReplaysALiveTweenAndDoesNothingOnADeadOne) {
    tr.setPosition(Vec3(0.0f));
    Tween t = tween::Move(tr, Vec3(4, 0, 0), 1.0f).SetEase(Ease::Linear).SetDelay(kQuarter);
    rt.Advance(0.75f);
    tr.setPosition(Vec3(2, 0, 0));  // the start value is not read again
    t.Restart();
    EXPECT_EQ(tr.position(), Vec3(0.0f));
    rt.Step(kQuarter);  // the delay again
    EXPECT_EQ(tr.position(), Vec3(0.0f));
    rt.Step(kQuarter);
    EXPECT_NEAR(tr.position().x, 1.0f, 1e-5f);
    t.Restart(false);
    rt.Step(kQuarter);
    EXPECT_NEAR(tr.position().x, 1.0f, 1e-5f);

    // The tween reset the soldiers use: kill without completing, then restart. The restart finds a dead
    // tween, so the target stays where the kill left it and nothing more happens.
    int callbacks = 0;
    t.OnComplete([&] { ++callbacks; }).OnUpdate([&] { ++callbacks; });
    t.Kill(false);
    t.Restart(true);
    rt.Advance(2.0f);
    EXPECT_NEAR(tr.position().x, 1.0f, 1e-5f);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(t.IsActive());

    // A finished tween cannot be restarted either.
    Tween done = tween::Move(tr, Vec3(7, 0, 0), 0.1f);
    rt.Advance(0.2f);
    tr.setPosition(Vec3(0.0f));
    done.Restart();
    rt.Advance(0.2f);
    EXPECT_EQ(tr.position(), Vec3(0.0f));
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    Tween t = LinearValue(1.0f);
    rt.Step(kQuarter);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    rt.Advance(1.0f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    t.Play();
    rt.Step(kQuarter);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);
    EXPECT_FLOAT_EQ(t.Duration(), 1.0f);
    EXPECT_TRUE(std::isinf(t.SetLoops(-1).Duration()));
    EXPECT_FLOAT_EQ(t.Duration(false), 1.0f);
}

TEST_F(TweenTest, TimeScaleStopsGameTimeTweensOnly) {
    Time::setTimeScale(0.0f);
    tr.setPosition(Vec3(0.0f));
    tween::Move(tr, Vec3(1, 0, 0), 0.5f);
    float unscaled = 0.0f;
    tween::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 0.5f).SetUpdate(true);
    bool realCall = false, gameCall = false;
    tween::DelayedCall(0.5f, [&] { realCall = true; });
    tween::DelayedCall(
        0.5f, [&] { gameCall = true; }, false);
    rt.Advance(1.0f);
    EXPECT_EQ(tr.position(), Vec3(0.0f));
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_TRUE(realCall);
    EXPECT_FALSE(gameCall);

    // Half speed: the game-time tween needs twice the real time.
    Time::setTimeScale(0.5f);
    rt.Advance(0.5f);
    EXPECT_FALSE(gameCall);
    rt.Advance(0.55f);
    EXPECT_TRUE(gameCall);
    EXPECT_EQ(tr.position(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, APauseHoldsEveryClockButWhatRunsThroughIt) {
    Time::setTimeScale(0.5f);  // kept through the pause, not reset by it
    tr.setPosition(Vec3(0.0f));
    tween::Move(tr, Vec3(1, 0, 0), 0.5f).SetEase(Ease::Linear);
    bool realCall = false, gameCall = false;
    tween::DelayedCall(0.25f, [&] { realCall = true; });
    tween::DelayedCall(
        0.25f, [&] { gameCall = true; }, false);
    float panel = 0.0f;  // the paused interface: it moves on real time, not at the half speed
    tween::To([&] { return panel; }, [&](float v) { panel = v; }, 1.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetIgnorePause();
    Time::setPaused(true);
    const double gameClock = Time::time();
    rt.Advance(1.0f);
    EXPECT_EQ(tr.position(), Vec3(0.0f));
    EXPECT_FALSE(realCall);
    EXPECT_FALSE(gameCall);
    EXPECT_EQ(panel, 1.0f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::time(), gameClock);
    EXPECT_EQ(Time::timeScale(), 0.5f);

    // Resumed, everything goes on from where it stood.
    Time::setPaused(false);
    rt.Advance(0.25f);
    EXPECT_TRUE(realCall);
    EXPECT_FALSE(gameCall);
    EXPECT_NEAR(tr.position().x, 0.25f, 1e-4f);
    rt.Advance(0.3f);
    EXPECT_TRUE(gameCall);
    Time::setTimeScale(1.0f);
}

TEST_F(TweenTest, DelayedCallsAndZeroDurationsFireOnTheNextUpdate) {
    int fired = 0;
    Tween call = tween::DelayedCall(0.0f, [&] { ++fired; });
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(call.IsActive());
    rt.Step(1.0f / 60);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(call.IsActive());

    tween::Move(tr, Vec3(3, 3, 3), 0.0f);
    rt.Step(0.0f);
    EXPECT_EQ(tr.position(), Vec3(3, 3, 3));

    Tween killed = tween::DelayedCall(0.1f, [&] { ++fired; });
    rt.Step(0.05f);
    killed.Kill();
    rt.Advance(0.5f);
    EXPECT_EQ(fired, 1);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    std::vector<std::string> calls;
    tween::Move(tr, Vec3(4, 0, 0), 1.0f)
        .OnUpdate([&] { calls.push_back("update"); })
        .OnComplete([&] { calls.push_back("complete"); })
        .OnKill([&] { calls.push_back("kill"); });
    Tween scale = tween::Scale(tr, 3.0f, 1.0f);
    rt.Step(kQuarter);
    calls.clear();
    LogCapture log;
    DestroyImmediate(obj);
    EXPECT_FALSE(scale.IsActive());
    rt.Advance(2.0f);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(tweens().activeCount(), 0u);

    // A value tween tied to a component through SetTarget stops when the component's object goes.
    SceneObject* holder = CreateObject("holder");
    struct Counter : Component {
        float amount = 0;
    };
    auto* counter = holder->AddComponent<Counter>();
    tween::To([counter] { return counter->amount; }, [counter](float v) { counter->amount = v; }, 5.0f, 1.0f)
        .SetTarget(*counter);
    EXPECT_TRUE(tween::IsTweening(*counter));
    rt.Step(kQuarter);
    Destroy(holder);  // gone at the end of the next step
    rt.Advance(1.0f);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, KilledInsideAnotherTweensCallbackIsNeverUpdatedAgain) {
    // Both orders: the victim before the killer in the record array and after it.
    for (bool victimFirst : {true, false}) {
        SCOPED_TRACE(victimFirst ? "victim first" : "killer first");
        int victimUpdates = 0;
        Tween victim;
        auto makeVictim = [&] {
            victim = tween::DelayedCall(10.0f, [] {}).OnUpdate([&] { ++victimUpdates; });
        };
        if (victimFirst) makeVictim();
        Tween killer = tween::DelayedCall(kQuarter, [&] { victim.Kill(); });
        if (!victimFirst) makeVictim();
        rt.Step(kQuarter);
        int atKill = victimUpdates;
        EXPECT_FALSE(victim.IsActive());
        rt.Advance(1.0f);
        EXPECT_EQ(victimUpdates, atKill);
        EXPECT_FALSE(killer.IsActive());
    }

    // Completing another tween from a callback: it lands on its end and stops.
    tr.setPosition(Vec3(0.0f));
    Tween walk = tween::Move(tr, Vec3(5, 0, 0), 10.0f);
    tween::DelayedCall(kQuarter, [&] { walk.Complete(); });
    rt.Step(kQuarter);
    EXPECT_EQ(tr.position(), Vec3(5, 0, 0));
    tr.setPosition(Vec3(1, 0, 0));
    rt.Advance(0.5f);
    EXPECT_EQ(tr.position(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, TweensMadeInCallbacksStartOnTheNextUpdate) {
    Tween second;
    tween::DelayedCall(kQuarter, [&] { second = LinearValue(1.0f); });
    rt.Step(kQuarter);
    EXPECT_TRUE(second.IsActive());
    EXPECT_EQ(value, 0.0f);  // not advanced by the frame that made it
    rt.Step(kQuarter);
    EXPECT_FLOAT_EQ(value, 0.25f);

    // Made in a component's Update, before this frame's tween phase: advanced by this frame.
    struct Starter : Behaviour {
        float* out = nullptr;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            tween::To([this] { return *out; }, [this](float v) { *out = v; }, 1.0f, 1.0f)
                .SetEase(Ease::Linear);
        }
    };
    float other = 0.0f;
    CreateObject("starter")->AddComponent<Starter>()->out = &other;
    rt.Step(kQuarter);  // Update makes the tween, the tween phase of the same frame advances it
    EXPECT_FLOAT_EQ(other, 0.25f);
}

TEST_F(TweenTest, CallbacksMayChangeTheirOwnTween) {
    // Each of these would touch freed memory or a running function if done carelessly; the sanitizers
    // watch this test.
    Tween self;
    int ticks = 0;
    self = LinearValue(1.0f).OnUpdate([&] {
        ++ticks;
        // Replaces the function that is running, with one that kills its own tween.
        self.OnUpdate([&] {
            ticks += 100;
            if (ticks > 200) self.Kill();
        });
    });
    rt.Step(kQuarter);
    rt.Step(kQuarter);
    rt.Step(kQuarter);
    EXPECT_EQ(ticks, 201);
    EXPECT_FALSE(self.IsActive());

    // OnComplete restarting itself does nothing (the tween is already finished); making a new one works.
    int rounds = 0;
    std::function<void()> again;
    Tween loop;
    again = [&] {
        loop.Restart();
        if (++rounds < 3) loop = tween::DelayedCall(kQuarter, again);
    };
    loop = tween::DelayedCall(kQuarter, again);
    rt.Advance(2.0f);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(tweens().activeCount(), 0u);

    // A setter that kills every tween on the transform, its own among them.
    tween::To([] { return 0.0f; }, [&](float) { tween::KillAll(tr); }, 1.0f, 1.0f).SetTarget(tr);
    tween::Move(tr, Vec3(1.0f), 1.0f);
    rt.Step(kQuarter);
    EXPECT_FALSE(tween::IsTweening(tr));
}

TEST_F(TweenTest, HandlesNeverComeBackToLife) {
    Tween first = LinearValue(1.0f);
    first.Kill();
    Tween second = LinearValue(1.0f);  // likely the same slot
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(first == second);
    first.Kill();
    EXPECT_TRUE(second.IsActive());
    Tween none;
    EXPECT_FALSE(none);
    none.SetEase(Ease::Linear).Kill();  // harmless

    // A handle from another runtime does not reach into this one's tweens.
    Tween foreign;
    {
        Runtime other;
        SceneObject* o = CreateObject("other");
        foreign = tween::Move(o->transform(), Vec3(1.0f), 1.0f);
        EXPECT_TRUE(foreign.IsActive());
    }
    EXPECT_FALSE(foreign.IsActive());
    foreign.Kill();
    EXPECT_TRUE(second.IsActive());
}

TEST_F(TweenTest, KillAllAndIsTweeningGoByTarget) {
    SceneObject* bystander = CreateObject("bystander");
    tr.setPosition(Vec3(0.0f));
    tween::Move(tr, Vec3(2, 0, 0), 1.0f).SetEase(Ease::Linear);
    tween::Scale(tr, 2.0f, 1.0f).SetDelay(3.0f);
    Tween other = tween::Move(bystander->transform(), Vec3(1.0f), 1.0f);
    Tween tagged = tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f).SetTarget(*obj);
    EXPECT_TRUE(tween::IsTweening(tr));
    rt.Step(kQuarter);

    tween::KillAll(tr);
    EXPECT_FALSE(tween::IsTweening(tr));
    EXPECT_TRUE(other.IsActive());
    EXPECT_TRUE(tagged.IsActive());  // targets the scene object, not its transform
    EXPECT_NEAR(tr.position().x, 0.5f, 1e-5f);
    EXPECT_EQ(tr.localScale(), Vec3(1.0f));

    tween::KillAll(bystander->transform(), true);
    EXPECT_EQ(bystander->transform().position(), Vec3(1.0f));
    tween::KillAll(*obj);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, JumpLandsOnTheTargetAfterArcsOfTheGivenHeight) {
    tr.setPosition(Vec3(0.0f));
    tween::Jump(tr, Vec3(4, 2, -8), 3.0f, 1, 1.0f).SetEase(Ease::Linear);
    rt.Step(0.5f);
    // Half way: x and z half way, y half way up its line plus the full jump power.
    EXPECT_NEAR(tr.position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(tr.position().z, -4.0f, 1e-5f);
    EXPECT_NEAR(tr.position().y, 1.0f + 3.0f, 1e-5f);
    rt.Step(0.5f);
    EXPECT_EQ(tr.position(), Vec3(4, 2, -8));

    // Two jumps: down on the line between them, up at the quarters.
    tr.setPosition(Vec3(0.0f));
    tween::Jump(tr, Vec3(4, 0, 0), 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    rt.Step(kQuarter);
    EXPECT_NEAR(tr.position().y, 1.0f, 1e-5f);
    rt.Step(kQuarter);
    EXPECT_NEAR(tr.position().y, 0.0f, 1e-5f);
    rt.Step(0.5f);
    EXPECT_EQ(tr.position(), Vec3(4, 0, 0));
}

TEST_F(TweenTest, PunchOscillatesAroundTheStartAndEndsOnIt) {
    for (float elasticity : {1.0f, 0.0f}) {
        SCOPED_TRACE(elasticity);
        const Vec3 start(2.0f);
        tr.setLocalScale(start);
        tween::PunchScale(tr, Vec3(0.4f), 1.0f, 10, elasticity).SetEase(Ease::Linear);
        float highest = -1e9f, lowest = 1e9f;
        for (int i = 0; i < 200; ++i) {
            rt.Step(1.0f / 200);
            highest = std::max(highest, tr.localScale().x);
            lowest = std::min(lowest, tr.localScale().x);
        }
        rt.Step(0.01f);  // whatever the rounding of 200 small steps, this one ends it
        EXPECT_EQ(tr.localScale(), start);
        EXPECT_GT(highest, 2.0f + 0.4f * 0.9f);
        EXPECT_LE(highest, 2.0f + 0.4f);
        if (elasticity == 1.0f)
            EXPECT_LT(lowest, 2.0f - 0.4f * 0.8f);
        else
            EXPECT_GE(lowest, 2.0f);
    }
}

TEST_F(TweenTest, RotateTakesTheShortestWay) {
    tr.setRotation(math::Euler(0, 350, 0));
    tween::Rotate(tr, Vec3(0, 10, 0), 1.0f).SetEase(Ease::Linear);
    float widest = 0.0f;
    for (int i = 0; i < 4; ++i) {
        rt.Step(kQuarter);
        widest = std::max(widest, math::Angle(tr.rotation(), math::Identity()));
    }
    EXPECT_LE(widest, 10.0f + 1e-3f);  // passes through 0, never round the long side
    EXPECT_LT(math::Angle(tr.rotation(), math::Euler(0, 10, 0)), 1e-3f);

    // Half way from 0 to a quaternion 90 degrees about x.
    tr.setRotation(math::Identity());
    tween::Rotate(tr, math::AngleAxis(90, math::Right()), 1.0f).SetEase(Ease::Linear);
    rt.Step(0.5f);
    EXPECT_NEAR(math::Angle(tr.rotation(), math::AngleAxis(45, math::Right())), 0.0f, 0.05f);
    rt.Step(0.5f);

    // Look-at: the facing is computed when the tween starts, and ends on it.
    tr.setPosition(Vec3(1, 0, 1));
    tween::LookAt(tr, Vec3(1, 0, 5), 0.1f);
    rt.Advance(0.2f);
    EXPECT_NEAR(tr.forward().z, 1.0f, 1e-5f);
    EXPECT_NEAR(tr.forward().x, 0.0f, 1e-5f);
}

TEST_F(TweenTest, MoveYLeavesXAndZToOthers) {
    tr.setPosition(Vec3(3, -0.75f, 4));
    tween::MoveY(tr, 1.0f, 0.5f).OnUpdate([&] { tr.setPosition(tr.position() + Vec3(1, 0, 0)); });
    rt.Advance(0.6f);
    EXPECT_EQ(tr.position().y, 1.0f);
    EXPECT_GT(tr.position().x, 3.0f);
    EXPECT_EQ(tr.position().z, 4.0f);
}

TEST_F(TweenTest, ImageFadeAndFillAmount) {
    Image* image = obj->AddComponent<Image>();
    image->color = Rgba(0.2f, 0.4f, 0.6f, 0.0f);
    image->fillAmount = 0.0f;
    // The loading bar: fill to 1 with InOutExpo, then its panel goes away on completion.
    bool filled = false;
    tween::FillAmount(*image, 1.0f, 0.5f).SetEase(Ease::InOutExpo).OnComplete([&] { filled = true; });
    tween::Fade(*image, 1.0f, 1.0f).SetEase(Ease::Linear);
    rt.Step(kQuarter);
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
    EXPECT_EQ(image->color.r, 0.2f);  // only alpha moves
    EXPECT_EQ(image->color.b, 0.6f);
    rt.Step(kQuarter);
    EXPECT_TRUE(filled);
    EXPECT_EQ(image->fillAmount, 1.0f);

    // Image tweens target the image.
    EXPECT_TRUE(tween::IsTweening(*image));
    tween::KillAll(*image);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);

    // Re-targeted elsewhere, a fade still stops when its image is destroyed.
    SceneObject* panel = CreateObject("panel");
    tween::Fade(*image, 0.0f, 1.0f).SetTarget(*panel);
    rt.Step(kQuarter);
    Destroy(image);
    rt.Advance(1.0f);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

}  // namespace

// Tweens update in the order they were made, even when a newer tween reuses an older slot: two tweens
// that complete in the same frame complete in creation order.
TEST(TweenOrder, UpdatesInCreationOrderWhateverSlotIsReused) {
    engine::Runtime rt;
    std::vector<int> finished;
    float a = 0, b = 0, c = 0;
    auto early = engine::tween::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 5.0f);
    engine::tween::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.1f).OnComplete([&] { finished.push_back(1); });
    early.Kill();
    rt.Step(1.0f / 60);  // the early tween's slot is free again
    engine::tween::To([&] { return c; }, [&](float v) { c = v; }, 1.0f, 0.1f - 1.0f / 60).OnComplete([&] {
        finished.push_back(2);
    });
    rt.Advance(0.5f);
    EXPECT_EQ(finished, (std::vector<int>{1, 2}));
}
