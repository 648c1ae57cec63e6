#pragma once
// The game's sounds, made from code: every effect and both music loops are
// rendered here from tones and noise, so the game ships no recorded audio.
// The native tool (clutch_synth.cpp) encodes them into Ogg files; the
// browser page renders them itself at start-up from this same code.
// The output is the same on every run: fixed seeds.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace clutch::synth {

constexpr int kSampleRate = 22050;
// Loudest sample after rendering: no clip clips.
constexpr float kPeak = 0.89f;

// What a clip is made of: pieces that each add to the samples, in order.
struct Score {
    using Buffer = std::vector<float>;  // mono samples at kSampleRate
    struct Piece {
        std::function<void(Buffer&)> draw;
        std::size_t samples;  // how many samples it works on (0: a few)
    };
    std::size_t start = 0;   // the buffer's length before the first piece
    std::size_t length = 0;  // cut to this after the last one (0: as drawn)
    std::vector<Piece> pieces;
};

struct Clip {
    const char* name;
    std::function<Score()> score;
    float quality;  // the Ogg encoder's, -0.1..1
};

// Every clip of the game, effects first, then the two music loops.
std::vector<Clip> clips();
bool isLoop(const std::string& name);
// The clip's samples, scaled down so the loudest is at most kPeak; empty for
// a name that is no clip.
std::vector<float> render(const std::string& name);
void normalise(std::vector<float>& samples);

// One clip rendered a step at a time, so a page can spread a long loop over
// its idle time: the same samples as render(), bit for bit.
class ClipRender {
public:
    // The samples a step works on before it stops (a step always does at
    // least one piece): a few milliseconds on a phone.
    static constexpr std::size_t kStepSamples = 60000;

    explicit ClipRender(const std::string& name);
    bool known() const { return known_; }
    bool done() const { return !known_ || finished_; }
    // Renders the next pieces, up to `budget` samples; true once the clip is
    // whole (and normalised), or when there is no such clip.
    bool step(std::size_t budget = kStepSamples);
    // The finished samples (empty before then, or for no such clip).
    std::vector<float> take();
    const std::vector<float>& samples() const { return samples_; }
    // The most samples one step worked on so far.
    std::size_t largestStep() const { return largestStep_; }

private:
    Score score_;
    std::vector<float> samples_;
    std::size_t next_ = 0;
    std::size_t largestStep_ = 0;
    bool known_ = false;
    bool finished_ = false;
};

}  // namespace clutch::synth
