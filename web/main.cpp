// The browser front-end: owns the Services, runs the scene when the page's
// animation frames ask, and answers the page's test hook. The page script
// (www/clutch.js) calls the exported clutch_* functions below.
#include <chrono>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <emscripten.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/analytics.h"
#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/draw_list.h"
#include "platform/element_path.h"
#include "platform/hit_test.h"
#include "platform/input.h"
#include "platform/localizer.h"
#include "platform/event_pipeline.h"
#include "platform/log.h"
#include "platform/main_thread_queue.h"
#include "platform/random_source.h"
#include "platform/save_code.h"
#include "platform/save_transfer.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/service_settings.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "core/save_keys.h"
#include "platform/scene_director.h"
#include "scene/content.h"
#include "scene/loading_scene.h"
#include "scene/state_report.h"
#include "services/push_manager.h"
#include "tutorial/first_run.h"
#include "synth/synth.h"
#include "web/drag_scroll.h"
#include "web/web_network.h"
#include "web/web_pref_store.h"
#include "web/web_services.h"

EM_JS(void, clutch_js_store_failed, (const char* message), {
    globalThis.clutchHost.storageFailed(UTF8ToString(message));
});
EM_JS(void, clutch_js_save_notice, (const char* message), {
    globalThis.clutchHost.saveNotice(UTF8ToString(message));
});
EM_JS(void, clutch_js_log, (const char* line), { globalThis.clutchHost.log(UTF8ToString(line)); });
EM_JS(void, clutch_js_warn, (const char* line), { globalThis.clutchHost.warn(UTF8ToString(line)); });
// The settings.json served beside the page, fetched before boot ("" when
// there is none).
EM_JS(char*, clutch_js_settings_text, (), {
    var text = globalThis.clutchServices ? globalThis.clutchServices.settingsText : "";
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

namespace clutch {
namespace {

struct Game {
    SystemClock clock;
    // The host picks the seed once; the look's stream is made from it.
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    RandomSource random{seed};
    RandomSource presentation_random{presentationSeed(seed)};
    InputState input;
    WebApp app;
    WebAudioOut audio;
    WebHaptics haptics;
    Localizer localizer;
    WebKeyboard keyboard;
    std::unique_ptr<WebPrefStore> prefs;
    // The outside services, made once at boot from settings.json.
    MainThreadQueue queue;
    ServiceSettings settings;
    WebHttpClient http{queue};
    PageStorage service_text;
    PageServiceStorage service_storage{service_text};
    PageNotificationPermission permission;
    std::unique_ptr<WebPushService> push;
    std::unique_ptr<RingEventSink> ring;
    std::unique_ptr<EventPipeline> pipeline;
    std::unique_ptr<PipelineAnalytics> analytics;
    std::unique_ptr<PipelineAttribution> attribution;
    // The loading scene first, then the main scene it switches to.
    SceneDirector director{applicationScenes()};
    std::vector<Touch> pending;  // touches since the last frame
    bool back = false;
    bool primary_released = false;
    Vec2 primary_position{};
    DragScroll drag;
    bool paused = false;
    bool debug = false;  // the debug log goes to the page's console
    ScreenShape screen;
    Scene* last_scene = nullptr;  // the scene the last frame ran
    bool reduced_motion = false;  // the page's prefers-reduced-motion
    std::vector<float> sound;  // the last clip rendered for the page
    std::unique_ptr<synth::ClipRender> sound_job;  // a clip the page renders in steps
    DrawListWords draw_words;        // the frame handed to the page
    std::vector<DrawCommand> drawn;  // its commands
    std::string failure;  // once set, the game has stopped with this reason
};

Game& game() {
    static Game g;
    return g;
}

// Answers handed to the page stay alive until the next call of the same kind.
const char* hold(std::string& slot, std::string text) {
    slot = std::move(text);
    return slot.c_str();
}

// The log is drained every frame either way, so it never grows.
void flushLog() {
    const std::vector<std::string> lines = Log::takeNew();
    if (!game().debug) return;
    for (const std::string& line : lines) clutch_js_log(line.c_str());
}

// The content the page fetched as one JSON object: relative name -> text.
std::map<std::string, std::string> contentFiles(const char* bundle) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(bundle ? bundle : "");
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(fmt::format("content.json: not valid JSON (byte {})", e.byte));
    }
    if (!j.is_object() || j.empty()) throw ContentError("content.json: must be an object of file names and texts");
    std::map<std::string, std::string> files;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string()) throw ContentError(fmt::format("content.json: \"{}\" must be a text", it.key()));
        files[it.key()] = it.value().get<std::string>();
    }
    return files;
}

