#include "sim/driver.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <sstream>
#include <ostream>

#include <fmt/format.h>

#include "core/game_manager.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/element_path.h"
#include "platform/log.h"
#include "platform/event_pipeline.h"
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

constexpr const char* kUsage =
    "usage: clutch-sim [--save FILE] [--seed N] [--clock YYYY-MM-DDTHH:MM:SS] [--utc-offset HOURS]\n"
    "                  [--settings FILE] [--network [--data-dir DIR]] [SCRIPT]\n"
    "Reads commands from SCRIPT, or from standard input when SCRIPT is absent or \"-\".";

std::string randomDeviceId() {
    std::random_device rd;
    auto word = [&] { return (static_cast<std::uint64_t>(rd()) << 32) | rd(); };
    const std::uint64_t high = word();
    return uuidV4(high, word());
}

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Splits off the first word; `rest` gets what follows, trimmed.
std::string_view firstWord(std::string_view s, std::string_view* rest) {
    s = trim(s);
    const auto space = s.find_first_of(" \t");
    if (space == std::string_view::npos) {
        *rest = {};
        return s;
    }
    *rest = trim(s.substr(space));
    return s.substr(0, space);
}

template <class Int>
bool parseInt(std::string_view text, Int* out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseDouble(std::string_view text, double* out) {
    if (text.empty()) return false;
    const std::string s(text);
    char* end = nullptr;
    *out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(*out);
}

bool parseFloat(std::string_view text, float* out) {
    if (text.empty()) return false;
    const std::string s(text);
    char* end = nullptr;
    *out = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(*out);
}

// The whole of a file the player picks; false with the reason.
bool readWholeFile(const std::string& path, std::string* text, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "cannot read \"" + path + "\"";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return true;
}

void printTree(std::ostream& out, const SceneElement& e, int depth) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << e.name();
    if (!e.activeSelf()) out << " (inactive)";
    out << '\n';
    for (std::size_t i = 0; i < e.childCount(); ++i) printTree(out, *e.child(i), depth + 1);
}

}  // namespace

std::optional<DriverOptions> parseDriverArgs(int argc, char** argv, std::string* script_path, std::string* error) {
    DriverOptions options;
    script_path->clear();
    auto value = [&](int& i, const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= argc) {
            *error = flag + " needs a value\n" + kUsage;
            return std::nullopt;
        }
        // "--save --clock T" forgot the file: "--clock" is no file name.
        const std::string next = argv[i + 1];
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
            if (v->empty()) {
                *error = "--save needs a file name";
                return std::nullopt;
            }
            options.save_path = *v;
        } else if (arg == "--seed") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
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
            if (!parseDouble(*v, &h) || std::fabs(h) > 18.0) {
                *error = "--utc-offset wants hours between -18 and 18, not \"" + *v + "\"";
                return std::nullopt;
            }
            options.utc_offset_hours = h;
        } else if (arg == "--settings" || arg == "--data-dir") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            if (v->empty()) {
                *error = arg + " needs a path";
                return std::nullopt;
            }
            (arg == "--settings" ? options.settings_path : options.data_dir) = *v;
        } else if (arg == "--network") {
            options.network = true;
        } else if (arg == "--help" || arg == "-h") {
            *error = kUsage;
            return std::nullopt;
        } else if (arg == "-" || arg.empty() || arg[0] != '-') {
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
    return options;
}

// The real services of --network, recorded on their way by the host's
// recording ones.
struct NetworkServices {
    NetworkServices(HeadlessHost& host, const std::string& data_dir)
        : http(host.mainQueue(), httpOptions(host.settings())),
          storage(data_dir),
          // Through the host's recording client, so `requests` shows them.
          push(host.http(), host.mainQueue(), storage, pushOptions(host.settings())),
          sink(data_dir + "/analytics.jsonl"),
          pipeline(host.clock(), sink, storage, &host.http(), pipelineOptions(host.settings())),
          analytics(pipeline),
          attribution(pipeline, storage) {
        host.http().forwardTo(&http);
        host.push().forwardTo(&push);
        host.analytics().forwardTo(&analytics);
        host.attribution().forwardTo(&attribution);
    }
    static NativeHttpClient::Options httpOptions(const ServiceSettings& s) {
        NativeHttpClient::Options o;
        o.extra_ca_file = s.extra_ca_file;
        return o;
    }
    static WebInterfacePushService::Options pushOptions(const ServiceSettings& s) {
        WebInterfacePushService::Options o;
        o.web_address = s.push_web_address;
        o.new_uuid = randomDeviceId;
        return o;
    }
    static EventPipeline::Options pipelineOptions(const ServiceSettings& s) {
        EventPipeline::Options o;
        o.collector_url = s.analytics_collector_url;
        return o;
    }

