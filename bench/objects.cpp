// Object model speed: the liveness check behind every Ref (goal 5 ns or less) and the build and
// tear-down of a ten-object template, the unit of work of a board refill.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/component.h"
#include "platform/prefab.h"
#include "platform/runtime.h"

namespace {

using namespace engine;

void BM_RefAlive(benchmark::State& state) {
    Runtime rt;
    // Enough live objects that the registry is not a toy, and the one looked up in the middle.
    for (int i = 0; i < 1000; ++i) CreateObject("filler");
    Ref<SceneObject> ref(CreateObject("probe"));
    for (int i = 0; i < 1000; ++i) CreateObject("filler");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ref);
        benchmark::DoNotOptimize(ref.alive());
    }
    state.SetLabel("goal <= 5 ns");
}
BENCHMARK(BM_RefAlive);

// A component on every object, so Awake, OnEnable, OnDisable and OnDestroy all run.
class Marker : public Behaviour {
  public:
    int awakened = 0;
    void Awake() override { ++awakened; }
};

void BM_InstantiateDestroy10(benchmark::State& state) {
    Runtime rt;
    PrefabRegistry::Register("BenchTen", [](SceneObject& root) {
        root.AddComponent<Marker>();
        Transform* parent = &root.transform();
        for (int i = 0; i < 9; ++i) {
            SceneObject* child =
                CreateObject("part" + std::to_string(i), i % 3 == 0 ? &root.transform() : parent);
            child->AddComponent<Marker>();
            child->transform().setLocalPosition(Vec3(static_cast<float>(i), 0.0f, 0.0f));
            parent = &child->transform();
        }
    });
    int64_t sinceFrame = 0;
    for (auto _ : state) {
        SceneObject* o = Instantiate("BenchTen", Vec3(1.0f, 0.0f, 2.0f), math::Identity());
        DestroyImmediate(o);
        // Destroyed memory is reclaimed at the end of a frame; an empty frame every 64 builds keeps
        // that cost in the figure without letting a frame's fixed cost dominate it.
        if (++sinceFrame == 64) {
            rt.Step(0.0f);
            sinceFrame = 0;
        }
    }
    PrefabRegistry::Clear();
}
BENCHMARK(BM_InstantiateDestroy10)->Unit(benchmark::kMicrosecond);

}  // namespace
