/*
 * Joins the goal functions in core/goals to banners, sounds and badges. Reading, checking and
 * collecting pass on the same prefs and world, and callers name a goal by its index in goals_. A
 * repeating check takes the newly reached goals and hands them to Celebrations, while Collect is
 * driven from outside; after either, the ready goals are recounted and the badges redrawn. Title
 * and ProgressText both write numbers through Amount, so a target reads alike in both.
 */
#include "ui/goal_tracker.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/number_text.h"
#include "platform/localizer.h"
#include "platform/scene.h"
#include "platform/text_label.h"
#include "ui/celebrations.h"

namespace clutch {

void GoalTracker::onCreated() {
    PrefStore& prefs = *scene().services().prefs;
    // Runs before the first Check is scheduled, so goals an older save had already met are marked
    // before TakeNewlyReached can report them for a banner.
    goals::MarkReachedBefore(prefs, world_, goals_);
    cancelScheduled("CheckGoals");
    schedule("CheckGoals", kFirstCheck_s, 1.0, [this] { Check(); });
    ShowBadges(ReadyCount());
}

std::vector<GoalStatus> GoalTracker::Read() const { return goals::Read(*scene().services().prefs, world_, goals_); }

std::int32_t GoalTracker::ReadyCount() const {
    const std::vector<GoalStatus> all = Read();
    return static_cast<std::int32_t>(
        std::count_if(all.begin(), all.end(), [](const GoalStatus& s) { return s.reached && !s.collected; }));
}

void GoalTracker::Check() {
    const std::vector<std::size_t> reached = goals::TakeNewlyReached(*scene().services().prefs, world_, goals_);
    if (!reached.empty()) {
        // Goals reached together share one banner.
        std::int32_t tier = 0;
        // Tiers 0, 2 and 1 reached together give one banner of tier 2, titled after the first goal
        // and carrying a count of 3.
        for (std::size_t i : reached) tier = std::max(tier, goals_[i].tier);
        Celebrations::In(scene()).Celebrate({CelebrationKind::GoalReached,
                                             term(scene().services().localizer, "celebrate_goal"),
                                             Title(reached.front()), tier, static_cast<std::int32_t>(reached.size())});
    }
    ShowBadges(ReadyCount());
}

goals::CollectResult GoalTracker::Collect(std::size_t index) {
    if (index >= goals_.size()) return goals::CollectResult::NotReached;
    const goals::CollectResult result =
        goals::Collect(*scene().services().prefs, GameManager::GM(scene()), world_, goals_[index]);
    if (result == goals::CollectResult::Collected) AudioManager::AM(scene()).GemBubbleSelected();
    ShowBadges(ReadyCount());
    return result;
}

void GoalTracker::ShowBadges(std::int32_t ready) {
    for (const Badge& b : badges) {
        if (b.dot) b.dot->setActive(ready > 0);
        // A count of 9 shows as 9 and 10 shows as 9+; at zero the text is left as it was.
        if (b.count && ready > 0) b.count->setText(ready > 9 ? "9+" : std::to_string(ready));
    }
}

std::string GoalTracker::Amount(std::size_t index, double amount) const {
    // Rounding down keeps an unmet target from looking met: 9.7 of 10 reads as 9.
    if (index < goals_.size() && isMoneyCounter(goals_[index].counter))
        return GameManager::GM(scene()).MoneyText(static_cast<float>(std::floor(amount)));
    return formatN0(static_cast<std::int64_t>(std::floor(amount)));
}

std::string GoalTracker::Title(std::size_t index) const {
    if (index >= goals_.size()) return {};
    const GoalDefinition& g = goals_[index];
    const Localizer* loc = scene().services().localizer;
    std::string name = std::string("goal_") + goalCounterName(g.counter);
    // "Hire your first player" rather than "Hire 1 players".
    if (g.target == 1.0 && loc && loc->hasTerm(name + "_one")) name += "_one";
    const std::string target = Amount(index, g.target);
    if (!loc) return name + " " + target;
    if (g.counter == GoalCounter::TournamentWins) {
        // A tournament outside the name list, -1 included, gives an empty name instead of an
        // out-of-range read.
        const std::string tournament =
            g.tournament >= 0 && static_cast<std::size_t>(g.tournament) < tournament_names_.size()
                ? loc->translate(tournament_names_[static_cast<std::size_t>(g.tournament)])
                : std::string();
        return loc->format(name, target, tournament);
    }
    return loc->format(name, target);
}

std::string GoalTracker::ProgressText(std::size_t index, const GoalStatus& status) const {
    if (index >= goals_.size()) return {};
    const double target = goals_[index].target;
    // Capped at the target, so 14 wins towards 10 read 10 / 10.
    return Amount(index, std::min(status.progress, target)) + " / " + Amount(index, target);
}

}  // namespace clutch
