#pragma once
// The statistics popup's figures: every line is written again when the popup
// shows and once a second while it stays open (the time played runs on).
#include <vector>

#include "platform/component.h"

namespace clutch {

class TextLabel;

class StatisticsScreen : public ComponentBase<StatisticsScreen> {
public:
    TextLabel* moneyEarnedText = nullptr;
    TextLabel* timePlayedText = nullptr;
    TextLabel* sessionsText = nullptr;
    TextLabel* bestStreakText = nullptr;
    TextLabel* prestigesText = nullptr;
    TextLabel* gemsEarnedText = nullptr;
    TextLabel* gemsSpentText = nullptr;
    TextLabel* playersHiredText = nullptr;
    // One line per tournament, in the list's order.
    struct TournamentLine {
        TextLabel* wins = nullptr;
        TextLabel* losses = nullptr;
    };
    std::vector<TournamentLine> tournamentLines;

    void onShown() override;
    void onHidden() override;

    void Refresh();
};

}  // namespace clutch
