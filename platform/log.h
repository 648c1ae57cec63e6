#pragma once
// The debug log. Lines are kept in memory so tests and the driver can read
// what the game reported; debug builds also echo them to stderr.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace clutch {

// Text from outside the game (a server's answer, a name read from a file)
// made fit for one log line: line breaks, other control characters, quotes,
// backslashes and bytes that are not UTF-8 are written as escapes (\n,
// \x07, \"), and past `max_bytes` of escaped text it is cut, with how many
// bytes were left out. Such text can then neither forge a line nor fill one.
inline constexpr std::size_t kOutsideTextBytes = 200;
std::string outsideText(std::string_view text, std::size_t max_bytes = kOutsideTextBytes);

class Log {
public:
    static void write(const std::string& line);
    // Every line written since the last call to takeNew().
    static std::vector<std::string> takeNew();
    // Every line still held (the log keeps the most recent lines only).
    static const std::vector<std::string>& all();
    static void clear();
    static void setEcho(bool echo_to_stderr);
};

}  // namespace clutch
