// How much a frame costs, against the cheapest possible frame: one copy of
// the whole screen. Ratios, not times, so machines can be compared.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "app/game.h"
#include "display/blit.h"
#include "display/display.h"
#include "runner.h"
#include "ui/playfield.h"
#include "ui/screens.h"
#include "world/bombs.h"
#include "world/monsters.h"
#include "world/player.h"
#include "world/progress.h"
#include "world/world.h"

static std::vector<uint8_t> screenA(640 * 480, 1), screenB(640 * 480, 2);

static void BM_ScreenCopy(benchmark::State& state)
{
    for (auto _ : state) {
        memcpy(screenB.data(), screenA.data(), screenA.size());
        benchmark::DoNotOptimize(screenB.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScreenCopy);

static void BM_PlayFrame(benchmark::State& state)
{
    runnerStart("");
    startGame(9);
    for (auto _ : state) {
        updatePlayers();
        updateMonsters();
        updateBombs();
        drawPlayfield(atlasSurface);
        flipScreen();
    }
}
BENCHMARK(BM_PlayFrame);

static void BM_MenuFrame(benchmark::State& state)
{
    runnerStart("");
    gameState = STATE_MAIN_MENU;
    for (auto _ : state) {
        drawMenuScreen();
        flipScreen();
    }
}
BENCHMARK(BM_MenuFrame);

static void BM_KeyedSprite(benchmark::State& state)
{
    runnerStart("");
    AtlasRect r = {0, 690, 40, 730};
    for (auto _ : state)
        benchmark::DoNotOptimize(blitRect(300, 200, atlasSurface, r, KEYED_BLIT));
}
BENCHMARK(BM_KeyedSprite);

// Keeps each run's time per iteration, then prints them against the baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double base = reporter.times["BM_ScreenCopy"];
    if (base > 0) {
        printf("\nagainst one 640x480 screen copy (BM_ScreenCopy = 1.00):\n");
        for (auto& [name, t] : reporter.times)
            printf("  %-16s %8.2f\n", name.c_str(), t / base);
    }
    return 0;
}
