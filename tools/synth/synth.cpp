/*
 * Builds sounds by adding enveloped tones and filtered noise bursts into one mono float buffer.
 * clips() pairs each name with a function that makes a Score, so listing the clips draws nothing.
 * ClipRender looks a name up there, runs the Score's pieces in order over one or more steps, then
 * cuts the buffer to length and scales it once at the end. render() goes through the same steps
 * with no budget limit, which is why both ways give the same samples. Noise seeds are fixed
 * numbers or follow from the bar and beat, so no result depends on the clock or on global state.
 */
#include "synth/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace clutch::synth {
namespace {

constexpr int kRate = kSampleRate;
constexpr double kPi = 3.14159265358979323846;

using Buffer = Score::Buffer;

// A small deterministic noise source.
struct Noise {
    std::uint32_t state = 0x1234567u;
    // Steps the state by unsigned arithmetic that wraps at 32 bits, then maps bits 8 to 23 to the
    // range -1 up to just under 1. The lowest bits are dropped because they repeat soonest in this
    // kind of generator.
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    }
};

// Equal temperament around MIDI note 69 at 440 Hz: 12 notes up doubles the pitch, so 81 gives 880
// and 57 gives 220.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

enum class Wave { Sine, Triangle, Square, Saw };

// Phase counts whole cycles, not radians, and only its fraction matters. Square and saw are held
// to 0.6 because their strong overtones sound louder than a sine of the same height.
float wave(Wave w, double phase) {
    const double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return static_cast<float>(std::sin(2.0 * kPi * p));
        case Wave::Triangle: return static_cast<float>(4.0 * std::fabs(p - 0.5) - 1.0);
        case Wave::Square: return p < 0.5 ? 0.6f : -0.6f;
        case Wave::Saw: return static_cast<float>(2.0 * p - 1.0) * 0.6f;
    }
    return 0.0f;
}

// Adds a tone with an attack/decay envelope; the pitch may glide.
void tone(Buffer& b, double start_s, double length_s, double hz_from, double hz_to, float gain, Wave w = Wave::Sine,
          double attack_s = 0.005, double vibrato_hz = 0.0) {
    // Times must not be negative, as they become unsigned sample indexes. At 22050 samples a
    // second, a start of 0.5 s is index 11025.
    const auto first = static_cast<std::size_t>(start_s * kRate);
    const auto count = static_cast<std::size_t>(length_s * kRate);
    // The buffer only ever grows here, with silence, so pieces may overlap or come in any order
    // without losing what is already drawn.
    if (b.size() < first + count) b.resize(first + count, 0.0f);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = t / length_s;
        double hz = hz_from + (hz_to - hz_from) * u;
        if (vibrato_hz > 0.0) hz *= 1.0 + 0.02 * std::sin(2.0 * kPi * vibrato_hz * t);
        // Phase is summed sample by sample because hz changes during a glide or vibrato.
        // Multiplying the current hz by t instead would bend the pitch wrongly.
        phase += hz / kRate;
        // A linear rise over attack_s times a squared fall that nears zero at the end, so the tone
        // neither starts nor stops with a click. Halfway through, the fall is at 0.25.
        const double env = std::min(1.0, t / attack_s) * std::pow(1.0 - u, 2.0);
        b[first + i] += gain * static_cast<float>(env) * wave(w, phase);
    }
}

// Filtered noise: `tone` of the noise world (brightness 0..1).
void noise(Buffer& b, double start_s, double length_s, float gain, float brightness, std::uint32_t seed) {
    Noise n;
    n.state = seed;
    const auto first = static_cast<std::size_t>(start_s * kRate);
    const auto count = static_cast<std::size_t>(length_s * kRate);
    if (b.size() < first + count) b.resize(first + count, 0.0f);
    float low = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(count);
        // A one-pole low-pass: each sample moves `low` by the brightness fraction towards the new
        // noise value. At 1 the noise passes unchanged; near 0 only a dull, quieter rumble is
        // left.
        low += brightness * (n.next() - low);
        b[first + i] += gain * static_cast<float>(std::pow(1.0 - u, 3.0)) * low;
    }
}

// Notes start step_s apart but each lasts note_s, so they overlap when note_s is the longer. A
// step of 0 strikes them all together as a chord.
void arpeggio(Buffer& b, double start_s, const std::vector<int>& notes, double step_s, double note_s, float gain,
              Wave w = Wave::Triangle) {
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double hz = noteHz(notes[i]);
        tone(b, start_s + step_s * static_cast<double>(i), note_s, hz, hz, gain, w);
    }
}

