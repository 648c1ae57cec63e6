/*
 * Draws the goal cards from the tracker's current statuses and passes Collect taps back to it.
 * Refresh is the one place that writes cards, headings and summary; showing the popup, the
 * one-second timer and a handled tap all call it, so the screen keeps no goal state of its own.
 * Cards, statuses and definitions are matched by index, so the three lists must share one order.
 * The timer starts in onShown and is cancelled in onHidden.
 */
#include "ui/goals_screen.h"

#include <algorithm>

#include "platform/localizer.h"
#include "platform/progress_bar.h"
#include "platform/scene.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "ui/goal_tracker.h"
#include "ui/play_animations.h"

namespace clutch {
namespace {

constexpr double kGemFlight_s = 0.6;

// Refresh repeats every second while the popup is open, so a label is written when its text
// differs and otherwise left alone.
void setText(TextLabel* label, const std::string& text) {
    if (label && label->text() != text) label->setText(text);
}

}  // namespace

void GoalsScreen::onShown() {
    Refresh();
    ShowFirstReady();
    cancelScheduled("RefreshGoals");
    schedule("RefreshGoals", 1.0, 1.0, [this] { Refresh(); });
}

void GoalsScreen::onHidden() { cancelScheduled("RefreshGoals"); }

void GoalsScreen::Refresh() {
    const std::vector<GoalStatus> all = tracker.Read();
    std::int32_t reached = 0;
    std::int32_t ready = 0;
    for (std::size_t i = 0; i < cards.size() && i < all.size(); ++i) {
        const GoalStatus& s = all[i];
        const Card& c = cards[i];
        const bool waits = s.reached && !s.collected;
        reached += s.reached ? 1 : 0;
        ready += waits ? 1 : 0;
        setText(c.title, tracker.Title(i));
        const double target = tracker.goals()[i].target;
        if (c.bar) {
            // A reached goal gets a full bar whatever its counter reads now; an unreached one at 4
            // of 10 gets 0.4.
            c.bar->setValue(s.reached ? 1.0f : static_cast<float>(std::clamp(s.progress / target, 0.0, 1.0)));
            c.bar->fill_color = s.reached ? reachedBarColor : barColor;
        }
        setText(c.progress, tracker.ProgressText(i, s));
        const std::string reward = "+" + std::to_string(tracker.goals()[i].reward);
        setText(c.rewardText, reward);
        setText(c.collectReward, reward);
        // The reward gives way to the button and the button to the mark: being reached hides the
        // first, being collected hides the second.
        if (c.reward) c.reward->setActive(!s.reached);
        if (c.collect) c.collect->setActive(waits);
        if (c.done) c.done->setActive(s.collected);
        if (c.background && c.background->spriteId() != (waits ? readyCardSprite : cardSprite))
            c.background->setSprite(c.background->spriteSet(), waits ? readyCardSprite : cardSprite);
    }
    for (const Heading& h : headings) {
        std::size_t done = 0;
        for (std::size_t i : h.goals) done += i < all.size() && all[i].collected ? 1 : 0;
        setText(h.count, std::to_string(done) + " / " + std::to_string(h.goals.size()));
    }
    if (summaryText) {
        const Localizer* loc = scene().services().localizer;
        std::string line = loc ? loc->format("goals_summary", reached, cards.size())
                               : std::to_string(reached) + " / " + std::to_string(cards.size());
        if (ready > 0) line += "  \xC2\xB7  " + (loc ? loc->format("goals_ready", ready) : std::to_string(ready));
        setText(summaryText, line);
    }
}

void GoalsScreen::OnClickCollect(std::size_t index) {
    if (index >= cards.size()) return;
    if (tracker.Collect(index) != goals::CollectResult::Collected) {
        Refresh();
        return;
    }
    // The gems fly to the header's total, unless motion is reduced.
    const Card& c = cards[index];
    if (!scene().reducedMotion() && c.collectGem) {
        // A copy flies, so the card keeps its own gem. It hangs on the screen's element rather
        // than the gem's parent, so its world position is set explicitly.
        SceneElement& copy = c.collectGem->clone(&element());
        copy.setWorldPosition(c.collectGem->worldPosition());
        copy.setDrawOrder(c.collectGem->drawOrder() + 10);
        copy.setActive(true);
        // Removal and flight share one duration, so the copy goes as it arrives at the total.
        copy.removeAfter(kGemFlight_s);
        PlayAnimations::PA(scene()).GemsEarned(copy, tracker.goals()[index].reward, static_cast<float>(kGemFlight_s));
    }
    Refresh();
}

void GoalsScreen::ShowFirstReady() {
    if (!scroll) return;
    const std::vector<GoalStatus> all = tracker.Read();
    for (std::size_t i = 0; i < cards.size() && i < all.size(); ++i) {
        // The first reached but uncollected goal wins; with none, the list stays where it was
        // scrolled.
        if (!all[i].reached || all[i].collected) continue;
        // With listTop 0 and viewFrom -300 this scrolls to 300.
        scroll->scrollTo(listTop - cards[i].viewFrom);
        return;
    }
}

}  // namespace clutch