Scene* running() { return game().director.scene(); }

// The save in the page's storage, opened once.
void openSave() {
    Game& g = game();
    if (g.prefs) return;
    std::vector<std::string> problems;
    g.prefs = std::make_unique<WebPrefStore>(std::make_unique<PageStorage>(), &problems);
    g.prefs->onFirstFailure([](const std::string& m) { clutch_js_store_failed(m.c_str()); });
    // A damaged entry is worth a word even without ?debug.
    for (const std::string& p : problems) {
        Log::write(p);
        clutch_js_warn(p.c_str());
    }
    // A damaged save restored from a snapshot is news for the player.
    if (!g.prefs->damageReport().empty()) clutch_js_save_notice(g.prefs->damageReport().c_str());
}

void stop(const std::string& reason) {
    Game& g = game();
    g.failure = reason;
    g.director.drop();
    g.drag.clear();
}

// Where an element's picture is drawn, in screen pixels (rotation left out).
std::optional<Box> pictureBoxOf(Scene& scene, const SceneElement& e) {
    const SpriteView* sprite = e.getComponent<SpriteView>();
    if (!sprite) return std::nullopt;
    const CameraView view = viewForLayer(scene, e.layer(), true);
    const Vec3 at = e.worldPosition();
    const Vec3 scale = e.worldScale();
    const Vec2 centre = view.worldToScreen({at.x, at.y});
    const float ppu = view.pixelsPerUnit();
    const float hw = std::fabs(sprite->size().x * sprite->scale().x * scale.x) * ppu * 0.5f;
    const float hh = std::fabs(sprite->size().y * sprite->scale().y * scale.y) * ppu * 0.5f;
    return Box{{centre.x - hw, centre.y - hh}, {centre.x + hw, centre.y + hh}};
}

Services services() {
    Game& g = game();
    Services s;
    s.clock = &g.clock;
    s.random = &g.random;
    s.presentation_random = &g.presentation_random;
    s.prefs = g.prefs.get();
    s.input = &g.input;
    s.app = &g.app;
    s.audio = &g.audio;
    s.haptics = &g.haptics;
    s.localizer = &g.localizer;
    s.keyboard = &g.keyboard;
    s.main_queue = &g.queue;
    s.settings = &g.settings;
    s.push = g.push.get();
    s.http = &g.http;
    s.analytics = g.analytics.get();
    s.attribution = g.attribution.get();
    return s;
}

// The events the page keeps for itself: the last ones, in its storage.
constexpr std::size_t kEventRing = 200;

void setUpServices() {
    Game& g = game();
    if (g.push) return;
    char* text = clutch_js_settings_text();
    const std::string settings_text = text ? text : "";
    std::free(text);
    std::vector<std::string> problems;
    // No file beside the page: every service off, the same lines as empty values.
    g.settings = parseServiceSettings(settings_text.empty() ? defaultSettingsText() : settings_text, "settings.json",
                                      &problems);
    // A bad value is the deployment's to fix: told even without ?debug. A
    // service left unset is how the game ships, and only the log says so.
    for (const std::string& p : problems) {
        Log::write(p);
        if (p.find(" is not set;") == std::string::npos) clutch_js_warn(p.c_str());
    }
    g.push = std::make_unique<WebPushService>(g.http, g.queue, g.service_storage, g.settings.push_web_address,
                                              g.permission);
    g.ring = std::make_unique<RingEventSink>(g.service_storage, "analytics-ring.jsonl", kEventRing);
    EventPipeline::Options o;
    o.collector_url = g.settings.analytics_collector_url;
    g.pipeline = std::make_unique<EventPipeline>(g.clock, *g.ring, g.service_storage, &g.http, o);
    g.analytics = std::make_unique<PipelineAnalytics>(*g.pipeline);
    g.attribution = std::make_unique<PipelineAttribution>(*g.pipeline, g.service_storage);
}

}  // namespace
}  // namespace clutch

