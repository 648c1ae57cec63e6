// clutch-synth: encodes every sound of the game (synth/synth.h) into Ogg
// Vorbis files, and checks what players download and hear often stays small
// and short. The output is the same on every run: fixed seeds, fixed stream
// serials.
//
//   clutch-synth OUT_DIR        writes OUT_DIR/<clip>.ogg for every clip
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "synth/synth.h"

namespace {

using namespace clutch;

// Encodes one mono clip in a single pass: the three header packets, then the samples in chunks,
// then an end marker that releases what the encoder still holds. Returns false when libvorbis
// refuses the settings, the file cannot be opened, or closing it fails.
bool writeOgg(const std::string& path, const std::vector<float>& samples, float quality, int serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, synth::kSampleRate, quality) != 0) return false;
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
    // A Vorbis stream must begin with these three packets in this order. The flush below forces
    // them out even though they do not fill a page, so that audio starts on a fresh one.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) write_page(og);

    // Moves whatever the encoder has ready to the file. Packets come out through the bitrate
    // calls, which is why vorbis_analysis gets no packet of its own. Only full pages are written
    // here; a part-filled one waits for more packets or the final flush.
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
    // The last chunk may be short: 2500 samples go in as 1024, 1024 and 452.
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
    // The block and the DSP state refer to the encoder settings, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Closing writes out buffered data, so a full disk may show up only here.
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong usage, 1 for a failure or a broken limit, 0 otherwise.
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
    for (const synth::Clip& clip : synth::clips()) {
        const std::string path = (out / (std::string(clip.name) + ".ogg")).string();
        const std::vector<float> samples = synth::render(clip.name);
        const double seconds = static_cast<double>(samples.size()) / synth::kSampleRate;
        const bool loop = synth::isLoop(clip.name);
        // A loop of exactly 20 or 40 seconds passes, while an effect of exactly one second fails.
        // A breach only clears ok, so one run reports every clip outside its limit.
        if (loop ? (seconds < kMinLoopSeconds || seconds > kMaxLoopSeconds) : seconds >= kMaxEffectSeconds) {
            std::fprintf(stderr, "clutch-synth: %s lasts %.2f s, outside its limit\n", clip.name, seconds);
            ok = false;
        }
        // Serials follow the order of clips(), starting at 1, so each file has its own and keeps
        // it from run to run.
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
