#pragma once
// The debug log. Lines are kept in memory so tests and the driver can read
// what the game reported; debug builds also echo them to stderr.
#include <string>
#include <vector>

namespace clutch {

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