using namespace clutch;

extern "C" {

// The game's debug log (which also tells dice rolls) reaches the console
// only when the page asks: it was opened with ?debug.
EMSCRIPTEN_KEEPALIVE void clutch_debug(int on) { game().debug = on != 0; }

// The screen's shape in reference pixels: its height (1080 wide) and the safe
// insets at its top and bottom. Before the boot or at any time after.
EMSCRIPTEN_KEEPALIVE void clutch_screen(double height, double safe_top, double safe_bottom) {
    Game& g = game();
    g.screen = {static_cast<float>(height), static_cast<float>(safe_top), static_cast<float>(safe_bottom)};
    g.director.setScreen(g.screen);
    flushLog();
}

// The page's prefers-reduced-motion (1 reduce), before the boot or at any
// time after; the player's own choice in the game goes over it.
EMSCRIPTEN_KEEPALIVE void clutch_device_reduced_motion(int on) {
    Game& g = game();
    g.reduced_motion = on != 0;
    g.director.setDeviceReducedMotion(g.reduced_motion);
}

// Whether effects are toned down now (the test hook).
EMSCRIPTEN_KEEPALIVE int clutch_reduced_motion() {
    const Scene* scene = running();
    return scene && scene->reducedMotion() ? 1 : 0;
}

// Reads the save and builds the scene from the content the page fetched
// (content.json; null keeps what an earlier boot was given). Empty on
// success, else the reason the game cannot start (bad content), for the
// page to show.
EMSCRIPTEN_KEEPALIVE const char* clutch_boot(const char* content) {
    static std::string answer;
    Game& g = game();
    Log::setEcho(false);
    if (running()) return hold(answer, "");
    try {
        // Null: a boot again (after an import) on the content handed over first.
        if (content) setContentFiles(contentFiles(content));
        openSave();
        setUpServices();
        // The chosen language stays on the device with the services' records.
        g.localizer.rememberIn(&g.service_storage);
        g.keyboard.useLocalizer(&g.localizer);
        // The loading scene; the main scene's own failure shows on it.
        g.director.setScreen(g.screen);
        g.director.setDeviceReducedMotion(g.reduced_motion);
        g.director.launch(services());
        g.failure.clear();
        flushLog();
        return hold(answer, "");
    } catch (const ContentError& e) {
        stop(e.what());
    } catch (const std::exception& e) {
        stop(std::string("the game could not start: ") + e.what());
    }
    flushLog();
    return hold(answer, g.failure);
}

// One frame of dt seconds; returns where the frame's drawing commands are,
// as DrawListWords (platform/draw_list.h) with the new strings' bytes at
// clutch_frame_text(), or null when the game stopped (clutch_failure says
// why). Both stay until the next frame.
EMSCRIPTEN_KEEPALIVE const std::int32_t* clutch_frame(double dt_s) {
    Game& g = game();
    if (!running()) return nullptr;
    if (!(dt_s >= 0.0)) dt_s = 0.0;
    if (dt_s > 0.1) dt_s = 0.1;  // a stalled tab must not leap the game ahead
    try {
        g.input.touches = g.drag.route(*running(), g.pending);
        g.pending.clear();
        g.input.back_pressed = g.back;
        g.input.primary_released = g.primary_released;
        g.input.primary_position = g.primary_position;
        g.back = false;
        g.primary_released = false;
        running()->frame(dt_s);
        if (g.app.reset_requested) {
            // Between frames: the scene goes without a pause, then the save.
            g.app.reset_requested = false;
            g.director.drop();
            g.drag.clear();
            g.pending.clear();
            g.prefs->deleteAll();
            g.director.launch(services());
        } else {
            g.director.afterFrame();
        }
        // A switched scene leaves no drag on the old one's lists.
        if (running() != g.last_scene) {
            g.drag.clear();
            g.last_scene = running();
        }
        buildDrawFrame(*running(), g.drawn);
        const std::vector<std::int32_t>& words = g.draw_words.encode(g.drawn);
        flushLog();
        return words.data();
    } catch (const std::exception& e) {
        stop(std::string("the game stopped: ") + e.what());
        flushLog();
        return nullptr;
    }
}

EMSCRIPTEN_KEEPALIVE const char* clutch_frame_text() { return game().draw_words.text().data(); }

// Why the game stopped (empty while it runs).
EMSCRIPTEN_KEEPALIVE const char* clutch_failure() { return game().failure.c_str(); }

// The frame's commands as the draw list's JSON text, its groups drawn as
// the screen shows them (tests compare the page's reading of the words with
// it; between frames, it is the last frame's).
EMSCRIPTEN_KEEPALIVE const char* clutch_draw_list_json() {
    static std::string answer;
    return hold(answer, running() ? drawListText(buildDrawList(*running())) : std::string("[]"));
}

// A pointer event in reference-screen pixels. phase: 0 began, 1 moved,
// 3 ended, 4 cancelled (TouchPhase order).
EMSCRIPTEN_KEEPALIVE void clutch_touch(int id, int phase, double x, double y, int primary) {
    Game& g = game();
    if (phase < 0 || phase > 4) return;
    const Vec2 at{static_cast<float>(x), static_cast<float>(y)};
    g.pending.push_back({id, at, static_cast<TouchPhase>(phase)});
    if (primary) {
        g.primary_position = at;
        if (static_cast<TouchPhase>(phase) == TouchPhase::Ended) g.primary_released = true;
    }
}

// A mouse wheel over a list: `dy` reference pixels, down positive.
EMSCRIPTEN_KEEPALIVE void clutch_wheel(double x, double y, double dy) {
    Game& g = game();
    if (!running() || !(dy == dy)) return;
    g.drag.wheel(*running(), {static_cast<float>(x), static_cast<float>(y)}, static_cast<float>(dy));
}

EMSCRIPTEN_KEEPALIVE void clutch_back() { game().back = true; }

EMSCRIPTEN_KEEPALIVE void clutch_pause(int paused) {
    Game& g = game();
    if (!running() || g.paused == (paused != 0)) return;
    g.paused = paused != 0;
    // Fingers down when the page hid never lift in this page's eyes.
    if (g.paused) {
        g.pending.clear();
        g.drag.clear();
    }
    try {
        running()->appPause(g.paused);
    } catch (const std::exception& e) {
        stop(std::string("the game stopped: ") + e.what());
    }
    flushLog();
}

EMSCRIPTEN_KEEPALIVE const char* clutch_state() {
    static std::string answer;
    Game& g = game();
    if (!running()) return hold(answer, nlohmann::json{{"error", g.failure}}.dump());
    return hold(answer, describeState(*running()).dump());
}

// Every saved key with its type and value.
EMSCRIPTEN_KEEPALIVE const char* clutch_statistics() {
    static std::string answer;
    Scene* scene = running();
    if (!scene || scene->name() != "main") return hold(answer, "{}");
    return hold(answer, describeStatistics(*scene).dump());
}

// The goals as the driver's `goals` prints them.
EMSCRIPTEN_KEEPALIVE const char* clutch_goals() {
    static std::string answer;
    Scene* scene = running();
    if (!scene || scene->name() != "main") return hold(answer, "[]");
    return hold(answer, describeGoals(*scene).dump());
}

EMSCRIPTEN_KEEPALIVE const char* clutch_keys() {
    static std::string answer;
    Game& g = game();
    nlohmann::json out = nlohmann::json::object();
    if (g.prefs) {
        for (const PrefEntry& e : g.prefs->entries()) {
            switch (e.type) {
                case PrefType::Int: out[e.key] = {{"type", "int"}, {"value", e.int_value}}; break;
                case PrefType::Float: out[e.key] = {{"type", "float"}, {"value", e.float_value}}; break;
                case PrefType::String: out[e.key] = {{"type", "string"}, {"value", e.string_value}}; break;
            }
        }
    }
    return hold(answer, out.dump());
}

// The reference-screen box of the one element at `path` (its hit area, else
// its picture), or {"error": ...}.
EMSCRIPTEN_KEEPALIVE const char* clutch_box(const char* path) {
    static std::string answer;
    if (!running()) return hold(answer, nlohmann::json{{"error", "the game is not running"}}.dump());
    const std::string p = path ? path : "";
    const auto found = findByPath(*running(), p);
    if (found.size() != 1)
        return hold(answer, nlohmann::json{{"error", fmt::format("\"{}\" matches {} elements", p, found.size())}}.dump());
    const SceneElement& e = *found.front();
    auto box = screenBoxOf(e);
    if (!box) box = pictureBoxOf(*running(), e);
    if (!box) return hold(answer, nlohmann::json{{"error", fmt::format("\"{}\" has no hit area or picture", p)}}.dump());
    return hold(answer, nlohmann::json{{"x", box->min.x},
                                       {"y", box->min.y},
                                       {"w", box->size().x},
                                       {"h", box->size().y},
                                       {"shown", e.activeInHierarchy() && !e.isBeingRemoved()}}
                            .dump());
}

// Every button a finger can work now, with its screen box (reference
// pixels), for the browser tests' size check.
EMSCRIPTEN_KEEPALIVE const char* clutch_buttons() {
    static std::string answer;
    nlohmann::json out = nlohmann::json::array();
    if (Scene* scene = running())
        for (const TappableBox& t : tappableButtons(*scene))
            out.push_back({{"path", fullPathOf(*t.element)},
                           {"x", t.box.min.x},
                           {"y", t.box.min.y},
                           {"w", t.box.size().x},
                           {"h", t.box.size().y}});
    return hold(answer, out.dump());
}

// Every label drawn now (a shown element on a layer with its camera, some
// text, not transparent) with its centre, its room (reference pixels; null
// without one) and the button it belongs to ("" for none), and every button a finger can work now with
// the box its picture is drawn in (else its hit box) and its hit box: the
// browser tests' check that no label lies over another or over a button
// not its own.
EMSCRIPTEN_KEEPALIVE const char* clutch_labels() {
    static std::string answer;
    nlohmann::json labels = nlohmann::json::array();
    nlohmann::json buttons = nlohmann::json::array();
    Scene* scene = running();
    if (scene) {
        std::vector<const SceneElement*> stack{&scene->root()};
        while (!stack.empty()) {
            const SceneElement& e = *stack.back();
            stack.pop_back();
            if (!e.activeSelf() || e.isBeingRemoved()) continue;
            for (std::size_t i = e.childCount(); i-- > 0;) stack.push_back(e.child(i));
            const auto* label = e.getComponent<TextLabel>();
            if (!label || label->color().a < 0.05f || !cameraForLayer(*scene, e.layer())) continue;
            std::string text;
            for (const TextRun& run : label->runs())
                if (run.kind == TextRun::Kind::Text) text += run.text;
            if (text.find_first_not_of(' ') == std::string::npos) continue;
            const CameraView view = viewForLayer(*scene, e.layer());
            const Vec3 at = e.worldPosition();
            const Vec2 centre = view.worldToScreen({at.x, at.y});
            nlohmann::json room = nullptr;
            if (label->roomWidth() > 0.0f) {
                const float w = label->roomWidth() * std::fabs(e.worldScale().x) * view.pixelsPerUnit();
                const float from = label->alignment() == TextAlign::Left    ? centre.x
                                   : label->alignment() == TextAlign::Right ? centre.x - w
                                                                            : centre.x - w * 0.5f;
                room = {from, from + w};
            }
            // Itself or the nearest above that is a button; else the one button
            // beside it that it is drawn on (a tournament entry's words).
            std::string owner;
            for (const SceneElement* p = &e; p && owner.empty(); p = p->parent())
                if (p->getComponent<TouchButton>()) owner = fullPathOf(*p);
            if (owner.empty() && e.parent()) {
                const SceneElement* only = nullptr;
                int count = 0;
                for (std::size_t i = 0; i < e.parent()->childCount(); ++i)
                    if (e.parent()->child(i)->getComponent<TouchButton>()) {
                        only = e.parent()->child(i);
                        ++count;
                    }
                std::optional<Box> on = count == 1 ? pictureBoxOf(*scene, *only) : std::nullopt;
                if (count == 1 && !on) on = screenBoxOf(*only);
                if (on && centre.x >= on->min.x && centre.x <= on->max.x && centre.y >= on->min.y &&
                    centre.y <= on->max.y)
                    owner = fullPathOf(*only);
            }
            labels.push_back({{"path", fullPathOf(e)}, {"text", text}, {"x", centre.x}, {"y", centre.y},
                              {"room", room}, {"owner", owner}});
        }
        for (const TappableBox& t : tappableButtons(*scene)) {
            const std::optional<Box> art = pictureBoxOf(*scene, *t.element);
            const Box b = art ? *art : t.box;
            buttons.push_back({{"path", fullPathOf(*t.element)},
                               {"x", b.min.x},
                               {"y", b.min.y},
                               {"w", b.size().x},
                               {"h", b.size().y},
                               {"hit", {t.box.min.x, t.box.min.y, t.box.size().x, t.box.size().y}}});
        }
    }
    return hold(answer, nlohmann::json{{"labels", labels}, {"buttons", buttons}}.dump());
}

EMSCRIPTEN_KEEPALIVE void clutch_keyboard_typed(const char* text) { game().keyboard.typed(text ? text : ""); }
EMSCRIPTEN_KEEPALIVE void clutch_keyboard_finished(int done, const char* text) {
    game().keyboard.finished(done != 0, text ? text : "");
}

// A fetch ended. The answer waits for the next frame, unless the page is
// hidden and frames do not run: then it is handed on now, between calls.
EMSCRIPTEN_KEEPALIVE void clutch_http_done(int id, int status, const char* headers_json, const char* body,
                                           const char* error) {
    Game& g = game();
    HttpResponse r;
    r.status = status;
    r.error = error ? error : "";
    r.body = body ? body : "";
    const auto headers = nlohmann::json::parse(headers_json ? headers_json : "[]", nullptr, false);
    if (headers.is_array())
        for (const auto& h : headers)
            if (h.is_array() && h.size() == 2 && h[0].is_string() && h[1].is_string())
                r.headers.push_back({h[0].get<std::string>(), h[1].get<std::string>()});
    g.http.finished(id, std::move(r));
    if (g.paused && running()) {
        try {
            g.queue.drain();
        } catch (const std::exception& e) {
            stop(std::string("the game stopped: ") + e.what());
        }
        flushLog();
    }
}

EMSCRIPTEN_KEEPALIVE void clutch_permission_done(int id, int granted) {
    game().permission.answered(id, granted != 0);
    flushLog();
}

// The reminders switch of the settings popup calls these (through the
// scene); the test hook too.
EMSCRIPTEN_KEEPALIVE void clutch_set_reminders(int on) {
    if (!running()) return;
    if (PushManager* pm = running()->instanceOf<PushManager>()) pm->SetRemindersOn(on != 0);
    flushLog();
}

EMSCRIPTEN_KEEPALIVE int clutch_reminders_on() {
    if (!running()) return 0;
    PushManager* pm = running()->instanceOf<PushManager>();
    return pm && pm->RemindersOn() ? 1 : 0;
}

// The events kept on this device, oldest first, as a JSON array of objects.
EMSCRIPTEN_KEEPALIVE const char* clutch_analytics() {
    static std::string answer;
    Game& g = game();
    nlohmann::json out = nlohmann::json::array();
    if (g.ring)
        for (const std::string& line : g.ring->lines()) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded()) out.push_back(std::move(j));
        }
    return hold(answer, out.dump());
}

