/*
 * Plays a script of one-line commands against a headless game and prints the answers.
 * parseDriverArgs turns the command line into options, the Driver constructor builds the host from
 * them, and run reads lines until the input ends or one fails. A line passes through execute to
 * dispatch, which finds its handler by name in kCommands and hands it a Call with the arguments
 * and the shared checks. A handler fails by throwing Failure, which execute turns into a message
 * with the source and line number. State lives in the host between lines, so order counts: a
 * command that looks at the scene needs a launch before it.
 */
#include "sim/driver.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>
#include <utility>

#include <fmt/format.h>

#include "core/game_manager.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/element_path.h"
#include "platform/log.h"
#include "platform/event_pipeline.h"
#include "platform/file_text.h"
#include "platform/memory_pref_store.h"
#include "platform/native_files.h"
#include "platform/native_http_client.h"
#include "platform/service_storage.h"
#include "platform/web_interface_push.h"
#include "platform/progress_bar.h"
#include "platform/save_code.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/sqlite_pref_store.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/main_scene.h"
#include "scene/state_report.h"
#include "services/push_manager.h"
#include "tutorial/first_run.h"

#include <chrono>
#include <random>
#include <thread>

namespace clutch {
namespace {

// Ends the errors about a missing value or an unknown option and opens the --help text; an error
// about a malformed value stands without it.
constexpr const char* kUsage =
    "usage: clutch-sim [--save FILE] [--seed N] [--clock YYYY-MM-DDTHH:MM:SS] [--utc-offset HOURS]\n"
    "                  [--settings FILE] [--network [--data-dir DIR]] [SCRIPT]\n"
    "Reads commands from SCRIPT, or from standard input when SCRIPT is absent or \"-\".\n"
    "In the paths of --save, --settings and --data-dir, $SIM_DIR stands for SCRIPT's folder.";

// Joins four 32-bit draws into the two 64-bit halves uuidV4 takes. The draws come from
// std::random_device and not from --seed, so a fixed seed does not fix the device id.
std::string randomDeviceId() {
    std::random_device rd;
    auto word = [&] { return (static_cast<std::uint64_t>(rd()) << 32) | rd(); };
    const std::uint64_t high = word();
    return uuidV4(high, word());
}

// The result is a view into the caller's text, so that text must outlive it. Blank text gives an
// empty view. Carriage returns count as blanks, which lets scripts with Windows line ends work.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Splits off the first word; `rest` gets what follows, trimmed.
std::string_view firstWord(std::string_view s, std::string_view* rest) {
    // "set  key int 5" gives "set" and leaves "key int 5". Both views point into the caller's
    // text, nothing is copied. Trimming first means the blank found next cannot be at position 0,
    // so the word is empty just when the whole text is.
    s = trim(s);
    const auto space = s.find_first_of(" \t");
    if (space == std::string_view::npos) {
        *rest = {};
        return s;
    }
    *rest = trim(s.substr(space));
    return s.substr(0, space);
}

// The whole text must be the number: "12x" fails, and so do "+5" and a leading blank, which
// from_chars does not accept. A number too large for Int fails instead of wrapping. After a
// failure *out may already hold the leading digits (12 for "12x"), so callers must not use it.
template <class Int>
bool parseInt(std::string_view text, Int* out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseDouble(std::string_view text, double* out) {
    if (text.empty()) return false;
    // strtod reads up to a terminating zero, which a view into a longer line does not have at its
    // end; hence the copy.
    const std::string s(text);
    char* end = nullptr;
    *out = std::strtod(s.c_str(), &end);
    // Stopping short of the end means trailing junk, as in "3s". The finite test turns away "nan",
    // "inf" and overflow such as "1e999", which would slip through or upset the range checks of
    // the callers.
    return end == s.c_str() + s.size() && std::isfinite(*out);
}

// Parses straight to float, so the value is rounded once and the limit is float's own: "1e39"
// becomes infinite here and is refused, though parseDouble would take it.
bool parseFloat(std::string_view text, float* out) {
    if (text.empty()) return false;
    const std::string s(text);
    char* end = nullptr;
    *out = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(*out);
}

// A file the player picks, as the device's picker gives it: one byte past
// the most a save code file may be is enough for the game to refuse it, so
// a larger file (or an endless device) is read no further.
bool readPickedFile(const std::string& path, std::string* text, std::string* why) {
    FileText file = readFileText(path, kMaxSaveCodeFileBytes);
    // TooLarge counts as read: the cut text still goes to the game, whose own size check then
    // gives the refusal the player would see. Other bad statuses fail here with the path in *why.
    if (file.status != FileText::Status::Ok && file.status != FileText::Status::TooLarge) {
        *why = "cannot read \"" + path + "\"";
        return false;
    }
    *text = std::move(file.text);
    return true;
}

// The next line of `in` without its end; false at the end of the input.
// *too_long: it went past `max` bytes (the rest of it is not read).
bool readLine(std::istream& in, std::size_t max, std::string* line, bool* too_long) {
    line->clear();
    *too_long = false;
    // Reads from the buffer itself, one byte at a time, so that the limit holds even for input
    // that never sends a line end. The stream's own state flags are not updated.
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        const int c = buffer->sbumpc();
        // A last line without a line end still counts, while input that ends right after one gives
        // no extra empty line: "a\nb" is two lines and "a\n" is one.
        if (c == std::char_traits<char>::eof()) return !line->empty();
        if (c == '\n') return true;
        // Tested after the line end, so a line of exactly max bytes passes. With max 4, "abcd\n"
        // is accepted and "abcde" stops at the e, which has been taken from the input by then.
        if (line->size() == max) {
            *too_long = true;
            return true;
        }
        line->push_back(static_cast<char>(c));
    }
}

// Parents come before their children, two blanks deeper per level. The mark shows the element's
// own switch: a child hidden just because its parent is off carries no mark.
void printTree(std::ostream& out, const SceneElement& e, int depth) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << e.name();
    if (!e.activeSelf()) out << " (inactive)";
    out << '\n';
    for (std::size_t i = 0; i < e.childCount(); ++i) printTree(out, *e.child(i), depth + 1);
}

}  // namespace

