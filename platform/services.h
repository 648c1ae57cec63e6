#pragma once
// Everything a scene reaches outside itself. The host or front-end owns these
// and hands them to the scene; game code reaches them through Scene.
namespace clutch {

class AnalyticsService;
class App;
class AttributionService;
class AudioOut;
class Clock;
class Haptics;
class HttpClient;
class Keyboard;
class Localizer;
class MainThreadQueue;
class PrefStore;
class PushService;
class RandomSource;
class SceneLoads;
struct InputState;
struct ServiceSettings;

struct Services {
    Clock* clock = nullptr;
    RandomSource* random = nullptr;
    // Draws for looks only (the arena's live match), from the same seed;
    // nothing that decides play reads it. May be null (a host without it).
    RandomSource* presentation_random = nullptr;
    PrefStore* prefs = nullptr;
    InputState* input = nullptr;
    App* app = nullptr;
    AudioOut* audio = nullptr;
    Haptics* haptics = nullptr;  // the device's vibration; null: none
    Localizer* localizer = nullptr;
    Keyboard* keyboard = nullptr;
    // The next scene's background load (a host without scene switching: null).
    SceneLoads* scenes = nullptr;
    // The outside services. Any may be null (a host without them); the
    // settings tell which of them are configured.
    MainThreadQueue* main_queue = nullptr;  // drained at the start of each frame
    const ServiceSettings* settings = nullptr;
    PushService* push = nullptr;
    HttpClient* http = nullptr;
    AnalyticsService* analytics = nullptr;
    AttributionService* attribution = nullptr;
};

}  // namespace clutch
