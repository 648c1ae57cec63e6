#pragma once
// The game's sounds, made from code: every effect and both music loops are
// rendered here from tones and noise, so the game ships no recorded audio.
// The native tool (clutch_synth.cpp) encodes them into Ogg files; the
// browser page renders them itself at start-up from this same code.
// The output is the same on every run: fixed seeds.
#include <functional>
#include <string>
#include <vector>

namespace clutch::synth {

constexpr int kSampleRate = 22050;
// Loudest sample after rendering: no clip clips.
constexpr float kPeak = 0.89f;

struct Clip {
    const char* name;
    std::function<std::vector<float>()> render;  // mono samples at kSampleRate, not yet normalised
    float quality;                               // the Ogg encoder's, -0.1..1
};

// Every clip of the game, effects first, then the two music loops.
std::vector<Clip> clips();
bool isLoop(const std::string& name);
// The clip's samples, scaled down so the loudest is at most kPeak; empty for
// a name that is no clip.
std::vector<float> render(const std::string& name);
void normalise(std::vector<float>& samples);

}  // namespace clutch::synth