// Stops at the first problem with *error filled and no options returned. --help takes the same way
// out, so the caller cannot tell it from a mistake by the result alone. An option given twice
// keeps its last value; a second script is an error.
std::optional<DriverOptions> parseDriverArgs(int argc, char** argv, std::string* script_path, std::string* error) {
    DriverOptions options;
    script_path->clear();
    // Takes the index by reference and moves it on success, so the loop's own step then skips the
    // value: for "--seed 7" at 1 and 2 it returns "7" with i at 2.
    auto value = [&](int& i, const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= argc) {
            *error = flag + " needs a value\n" + kUsage;
            return std::nullopt;
        }
        // "--save --clock T" forgot the file: "--clock" is no file name.
        const std::string next = argv[i + 1];
        // Two dashes are what is refused; a single one must pass, or "--utc-offset -5" could not
        // be written.
        if (next.rfind("--", 0) == 0) {
            *error = flag + " needs a value, not the option \"" + next + "\"\n" + kUsage;
            return std::nullopt;
        }
        ++i;
        return next;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--save") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            // An empty save_path means a save in memory, so --save "" would otherwise play without
            // a file and say nothing.
            if (v->empty()) {
                *error = "--save needs a file name";
                return std::nullopt;
            }
            options.save_path = *v;
        } else if (arg == "--seed") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            // The range is that of the seed field's own type: a number too large for it is
            // refused, not wrapped.
            if (!parseInt(*v, &options.seed)) {
                *error = "--seed wants a whole number from 0 up, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--clock") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            auto t = parseDateTimeText(*v);
            if (!t) {
                *error = "--clock wants YYYY-MM-DDTHH:MM:SS, not \"" + *v + "\"";
                return std::nullopt;
            }
            options.local_start = *t;
        } else if (arg == "--utc-offset") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            double h = 0.0;
            // Parsed into a local first, so the option changes just when the value is good.
            // Fractions are allowed, for zones such as 5.5.
            if (!parseDouble(*v, &h) || std::fabs(h) > 18.0) {
                *error = "--utc-offset wants hours between -18 and 18, not \"" + *v + "\"";
                return std::nullopt;
            }
            options.utc_offset_hours = h;
        } else if (arg == "--settings" || arg == "--data-dir") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            // An empty path reads as "not given" in the constructor, where a default could then
            // take its place unnoticed.
            if (v->empty()) {
                *error = arg + " needs a path";
                return std::nullopt;
            }
            (arg == "--settings" ? options.settings_path : options.data_dir) = *v;
        } else if (arg == "--network") {
            options.network = true;
        } else if (arg == "--help" || arg == "-h") {
            *error = std::string(kUsage) + "\nCommands (README.md says what each does):";
            // The list comes from the command table itself, so a command added there shows up in
            // the help without a change here.
            for (const std::string& usage : driverCommandUsages()) *error += "\n  " + usage;
            return std::nullopt;
        } else if (arg == "-" || arg.empty() || arg[0] != '-') {
            // "-" is kept as a script name and means standard input. An empty argument also lands
            // in this branch and leaves the path empty, as if no script had been named.
            if (!script_path->empty()) {
                *error = "only one script at a time (got \"" + *script_path + "\" and \"" + arg + "\")";
                return std::nullopt;
            }
            *script_path = arg;
        } else {
            *error = "unknown option \"" + arg + "\"\n" + kUsage;
            return std::nullopt;
        }
    }
    // A script's first line names its files under "$SIM_DIR", its own folder;
    // copied from there no shell expands it, and taken as it stands it would
    // make a folder of that name wherever the driver runs.
    const std::string sim_dir = "$SIM_DIR";
    // Worked out after the loop, because the script may stand after the options whose paths need
    // its folder.
    const bool from_file = !script_path->empty() && *script_path != "-";
    const std::string folder = from_file ? std::filesystem::path(*script_path).parent_path().string() : std::string();
    // Pointers into options, so the replacement below edits the options in place and the flag is
    // at hand for the message.
    const std::pair<const char*, std::string*> paths[] = {
        {"--save", &options.save_path}, {"--settings", &options.settings_path}, {"--data-dir", &options.data_dir}};
    for (const auto& [flag, path] : paths) {
        const std::size_t at = path->find(sim_dir);
        if (at == std::string::npos) continue;
        if (!from_file) {
            *error = std::string(flag) + " \"" + *path +
                     "\": $SIM_DIR stands for the script's folder, and there is no script file (reading standard "
                     "input): give the folder itself";
            return std::nullopt;
        }
        // With the script tests/run.txt, "$SIM_DIR/a.db" becomes "tests/a.db". A bare run.txt has
        // an empty parent folder, and without the "." the path would turn into "/a.db" at the root
        // of the disk.
        path->replace(at, sim_dir.size(), folder.empty() ? std::string(".") : folder);
    }
    return options;
}

// The real services of --network, recorded on their way by the host's
// recording ones.
struct NetworkServices {
    // Built from host.settings() as it stands now, so the settings must be loaded before this
    // runs; a later change to them does not reach the options made here.
    NetworkServices(HeadlessHost& host, const std::string& data_dir)
        : http(host.mainQueue(), httpOptions(host.settings())),
          storage(data_dir),
          // Through the host's recording client, so `requests` shows them.
          push(host.http(), host.mainQueue(), storage, pushOptions(host.settings())),
          sink(data_dir + "/analytics.jsonl"),
          pipeline(host.clock(), sink, storage, &host.http(), pipelineOptions(host.settings())),
          analytics(pipeline),
          attribution(pipeline, storage) {
        // Connected last, once the members all exist. From here the host points into this object,
        // so the host must be gone or disconnected before it is destroyed.
        host.http().forwardTo(&http);
        host.push().forwardTo(&push);
        host.analytics().forwardTo(&analytics);
        host.attribution().forwardTo(&attribution);
    }
    // Copies the one setting that concerns the client; the other options keep their defaults. The
    // two functions below do likewise for their services.
    static NativeHttpClient::Options httpOptions(const ServiceSettings& s) {
        NativeHttpClient::Options o;
        o.extra_ca_file = s.extra_ca_file;
        return o;
    }
    static WebInterfacePushService::Options pushOptions(const ServiceSettings& s) {
        WebInterfacePushService::Options o;
        o.web_address = s.push_web_address;
        // Passed as a function, so the push service can ask for an id at the moment it needs one.
        o.new_uuid = randomDeviceId;
        return o;
    }
    static EventPipeline::Options pipelineOptions(const ServiceSettings& s) {
        EventPipeline::Options o;
        o.collector_url = s.analytics_collector_url;
        return o;
    }

