// Logic cost of a frame with the battle arena open on the real main scene:
// four fingers tapping eight times a second each, which keeps about 20
// coins falling (one per 16 taps, each removed after 10 s) and the rings of
// the last 4 s alive, with 3 bubbles drifting.
#include <benchmark/benchmark.h>

#include "arena/battle_screen.h"
#include "arena/bubbles.h"
#include "core/save_keys.h"
#include "platform/headless_host.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "platform/touch_button.h"
#include "scene/main_scene.h"
#include "tournaments/tournaments.h"

namespace clutch {
namespace {

struct ArenaRig {
    HeadlessHost host{HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene};
    BattleScreen* battle = nullptr;
    Consumables* bubbles = nullptr;
    int finger = 1;
    int frame = 0;

    ArenaRig() {
        Log::setEcho(false);
        PrefStore& prefs = *host.prefs();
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
        for (int s = 0; s < 12 * 60; ++s) step(false);
    }
    int liveBubbles() const {
        int n = 0;
        const SceneElement& holder = bubbles->element();
        for (std::size_t i = 0; i < holder.childCount(); ++i)
            n += holder.child(i)->name() == "bubble_copy" && !holder.child(i)->isBeingRemoved() ? 1 : 0;
        return n;
    }
    // Whether the next frame is one where the four fingers lift.
    bool liftsNext() const { return frame % 15 == 0 || frame % 15 == 7; }
    void prepare() {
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
    void step(bool) {
        prepare();
        host.frame();
        ++frame;
    }
};

void report(benchmark::State& state, const ArenaRig& rig) {
    state.counters["coins"] = rig.battle->coinsOnScreen();
    state.counters["bubbles"] = rig.liveBubbles();
    state.counters["rings"] = static_cast<double>(rig.battle->ringTapsFolder->childCount());
}

// Only the frames in which the four fingers lift.
void BM_ArenaFrameWithFourFingersLifting(benchmark::State& state) {
    ArenaRig rig;
    for (auto _ : state) {
        state.PauseTiming();
        while (!rig.liftsNext()) rig.step(false);
        rig.prepare();
        state.ResumeTiming();
        rig.host.frame();
        ++rig.frame;
    }
    report(state, rig);
}
BENCHMARK(BM_ArenaFrameWithFourFingersLifting)->Unit(benchmark::kMicrosecond);

// Every frame of the same play, on average.
void BM_ArenaFrameAverage(benchmark::State& state) {
    ArenaRig rig;
    for (auto _ : state) rig.step(true);
    report(state, rig);
}
BENCHMARK(BM_ArenaFrameAverage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace clutch