// For the browser tests: before the game boots, the save gets the keys of a
// game past consent and the tutorial (the keys a test wrote itself stay).
// 1 when it did; a save whose first run has begun is never touched.
EMSCRIPTEN_KEEPALIVE int clutch_seed_played() {
    Game& g = game();
    openSave();
    if (running() || g.prefs->hasKey(keys::tutIndex.name())) return 0;
    seedPastFirstRun(*g.prefs);
    return 1;
}

// The whole save as a save code: what the settings' copy and download give.
EMSCRIPTEN_KEEPALIVE const char* clutch_export_code() {
    static std::string answer;
    Game& g = game();
    return hold(answer, g.prefs ? exportSave(*g.prefs) : std::string());
}

// Imports a pasted or loaded save code: {"ok": bool, "message": text}. A
// refused code changes nothing; an accepted one keeps the replaced save as
// a snapshot and the game starts again on the imported one.
EMSCRIPTEN_KEEPALIVE const char* clutch_import_code(const char* text) {
    static std::string answer;
    Game& g = game();
    const std::string code = text ? text : "";
    if (!g.prefs) return hold(answer, nlohmann::json{{"ok", false}, {"message", "The save is not open yet."}}.dump());
    if (const auto refused = importRefusal(code)) {
        return hold(answer, nlohmann::json{{"ok", false},
                                           {"message", refused->message},
                                           {"result", saveTransferResultName(transferAnswerFor(*refused).result)}}
                                .dump());
    }
    // The running game must not write over the imported values: it stops
    // without its pause, as a closed page would, and starts again on them.
    g.director.drop();
    g.pending.clear();
    g.drag.clear();
    const ImportResult result = importSave(*g.prefs, code);
    const std::string boot = clutch_boot(nullptr);  // on the content already handed over
    nlohmann::json out{{"ok", result.ok},
                       {"message", result.message},
                       {"result", saveTransferResultName(transferAnswerFor(result).result)}};
    if (!boot.empty()) out["message"] = result.message + " " + boot;
    flushLog();
    return hold(answer, out.dump());
}