    // Members are built in this order whatever the initializer list says, and each is handed just
    // the host or members above it: storage before push and pipeline, sink before pipeline,
    // pipeline before analytics and attribution. Moving one up would pass on an object not yet
    // built.
    NativeHttpClient http;
    DirectoryServiceStorage storage;
    WebInterfacePushService push;
    JsonLinesFileSink sink;
    EventPipeline pipeline;
    PipelineAnalytics analytics;
    PipelineAttribution attribution;
};

// The form for a single scene: wraps the factory in a catalogue of one and leaves the work to the
// constructor below.
Driver::Driver(DriverOptions options, std::ostream& out, std::ostream& err, SceneFactory factory)
    : Driver(std::move(options), out, err, SceneDirector::single(std::move(factory))) {}

// The steps depend on one another: the host first, then the settings read into it, then the
// network services, which take their options from those settings.
Driver::Driver(DriverOptions options, std::ostream& out, std::ostream& err, HeadlessHost::Catalogue scenes)
    : options_(std::move(options)), out_(out), err_(err) {
    HeadlessHost::Config config;
    config.seed = options_.seed;
    config.local_start = options_.local_start;
    // 5.5 hours become 19800 seconds. Rounding instead of cutting off keeps a product that falls
    // just under a whole second from losing that second.
    config.utc_offset_s = static_cast<std::int64_t>(std::llround(options_.utc_offset_hours * 3600.0));
    // The driver prints the log on request; echoing it too would mix it into
    // the answers.
    Log::setEcho(false);
    // `log` reports this run's lines only.
    Log::takeNew();
    // Without a save file the values live in memory and are gone when the driver ends.
    if (options_.save_path.empty()) {
        host_ = std::make_unique<HeadlessHost>(config, std::make_unique<MemoryPrefStore>(), std::move(scenes));
    } else {
        const std::string path = options_.save_path;
        // The host gets a way to open the save rather than an open store, so it can open the file
        // anew after a kill. The path is held by value, but the function writes store_error_
        // through this, so the Driver must stay at its address while the host lives.
        StoreOpener opener = [this, path]() -> std::unique_ptr<PrefStore> {
            // The store logs its own report (a damaged save moved aside is
            // news for the player, not an error). A save it cannot use is left
            // alone and the game plays on in memory.
            std::string report;
            auto store = SqlitePrefStore::open(path, &report);
            // Cleared on success, so that a failure from an earlier opening is not reported later
            // by needStore.
            store_error_ = store ? std::string() : report;
            if (!store) return std::make_unique<MemoryPrefStore>();
            return store;
        };
        host_ = std::make_unique<HeadlessHost>(config, std::move(opener), std::move(scenes));
    }
    std::string settings_path = options_.settings_path;
    // The default file is looked up for --network alone; a run without it does not depend on what
    // settings the machine happens to have.
    if (settings_path.empty() && options_.network) settings_path = defaultSettingsPath();
    if (!settings_path.empty()) {
        std::vector<std::string> problems;
        // Problems in the file do not stop the driver. They go to the log after it was emptied
        // above, so a script can read them with `log`.
        host_->settings() = loadSettingsFile(settings_path, &problems);
        for (const std::string& p : problems) Log::write(p);
    }
    if (options_.network) {
        // --data-dir has an effect just here: without --network the option is accepted and not
        // used.
        network_ = std::make_unique<NetworkServices>(
            *host_, options_.data_dir.empty() ? defaultDataDir() : options_.data_dir);
        // The chosen language beside the services' records, as on a device.
        host_->localizer().rememberIn(&network_->storage);
    }
}

// The host's recording services point into network_: drop them first.
Driver::~Driver() {
    host_.reset();
    network_.reset();
}

// Returns 0 at the end of the input, or kScriptError at the first line that fails; the lines after
// it are not run, since they may count on what the failed one should have done.
int Driver::run(std::istream& in, const std::string& source) {
    source_ = source;
    std::string line;
    bool too_long = false;
    int n = 0;
    while (readLine(in, kMaxLineBytes, &line, &too_long)) {
        // Blank lines and comments are counted too, so the number in a message matches the script
        // as an editor shows it.
        ++n;
        // Stops here because the rest of the line is still unread and would be taken for the next
        // command.
        if (too_long) {
            out_.flush();
            err_ << source_ << ':' << n << ": the line is longer than " << sizeText(kMaxLineBytes)
                 << ", the most a script line may be\n";
            return kScriptError;
        }
        if (!execute(line, n)) return kScriptError;
    }
    out_.flush();
    return 0;
}

// Failure is the one exception caught. Others pass through run to its caller, so a handler that
// expects an error from the game has to turn it into a Failure itself, as launchGame does.
bool Driver::execute(const std::string& line, int line_number) {
    line_number_ = line_number;
    try {
        dispatch(line);
        return true;
    } catch (const Failure& f) {
        // Pushes out the answers printed so far, so they appear before the error when both streams
        // go to the same place.
        out_.flush();
        err_ << source_ << ':' << line_number << ": " << f.message << '\n';
        return false;
    }
}

