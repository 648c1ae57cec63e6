#pragma once
// Runs a scene without a window: a fake clock, a seeded random source, fixed
// 1/60 s frames, and injected input. Also plays the application's life:
// launch, pause, resume, a kill (the process dies without a pause) and a
// relaunch on the same store.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/analytics.h"
#include "platform/app.h"
#include "platform/audio_out.h"
#include "platform/haptics.h"
#include "platform/clock.h"
#include "platform/http_client.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/localizer.h"
#include "platform/main_thread_queue.h"
#include "platform/pref_store.h"
#include "platform/push_service.h"
#include "platform/random_source.h"
#include "platform/scene.h"
#include "platform/scene_director.h"
#include "platform/service_settings.h"
#include "platform/service_storage.h"
#include "platform/services.h"

namespace clutch {

using SceneFactory = std::function<std::unique_ptr<Scene>(const Services&)>;
using StoreOpener = std::function<std::unique_ptr<PrefStore>()>;

class HeadlessHost {
public:
    static constexpr double kFrameStep_s = 1.0 / 60.0;

    struct Config {
        std::uint64_t seed = 1;
        DateTime local_start = DateTime::fromSeconds(1798761600);  // 2027-01-01T00:00:00
        std::int64_t utc_offset_s = 0;  // universal time = local time - offset
        // The recording fakes (sound, push, HTTP, analytics, attribution)
        // keep every call for tests to read back; a long run that drains
        // them with takeNew() has them forget what it took instead.
        bool drop_taken_records = false;
    };

    using Catalogue = std::vector<SceneDirector::Entry>;

    // The store lives on across kills as it is (an in-memory save). A launch
    // starts the one scene `factory` builds, or the first of `scenes`, which
    // may switch to the others.
    HeadlessHost(Config config, std::unique_ptr<PrefStore> store, SceneFactory factory);
    HeadlessHost(Config config, std::unique_ptr<PrefStore> store, Catalogue scenes);
    // The store is opened now and opened afresh after each kill, as a new
    // process would find the file.
    HeadlessHost(Config config, StoreOpener opener, SceneFactory factory);
    HeadlessHost(Config config, StoreOpener opener, Catalogue scenes);
    ~HeadlessHost();

    // The device's reduced-motion wish, handed to this and every later scene.
    void setDeviceReducedMotion(bool on);

    // Starts the game on the store: a first launch or a relaunch. What the
    // first scene's build throws (bad content) is thrown on.
    void launch();
    // Wipes the save and launches afresh, the scene dropped without a pause
    // (what App::resetGame asks; a frame that asked it ends first).
    void resetGame();
    // The process ends without a pause: the scene is dropped as it is.
    void kill();
    void pause();
    void resume();
    // Carries out the save transfers the game asked the app for (the start
    // of every frame does): copies, downloads, and imports, which stop the
    // game without a pause and launch it again on the imported save.
    void carryOutSaveTransfers();
    // Paused for `seconds` of clock time with no frames, then resumed.
    void away(double seconds);
    void frame();
    void frames(int count);
    // Frames for `seconds` of time (rounded to whole frames).
    void wait(double seconds);
    void setClock(DateTime local);

    // A touch that lands and lifts in the next frame at a reference-screen point.
    void touch(Vec2 screen);
    void pressBack();

    bool isRunning() const { return director_.scene() != nullptr; }
    bool isPaused() const { return paused_; }
    // The running scene: it changes when the running one switches.
    Scene* scene() { return director_.scene(); }
    SceneDirector& director() { return director_; }
    // Null only when a store opener failed.
    PrefStore* prefs() { return store_.get(); }
    FakeClock& clock() { return clock_; }
    RandomSource& random() { return random_; }
    RandomSource& presentationRandom() { return presentation_random_; }
    InputState& input() { return input_; }
    RecordingAudioOut& audio() { return audio_; }
    RecordingHaptics& haptics() { return haptics_; }
    HeadlessApp& app() { return app_; }
    Localizer& localizer() { return localizer_; }
    // Where the localizer keeps the chosen language: memory that outlives
    // kills, as a device's storage outlives the process. Another storage
    // goes in with localizer().rememberIn().
    MemoryServiceStorage& languageMemory() { return language_memory_; }
    HeadlessKeyboard& keyboard() { return keyboard_; }
    // The outside services: recording ones, all off in the settings, until
    // a caller puts others in services() before launch.
    MainThreadQueue& mainQueue() { return main_queue_; }
    ServiceSettings& settings() { return settings_; }
    RecordingPushService& push() { return push_; }
    RecordingHttpClient& http() { return http_; }
    RecordingAnalytics& analytics() { return analytics_; }
    RecordingAttribution& attribution() { return attribution_; }
    Services& services() { return services_; }

private:
    void importForPlayer(const std::string& code);

    Config config_;
    std::unique_ptr<PrefStore> store_;
    StoreOpener opener_;
    FakeClock clock_;
    RandomSource random_;
    RandomSource presentation_random_;
    InputState input_;
    RecordingAudioOut audio_;
    RecordingHaptics haptics_;
    HeadlessApp app_;
    MemoryServiceStorage language_memory_;
    // Lives as long as the host: a relaunch finds the tables loaded (and
    // starts in the remembered language, not in the one it was left in).
    Localizer localizer_;
    HeadlessKeyboard keyboard_;
    MainThreadQueue main_queue_;
    ServiceSettings settings_;
    RecordingPushService push_{main_queue_};
    RecordingHttpClient http_{main_queue_};
    RecordingAnalytics analytics_;
    RecordingAttribution attribution_;
    Services services_;
    SceneDirector director_;
    bool paused_ = false;
    int next_touch_id_ = 1;
    // Scene time already passed on to the clock, so frames never drift.
    double frames_time_s_ = 0.0;
    std::int64_t frames_micros_applied_ = 0;
};

}  // namespace clutch