// --- music: loops rendered to an exact length so they join without a seam ---

struct Song {
    double bpm;
    int bars;
    std::vector<std::vector<int>> chords;  // one chord per bar, cycling
    bool driving;                          // the arena: kick on every beat
};

// A loop is one piece per tone or noise burst (the longest is a bar's pad
// note), so it can be rendered a little at a time.
Score songScore(const Song& s) {
    // Four beats to a bar. At 128 bpm a beat is 0.46875 s and a bar 1.875 s, so 16 bars make 30 s,
    // or 661500 samples.
    const double beat = 60.0 / s.bpm;
    const double bar = beat * 4.0;
    const auto samples = static_cast<std::size_t>(bar * s.bars * kRate);
    Score out;
    // The buffer has its full length before the first piece, so drawing need not grow it. Every
    // piece also fades out before the last bar ends, so no tail is cut at the join.
    out.start = samples;
    out.length = samples;
    auto tone = [&out](double start_s, double length_s, double hz_from, double hz_to, float gain, Wave w,
                       double attack_s) {
        // The inner lambda copies its values because it runs long after this function has
        // returned. The sample count beside it is what ClipRender::step charges against its
        // budget.
        out.pieces.push_back({[=](Buffer& b) { synth::tone(b, start_s, length_s, hz_from, hz_to, gain, w, attack_s); },
                              static_cast<std::size_t>(length_s * kRate)});
    };
    auto noise = [&out](double start_s, double length_s, float gain, float brightness, std::uint32_t seed) {
        out.pieces.push_back({[=](Buffer& b) { synth::noise(b, start_s, length_s, gain, brightness, seed); },
                              static_cast<std::size_t>(length_s * kRate)});
    };
    for (int i = 0; i < s.bars; ++i) {
        // Bars cycle through the chords, so 12 bars play four chords three times. The list and
        // each chord must hold at least one note, or the remainders here and below divide by zero.
        const auto& chord = s.chords[static_cast<std::size_t>(i) % s.chords.size()];
        const double t0 = bar * i;
        // Pad: the chord held over the bar, soft.
        for (int n : chord) tone(t0, bar * 0.98, noteHz(n), noteHz(n), 0.05f, Wave::Triangle, 0.25);
        // Bass on the root, an octave down.
        for (int k = 0; k < 4; ++k) {
            const double hz = noteHz(chord[0] - 12);
            tone(t0 + beat * k, beat * (s.driving ? 0.45 : 0.9), hz, hz, s.driving ? 0.16f : 0.12f, Wave::Sine, 0.01);
        }
        // Melody: the chord broken into eighths.
        for (int k = 0; k < 8; ++k) {
            const int n = chord[static_cast<std::size_t>((k * 3 + i) % static_cast<int>(chord.size()))] + 12;
            // Leaves rests that shift from bar to bar: bar 0 skips eighths 2 and 5, bar 1 skips 1,
            // 4 and 7.
            if ((k + i) % 3 == 2) continue;
            tone(t0 + beat * 0.5 * k, beat * 0.45, noteHz(n), noteHz(n), 0.05f, Wave::Sine, 0.01);
        }
        // Drums.
        for (int k = 0; k < 4; ++k) {
            const double tb = t0 + beat * k;
            // The kick is a sine falling quickly from 120 to 45 Hz. The calm song has it only on
            // beats 0 and 2.
            if (s.driving || k % 2 == 0) tone(tb, 0.18, 120.0, 45.0, 0.35f, Wave::Sine, 0.001);
            // The seed differs for each beat of the song, so the off-beat ticks are not exact
            // copies of one another.
            noise(tb + beat * 0.5, 0.05, 0.06f, 0.9f, 77u + static_cast<std::uint32_t>(i * 4 + k));
            if (k % 2 == 1) noise(tb, 0.12, s.driving ? 0.14f : 0.08f, 0.5f, 991u + static_cast<std::uint32_t>(i));
        }
    }
    return out;
}

}  // namespace

// --- the effects: one per game event ---