// One line as its command sees it, and the checks commands share. Each
// failure throws, so a handler reads as the steps of its command.
struct Driver::Call {
    Driver& driver;
    // Both this view and rest point into the line being run, so a Call must not be kept after its
    // command returns.
    std::string_view raw;  // the whole line as it stands
    std::string cmd;
    std::string_view rest;  // what follows the command, trimmed

    HeadlessHost& host() const { return *driver.host_; }
    std::ostream& out() const { return driver.out_; }

    // Does not return, so the code after a check can rely on what was checked, without an else.
    [[noreturn]] void fail(std::string message) const { throw Failure{std::move(message)}; }
    void noArgs() const {
        if (!rest.empty()) fail(cmd + " takes no arguments");
    }
    void needRunning() const {
        if (!host().isRunning()) fail(cmd + ": the game is not running (launch it first)");
    }
    // The store can be missing even while the host exists, and the reason is then the one the
    // opener left in store_error_. Fetch it anew after a kill instead of keeping the reference.
    PrefStore& needStore() const {
        PrefStore* prefs = host().prefs();
        if (!prefs) fail(cmd + ": no save is open: " + driver.store_error_);
        return *prefs;
    }
    double seconds(double most) const {
        double s = 0.0;
        // Zero is allowed and so is the limit itself. An absent argument fails as well, because
        // parseDouble refuses empty text.
        if (!parseDouble(rest, &s) || s < 0.0 || s > most)
            fail(fmt::format("{} wants a number of seconds from 0 to {}", cmd, most));
        return s;
    }
    // The one element the rest of the line names.
    SceneElement& one() const {
        // Exactly one match is required. No match and several are both failures, so a script whose
        // path has become ambiguous stops instead of acting on whichever element came first.
        needRunning();
        if (rest.empty()) fail(cmd + " wants a path");
        auto found = findByPath(*host().scene(), rest);
        if (found.empty()) fail(cmd + ": no element matches \"" + std::string(rest) + "\"");
        if (found.size() > 1) {
            std::string names;
            // Lists the full paths, from which a longer, unique path can be picked for the script.
            for (SceneElement* e : found) names += "\n  " + fullPathOf(*e);
            fail(cmd + ": \"" + std::string(rest) + "\" matches " + std::to_string(found.size()) + " elements:" +
                 names);
        }
        return *found.front();
    }
    // Adds to one() that the element is a button and is shown. The test covers the parents too, so
    // a button on a closed panel is a failure and not a silent press.
    TouchButton& button() const {
        SceneElement& e = one();
        auto* b = e.getComponent<TouchButton>();
        if (!b) fail(cmd + ": " + fullPathOf(e) + " is not a button");
        if (!e.activeInHierarchy() || e.isBeingRemoved()) fail(cmd + ": " + fullPathOf(e) + " is not shown");
        return *b;
    }
    // Requests of --network still on their way, or answers waiting for a frame.
    bool requestsBusy() const {
        // Without --network there is no client to ask and the queue alone decides. Both must be
        // empty, since an answer that has arrived still waits there for a frame to deliver it.
        return (driver.network_ && driver.network_->http.inFlight() > 0) || host().mainQueue().pending() > 0;
    }
};

