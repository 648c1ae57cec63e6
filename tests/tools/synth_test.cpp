// The sounds as the page renders them: every clip the game plays, within its
// length, never clipping, and nothing for a name that is no clip.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "synth/synth.h"

namespace clutch {
namespace {

TEST(Synth, EveryClipRendersWithinItsLengthAndPeak) {
    const auto clips = synth::clips();
    ASSERT_FALSE(clips.empty());
    int loops = 0;
    for (const synth::Clip& c : clips) {
        const auto samples = synth::render(c.name);
        ASSERT_FALSE(samples.empty()) << c.name;
        const double seconds = static_cast<double>(samples.size()) / synth::kSampleRate;
        if (synth::isLoop(c.name)) {
            ++loops;
            EXPECT_GE(seconds, 20.0) << c.name;
            EXPECT_LE(seconds, 40.0) << c.name;
        } else {
            EXPECT_LT(seconds, 1.0) << c.name;
        }
        float peak = 0.0f;
        for (float s : samples) {
            ASSERT_TRUE(std::isfinite(s)) << c.name;
            peak = std::fmax(peak, std::fabs(s));
        }
        EXPECT_LE(peak, synth::kPeak) << c.name;
        EXPECT_GT(peak, 0.05f) << c.name << " is silent";
    }
    EXPECT_EQ(loops, 2);
    EXPECT_TRUE(synth::render("noSuchClip").empty());
    EXPECT_EQ(synth::render("buttonPressed"), synth::render("buttonPressed"));
}

}  // namespace
}  // namespace clutch