std::vector<Clip> clips() {
    std::vector<Clip> c;
    // An effect is short: one piece.
    auto fx = [&c](const char* name, std::function<void(Buffer&)> draw) {
        // Start 0 and length 0 let the effect be as long as its drawing makes it. The piece counts
        // as 0 samples, so it costs nothing against a step's budget.
        c.push_back({name, [draw] { return Score{0, 0, {{draw, 0}}}; }, 0.1f});
    };
    fx("buttonPressed", [](Buffer& b) { tone(b, 0, 0.06, 1100, 900, 0.5f, Wave::Sine, 0.001); });
    fx("subbedInOutTeamMember", [](Buffer& b) { arpeggio(b, 0, {72, 79}, 0.07, 0.12, 0.35f); });
    fx("tooManyTeamMembersError", [](Buffer& b) {
        tone(b, 0, 0.12, 150, 140, 0.35f, Wave::Square, 0.003);
        tone(b, 0.14, 0.16, 150, 120, 0.35f, Wave::Square, 0.003);
    });
    fx("popupOpened", [](Buffer& b) { tone(b, 0, 0.16, 420, 940, 0.4f, Wave::Triangle, 0.01); });
    fx("popupClosed", [](Buffer& b) { tone(b, 0, 0.14, 900, 420, 0.4f, Wave::Triangle, 0.01); });
    fx("wonTournamentPopup", [](Buffer& b) {
        arpeggio(b, 0, {72, 76, 79, 84}, 0.11, 0.35, 0.3f);
        // Starts one 0.11 s step after the arpeggio's last note at 0.33 s, so it sounds as the
        // fifth note, held longer.
        tone(b, 0.44, 0.45, noteHz(88), noteHz(88), 0.2f, Wave::Sine);
    });
    fx("wonTournamentSeeResultsPopup", [](Buffer& b) { arpeggio(b, 0, {76, 79, 84}, 0.09, 0.3, 0.3f); });
    fx("lostTournamentPopup", [](Buffer& b) { arpeggio(b, 0, {67, 63, 60}, 0.18, 0.35, 0.3f, Wave::Sine); });
    fx("successPopup", [](Buffer& b) { arpeggio(b, 0, {76, 83}, 0.1, 0.4, 0.3f, Wave::Sine); });
    fx("purchasedSomethingWithGold", [](Buffer& b) {
        tone(b, 0, 0.09, 1318, 1318, 0.3f, Wave::Sine, 0.001);
        tone(b, 0.07, 0.28, 1760, 1760, 0.3f, Wave::Sine, 0.001);
        noise(b, 0, 0.05, 0.1f, 0.8f, 5);
    });
    fx("purchasedSomethingWithGems", [](Buffer& b) { arpeggio(b, 0, {88, 91, 95, 100}, 0.05, 0.2, 0.2f); });
    fx("coinSelectedSound", [](Buffer& b) { tone(b, 0, 0.12, 1568, 1760, 0.3f, Wave::Sine, 0.001); });
    fx("tappedInBattleArena", [](Buffer& b) { noise(b, 0, 0.035, 0.5f, 0.35f, 9); });
    fx("tournamentIsCloseToBeingDone", [](Buffer& b) {
        for (int i = 0; i < 3; ++i) tone(b, 0.15 * i, 0.08, 880, 880, 0.3f, Wave::Square, 0.002);
    });
    fx("gemBubbleSelectedSound", [](Buffer& b) { arpeggio(b, 0, {84, 88, 91}, 0.05, 0.18, 0.25f); });
    fx("energyBubbleSelected", [](Buffer& b) { tone(b, 0, 0.22, 300, 1500, 0.25f, Wave::Square, 0.002); });
    fx("clockBubbleSelected", [](Buffer& b) {
        tone(b, 0, 0.05, 2000, 2000, 0.3f, Wave::Sine, 0.001);
        tone(b, 0.16, 0.05, 1500, 1500, 0.3f, Wave::Sine, 0.001);
    });
    fx("bubbleTapped", [](Buffer& b) {
        noise(b, 0, 0.04, 0.3f, 0.6f, 13);
        tone(b, 0, 0.1, 600, 200, 0.4f, Wave::Sine, 0.001);
    });
    fx("skillEnergized", [](Buffer& b) {
        tone(b, 0, 0.35, 500, 1000, 0.25f, Wave::Triangle, 0.02, 7.0);
        tone(b, 0.05, 0.3, 750, 1500, 0.15f, Wave::Sine, 0.02);
    });
    fx("activatedCoinsDroppingQuickerSkill", [](Buffer& b) { arpeggio(b, 0, {72, 74, 76, 79, 81, 84}, 0.045, 0.12, 0.25f); });
    fx("activatedVortexCoinCollectorSkill", [](Buffer& b) {
        noise(b, 0, 0.6, 0.3f, 0.15f, 21);
        tone(b, 0, 0.6, 200, 800, 0.2f, Wave::Triangle, 0.1, 5.0);
    });
    fx("activedTimeShiftSkill", [](Buffer& b) { tone(b, 0, 0.5, 1200, 300, 0.3f, Wave::Triangle, 0.02, 9.0); });
    fx("activatedUpgradePlayersSkill", [](Buffer& b) {
        // The zero step makes this a held chord under the run that starts at 0.15 s.
        arpeggio(b, 0, {60, 64, 67}, 0.0, 0.6, 0.15f, Wave::Saw);
        arpeggio(b, 0.15, {72, 76, 79}, 0.06, 0.4, 0.2f);
    });
    fx("activedUltSkill", [](Buffer& b) {
        arpeggio(b, 0, {48, 55, 60, 64, 67}, 0.0, 0.9, 0.12f, Wave::Saw);
        noise(b, 0, 0.5, 0.25f, 0.3f, 31);
        tone(b, 0, 0.9, 100, 50, 0.3f, Wave::Sine, 0.002);
    });
    // A bright rising fanfare with a shimmer, short enough for a banner.
    fx("milestoneCelebration", [](Buffer& b) {
        arpeggio(b, 0, {67, 72, 76}, 0.07, 0.22, 0.22f);
        tone(b, 0.21, 0.55, noteHz(79), noteHz(79), 0.2f, Wave::Triangle, 0.01, 6.0);
        tone(b, 0.21, 0.55, noteHz(84), noteHz(84), 0.12f, Wave::Sine, 0.01);
        noise(b, 0.21, 0.3, 0.06f, 0.9f, 41);
    });
    // C G Am F at 100 bpm (28.8 s); the arena: Am F C G at 128 bpm (30 s).
    c.push_back({"menuMusic",
                 [] { return songScore({100.0, 12, {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}}, false}); },
                 -0.1f});
    c.push_back({"battlescreenMusic",
                 [] { return songScore({128.0, 16, {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}, true}); },
                 -0.1f});
    return c;
}

