// Cost of one money text: income rows redraw theirs every second.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "core/number_text.h"

namespace clutch {
namespace {

// What the labels show over a run: prices and payouts, then millions, then
// the late game's huge amounts, a few of each sign and shape.
constexpr std::array<float, 16> kAmounts = {
    0.0f,       44.0f,      88.5f,        5000.0f,       123456.78f,   999999.0f, -5000.0f, 12.34f,
    1234567.0f, 12345678.0f, 999999999.0f, -1234567.0f,  1e12f,        1.5e18f,   7e20f,    3.4e38f,
};

void BM_FormatNumbertoText(benchmark::State& state) {
    const NumberText number_text;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(number_text.FormatNumbertoText(kAmounts[i]));
        i = (i + 1) % kAmounts.size();
    }
}
BENCHMARK(BM_FormatNumbertoText)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace clutch
