/*
 * Keeps log lines in one process-wide buffer, with first_unread marking where takeNew() continues.
 * write() echoes if asked, trims a full buffer, then appends, so no more than kMaxLines are held.
 */
#include "platform/log.h"

#include <cstdio>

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
    // Built on first use, so a static initializer elsewhere can already log.
    static LogState s;
    return s;
}
}  // namespace

void Log::write(const std::string& line) {
    LogState& s = state();
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.lines.size() >= kMaxLines) {
        // Drop the oldest half at once so writing stays cheap.
        const std::size_t drop = kMaxLines / 2;
        s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(drop));
        // The mark moves with the lines: 7000 becomes 2000, while 3000 becomes 0 and takeNew()
        // will not return the 2000 unread lines that were dropped.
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
