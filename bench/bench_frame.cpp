// How much a frame costs, against the cheapest possible frame: one copy of
// a whole 640 x 480 screen of 32-bit pixels. Ratios, not times, so machines
// can be compared.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "app/game.h"
#include "app/play.h"
#include "app/snapshot.h"
#include "core/keys.h"
#include "core/atlas.h"
#include "display/blit.h"
#include "display/display.h"
#include "platform/convert.h"
#include "platform/headless/headless.h"
#include "runner.h"
#include "solver/step.h"
#include "ui/playfield.h"
#include "ui/screens.h"
#include "world/animate.h"
#include "world/bombs.h"
#include "world/monsters.h"
#include "world/player.h"
#include "world/progress.h"
#include "world/world.h"

static std::vector<uint32_t> screenA(640 * 480, 1), screenB(640 * 480, 2);
static std::vector<uint32_t> window(1280 * 960);
static uint32_t colours[256];

static void BM_ScreenCopy32(benchmark::State& state)
{
    for (auto _ : state) {
        memcpy(screenB.data(), screenA.data(), screenA.size() * 4);
        benchmark::DoNotOptimize(screenB.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScreenCopy32);

// A frame of play, its drawing and its flip, as the game's loop does it.
static void playFrame()
{
    runFrame(FrameInput{}, true);
}

static void BM_PlayFrame(benchmark::State& state)
{
    runnerStart("");
    beginGame(9);
    for (auto _ : state) {
        playFrame();
    }
}
BENCHMARK(BM_PlayFrame);

// Level 10 with a bomb laid: monsters hunting, a blast to come. The game
// goes back to this moment every so many frames, so that it stays busy.
constexpr int BUSY_FRAMES = 200;
static GameSnapshot busyStart;

static void startBusy()
{
    runnerStart("");
    beginGame(9);
    onPlayKey(keyBindings[KEY_BOMB]);
    saveGame(&busyStart);
}

// The world's part of a frame of play, without drawing, as the player bot
// steps it: no key held, no hearts shown.
static void worldFrame()
{
    stepFrame(DIR_NONE);
}

// The busy game's frames, one after another, started again where they run
// out; a template, so that the frame's call costs what it costs in the game.
template <void (*frame)()>
static void runBusy(benchmark::State& state)
{
    startBusy();
    int n = 0;
    for (auto _ : state) {
        if (++n == BUSY_FRAMES) {
            restoreGame(busyStart);
            n = 0;
        }
        frame();
    }
}

// The same frames drawn and presented, as the headless game does them.
static void BM_BusyDrawnFrame(benchmark::State& state)
{
    runBusy<playFrame>(state);
}
BENCHMARK(BM_BusyDrawnFrame);

static void BM_BusyWorldStep(benchmark::State& state)
{
    runBusy<worldFrame>(state);
}
BENCHMARK(BM_BusyWorldStep);

// A search's try and take-back: the whole game saved, then put back.
static void BM_SaveRestore(benchmark::State& state)
{
    startBusy();
    GameSnapshot s;
    for (auto _ : state) {
        saveGame(&s);
        restoreGame(s);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SaveRestore);

static void BM_MenuFrame(benchmark::State& state)
{
    runnerStart("");
    session.gameState = STATE_MAIN_MENU;
    for (auto _ : state) {
        drawMenuScreen(PANEL_MAIN_MENU);
        flipScreen();
    }
}
BENCHMARK(BM_MenuFrame);

static void BM_KeyedSprite(benchmark::State& state)
{
    runnerStart("");
    AtlasRect r = spriteRect(SPRITE_PLAYER_RIGHT);
    for (auto _ : state)
        benchmark::DoNotOptimize(blitRect(300, 200, atlasSurface, r, KEYED_BLIT));
}
BENCHMARK(BM_KeyedSprite);

static void BM_OpaqueSprite(benchmark::State& state)
{
    runnerStart("");
    AtlasRect r = spriteRect(SPRITE_PLAYER_RIGHT);
    for (auto _ : state)
        benchmark::DoNotOptimize(blitRect(300, 200, atlasSurface, r, OPAQUE_BLIT));
}
BENCHMARK(BM_OpaqueSprite);

// The whole frame turned into 32-bit pixels, as the window shows it.
static void convertFrame(const uint8_t* frame, int scale)
{
    for (int y = 0; y < 480; y++)
        convertSpan(window.data() + (size_t)y * scale * 640 * scale, (size_t)640 * scale * 4,
                    frame + (size_t)y * 640, 640, scale, scale, colours);
}

// A frame of level 10 in play, converted again and again at `scale`.
static void BM_Convert(benchmark::State& state)
{
    runnerStart("");
    startGame(9);
    drawPlayfield(world, atlasSurface);
    flipScreen();
    for (auto _ : state) {
        convertFrame(headlessFrame(), (int)state.range(0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Convert)->Arg(1)->Arg(2);

// A frame's whole work in a window: the play frame, then its conversion.
static void BM_PlayFrameConverted(benchmark::State& state)
{
    runnerStart("");
    beginGame(9);
    for (auto _ : state) {
        playFrame();
        convertFrame(headlessFrame(), 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlayFrameConverted);

// A frame's work as the window does it: the play frame, then only what
// changed since the last one converted.
static void BM_PlayFrameShown(benchmark::State& state)
{
    runnerStart("");
    beginGame(9);
    static uint8_t shown[640 * 480];
    static DrawnRect rects[480];
    PixelTarget target = {window.data(), 640 * 4, 640, 480};
    Placement p = placeIn(640, 480);
    for (auto _ : state) {
        playFrame();
        benchmark::DoNotOptimize(convertChanges(target, p, headlessFrame(), shown, false, colours, rects));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlayFrameShown);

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
    // The game's files are in the build folder; without them the frames
    // would be empty and cost nothing.
    if (chdir(QUENZAR_DATA_DIR) != 0) {
        fprintf(stderr, "quenzar_bench: no build folder %s\n", QUENZAR_DATA_DIR);
        return 1;
    }
    for (int i = 0; i < 256; i++)
        colours[i] = 0xFF000000u | (uint32_t)i * 0x010101u;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double base = reporter.times["BM_ScreenCopy32"];
    if (base > 0) {
        printf("\nagainst one copy of a 640x480 screen of 32-bit pixels (BM_ScreenCopy32 = 1.00):\n");
        for (auto& [name, t] : reporter.times)
            printf("  %-22s %9.4f  %12.1f ns\n", name.c_str(), t / base, t);
    }
    double drawn = reporter.times["BM_BusyDrawnFrame"], step = reporter.times["BM_BusyWorldStep"];
    if (drawn > 0 && step > 0)
        printf("\na world step without drawing is %.0f times cheaper than the same frame drawn\n", drawn / step);
    return 0;
}
