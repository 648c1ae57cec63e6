#pragma once
// Under the tournament list's lock, what comes after it: the next locked
// tournaments, each with what opens it, so a short list never ends in an
// empty screen; and on the lock itself, what opens the entry under it.
#include <cstdint>
#include <vector>

#include "platform/component.h"

namespace clutch {

class TextLabel;
class Tournaments;

class ComingUpTournaments : public ComponentBase<ComingUpTournaments> {
public:
    // Enough to fill a phone's list below the first entries.
    static constexpr std::size_t kShown = 5;

    explicit ComingUpTournaments(const Tournaments& table) : tournaments(table) {}

    struct Card {
        SceneElement* card = nullptr;
        TextLabel* name = nullptr;
        TextLabel* opens = nullptr;
        TextLabel* strength = nullptr;
        TextLabel* prize = nullptr;
    };

    const Tournaments& tournaments;
    TextLabel* lockHint = nullptr;  // on the lock: what opens the entry under it
    SceneElement* heading = nullptr;
    std::vector<Card> cards;        // kShown, top down
    float lockGap = 4.3f;           // from the lock's middle to the heading
    float cardStep = 4.1f;          // from one card to the next

    void onShown() override;
    void onHidden() override { cancelScheduled("RefreshEverySecond"); }
    void onLanguageChanged() override { Refresh(locked_, lock_y_); }
    void onNumberNotationChanged() override { Refresh(locked_, lock_y_); }

    // The lock covers entry `locked` at `lock_y` (list units); -1: no lock
    // (every tournament open), so nothing comes up.
    void Refresh(std::int32_t locked, float lock_y);

private:
    std::int32_t locked_ = -1;
    float lock_y_ = 0.0f;
};

}  // namespace clutch