// Goes by the name alone: an effect with "Music" in its name would count as a loop.
bool isLoop(const std::string& name) { return name.find("Music") != std::string::npos; }

void normalise(std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // Only scales down, so quiet clips keep their level and silence never divides by zero. A peak
    // of 1.78 halves every sample.
    if (peak > kPeak)
        for (float& s : samples) s *= kPeak / peak;
}

std::vector<float> render(const std::string& name) {
    ClipRender job(name);
    // The largest possible budget lets one step draw every piece. For an unknown name step()
    // returns true at once and take() gives an empty vector.
    while (!job.step(static_cast<std::size_t>(-1))) {
    }
    return job.take();
}

ClipRender::ClipRender(const std::string& name) {
    for (const Clip& c : clips()) {
        if (name != c.name) continue;
        // The score owns copies of its drawing functions, so it outlives the temporary clip list.
        score_ = c.score();
        samples_.assign(score_.start, 0.0f);
        known_ = true;
        return;
    }
}

bool ClipRender::step(std::size_t budget) {
    if (done()) return true;
    std::size_t spent = 0;
    // At least one piece, then more while they fit in the budget.
    while (next_ < score_.pieces.size()) {
        const Score::Piece& piece = score_.pieces[next_];
        // The check on `spent` lets a piece larger than the budget through, so each step makes
        // progress. With the default 60000, a menu pad note of 51861 samples fits, but a second
        // would exceed it and waits.
        if (spent > 0 && spent + piece.samples > budget) break;
        piece.draw(samples_);
        spent += piece.samples;
        ++next_;
    }
    largestStep_ = std::max(largestStep_, spent);
    if (next_ < score_.pieces.size()) return false;
    // The cut comes before normalising so that the peak is measured only over samples that are
    // kept. Scaling must wait for the last piece, since later pieces can still raise the peak.
    if (score_.length > 0) samples_.resize(score_.length);
    normalise(samples_);
    finished_ = true;
    return true;
}

std::vector<float> ClipRender::take() {
    std::vector<float> out;
    // Swapping hands the samples over without a copy and leaves the clip empty, so a second call
    // returns nothing although done() stays true.
    if (finished_) out.swap(samples_);
    return out;
}

}  // namespace clutch::synth
