// Tween phase speed: 10,000 running world-position moves advanced by one frame, the update the runtime
// runs once per frame. Goal: 50 ns per tween or less in a release build. The movers are root objects
// with endless Yoyo loops, so every frame also crosses leg ends now and then, as real loops do.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/runtime.h"
#include "platform/tween/tweens.h"

namespace {

using namespace engine;

void BM_MoveTweens10k(benchmark::State& state) {
    constexpr int kTweens = 10000;
    Runtime rt;
    for (int i = 0; i < kTweens; ++i) {
        SceneObject* o = CreateObject("mover");
        o->transform().setPosition(Vec3(static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)));
        // Different durations, so the legs do not all end on the same frame.
        tween::Move(o->transform(), Vec3(50.0f, 2.0f, 50.0f), 0.5f + 0.001f * static_cast<float>(i % 997))
            .SetLoops(-1, LoopType::Yoyo);
    }
    TweenManager& tweens = rt.tweens();
    constexpr float kFrame = 1.0f / 60.0f;
    tweens.Update(kFrame, kFrame);  // starts them all (reads the start positions)
    for (auto _ : state) tweens.Update(kFrame, kFrame);
    if (tweens.activeCount() != kTweens) state.SkipWithError("tweens ended early");
    state.SetItemsProcessed(state.iterations() * kTweens);
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("goal <= 50 ns per tween");
}
BENCHMARK(BM_MoveTweens10k)->Unit(benchmark::kMicrosecond);

}  // namespace
