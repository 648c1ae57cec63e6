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

// The page renders the loops a step at a time between frames: whatever the
// step, the samples are render()'s, and no step works on more than its budget.
TEST(Synth, ALoopRenderedInStepsIsTheWholeRenderAndEachStepIsBounded) {
    const struct {
        const char* clip;
        std::size_t budget;
        bool manySteps;
    } cases[] = {
        {"menuMusic", synth::ClipRender::kStepSamples, true},
        {"battlescreenMusic", synth::ClipRender::kStepSamples, true},
        {"battlescreenMusic", 1, true},  // one piece a step
        {"menuMusic", 10'000'000, false},
        {"purchasedSomethingWithGold", synth::ClipRender::kStepSamples, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " in steps of " + std::to_string(c.budget));
        synth::ClipRender job(c.clip);
        ASSERT_TRUE(job.known());
        EXPECT_TRUE(job.take().empty()) << "nothing before it is whole";
        int steps = 0;
        while (!job.step(c.budget)) ++steps;
        ++steps;
        EXPECT_TRUE(job.done());
        EXPECT_EQ(steps > 1, c.manySteps) << steps << " steps";
        if (c.budget == synth::ClipRender::kStepSamples) {
            EXPECT_LE(job.largestStep(), c.budget);
        }
        EXPECT_TRUE(job.step(c.budget)) << "a finished clip stays finished";
        EXPECT_EQ(job.take(), synth::render(c.clip));
    }
    synth::ClipRender none("noSuchClip");
    EXPECT_FALSE(none.known());
    EXPECT_TRUE(none.step());
    EXPECT_TRUE(none.take().empty());
}

}  // namespace
}  // namespace clutch
