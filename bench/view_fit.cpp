// The camera fit of a level's view, which every game start works out once for its board and screen: a
// question like the first level's (a 3 x 1 board with one enemy line, on a 1080 x 1920 phone with the
// shipped limits), and a 9 x 12 board on a narrow phone and on a landscape screen.
#include <benchmark/benchmark.h>

#include "battle/board_view_fit.h"

namespace {

using GameMechanic::BoardViewFitSettings;
using GameMechanic::BoardViewInput;

// The board's camera placement and the level's point as the game lays out a board of that size.
BoardViewInput Level(int width, int height, float aspect) {
    auto remap = [](float v, float a, float b, float c, float d) { return (v - a) / (b - a) * (d - c) + c; };
    const float originZ = 3.5555556f;
    BoardViewInput in;
    in.board = {0.5f, static_cast<float>(width) + 0.5f, originZ + 0.5f,
                originZ + static_cast<float>(height) + 0.5f};
    const float x = static_cast<float>(width) / 2.0f;
    const float y = remap(static_cast<float>(width + height), 4, 18, 10, 13);
    const float z =
        remap(static_cast<float>(height), 2, 9, 0, -1) + (static_cast<float>(height) + originZ) / 2.0f;
    in.cameraPoint = {x, y, z};
    in.levelPoint = {x, 0.0f, z + 7.0f};
    in.bar = {-2.75f, 3.75f, -0.35f, 0.35f};
    in.enemies = {-0.5f, 0.5f, 1.0f, 2.0f};
    in.hasEnemies = true;
    in.aspect = aspect;
    in.bottomBand = 300.0f / 1920.0f;
    in.topBand = 320.0f / 1920.0f;
    return in;
}

void BM_SolveBoardView(benchmark::State& state, BoardViewInput in) {
    const BoardViewFitSettings settings;
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(GameMechanic::SolveBoardView(in, settings));
    }
}
BENCHMARK_CAPTURE(BM_SolveBoardView, FirstLevel, Level(3, 1, 1080.0f / 1920.0f));
BENCHMARK_CAPTURE(BM_SolveBoardView, Board9x12Narrow, Level(9, 12, 390.0f / 844.0f));
BENCHMARK_CAPTURE(BM_SolveBoardView, Board9x12Landscape, Level(9, 12, 960.0f / 540.0f));

}  // namespace
