// Income figures: a frame with nine bought rows, and working out offline
// earnings after an absence (which must not grow with the absence).
#include <benchmark/benchmark.h>

#include "core/save_keys.h"
#include "platform/headless_host.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "scene/main_scene.h"
#include "tutorial/first_run.h"

namespace clutch {
namespace {

std::unique_ptr<HeadlessHost> nineBoughtRows() {
    auto store = std::make_unique<MemoryPrefStore>();
    keys::SessionCount.set(*store, 1);
    seedPastFirstRun(*store);
    keys::FirstTimePlayer.set(*store, 1);
    keys::LastMenuSelected.set(*store, 2);
    for (int i = 0; i < 9; ++i) keys::timesPurchased(i).set(*store, 5);
    Log::setEcho(false);
    auto host = std::make_unique<HeadlessHost>(HeadlessHost::Config{}, std::move(store), buildMainScene);
    host->launch();
    host->wait(1.0);
    return host;
}

void BM_FrameWithNineBoughtRows(benchmark::State& state) {
    auto host = nineBoughtRows();
    for (auto _ : state) host->frame();
    state.SetLabel("us per frame");
}
BENCHMARK(BM_FrameWithNineBoughtRows)->Unit(benchmark::kMicrosecond);

// Pause, an absence of range(0) hours with no frames, resume: every row
// works out its cycles and the away popup adds them up.
void BM_OfflineEarningsNineRows(benchmark::State& state) {
    auto host = nineBoughtRows();
    const double seconds = static_cast<double>(state.range(0)) * 3600.0;
    for (auto _ : state) {
        host->away(seconds);
        Log::clear();
    }
    state.SetLabel("us per return, absence in hours");
}
BENCHMARK(BM_OfflineEarningsNineRows)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace clutch