    NativeHttpClient http;
    DirectoryServiceStorage storage;
    WebInterfacePushService push;
    JsonLinesFileSink sink;
    EventPipeline pipeline;
    PipelineAnalytics analytics;
    PipelineAttribution attribution;
};

Driver::Driver(DriverOptions options, std::ostream& out, std::ostream& err, SceneFactory factory)
    : Driver(std::move(options), out, err, SceneDirector::single(std::move(factory))) {}

Driver::Driver(DriverOptions options, std::ostream& out, std::ostream& err, HeadlessHost::Catalogue scenes)
    : options_(std::move(options)), out_(out), err_(err) {
    HeadlessHost::Config config;
    config.seed = options_.seed;
    config.local_start = options_.local_start;
    config.utc_offset_s = static_cast<std::int64_t>(std::llround(options_.utc_offset_hours * 3600.0));
    // The driver prints the log on request; echoing it too would mix it into
    // the answers.
    Log::setEcho(false);
    // `log` reports this run's lines only.
    Log::takeNew();
    if (options_.save_path.empty()) {
        host_ = std::make_unique<HeadlessHost>(config, std::make_unique<MemoryPrefStore>(), std::move(scenes));
    } else {
        const std::string path = options_.save_path;
        StoreOpener opener = [this, path]() -> std::unique_ptr<PrefStore> {
            // The store logs its own report (a damaged save moved aside is
            // news for the player, not an error). A save it cannot use is left
            // alone and the game plays on in memory.
            std::string report;
            auto store = SqlitePrefStore::open(path, &report);
            store_error_ = store ? std::string() : report;
            if (!store) return std::make_unique<MemoryPrefStore>();
            return store;
        };
        host_ = std::make_unique<HeadlessHost>(config, std::move(opener), std::move(scenes));
    }
    std::string settings_path = options_.settings_path;
    if (settings_path.empty() && options_.network) settings_path = defaultSettingsPath();
    if (!settings_path.empty()) {
        std::vector<std::string> problems;
        host_->settings() = loadSettingsFile(settings_path, &problems);
        for (const std::string& p : problems) Log::write(p);
    }
    if (options_.network) {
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

int Driver::run(std::istream& in, const std::string& source) {
    source_ = source;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!execute(line, n)) return kScriptError;
    }
    out_.flush();
    return 0;
}

bool Driver::execute(const std::string& line, int line_number) {
    line_number_ = line_number;
    try {
        dispatch(line);
        return true;
    } catch (const Failure& f) {
        out_.flush();
        err_ << source_ << ':' << line_number << ": " << f.message << '\n';
        return false;
    }
}

