// Frame cost of the engine layer with a busy scene.
#include <benchmark/benchmark.h>

#include "platform/input.h"
#include "platform/scene.h"

namespace clutch {
namespace {

class Busy : public ComponentBase<Busy> {
public:
    float acc = 0.0f;
    void onFrame(float dt) override { acc += dt; }
};

// 1,000 active elements (each with a component), 200 named repeating calls.
void BM_FrameWith1000ElementsAnd200Calls(benchmark::State& state) {
    InputState input;
    Scene scene("bench", Services{.input = &input});
    int fired = 0;
    for (int group = 0; group < 50; ++group) {
        SceneElement& g = scene.root().addChild("Group" + std::to_string(group));
        for (int i = 0; i < 19; ++i) g.addChild("Item" + std::to_string(i)).addComponent<Busy>();
        Busy& b = g.addComponent<Busy>();
        for (int c = 0; c < 4; ++c) {
            const double period = (c % 2 == 0) ? 1.0 : 0.05;  // like the rows' tick and glide
            b.schedule("Call" + std::to_string(c), 0.0, period, [&fired] { ++fired; });
        }
    }
    scene.start();
    for (auto _ : state) {
        scene.frame(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_FrameWith1000ElementsAnd200Calls)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace clutch
