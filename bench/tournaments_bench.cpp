// Tournament figures: the once-a-second refresh of the list (ten entries:
// strength, chances and texts), with none assigned and with one running.
#include <benchmark/benchmark.h>

#include "core/save_keys.h"
#include "platform/headless_host.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "scene/main_scene.h"
#include "tutorial/first_run.h"
#include "tournaments/tournaments.h"

namespace clutch {
namespace {

// The keys are set before the host takes the store and launches. A session count of 1 makes
// GameManager treat the save as a returning player's, and with FirstTimePlayer at 1 it opens the
// saved menu, here 0, the tournaments.
std::unique_ptr<HeadlessHost> tournamentMenu(bool running) {
    auto store = std::make_unique<MemoryPrefStore>();
    keys::SessionCount.set(*store, 1);
    seedPastFirstRun(*store);
    keys::FirstTimePlayer.set(*store, 1);
    keys::LastMenuSelected.set(*store, 0);
    if (running) {
        // Counted from 0, entry 9 is the last of the ten; both keys must name the same entry.
        keys::tournamentAsigned.set(*store, 9);
        keys::tournamentTimeLeft(9).set(*store, 20000.0f);
    }
    Log::setEcho(false);
    auto host = std::make_unique<HeadlessHost>(HeadlessHost::Config{}, std::move(store), buildMainScene);
    host->launch();
    host->wait(1.0);
    return host;
}

void BM_TournamentListRefresh(benchmark::State& state) {
    auto host = tournamentMenu(state.range(0) != 0);
    auto* tournaments = host->scene()->find("tournament_menu")->getComponent<Tournaments>();
    // Called directly with no frame between passes, so launch and frame costs stay out of the
    // figure.
    for (auto _ : state) tournaments->UpdatePlayerStrengthEverySecond();
    state.SetLabel(state.range(0) ? "us per refresh, one running" : "us per refresh, none assigned");
}
BENCHMARK(BM_TournamentListRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace clutch
