#pragma once
// The device's vibration, where it has one: a light pulse that goes with a
// purchase, a caught coin, a win. A host without it hands the scene none.
#include <vector>

namespace clutch {

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void pulse(int duration_ms) = 0;
};

// Keeps the pulses asked for, for tests and the driver.
class RecordingHaptics final : public Haptics {
public:
    void pulse(int duration_ms) override { pulses.push_back(duration_ms); }
    std::vector<int> pulses;
};

}  // namespace clutch
