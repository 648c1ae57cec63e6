/*
 * Keeps the debug log in one process-wide list of lines, and escapes foreign text so that it stays
 * on one line. Log::write() appends and may echo to stderr, while takeNew() moves a read mark
 * forward so that a poller gets a line once. Trimming and clear() adjust the mark together with
 * the list, because takeNew() uses it as an offset into that list.
 */
#include "platform/log.h"

#include <cstdio>

#include <fmt/format.h>

#include "platform/utf8.h"

namespace clutch {
namespace {
constexpr std::size_t kMaxLines = 10000;

struct LogState {
    std::vector<std::string> lines;
    std::size_t first_unread = 0;
#ifdef NDEBUG
    bool echo = false;
#else
    bool echo = true;
#endif
};

LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

std::string outsideText(std::string_view text, std::size_t max_bytes) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto c = static_cast<unsigned char>(text[pos]);
        std::string piece;
        std::size_t length = 1;
        if (c == '\n') {
            piece = "\\n";
        } else if (c == '\r') {
            piece = "\\r";
        } else if (c == '\t') {
            piece = "\\t";
        } else if (c == '"' || c == '\\') {
            piece = {'\\', static_cast<char>(c)};
        } else if (c < 0x20 || c == 0x7F) {
            piece = fmt::format("\\x{:02x}", c);
        } else if (c < 0x80) {
            piece = std::string(1, static_cast<char>(c));
        } else if ((length = utf8SequenceLength(text, pos)) == 0) {
            // The failed test left length at 0, which would stop pos from moving. One bad byte is
            // escaped and the scan resumes at the next.
            length = 1;
            piece = fmt::format("\\x{:02x}", c);
        } else {
            piece = std::string(text.substr(pos, length));
            // C1 controls and the Unicode line and paragraph separators break
            // lines in some viewers.
            const auto second = static_cast<unsigned char>(text[pos + 1]);
            if (c == 0xC2 && second < 0xA0) {
                piece = fmt::format("\\u{:04x}", second);
            } else if (piece == "\u2028" || piece == "\u2029") {
                piece = piece == "\u2028" ? "\\u2028" : "\\u2029";
            }
        }
        // Tested per whole piece, so an escape is not cut in half; the count is of unescaped input
        // bytes. With a limit of 5, abcd and a line break give "abcd... (1 more bytes)".
        if (out.size() + piece.size() > max_bytes) {
            out += fmt::format("... ({} more bytes)", text.size() - pos);
            return out;
        }
        out += piece;
        pos += length;
    }
    return out;
}

void Log::write(const std::string& line) {
    LogState& s = state();
    if (s.echo) {
        // One write, as fprintf's was (up to a NUL, as its "%s" read), and no
        // printf in the browser's module for it.
        const std::string echoed = std::string(line.c_str()) + '\n';
        std::fwrite(echoed.data(), 1, echoed.size(), stderr);
    }
    if (s.lines.size() >= kMaxLines) {
        // Drop the oldest half at once so writing stays cheap.
        const std::size_t drop = kMaxLines / 2;
        s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(drop));
        // Keeps the mark on the same line after the shift: 7000 becomes 2000. A mark of 3000
        // becomes 0, and the 2000 unread lines just dropped are not returned by takeNew().
        s.first_unread = s.first_unread > drop ? s.first_unread - drop : 0;
    }
    s.lines.push_back(line);
}

std::vector<std::string> Log::takeNew() {
    LogState& s = state();
    std::vector<std::string> out(s.lines.begin() + static_cast<std::ptrdiff_t>(s.first_unread), s.lines.end());
    s.first_unread = s.lines.size();
    return out;
}

const std::vector<std::string>& Log::all() { return state().lines; }

void Log::clear() {
    state().lines.clear();
    state().first_unread = 0;
}

void Log::setEcho(bool echo_to_stderr) { state().echo = echo_to_stderr; }

}  // namespace clutch
