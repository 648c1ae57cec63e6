#pragma once
// The goals popup: a card per goal, grouped by what it counts, with its
// medal, words, progress bar and either its reward, the Collect button once
// reached, or the done mark once collected. Written again when it shows,
// once a second while open, and after every collection; opening it brings
// the first goal waiting to be collected into view.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace clutch {

class GoalTracker;
class ProgressBar;
class ScrollArea;
class SpriteView;
class TextLabel;

class GoalsScreen : public ComponentBase<GoalsScreen> {
public:
    explicit GoalsScreen(GoalTracker& goals) : tracker(goals) {}

    struct Card {
        SceneElement* element = nullptr;
        SpriteView* background = nullptr;  // its card, gold-edged while ready
        TextLabel* title = nullptr;
        ProgressBar* bar = nullptr;
        TextLabel* progress = nullptr;
        SceneElement* reward = nullptr;  // "+2" and a gem while not reached
        TextLabel* rewardText = nullptr;
        SceneElement* collect = nullptr;  // the Collect button once reached
        TextLabel* collectReward = nullptr;
        SceneElement* collectGem = nullptr;  // flies to the header when collected
        SceneElement* done = nullptr;  // the check and "Collected"
        // The height in the list the view's top goes to when this card is
        // brought into view (its group's heading too, for a group's first).
        float viewFrom = 0.0f;
    };
    // One per goal, in the tracker's order.
    std::vector<Card> cards;
    // A group's heading and its "collected of all" count.
    struct Heading {
        TextLabel* count = nullptr;
        std::vector<std::size_t> goals;
    };
    std::vector<Heading> headings;
    TextLabel* summaryText = nullptr;
    ScrollArea* scroll = nullptr;
    // Where the list's top sits in the scrolled content (its local y).
    float listTop = 0.0f;
    // The sprites of a card that waits and one that is ready.
    std::int32_t cardSprite = 0;
    std::int32_t readyCardSprite = 0;
    // The bar's fill on the way and once reached (white text reads on both).
    Color barColor = Color::fromBytes(79, 95, 208);
    Color reachedBarColor = Color::fromBytes(23, 120, 79);
    GoalTracker& tracker;

    void onShown() override;
    void onHidden() override;
    void onLanguageChanged() override { Refresh(); }
    void onNumberNotationChanged() override { Refresh(); }

    void Refresh();
    // A Collect button's tap: pays the goal and shows it collected.
    void OnClickCollect(std::size_t index);
    // Scrolls the first goal waiting to be collected to the top of the view.
    void ShowFirstReady();
};

}  // namespace clutch
