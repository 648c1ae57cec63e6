// clutch-synth: renders every sound of the game from code into Ogg Vorbis
// files, so the game ships no recorded or downloaded audio. The output is the
// same on every run: fixed seeds, fixed stream serials.
//
//   clutch-synth OUT_DIR        writes OUT_DIR/<clip>.ogg for every clip
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// A small deterministic noise source.
struct Noise {
    std::uint32_t state = 0x1234567u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    }
};

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

enum class Wave { Sine, Triangle, Square, Saw };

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
    const auto first = static_cast<std::size_t>(start_s * kRate);
    const auto count = static_cast<std::size_t>(length_s * kRate);
    if (b.size() < first + count) b.resize(first + count, 0.0f);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = t / length_s;
        double hz = hz_from + (hz_to - hz_from) * u;
        if (vibrato_hz > 0.0) hz *= 1.0 + 0.02 * std::sin(2.0 * kPi * vibrato_hz * t);
        phase += hz / kRate;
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
        low += brightness * (n.next() - low);
        b[first + i] += gain * static_cast<float>(std::pow(1.0 - u, 3.0)) * low;
    }
}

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

Buffer renderSong(const Song& s) {
    const double beat = 60.0 / s.bpm;
    const double bar = beat * 4.0;
    const double length = bar * s.bars;
    Buffer b(static_cast<std::size_t>(length * kRate), 0.0f);
    for (int i = 0; i < s.bars; ++i) {
        const auto& chord = s.chords[static_cast<std::size_t>(i) % s.chords.size()];
        const double t0 = bar * i;
        // Pad: the chord held over the bar, soft.
        for (int n : chord) tone(b, t0, bar * 0.98, noteHz(n), noteHz(n), 0.05f, Wave::Triangle, 0.25);
        // Bass on the root, an octave down.
        for (int k = 0; k < 4; ++k) {
            const double hz = noteHz(chord[0] - 12);
            tone(b, t0 + beat * k, beat * (s.driving ? 0.45 : 0.9), hz, hz, s.driving ? 0.16f : 0.12f, Wave::Sine, 0.01);
        }
        // Melody: the chord broken into eighths.
        for (int k = 0; k < 8; ++k) {
            const int n = chord[static_cast<std::size_t>((k * 3 + i) % static_cast<int>(chord.size()))] + 12;
            if ((k + i) % 3 == 2) continue;
            tone(b, t0 + beat * 0.5 * k, beat * 0.45, noteHz(n), noteHz(n), 0.05f, Wave::Sine, 0.01);
        }
        // Drums.
        for (int k = 0; k < 4; ++k) {
            const double tb = t0 + beat * k;
            if (s.driving || k % 2 == 0) tone(b, tb, 0.18, 120.0, 45.0, 0.35f, Wave::Sine, 0.001);
            noise(b, tb + beat * 0.5, 0.05, 0.06f, 0.9f, 77u + static_cast<std::uint32_t>(i * 4 + k));
            if (k % 2 == 1) noise(b, tb, 0.12, s.driving ? 0.14f : 0.08f, 0.5f, 991u + static_cast<std::uint32_t>(i));
        }
    }
    b.resize(static_cast<std::size_t>(length * kRate));
    return b;
}

// --- the effects: one per game event ---

struct Clip {
    const char* name;
    std::function<Buffer()> render;
    float quality;
};

std::vector<Clip> clips() {
    std::vector<Clip> c;
    auto fx = [&c](const char* name, std::function<void(Buffer&)> draw) {
        c.push_back({name, [draw] {
                         Buffer b;
                         draw(b);
                         return b;
                     },
                     0.1f});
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
        arpeggio(b, 0, {60, 64, 67}, 0.0, 0.6, 0.15f, Wave::Saw);
        arpeggio(b, 0.15, {72, 76, 79}, 0.06, 0.4, 0.2f);
    });
    fx("activedUltSkill", [](Buffer& b) {
        arpeggio(b, 0, {48, 55, 60, 64, 67}, 0.0, 0.9, 0.12f, Wave::Saw);
        noise(b, 0, 0.5, 0.25f, 0.3f, 31);
        tone(b, 0, 0.9, 100, 50, 0.3f, Wave::Sine, 0.002);
    });
    // C G Am F at 100 bpm (28.8 s); the arena: Am F C G at 128 bpm (30 s).
    c.push_back({"menuMusic",
                 [] { return renderSong({100.0, 12, {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}}, false}); },
                 -0.1f});
    c.push_back({"battlescreenMusic",
                 [] { return renderSong({128.0, 16, {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}, true}); },
                 -0.1f});
    return c;
}

// Peak-normalises quietly so no clip clips, then encodes.
bool writeOgg(const std::string& path, Buffer samples, float quality, int serial) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    if (peak > 0.89f)
        for (float& s : samples) s *= 0.89f / peak;

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto write_page = [f](const ogg_page& og) {
        std::fwrite(og.header, 1, static_cast<std::size_t>(og.header_len), f);
        std::fwrite(og.body, 1, static_cast<std::size_t>(og.body_len), f);
    };
    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) write_page(og);

    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) write_page(og);
            }
        }
    };
    const std::size_t chunk = 1024;
    for (std::size_t at = 0; at < samples.size(); at += chunk) {
        const std::size_t n = std::min(chunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        std::copy(samples.begin() + static_cast<std::ptrdiff_t>(at),
                  samples.begin() + static_cast<std::ptrdiff_t>(at + n), buffer[0]);
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    // The end of the stream: the last packets and the final page.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og) != 0) write_page(og);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: clutch-synth OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "clutch-synth: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    // What players download and hear often must stay small and short.
    constexpr double kMaxEffectSeconds = 1.0;
    constexpr double kMinLoopSeconds = 20.0, kMaxLoopSeconds = 40.0;
    constexpr std::uintmax_t kMaxTotalBytes = 400 * 1024;
    int serial = 1;
    std::uintmax_t total = 0;
    bool ok = true;
    for (const Clip& clip : clips()) {
        const std::string path = (out / (std::string(clip.name) + ".ogg")).string();
        const Buffer samples = clip.render();
        const double seconds = static_cast<double>(samples.size()) / kRate;
        const bool loop = std::string(clip.name).find("Music") != std::string::npos;
        if (loop ? (seconds < kMinLoopSeconds || seconds > kMaxLoopSeconds) : seconds >= kMaxEffectSeconds) {
            std::fprintf(stderr, "clutch-synth: %s lasts %.2f s, outside its limit\n", clip.name, seconds);
            ok = false;
        }
        if (!writeOgg(path, samples, clip.quality, serial++)) {
            std::fprintf(stderr, "clutch-synth: cannot write %s\n", path.c_str());
            return 1;
        }
        total += std::filesystem::file_size(path, ec);
    }
    std::printf("clutch-synth: %d clips, %ju bytes\n", serial - 1, total);
    if (total > kMaxTotalBytes) {
        std::fprintf(stderr, "clutch-synth: the clips take %ju bytes, over the %ju allowed\n", total, kMaxTotalBytes);
        ok = false;
    }
    return ok ? 0 : 1;
}
