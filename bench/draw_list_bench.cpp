// What the module does for each of the page's frames, on the real main
// scene: the frame's commands (buildDrawList), and handing them over, as the
// JSON text the page once parsed every frame or as the words it reads now
// (DrawListWords); and the whole of it, game step included. States: the
// income menu with nine businesses and the 2x running, the same in German,
// the store open over it. The arena's are in arena_bench.cpp.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/save_keys.h"
#include "platform/draw_list.h"
#include "platform/element_path.h"
#include "platform/headless_host.h"
#include "platform/hit_test.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "scene/main_scene.h"
#include "tutorial/first_run.h"

namespace clutch {
namespace {

enum class Screen { Income, IncomeInGerman, StoreOpen };

std::unique_ptr<HeadlessHost> played(Screen screen) {
    Log::setEcho(false);
    auto store = std::make_unique<MemoryPrefStore>();
    keys::SessionCount.set(*store, 1);
    seedPastFirstRun(*store);
    keys::FirstTimePlayer.set(*store, 1);
    keys::LastMenuSelected.set(*store, 2);
    keys::Earnings.set(*store, 2500000.0f);
    keys::AmtOfResidualIncomeRowsUnlocked.set(*store, 9);
    for (int i = 0; i < 9; ++i) keys::timesPurchased(i).set(*store, 5);
    auto host = std::make_unique<HeadlessHost>(HeadlessHost::Config{}, std::move(store), buildMainScene);
    keys::ClockEndMultiplier.writeTime(*host->prefs(), host->clock().utcNow().plusSeconds(7200));
    host->launch();
    host->wait(1.0);
    if (screen == Screen::IncomeInGerman) host->localizer().setLanguage("German");
    if (screen == Screen::StoreOpen) {
        const auto found = findByPath(*host->scene(), "store_btn");
        if (found.size() == 1)
            if (const auto box = screenBoxOf(*found.front())) host->touch(box->centre());
        host->wait(1.0);  // past the opening bounce
    }
    host->wait(2.0);
    return host;
}

const char* name(Screen s) {
    switch (s) {
        case Screen::Income: return "income, nine businesses, 2x";
        case Screen::IncomeInGerman: return "the same in German";
        case Screen::StoreOpen: return "store open";
    }
    return "";
}

void BM_DrawList(benchmark::State& state) {
    const auto screen = static_cast<Screen>(state.range(0));
    auto host = played(screen);
    std::vector<DrawCommand> commands;
    for (auto _ : state) {
        buildDrawList(*host->scene(), commands);
        benchmark::DoNotOptimize(commands.data());
    }
    const std::size_t n = commands.size();
    state.counters["commands"] = static_cast<double>(n);
    state.SetLabel(name(screen));
}
BENCHMARK(BM_DrawList)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The old hand-over: the commands as JSON text, every frame.
void BM_DrawListAsText(benchmark::State& state) {
    const auto screen = static_cast<Screen>(state.range(0));
    auto host = played(screen);
    const std::vector<DrawCommand> commands = buildDrawList(*host->scene());
    for (auto _ : state) {
        std::string text = drawListText(commands);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetLabel(name(screen));
}
BENCHMARK(BM_DrawListAsText)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The words, for the same commands as the frame before (what most frames
// are) and for a list that changed (every command compared, none kept).
void BM_DrawListAsWords(benchmark::State& state) {
    const auto screen = static_cast<Screen>(state.range(0));
    auto host = played(screen);
    const std::vector<DrawCommand> commands = buildDrawList(*host->scene());
    DrawListWords words;
    words.encode(commands);
    const bool changed = state.range(1) != 0;
    for (auto _ : state) {
        if (changed) words.forget();
        benchmark::DoNotOptimize(words.encode(commands).data());
    }
    state.SetLabel(std::string(name(screen)) + (changed ? ", every command new" : ", unchanged"));
}
BENCHMARK(BM_DrawListAsWords)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

// A page frame in the module: the game's step, its commands and the words.
void BM_PageFrame(benchmark::State& state) {
    const auto screen = static_cast<Screen>(state.range(0));
    auto host = played(screen);
    DrawListWords words;
    std::vector<DrawCommand> commands;
    for (auto _ : state) {
        host->frame();
        buildDrawList(*host->scene(), commands);
        benchmark::DoNotOptimize(words.encode(commands).data());
    }
    state.SetLabel(name(screen));
}
BENCHMARK(BM_PageFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The game's step alone, for the share of the frame above.
void BM_GameStep(benchmark::State& state) {
    const auto screen = static_cast<Screen>(state.range(0));
    auto host = played(screen);
    for (auto _ : state) host->frame();
    state.SetLabel(name(screen));
}
BENCHMARK(BM_GameStep)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace clutch