namespace {

using Call = Driver::Call;

// --- the run of the game ----------------------------------------------------------

void launchGame(const Call& c) {
    c.noArgs();
    // Asked for its check alone: with no save open the line fails with the store's reason before
    // start-up begins.
    c.needStore();
    try {
        c.host().launch();
    } catch (const std::exception& e) {
        // Bad content stops start-up with its own one-line reason.
        c.fail(std::string("launch: ") + e.what());
    }
}

// Unlike pause and resume it does not ask for a running game.
void killGame(const Call& c) {
    c.noArgs();
    c.host().kill();
    if (!c.host().prefs()) c.fail("kill: the save could not be opened again: " + c.driver.storeError());
}

// Frames until the running scene is the one named (the loading scene
// switches to "main" once the save has consent).
void untilScene(const Call& c) {
    std::string_view count_text;
    const std::string name(firstWord(c.rest, &count_text));
    // Stays in force when no count is given, because the check below parses the count just when
    // there is one.
    int most = Driver::kSceneWaitFrames;
    if (name.empty() ||
        (!count_text.empty() && (!parseInt(count_text, &most) || most < 0 || most > Driver::kMaxFrames)))
        c.fail(fmt::format("until-scene wants a scene name and at most {} frames", Driver::kMaxFrames));
    c.needRunning();
    HeadlessHost& host = c.host();
    // The name is tested before each frame, so no frame runs if the scene is already there. The
    // scene is fetched again on each pass, since a frame may replace it or leave none.
    for (int i = 0; i < most && host.scene() && host.scene()->name() != name; ++i) host.frame();
    // The loop can end by success, by the count or by the scene going away, so the name is tested
    // again. With a count of 0 the command is a plain check: "until-scene main 0".
    if (!host.scene() || host.scene()->name() != name)
        c.fail(fmt::format("until-scene: the scene is still \"{}\" after {} frames",
                           host.scene() ? host.scene()->name() : std::string("(none)"), most));
}

void runFrames(const Call& c) {
    int count = 0;
    // The argument is checked before the game's state, so a mistyped line is reported as such even
    // when nothing is running.
    if (!parseInt(c.rest, &count) || count < 0 || count > Driver::kMaxFrames)
        c.fail(fmt::format("frames wants a whole number from 0 to {}", Driver::kMaxFrames));
    c.needRunning();
    c.host().frames(count);
}

// Real time for real requests: frames go on meanwhile.
void settle(const Call& c) {
    double limit = 10.0;
    if (!c.rest.empty() && (!parseDouble(c.rest, &limit) || limit < 0.0 || limit > Driver::kMaxSettleSeconds))
        c.fail(fmt::format("settle wants a number of seconds from 0 to {}", Driver::kMaxSettleSeconds));
    c.needRunning();
    // A steady clock, so a change of the computer's time cannot stretch or cut the wait. The
    // game's own clock plays no part in the limit.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    // At least one frame runs, even for "settle 0", which gives answers already queued a chance to
    // be delivered.
    do {
        c.host().frame();
        // The pause keeps the game from racing through frames while the network works: an answer
        // that takes 200 ms costs about 40 frames at most.
        if (c.requestsBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (c.requestsBusy() && std::chrono::steady_clock::now() < end);
    // Asked once more after the loop: time running out is a failure just when something is still
    // open.
    if (c.requestsBusy()) c.fail("settle: requests still on their way after " + fmt::format("{}", limit) + " s");
}

// --- touches ------------------------------------------------------------------------

// X and Y on the reference screen; false when they are not.
bool screenPoint(std::string_view x_text, std::string_view y_text, Vec2* point) {
    // The edges belong to the screen, and the range is checked before the values are narrowed to
    // float. When the result is false, *point is left as it was.
    double x = 0.0;
    double y = 0.0;
    if (!parseDouble(x_text, &x) || !parseDouble(y_text, &y) || x < 0.0 || y < 0.0 || x > kScreenWidth ||
        y > kScreenHeight)
        return false;
    *point = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

void touch(const Call& c) {
    c.needRunning();
    std::string_view y_text;
    // Y is all that follows the first word, so a surplus number is caught by the parsing: "touch
    // 10 20 30" leaves "20 30", which is no number.
    const std::string_view x_text = firstWord(c.rest, &y_text);
    Vec2 p;
    if (!screenPoint(x_text, y_text, &p)) c.fail(fmt::format("touch wants X Y on the {}x{} screen", kScreenWidth, kScreenHeight));
    c.host().touch(p);
}

// Several fingers that land and lift together in the next frame.
void touches(const Call& c) {
    c.needRunning();
    // All pairs are read before the first finger goes down, so a mistake in a later pair leaves no
    // touch behind.
    std::vector<Vec2> points;
    std::string_view left = c.rest;
    // Takes two words per pass: "10 20 30 40" gives the point 10 20 and leaves "30 40". An odd
    // count ends with an empty Y, which screenPoint refuses.
    while (!left.empty()) {
        std::string_view after_x;
        const std::string_view x_text = firstWord(left, &after_x);
        std::string_view after_y;
        const std::string_view y_text = firstWord(after_x, &after_y);
        Vec2 p;
        if (!screenPoint(x_text, y_text, &p))
            c.fail(fmt::format("touches wants pairs X Y on the {}x{} screen", kScreenWidth, kScreenHeight));
        points.push_back(p);
        left = after_y;
    }
    if (points.empty()) c.fail("touches wants at least one pair X Y");
    for (Vec2 p : points) c.host().touch(p);
}

// A finger on the element's centre as its layer's camera shows it.
void touchOn(const Call& c) {
    SceneElement& e = c.one();
    const Vec3 w = e.worldPosition();
    // Layers can be seen through different views, so the same world position may land elsewhere on
    // the screen. Depth is dropped.
    const Vec2 p = viewForLayer(*c.host().scene(), e.layer()).worldToScreen({w.x, w.y});
    // An element scrolled or moved out of view fails here by name, instead of sending a touch to a
    // point no finger could reach.
    if (p.x < 0.0f || p.y < 0.0f || p.x > kScreenWidth || p.y > kScreenHeight)
        c.fail("touch-on: " + fullPathOf(e) + " is off the screen");
    c.host().touch(p);
}

// --- the save -----------------------------------------------------------------------

void getKey(const Call& c) {
    // The key is the whole rest of the line, so it may contain blanks, whereas `set` takes its key
    // as one word.
    if (c.rest.empty()) c.fail("get wants a key");
    PrefStore& prefs = c.needStore();
    const std::string key(c.rest);
    if (prefs.hasKey(key)) {
        // Goes through the entries because the type is wanted along with the value, and the entry
        // carries both.
        for (const PrefEntry& entry : prefs.entries()) {
            if (entry.key != key) continue;
            switch (entry.type) {
                case PrefType::Int: c.out() << "int " << entry.int_value << '\n'; break;
                // Prints the shortest text that reads back as the same float: 0.1 and not
                // 0.10000000149.
                case PrefType::Float: c.out() << "float " << fmt::format("{}", entry.float_value) << '\n'; break;
                case PrefType::String: c.out() << "string " << entry.string_value << '\n'; break;
            }
            return;
        }
    }
    // A key that is absent is an answer, not a failure, so a script can check that something was
    // not saved.
    c.out() << "missing\n";
}

void setKey(const Call& c) {
    std::string_view after_key;
    const std::string key(firstWord(c.rest, &after_key));
    std::string_view value;
    // Whatever follows the type is the value. A string keeps its inner blanks but loses those at
    // its ends, and "set name string" stores an empty one, while int and float refuse an empty
    // value.
    const std::string type(firstWord(after_key, &value));
    if (key.empty() || type.empty()) c.fail("set wants KEY int|float|string VALUE");
    PrefStore& prefs = c.needStore();
    if (type == "int") {
        std::int32_t v = 0;
        // 2147483647 is the largest accepted; 2147483648 fails and the stored value stays as it
        // was.
        if (!parseInt(value, &v)) c.fail("set " + key + ": \"" + std::string(value) + "\" is not a 32-bit int");
        prefs.setInt(key, v);
    } else if (type == "float") {
        float v = 0.0f;
        if (!parseFloat(value, &v)) c.fail("set " + key + ": \"" + std::string(value) + "\" is not a float");
        prefs.setFloat(key, v);
    } else if (type == "string") {
        prefs.setString(key, std::string(value));
    } else {
        c.fail("set " + key + ": the type is int, float or string, not \"" + type + "\"");
    }
}

void importCode(const Call& c) {
    if (c.rest.empty()) c.fail("import wants a save code");
    c.needStore();
    // Asked before anything is stopped, so a code that is refused leaves the running game
    // untouched. The refusal is printed as an answer and the script goes on.
    if (const auto refused = importRefusal(c.rest)) {
        c.out() << refused->message << '\n';
        return;
    }
    // The running game must not write over the imported values: it stops
    // as the process would, and starts again on them.
    const bool was_running = c.host().isRunning();
    if (was_running) c.host().kill();
    // The store is fetched again because the kill may have closed the one checked above and opened
    // another.
    const ImportResult result = importSave(c.needStore(), c.rest);
    c.out() << result.message << '\n';
    // A game that was not running stays stopped; the imported values wait for the next launch.
    if (was_running) c.host().launch();
}

// --- what the scene shows -------------------------------------------------------------

void printText(const Call& c) {
    // Works on hidden elements as well; `shown` is the command that tells whether the player can
    // see one.
    SceneElement& e = c.one();
    auto* label = e.getComponent<TextLabel>();
    if (!label) c.fail("text: " + fullPathOf(e) + " has no text");
    c.out() << label->text() << '\n';
}

void printSprite(const Call& c) {
    SceneElement& e = c.one();
    auto* sprite = e.getComponent<SpriteView>();
    if (!sprite) c.fail("sprite: " + fullPathOf(e) + " has no sprite");
    c.out() << sprite->spriteId() << ' ' << sprite->alphaByte() << '\n';
}

void printBar(const Call& c) {
    SceneElement& e = c.one();
    auto* bar = e.getComponent<ProgressBar>();
    if (!bar) c.fail("bar: " + fullPathOf(e) + " has no progress bar");
    // Four fixed decimals, so half a bar prints as 0.5000 and tiny rounding differences do not
    // change the answer.
    c.out() << fmt::format("{:.4f}", bar->value()) << '\n';
}

void printTreeOf(const Call& c) {
    c.needRunning();
    if (!c.rest.empty()) {
        printTree(c.out(), c.one(), 0);
        return;
    }
    // With no path the root's children are the top level and the root itself is not printed; with
    // a path the named element is.
    const SceneElement& root = c.host().scene()->root();
    for (std::size_t i = 0; i < root.childCount(); ++i) printTree(c.out(), *root.child(i), 0);
}

void printState(const Call& c) {
    c.noArgs();
    c.needRunning();
    nlohmann::json state = describeState(*c.host().scene());
    // What the game asked of the application around it.
    state["quit"] = c.host().app().quit_requested;
    c.out() << state.dump() << '\n';
}

// One of the scene's reports (the statistics, the goals) on one line.
void printReport(const Call& c, nlohmann::json (*describe)(Scene&)) {
    // Shared by commands that differ just in the function that describes the scene, which is
    // passed in as a plain pointer.
    c.noArgs();
    c.needRunning();
    c.out() << describe(*c.host().scene()).dump() << '\n';
}

// --- the outside services -------------------------------------------------------------

void pushAnswers(const Call& c) {
    // The first three words set an outcome that stands until the next such line; release is a
    // single call on the service.
    RecordingPushService& push = c.host().push();
    if (c.rest == "succeed")
        push.outcome = RecordingPushService::Outcome::Succeed;
    else if (c.rest == "fail")
        push.outcome = RecordingPushService::Outcome::Fail;
    else if (c.rest == "hold")
        push.outcome = RecordingPushService::Outcome::Hold;
    else if (c.rest == "release")
        push.release();
    else
        c.fail("push-answers wants succeed, fail, hold or release");
}

void pushDevice(const Call& c) {
    std::string_view subscribed;
    const std::string id(firstWord(c.rest, &subscribed));
    // The second word must match in full; a misspelling is not taken for "unsubscribed".
    if (id.empty() || (subscribed != "subscribed" && subscribed != "unsubscribed"))
        c.fail("push-device wants ID|none subscribed|unsubscribed");
    // "none" stands for an empty id, which could not be written as a word of its own. Id and
    // subscription are replaced together.
    c.host().push().state = {id == "none" ? std::string() : id, subscribed == "subscribed"};
}

void requestAnswers(const Call& c) {
    std::string_view body;
    const std::string status_text(firstWord(c.rest, &body));
    int status = 0;
    if (!parseInt(status_text, &status) || status < 0 || status > 599)
        c.fail("request-answers wants a status from 0 (no answer) to 599, then an optional body");
    // "request-answers 200 a b" gives status 200 with the body "a b"; status 0 carries the text
    // "no answer" in place of a reply from a server. The answer stands until the next such line.
    c.host().http().answer = {status, status == 0 ? "no answer" : "", {}, std::string(body)};
}

void destroyPush(const Call& c) {
    c.needRunning();
    if (c.rest.empty()) c.fail("destroy-push wants a notification id");
    // Not every scene has to hold one, so a missing manager is a failure of the line and not a
    // null call.
    PushManager* pm = c.host().scene()->instanceOf<PushManager>();
    if (!pm) c.fail("destroy-push: the scene has no PushManager");
    pm->DestroyPush(std::string(c.rest));
}

void setNotation(const Call& c) {
    c.needRunning();
    // The name is settled before the scene is searched, so an unknown one changes nothing.
    const std::optional<NumberNotation> n = notationFromName(c.rest);
    if (!n) c.fail("notation wants letters, scientific or engineering");
    GameManager* gm = c.host().scene()->instanceOf<GameManager>();
    if (!gm) c.fail("notation: the scene has no GameManager");
    gm->SetNumberNotation(*n);
}

// --- the device --------------------------------------------------------------------------

// The rest of the line as typed, blanks included ("type  " is one blank).
void typeText(const Call& c) {
    HeadlessKeyboard& kb = c.host().keyboard();
    if (!kb.isVisible()) c.fail("type: the keyboard is not open");
    std::string_view typed = c.raw;
    // dispatch has matched the first word, and just blanks can stand before it, so the search
    // finds the command itself and not a "type" within the text.
    const auto at = typed.find("type");
    typed = typed.substr(at + 4);
    // One blank separates the command from its text and further ones belong to it, which is why
    // the raw line is used here and not the trimmed rest.
    if (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t')) typed.remove_prefix(1);
    while (!typed.empty() && (typed.back() == '\r' || typed.back() == '\n')) typed.remove_suffix(1);
    kb.type(typed);
}

void printKeyboard(const Call& c) {
    c.noArgs();
    const HeadlessKeyboard& kb = c.host().keyboard();
    const char* status = "closed";
    switch (kb.status()) {
        case KeyboardStatus::Closed: status = "closed"; break;
        case KeyboardStatus::Visible: status = "open"; break;
        case KeyboardStatus::Done: status = "done"; break;
        case KeyboardStatus::Cancelled: status = "cancelled"; break;
    }
    // The texts stand in quotes so that blanks at their ends, or an empty text, can be seen in the
    // answer.
    c.out() << status << " limit " << kb.characterLimit() << (kb.flags().multiline ? " multiline" : " single-line")
            << " text \"" << kb.text() << "\" placeholder \"" << kb.placeholder() << "\"\n";
}

// No text: prints what the clipboard holds ("refused": it cannot be read).
void clipboard(const Call& c) {
    // The clipboard is optional: no value means it cannot be read, an empty string means it is
    // readable and empty. The word "refused" itself therefore cannot be put on it by this command.
    HeadlessApp& app = c.host().app();
    if (c.rest.empty()) {
        c.out() << (app.clipboard ? *app.clipboard : std::string("refused")) << '\n';
    } else if (c.rest == "refused") {
        app.clipboard.reset();
    } else {
        app.clipboard = std::string(c.rest);
    }
}

void pickFile(const Call& c) {
    if (c.rest.empty()) c.fail("pick-file wants a file, or none");
    HeadlessApp& app = c.host().app();
    // Clears the choice, so a file named by an earlier line is not picked again.
    if (c.rest == "none") {
        app.file_to_pick.reset();
        return;
    }
    std::string text;
    std::string why;
    // The file is read now and its text kept, so a change to it after this line is not seen.
    // $SIM_DIR is not expanded here; that is done for the three options alone.
    if (!readPickedFile(std::string(c.rest), &text, &why)) c.fail("pick-file: " + why);
    app.file_to_pick = std::move(text);
}

void printMusic(const Call& c) {
    c.noArgs();
    const RecordingAudioOut& audio = c.host().audio();
    c.out() << (audio.isMusicPlaying() ? "playing " : "stopped ") << audio.musicClip() << ' '
            << fmt::format("{:.2f}", audio.musicVolume()) << '\n';
}

void printSounds(const Call& c) {
    c.noArgs();
    // Taking empties the record, so a second `sounds` shows just what was played since. Times at
    // or below zero are printed as plain 0, or rounding could show "-0.000".
    for (const AudioPlay& p : c.host().audio().takeNew())
        c.out() << fmt::format("{:.3f} {} {} {}", p.time_s > 0.0 ? p.time_s : 0.0, p.source, p.clip, p.volume) << '\n';
}

// Prints each line `take` gives: the records that empty as they are printed.
template <class Take>
void printEach(const Call& c, Take take) {
    // Checked before the record is taken: a line with a stray argument fails without losing what
    // was recorded.
    c.noArgs();
    for (const std::string& line : take()) c.out() << line << '\n';
}

// The handler is a plain function pointer, so a lambda in the table cannot capture anything;
// whatever it needs comes through the Call.
struct Command {
    const char* name;
    const char* usage;  // as README.md's table of commands writes it
    void (*run)(const Call&);
};

// Every command, in the order of README.md's table.
const Command kCommands[] = {
    {"launch", "launch", launchGame},
    {"until-scene", "until-scene NAME [N]", untilScene},
    {"seed-played", "seed-played",
     [](const Call& c) {
         c.noArgs();
         // Writes to the open save and needs no running game.
         seedPastFirstRun(c.needStore());
     }},
    {"kill", "kill", killGame},
    {"pause", "pause",
     [](const Call& c) {
         c.noArgs();
         c.needRunning();
         c.host().pause();
     }},
    {"resume", "resume",
     [](const Call& c) {
         c.noArgs();
         c.needRunning();
         c.host().resume();
     }},
    {"away", "away S",
     [](const Call& c) {
         const double s = c.seconds(Driver::kMaxAwaySeconds);
         c.needRunning();
         c.host().away(s);
     }},
    {"frames", "frames N", runFrames},
    {"wait", "wait S",
     [](const Call& c) {
         const double s = c.seconds(Driver::kMaxWaitSeconds);
         c.needRunning();
         c.host().wait(s);
     }},
    {"set-clock", "set-clock T",
     [](const Call& c) {
         // Needs no running game either, so a script can set the time before a launch.
         auto t = parseDateTimeText(c.rest);
         if (!t) c.fail("set-clock wants YYYY-MM-DDTHH:MM:SS, not \"" + std::string(c.rest) + "\"");
         c.host().setClock(*t);
     }},
    {"clock", "clock",
     [](const Call& c) {
         c.noArgs();
         c.out() << "local " << toDateTimeText(c.host().clock().localNow()) << " utc "
                 << toDateTimeText(c.host().clock().utcNow()) << '\n';
     }},
    {"tap", "tap PATH",
     [](const Call& c) {
         // The button is looked up and checked once, then gets the three calls in the order of a
         // finger's tap, with no frame between them.
         TouchButton& b = c.button();
         b.press();
         b.release();
         b.click();
     }},
    {"press", "press PATH", [](const Call& c) { c.button().press(); }},
    {"release", "release PATH", [](const Call& c) { c.button().release(); }},
    {"touch", "touch X Y", touch},
    {"back", "back",
     [](const Call& c) {
         c.noArgs();
         c.needRunning();
         c.host().pressBack();
     }},
    {"touches", "touches X Y X Y ...", touches},
    {"touch-on", "touch-on PATH", touchOn},
    {"get", "get KEY", getKey},
    {"set", "set KEY int|float|string VALUE", setKey},
    {"export", "export",
     [](const Call& c) {
         c.noArgs();
         c.out() << exportSave(c.needStore()) << '\n';
     }},
    {"import", "import CODE", importCode},
    {"text", "text PATH", printText},
    {"shown", "shown PATH",
     [](const Call& c) {
         // The element must exist: "false" means present but hidden, while an unknown path is a
         // failure.
         SceneElement& e = c.one();
         c.out() << (e.activeInHierarchy() && !e.isBeingRemoved() ? "true" : "false") << '\n';
     }},
    {"sprite", "sprite PATH", printSprite},
    {"bar", "bar PATH", printBar},
    {"find", "find NAME",
     [](const Call& c) {
         c.needRunning();
         if (c.rest.empty()) c.fail("find wants a name");
         // Unlike the commands that act on a path, this accepts none or several; with no match it
         // prints nothing and the script goes on.
         for (SceneElement* e : c.host().scene()->findAll(std::string(c.rest))) c.out() << fullPathOf(*e) << '\n';
     }},
    {"tree", "tree [PATH]", printTreeOf},
    {"log", "log [PREFIX]",
     [](const Call& c) {
         // With a prefix, only the lines that start with it: a script pins the
         // messages it means, not whatever else the game chatters meanwhile.
         for (const std::string& line : Log::takeNew())
             if (line.rfind(c.rest, 0) == 0) c.out() << line << '\n';
     }},
    {"sounds", "sounds", printSounds},
    {"state", "state", printState},
    {"draw", "draw",
     [](const Call& c) {
         c.noArgs();
         c.needRunning();
         c.out() << drawListJson(buildDrawList(*c.host().scene())).dump() << '\n';
     }},
    {"statistics", "statistics", [](const Call& c) { printReport(c, describeStatistics); }},
    {"goals", "goals", [](const Call& c) { printReport(c, describeGoals); }},
    {"device-reduced-motion", "device-reduced-motion on|off",
     [](const Call& c) {
         if (c.rest != "on" && c.rest != "off") c.fail("device-reduced-motion wants on or off");
         c.host().setDeviceReducedMotion(c.rest == "on");
     }},
    {"motion", "motion",
     [](const Call& c) {
         c.noArgs();
         c.needRunning();
         // Reports what the scene goes by, which is the result to check after a change of the
         // device's switch.
         c.out() << (c.host().scene()->reducedMotion() ? "reduced" : "full") << '\n';
     }},
    {"urls", "urls",
     [](const Call& c) {
         // Hands out the list and leaves an empty one in its place, so an address is printed once.
         printEach(c, [&] { return std::exchange(c.host().app().opened_urls, {}); });
     }},
    {"pushes", "pushes", [](const Call& c) { printEach(c, [&] { return c.host().push().takeNew(); }); }},
    {"requests", "requests",
     [](const Call& c) {
         c.noArgs();
         for (const HttpRequest& r : c.host().http().takeNew()) c.out() << describeRequest(r) << '\n';
     }},
    {"events", "events",
     [](const Call& c) {
         c.noArgs();
         // The two records are printed one after the other, so the output does not show how their
         // events interleaved in time.
         for (const std::string& e : c.host().analytics().takeNew()) c.out() << "analytics " << e << '\n';
         for (const std::string& e : c.host().attribution().takeNew()) c.out() << "attribution " << e << '\n';
     }},
    {"push-answers", "push-answers succeed|fail|hold|release", pushAnswers},
    {"push-device", "push-device ID|none subscribed|unsubscribed", pushDevice},
    {"request-answers", "request-answers STATUS [BODY]", requestAnswers},
    {"destroy-push", "destroy-push ID", destroyPush},
    {"notation", "notation letters|scientific|engineering", setNotation},
    {"settle", "settle [S]", settle},
    {"type", "type TEXT", typeText},
    {"submit", "submit",
     [](const Call& c) {
         c.noArgs();
         if (!c.host().keyboard().submit()) c.fail("submit: the keyboard is not open");
     }},
    {"cancel", "cancel",
     [](const Call& c) {
         c.noArgs();
         if (!c.host().keyboard().cancel()) c.fail("cancel: the keyboard is not open");
     }},
    {"keyboard", "keyboard", printKeyboard},
    {"language", "language",
     [](const Call& c) {
         c.noArgs();
         c.out() << c.host().localizer().currentLanguage() << '\n';
     }},
    {"device-language", "device-language NAME",
     [](const Call& c) {
         if (c.rest.empty()) c.fail("device-language wants a language name (English, Spanish, ...)");
         // The name is passed on unchecked. What the game then uses is read with `language`, which
         // asks the localizer and not the device.
         c.host().app().language = std::string(c.rest);
     }},
    {"music", "music", printMusic},
    {"clipboard", "clipboard [TEXT|refused]", clipboard},
    {"pick-file", "pick-file FILE|none", pickFile},
    {"downloads", "downloads",
     [](const Call& c) {
         printEach(c, [&] { return std::exchange(c.host().app().downloads, {}); });
     }},
};

}  // namespace

std::vector<std::string> driverCommandUsages() {
    std::vector<std::string> out;
    for (const Command& command : kCommands) out.emplace_back(command.usage);
    return out;
}

void Driver::dispatch(const std::string& raw) {
    const std::string_view text = trim(raw);
    // "#" makes a comment just at the start of a line; after a command it is part of the argument.
    if (text.empty() || text.front() == '#') return;
    // Keeps the line untrimmed beside its parts, for the command that needs the blanks.
    Call call{*this, raw, {}, {}};
    call.cmd = std::string(firstWord(text, &call.rest));
    for (const Command& command : kCommands) {
        // Names are compared in full and by case, and the first match wins, so a name listed twice
        // in the table would leave its second entry unreachable.
        if (call.cmd == command.name) {
            command.run(call);
            return;
        }
    }
    call.fail("unknown command \"" + call.cmd + "\"");
}

}  // namespace clutch