// Sounds are rendered here, from the code the native tool encodes: the page
// asks for the names, then for each clip's mono samples at the rate below.
EMSCRIPTEN_KEEPALIVE const char* clutch_sound_names() {
    static std::string answer;
    nlohmann::json names = nlohmann::json::array();
    for (const synth::Clip& c : synth::clips()) names.push_back(c.name);
    return hold(answer, names.dump());
}

EMSCRIPTEN_KEEPALIVE int clutch_sound_rate() { return synth::kSampleRate; }

// The samples stay valid until the next render; null for no such clip.
EMSCRIPTEN_KEEPALIVE const float* clutch_sound_render(const char* name) {
    Game& g = game();
    g.sound = synth::render(name ? name : "");
    return g.sound.empty() ? nullptr : g.sound.data();
}

EMSCRIPTEN_KEEPALIVE int clutch_sound_length() { return static_cast<int>(game().sound.size()); }

// A long clip (a music loop) in steps, so that no call holds the page up for
// long: begin (0 for no such clip), then step until it says 1; the samples
// are then at clutch_sound_samples(), clutch_sound_length() of them, until
// the next render. Beginning again drops an unfinished one.
EMSCRIPTEN_KEEPALIVE int clutch_sound_begin(const char* name) {
    Game& g = game();
    g.sound_job = std::make_unique<synth::ClipRender>(name ? name : "");
    if (g.sound_job->known()) return 1;
    g.sound_job.reset();
    return 0;
}

