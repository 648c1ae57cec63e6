#pragma once
// Keeps the goals: once a second it looks for goals reached since (a
// banner for each, celebrated once, also for those reached while the game
// was closed), shows the badges on the goals' entries while one waits to be
// collected, and collects them for the goals screen. The first launch on an
// older save marks what it had reached already without a banner.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/goals.h"
#include "platform/component.h"

namespace clutch {

class TextLabel;

class GoalTracker : public ComponentBase<GoalTracker> {
public:
    // The first look comes once the away popup had its moment.
    static constexpr double kFirstCheck_s = 1.5;

    // `tournament_names`: the terms of the tournaments' names, in list order.
    GoalTracker(std::vector<GoalDefinition> goals, GoalWorld world, std::vector<std::string> tournament_names)
        : goals_(std::move(goals)), world_(std::move(world)), tournament_names_(std::move(tournament_names)) {}

    // A dot on each way in to the goals, with the count ready to collect.
    struct Badge {
        SceneElement* dot = nullptr;
        TextLabel* count = nullptr;
    };
    std::vector<Badge> badges;

    void onCreated() override;

    const std::vector<GoalDefinition>& goals() const { return goals_; }
    const GoalWorld& world() const { return world_; }
    std::vector<GoalStatus> Read() const;
    std::int32_t ReadyCount() const;

    // Celebrates the goals reached since the last look and updates the badges.
    void Check();
    // Pays and marks the goal (index into goals()), plays the gem sound and
    // updates the badges when it is collected.
    goals::CollectResult Collect(std::size_t index);

    // "Win Amateur League 10 times", in the player's language and notation.
    std::string Title(std::size_t index) const;
    // "4 / 10", "$45,000 / $100,000": the progress up to the target.
    std::string ProgressText(std::size_t index, const GoalStatus& status) const;
    // An amount of the goal's counter as the screen writes it.
    std::string Amount(std::size_t index, double amount) const;

private:
    void ShowBadges(std::int32_t ready);

    std::vector<GoalDefinition> goals_;
    GoalWorld world_;
    std::vector<std::string> tournament_names_;
};

}  // namespace clutch