void Driver::dispatch(const std::string& raw) {
    std::string_view text = trim(raw);
    if (text.empty() || text.front() == '#') return;
    std::string_view rest;
    const std::string cmd(firstWord(text, &rest));
    auto fail = [](std::string message) { throw Failure{std::move(message)}; };
    auto noArgs = [&] {
        if (!rest.empty()) fail(cmd + " takes no arguments");
    };
    auto needRunning = [&] {
        if (!host_->isRunning()) fail(cmd + ": the game is not running (launch it first)");
    };
    auto needStore = [&]() -> PrefStore& {
        PrefStore* prefs = host_->prefs();
        if (!prefs) fail(cmd + ": no save is open: " + store_error_);
        return *prefs;
    };
    auto seconds = [&](double most) {
        double s = 0.0;
        if (!parseDouble(rest, &s) || s < 0.0 || s > most)
            fail(fmt::format("{} wants a number of seconds from 0 to {}", cmd, most));
        return s;
    };
    auto one = [&]() -> SceneElement& {
        needRunning();
        if (rest.empty()) fail(cmd + " wants a path");
        auto found = findByPath(*host_->scene(), rest);
        if (found.empty()) fail(cmd + ": no element matches \"" + std::string(rest) + "\"");
        if (found.size() > 1) {
            std::string names;
            for (SceneElement* e : found) names += "\n  " + fullPathOf(*e);
            fail(cmd + ": \"" + std::string(rest) + "\" matches " + std::to_string(found.size()) + " elements:" +
                 names);
        }
        return *found.front();
    };
    auto button = [&]() -> TouchButton& {
        SceneElement& e = one();
        auto* b = e.getComponent<TouchButton>();
        if (!b) fail(cmd + ": " + fullPathOf(e) + " is not a button");
        if (!e.activeInHierarchy() || e.isBeingRemoved()) fail(cmd + ": " + fullPathOf(e) + " is not shown");
        return *b;
    };

    if (cmd == "launch") {
        noArgs();
        if (!host_->prefs()) fail("launch: no save is open: " + store_error_);
        try {
            host_->launch();
        } catch (const std::exception& e) {
            // Bad content stops start-up with its own one-line reason.
            fail(std::string("launch: ") + e.what());
        }
    } else if (cmd == "kill") {
        noArgs();
        host_->kill();
        if (!host_->prefs()) fail("kill: the save could not be opened again: " + store_error_);
    } else if (cmd == "pause") {
        noArgs();
        needRunning();
        host_->pause();
    } else if (cmd == "resume") {
        noArgs();
        needRunning();
        host_->resume();
    } else if (cmd == "away") {
        const double s = seconds(kMaxAwaySeconds);
        needRunning();
        host_->away(s);
    } else if (cmd == "until-scene") {
        // Frames until the running scene is the one named (the loading scene
        // switches to "main" once the save has consent).
        std::string_view count_text;
        const std::string name(firstWord(rest, &count_text));
        int most = kSceneWaitFrames;
        if (name.empty() || (!count_text.empty() && (!parseInt(count_text, &most) || most < 0 || most > kMaxFrames)))
            fail(fmt::format("until-scene wants a scene name and at most {} frames", kMaxFrames));
        needRunning();
        for (int i = 0; i < most && host_->scene() && host_->scene()->name() != name; ++i) host_->frame();
        if (!host_->scene() || host_->scene()->name() != name)
            fail(fmt::format("until-scene: the scene is still \"{}\" after {} frames",
                             host_->scene() ? host_->scene()->name() : std::string("(none)"), most));
    } else if (cmd == "seed-played") {
        noArgs();
        seedPastFirstRun(needStore());
    } else if (cmd == "urls") {
        noArgs();
        for (const std::string& u : host_->app().opened_urls) out_ << u << '\n';
        host_->app().opened_urls.clear();
    } else if (cmd == "frames") {
        int count = 0;
        if (!parseInt(rest, &count) || count < 0 || count > kMaxFrames)
            fail(fmt::format("frames wants a whole number from 0 to {}", kMaxFrames));
        needRunning();
        host_->frames(count);
    } else if (cmd == "wait") {
        const double s = seconds(kMaxWaitSeconds);
        needRunning();
        host_->wait(s);
    } else if (cmd == "set-clock") {
        auto t = parseDateTimeText(rest);
        if (!t) fail("set-clock wants YYYY-MM-DDTHH:MM:SS, not \"" + std::string(rest) + "\"");
        host_->setClock(*t);
    } else if (cmd == "clock") {
        noArgs();
        out_ << "local " << toDateTimeText(host_->clock().localNow()) << " utc "
             << toDateTimeText(host_->clock().utcNow()) << '\n';
    } else if (cmd == "tap") {
        TouchButton& b = button();
        b.press();
        b.release();
        b.click();
    } else if (cmd == "press") {
        button().press();
    } else if (cmd == "release") {
        button().release();
    } else if (cmd == "touch") {
        needRunning();
        std::string_view y_text;
        const std::string_view x_text = firstWord(rest, &y_text);
        double x = 0.0;
        double y = 0.0;
        if (!parseDouble(x_text, &x) || !parseDouble(y_text, &y) || x < 0.0 || y < 0.0 || x > kScreenWidth ||
            y > kScreenHeight)
            fail(fmt::format("touch wants X Y on the {}x{} screen", kScreenWidth, kScreenHeight));
        host_->touch({static_cast<float>(x), static_cast<float>(y)});
    } else if (cmd == "touches") {
        // Several fingers that land and lift together in the next frame.
        needRunning();
        std::vector<Vec2> points;
        std::string_view left = rest;
        while (!left.empty()) {
            std::string_view after_x;
            const std::string_view x_text = firstWord(left, &after_x);
            std::string_view after_y;
            const std::string_view y_text = firstWord(after_x, &after_y);
            double x = 0.0;
            double y = 0.0;
            if (!parseDouble(x_text, &x) || !parseDouble(y_text, &y) || x < 0.0 || y < 0.0 || x > kScreenWidth ||
                y > kScreenHeight)
                fail(fmt::format("touches wants pairs X Y on the {}x{} screen", kScreenWidth, kScreenHeight));
            points.push_back({static_cast<float>(x), static_cast<float>(y)});
            left = after_y;
        }
        if (points.empty()) fail("touches wants at least one pair X Y");
        for (Vec2 p : points) host_->touch(p);
    } else if (cmd == "touch-on") {
        // A finger on the element's centre as its layer's camera shows it.
        SceneElement& e = one();
        const Vec3 w = e.worldPosition();
        const Vec2 p = viewForLayer(*host_->scene(), e.layer()).worldToScreen({w.x, w.y});
        if (p.x < 0.0f || p.y < 0.0f || p.x > kScreenWidth || p.y > kScreenHeight)
            fail("touch-on: " + fullPathOf(e) + " is off the screen");
        host_->touch(p);
    } else if (cmd == "back") {
        noArgs();
        needRunning();
        host_->pressBack();
    } else if (cmd == "get") {
        if (rest.empty()) fail("get wants a key");
        PrefStore& prefs = needStore();
        const std::string key(rest);
        if (!prefs.hasKey(key)) {
            out_ << "missing\n";
            return;
        }
        for (const PrefEntry& entry : prefs.entries()) {
            if (entry.key != key) continue;
            switch (entry.type) {
                case PrefType::Int: out_ << "int " << entry.int_value << '\n'; break;
                case PrefType::Float: out_ << "float " << fmt::format("{}", entry.float_value) << '\n'; break;
                case PrefType::String: out_ << "string " << entry.string_value << '\n'; break;
            }
            return;
        }
        out_ << "missing\n";
    } else if (cmd == "set") {
        std::string_view after_key;
        const std::string key(firstWord(rest, &after_key));
        std::string_view value;
        const std::string type(firstWord(after_key, &value));
        if (key.empty() || type.empty()) fail("set wants KEY int|float|string VALUE");
        PrefStore& prefs = needStore();
        if (type == "int") {
            std::int32_t v = 0;
            if (!parseInt(value, &v)) fail("set " + key + ": \"" + std::string(value) + "\" is not a 32-bit int");
            prefs.setInt(key, v);
        } else if (type == "float") {
            float v = 0.0f;
            if (!parseFloat(value, &v)) fail("set " + key + ": \"" + std::string(value) + "\" is not a float");
            prefs.setFloat(key, v);
        } else if (type == "string") {
            prefs.setString(key, std::string(value));
        } else {
            fail("set " + key + ": the type is int, float or string, not \"" + type + "\"");
        }
    } else if (cmd == "export") {
        noArgs();
        out_ << exportSave(needStore()) << '\n';
    } else if (cmd == "import") {
        if (rest.empty()) fail("import wants a save code");
        needStore();
        const DecodedSaveCode decoded = decodeSaveCode(rest);
        if (decoded.status != SaveCodeStatus::Ok) {
            out_ << saveCodeRefusal(decoded) << '\n';
            return;
        }
        // The running game must not write over the imported values: it stops
        // as the process would, and starts again on them.
        const bool was_running = host_->isRunning();
        if (was_running) host_->kill();
        const ImportResult result = importSave(needStore(), rest);
        out_ << result.message << '\n';
        if (was_running) host_->launch();
    } else if (cmd == "text") {
        SceneElement& e = one();
        auto* label = e.getComponent<TextLabel>();
        if (!label) fail("text: " + fullPathOf(e) + " has no text");
        out_ << label->text() << '\n';
    } else if (cmd == "shown") {
        SceneElement& e = one();
        out_ << (e.activeInHierarchy() && !e.isBeingRemoved() ? "true" : "false") << '\n';
    } else if (cmd == "sprite") {
        SceneElement& e = one();
        auto* sprite = e.getComponent<SpriteView>();
        if (!sprite) fail("sprite: " + fullPathOf(e) + " has no sprite");
        out_ << sprite->spriteId() << ' ' << sprite->alphaByte() << '\n';
    } else if (cmd == "bar") {
        SceneElement& e = one();
        auto* bar = e.getComponent<ProgressBar>();
        if (!bar) fail("bar: " + fullPathOf(e) + " has no progress bar");
        out_ << fmt::format("{:.4f}", bar->value()) << '\n';
    } else if (cmd == "find") {
        needRunning();
        if (rest.empty()) fail("find wants a name");
        for (SceneElement* e : host_->scene()->findAll(std::string(rest))) out_ << fullPathOf(*e) << '\n';
    } else if (cmd == "tree") {
        needRunning();
        if (rest.empty()) {
            const SceneElement& root = host_->scene()->root();
            for (std::size_t i = 0; i < root.childCount(); ++i) printTree(out_, *root.child(i), 0);
        } else {
            printTree(out_, one(), 0);
        }
    } else if (cmd == "log") {
        noArgs();
        for (const std::string& l : Log::takeNew()) out_ << l << '\n';
    } else if (cmd == "state") {
        noArgs();
        needRunning();
        nlohmann::json state = describeState(*host_->scene());
        // What the game asked of the application around it.
        state["quit"] = host_->app().quit_requested;
        out_ << state.dump() << '\n';
    } else if (cmd == "device-reduced-motion") {
        if (rest != "on" && rest != "off") fail("device-reduced-motion wants on or off");
        host_->setDeviceReducedMotion(rest == "on");
    } else if (cmd == "motion") {
        noArgs();
        needRunning();
        out_ << (host_->scene()->reducedMotion() ? "reduced" : "full") << '\n';
    } else if (cmd == "statistics") {
        noArgs();
        needRunning();
        out_ << describeStatistics(*host_->scene()).dump() << '\n';
    } else if (cmd == "draw") {
        noArgs();
        needRunning();
        out_ << drawListJson(buildDrawList(*host_->scene())).dump() << '\n';
    } else if (cmd == "pushes") {
        noArgs();
        for (const std::string& call : host_->push().takeNew()) out_ << call << '\n';
    } else if (cmd == "push-answers") {
        const std::string how(rest);
        RecordingPushService& push = host_->push();
        if (how == "succeed")
            push.outcome = RecordingPushService::Outcome::Succeed;
        else if (how == "fail")
            push.outcome = RecordingPushService::Outcome::Fail;
        else if (how == "hold")
            push.outcome = RecordingPushService::Outcome::Hold;
        else if (how == "release")
            push.release();
        else
            fail("push-answers wants succeed, fail, hold or release");
    } else if (cmd == "push-device") {
        std::string_view subscribed;
        const std::string id(firstWord(rest, &subscribed));
        if (id.empty() || (subscribed != "subscribed" && subscribed != "unsubscribed"))
            fail("push-device wants ID|none subscribed|unsubscribed");
        host_->push().state = {id == "none" ? std::string() : id, subscribed == "subscribed"};
    } else if (cmd == "requests") {
        noArgs();
        for (const HttpRequest& r : host_->http().takeNew()) out_ << describeRequest(r) << '\n';
    } else if (cmd == "request-answers") {
        std::string_view body;
        const std::string status_text(firstWord(rest, &body));
        int status = 0;
        if (!parseInt(status_text, &status) || status < 0 || status > 599)
            fail("request-answers wants a status from 0 (no answer) to 599, then an optional body");
        host_->http().answer = {status, status == 0 ? "no answer" : "", {}, std::string(body)};
    } else if (cmd == "events") {
        noArgs();
        for (const std::string& e : host_->analytics().takeNew()) out_ << "analytics " << e << '\n';
        for (const std::string& e : host_->attribution().takeNew()) out_ << "attribution " << e << '\n';
    } else if (cmd == "destroy-push") {
        needRunning();
        if (rest.empty()) fail("destroy-push wants a notification id");
        PushManager* pm = host_->scene()->instanceOf<PushManager>();
        if (!pm) fail("destroy-push: the scene has no PushManager");
        pm->DestroyPush(std::string(rest));
    } else if (cmd == "notation") {
        needRunning();
        const std::optional<NumberNotation> n = notationFromName(rest);
        if (!n) fail("notation wants letters, scientific or engineering");
        GameManager* gm = host_->scene()->instanceOf<GameManager>();
        if (!gm) fail("notation: the scene has no GameManager");
        gm->SetNumberNotation(*n);
    } else if (cmd == "settle") {
        double limit = 10.0;
        if (!rest.empty() && (!parseDouble(rest, &limit) || limit < 0.0 || limit > kMaxSettleSeconds))
            fail(fmt::format("settle wants a number of seconds from 0 to {}", kMaxSettleSeconds));
        needRunning();
        // Real time for real requests: frames go on meanwhile.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        auto busy = [&] { return (network_ && network_->http.inFlight() > 0) || host_->mainQueue().pending() > 0; };
        do {
            host_->frame();
            if (busy()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (busy() && std::chrono::steady_clock::now() < end);
        if (busy()) fail("settle: requests still on their way after " + fmt::format("{}", limit) + " s");
    } else if (cmd == "type") {
        // The rest of the line as typed, blanks included ("type  " is one blank).
        HeadlessKeyboard& kb = host_->keyboard();
        if (!kb.isVisible()) fail("type: the keyboard is not open");
        std::string_view typed = raw;
        const auto at = typed.find("type");
        typed = typed.substr(at + 4);
        if (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t')) typed.remove_prefix(1);
        while (!typed.empty() && (typed.back() == '\r' || typed.back() == '\n')) typed.remove_suffix(1);
        kb.type(typed);
    } else if (cmd == "submit" || cmd == "cancel") {
        noArgs();
        HeadlessKeyboard& kb = host_->keyboard();
        if (!(cmd == "submit" ? kb.submit() : kb.cancel())) fail(cmd + ": the keyboard is not open");
    } else if (cmd == "keyboard") {
        noArgs();
        const HeadlessKeyboard& kb = host_->keyboard();
        const char* status = "closed";
        switch (kb.status()) {
            case KeyboardStatus::Closed: status = "closed"; break;
            case KeyboardStatus::Visible: status = "open"; break;
            case KeyboardStatus::Done: status = "done"; break;
            case KeyboardStatus::Cancelled: status = "cancelled"; break;
        }
        out_ << status << " limit " << kb.characterLimit() << (kb.flags().multiline ? " multiline" : " single-line")
             << " text \"" << kb.text() << "\" placeholder \"" << kb.placeholder() << "\"\n";
    } else if (cmd == "language") {
        noArgs();
        out_ << host_->localizer().currentLanguage() << '\n';
    } else if (cmd == "device-language") {
        if (rest.empty()) fail("device-language wants a language name (English, Spanish, ...)");
        host_->app().language = std::string(rest);
    } else if (cmd == "clipboard") {
        // No text: prints what the clipboard holds ("refused": it cannot be read).
        HeadlessApp& app = host_->app();
        if (rest.empty()) {
            out_ << (app.clipboard ? *app.clipboard : std::string("refused")) << '\n';
        } else if (rest == "refused") {
            app.clipboard.reset();
        } else {
            app.clipboard = std::string(rest);
        }
    } else if (cmd == "pick-file") {
        if (rest.empty()) fail("pick-file wants a file, or none");
        HeadlessApp& app = host_->app();
        if (rest == "none") {
            app.file_to_pick.reset();
        } else {
            std::string text;
            std::string why;
            if (!readWholeFile(std::string(rest), &text, &why)) fail("pick-file: " + why);
            app.file_to_pick = std::move(text);
        }
    } else if (cmd == "downloads") {
        noArgs();
        for (const std::string& d : host_->app().downloads) out_ << d << '\n';
        host_->app().downloads.clear();
    } else if (cmd == "music") {
        noArgs();
        const RecordingAudioOut& audio = host_->audio();
        out_ << (audio.isMusicPlaying() ? "playing " : "stopped ") << audio.musicClip() << ' '
             << fmt::format("{:.2f}", audio.musicVolume()) << '\n';
    } else if (cmd == "sounds") {
        noArgs();
        for (const AudioPlay& p : host_->audio().takeNew())
            out_ << fmt::format("{:.3f} {} {} {}", p.time_s > 0.0 ? p.time_s : 0.0, p.source, p.clip, p.volume) << '\n';
    } else {
        fail("unknown command \"" + cmd + "\"");
    }
}

}  // namespace clutch
