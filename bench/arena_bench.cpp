// Logic cost of a frame with the battle arena open on the real main scene:
// four fingers lifting together every seventh frame (about eight taps a
// second each, and in turn at every frame of the second, so that lifts meet
// each once-a-second call), which keeps about 20 coins falling (one per 16
// taps, each removed after 10 s) and the rings of the last 4 s alive, with 3
// bubbles drifting.
//
// The frames are not alike: the one in which the fingers lift does most of
// the work. BM_ArenaFrameAverage reports the mean and, as counters, the
// slowest frames of the run (p99_us, worst_us: timed one by one, so a frame
// the machine interrupted shows there too); BM_ArenaFrameWithFourFingersLifting
// times the lift frames alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "arena/battle_screen.h"
#include "arena/bubbles.h"
#include "core/save_keys.h"
#include "platform/draw_list.h"
#include "platform/headless_host.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "platform/touch_button.h"
#include "scene/main_scene.h"
#include "tournaments/tournaments.h"
#include "tutorial/first_run.h"

namespace clutch {
namespace {

constexpr int kFramesBetweenLifts = 7;

struct ArenaRig {
    HeadlessHost host{HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene};
    BattleScreen* battle = nullptr;
    Consumables* bubbles = nullptr;
    int finger = 1;
    int frame = 0;
    bool reached_arena = false;

    ArenaRig() {
        Log::setEcho(false);
        PrefStore& prefs = *host.prefs();
        seedPastFirstRun(prefs);
        keys::SessionCount.set(prefs, 1);
        keys::FirstTimePlayer.set(prefs, 1);
        keys::LastMenuSelected.set(prefs, 0);
        host.launch();
        host.frames(1);
        // The longest tournament: it runs through the whole measurement.
        auto* t = host.scene()->find("tournament_menu")->getComponent<Tournaments>();
        TouchButton& b = *t->arrayOfTournaments.back().tournamentObj->findDescendant("btn-bg-tournaments")->getComponent<TouchButton>();
        for (int i = 0; i < 2; ++i) {
            b.press();
            b.release();
            b.click();
        }
        host.frames(1);
        SceneElement* arena = host.scene()->find("battleArena");
        battle = arena->getComponent<BattleScreen>();
        bubbles = host.scene()->find("Consumables")->getComponent<Consumables>();
        // Bubbles come only from the top-up below, three at a time.
        bubbles->stopAllRoutines();
        for (int s = 0; s < 12 * 60; ++s) step();
        // Taps that landed left rings: the arena is what gets measured.
        reached_arena = shownRings() > 0;
    }
    int liveBubbles() const {
        int n = 0;
        const SceneElement& holder = bubbles->element();
        for (std::size_t i = 0; i < holder.childCount(); ++i)
            n += holder.child(i)->name() == "bubble_copy" && !holder.child(i)->isBeingRemoved() ? 1 : 0;
        return n;
    }
    int shownRings() const {
        int n = 0;
        const SceneElement& holder = *battle->ringTapsFolder;
        for (std::size_t i = 0; i < holder.childCount(); ++i) n += holder.child(i)->activeSelf() ? 1 : 0;
        return n;
    }
    // Whether the next frame is one where the four fingers lift.
    bool liftsNext() const { return frame % kFramesBetweenLifts == 0; }
    void prepare() {
        // The headless audio keeps every play for tests to read; a front-end
        // plays and forgets, so the growing list is no cost of the frame.
        host.audio().clear();
        if (liveBubbles() < 3) bubbles->SpawnBubble();
        // Fingers collect some coins; the state measured keeps 20 falling.
        while (battle->coinsOnScreen() < 20) battle->CreateFallingGoldCoin();
        if (!liftsNext()) return;
        static const Vec2 points[4] = {{200, 700}, {420, 1000}, {640, 800}, {860, 1100}};
        for (Vec2 p : points) {
            const int id = finger++;
            host.input().touches.push_back({id, p, TouchPhase::Began});
            host.input().touches.push_back({id, p, TouchPhase::Ended});
        }
    }
    void step() {
        prepare();
        host.frame();
        ++frame;
    }
};

// False, with the benchmark skipped, when the fingers missed the arena.
bool inArena(benchmark::State& state, const ArenaRig& rig) {
    if (!rig.reached_arena) state.SkipWithError("the taps left no rings: the arena is not what is on screen");
    return rig.reached_arena;
}

void report(benchmark::State& state, const ArenaRig& rig) {
    state.counters["coins"] = rig.battle->coinsOnScreen();
    state.counters["bubbles"] = rig.liveBubbles();
    state.counters["rings"] = rig.shownRings();
}

// Only the frames in which the four fingers lift.
void BM_ArenaFrameWithFourFingersLifting(benchmark::State& state) {
    ArenaRig rig;
    if (!inArena(state, rig)) return;
    for (auto _ : state) {
        state.PauseTiming();
        while (!rig.liftsNext()) rig.step();
        rig.prepare();
        state.ResumeTiming();
        rig.host.frame();
        ++rig.frame;
    }
    report(state, rig);
}
BENCHMARK(BM_ArenaFrameWithFourFingersLifting)->Unit(benchmark::kMicrosecond);

// Every frame of the same play: the mean, and the slowest frames.
void BM_ArenaFrameAverage(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    ArenaRig rig;
    if (!inArena(state, rig)) return;
    std::vector<double> frame_us;
    frame_us.reserve(1 << 20);
    for (auto _ : state) {
        rig.prepare();
        const Clock::time_point start = Clock::now();
        rig.host.frame();
        frame_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        ++rig.frame;
    }
    report(state, rig);
    if (frame_us.empty()) return;
    std::sort(frame_us.begin(), frame_us.end());
    state.counters["p99_us"] = frame_us[frame_us.size() * 99 / 100];
    state.counters["worst_us"] = frame_us.back();
}
BENCHMARK(BM_ArenaFrameAverage)->Unit(benchmark::kMicrosecond);

// What the page's frame costs in the module with the arena open: the game's
// step, the frame's commands and their words (see draw_list_bench.cpp).
void BM_ArenaPageFrame(benchmark::State& state) {
    ArenaRig rig;
    if (!inArena(state, rig)) return;
    DrawListWords words;
    std::vector<DrawCommand> list;
    for (auto _ : state) {
        rig.prepare();
        rig.host.frame();
        ++rig.frame;
        buildDrawList(*rig.host.scene(), list);
        benchmark::DoNotOptimize(words.encode(list).data());
    }
    report(state, rig);
    state.counters["commands"] = static_cast<double>(list.size());
}
BENCHMARK(BM_ArenaPageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace clutch
