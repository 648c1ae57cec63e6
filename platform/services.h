#pragma once
// Everything a scene reaches outside itself. The host or front-end owns these
// and hands them to the scene; game code reaches them through Scene.
namespace clutch {

class App;
class AudioOut;
class Clock;
class Keyboard;
class Localizer;
class PrefStore;
class RandomSource;
struct InputState;

struct Services {
    Clock* clock = nullptr;
    RandomSource* random = nullptr;
    PrefStore* prefs = nullptr;
    InputState* input = nullptr;
    App* app = nullptr;
    AudioOut* audio = nullptr;
    Localizer* localizer = nullptr;
    Keyboard* keyboard = nullptr;
};

}  // namespace clutch