EMSCRIPTEN_KEEPALIVE int clutch_sound_step() {
    Game& g = game();
    if (!g.sound_job) return 1;
    if (!g.sound_job->step()) return 0;
    g.sound = g.sound_job->take();
    g.sound_job.reset();
    return 1;
}

EMSCRIPTEN_KEEPALIVE const float* clutch_sound_samples() {
    Game& g = game();
    return g.sound.empty() ? nullptr : g.sound.data();
}

// How a transfer the game asked for ended (a name of
// platform/save_transfer.h); the game shows it in the settings popup, after
// a restart too.
EMSCRIPTEN_KEEPALIVE void clutch_save_transfer_done(const char* result) {
    const auto r = saveTransferResultNamed(result ? result : "");
    if (!r) {
        Log::write(std::string("save transfer: the page answered \"") + (result ? result : "") + "\"");
        flushLog();
        return;
    }
    game().app.answerSaveTransfer({*r, {}});
}

// A term in the player's language for the page's own messages; empty
// before the translations are loaded (the page keeps its English then).
EMSCRIPTEN_KEEPALIVE const char* clutch_term(const char* name) {
    static std::string answer;
    Game& g = game();
    const std::string t = name ? name : "";
    if (g.localizer.languages().empty() || !g.localizer.hasTerm(t)) return hold(answer, "");
    return hold(answer, g.localizer.translate(t));
}

EMSCRIPTEN_KEEPALIVE const char* clutch_store_error() {
    static std::string answer;
    Game& g = game();
    return hold(answer, g.prefs ? g.prefs->lastError() : "");
}

}  // extern "C"

// The page boots the game once it holds the save's lock.
int main() { return 0; }
