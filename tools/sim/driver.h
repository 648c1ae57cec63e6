#pragma once
// The headless driver: plays the game from a script of commands, one per
// line, and prints one line per query. See README.md for the commands.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/headless_host.h"
#include "scene/loading_scene.h"
#include "scene/main_scene.h"

namespace clutch {

struct DriverOptions {
    std::string save_path;  // empty: a fresh in-memory store
    std::string settings_path;  // the services' settings file; empty: all off (or the default with network)
    // Real services: HTTPS, our push service, events kept in data_dir.
    bool network = false;
    std::string data_dir;  // empty: the default data folder
    std::uint64_t seed = 1;
    DateTime local_start = DateTime::fromSeconds(1798761600);  // 2027-01-01T00:00:00
    double utc_offset_hours = 0.0;
};

// Every command a script may use as README.md writes it ("frames N"), in
// the order of its table; --help lists them.
std::vector<std::string> driverCommandUsages();

// Parses the command line; on a bad option returns nothing and sets *error.
std::optional<DriverOptions> parseDriverArgs(int argc, char** argv, std::string* script_path, std::string* error);

struct NetworkServices;

class Driver {
public:
    static constexpr int kScriptError = 2;
    // The most a script may ask for at once (README.md states them): ten
    // hours of frames, ten hours of waiting, a hundred years away, five
    // minutes of real time for requests to settle.
    static constexpr int kMaxFrames = 2160000;
    static constexpr double kMaxWaitSeconds = 36000.0;
    static constexpr double kMaxAwaySeconds = 3153600000.0;
    static constexpr double kMaxSettleSeconds = 300.0;
    // until-scene runs at most this many frames by default (ten seconds).
    static constexpr int kSceneWaitFrames = 600;
    // The longest script line: an import's save code of the most a save code
    // file may hold (8 MiB) and room to spare.
    static constexpr std::size_t kMaxLineBytes = std::size_t{16} << 20;

    // A launch starts the first of `scenes`: the game's loading scene, which
    // switches to the main scene.
    Driver(DriverOptions options, std::ostream& out, std::ostream& err,
           HeadlessHost::Catalogue scenes = applicationScenes());
    // `factory` builds the one scene each launch starts (a small fixture in tests).
    Driver(DriverOptions options, std::ostream& out, std::ostream& err, SceneFactory factory);
    ~Driver();

    // Runs every line; returns 0, or kScriptError after printing which line
    // failed. `source` names the script in messages.
    int run(std::istream& in, const std::string& source);
    // One line; false after printing an error for it.
    bool execute(const std::string& line, int line_number);

    HeadlessHost& host() { return *host_; }
    // One line as its command sees it (driver.cpp's table of commands).
    struct Call;
    // The save file could not be used and the game runs in memory: the
    // reason, else empty.
    const std::string& storeError() const { return store_error_; }

private:
    struct Failure {
        std::string message;
    };
    void dispatch(const std::string& line);

    DriverOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    std::string source_ = "<stdin>";
    int line_number_ = 0;
    std::string store_error_;
    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<NetworkServices> network_;
    friend struct DriverAccess;
};

}  // namespace clutch
