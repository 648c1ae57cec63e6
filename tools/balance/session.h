#pragma once
// One game under one strategy: the host, what the player sees of the scene,
// what it weighs, and what it records. The strategies only tap the buttons a
// player could see (by element path, as the driver does), touch the arena,
// press back and let time pass; they read the game's components for what
// its screens show, and weigh purchases with the rules' own functions.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "balance/balance.h"
#include "balance/gem_choice.h"
#include "platform/headless_host.h"

namespace clutch {
class BattleScreen;
class CashGemUpgrades;
class ClockCountDown;
class Consumables;
class GameManager;
class GoalTracker;
class GoalsScreen;
class OnClickGemsBtn;
struct Player;
class PopupsControl;
class ResidualIncomeRow;
class SceneElement;
class ShowHideTournaments;
class SkillsBattleArena;
class StoreSkills;
class StoreUpgrades;
class Team;
class TimerPopup;
class TournamentFailPopup;
class Tournaments;
class UnlockResidualIncomeContent;
}  // namespace clutch

namespace clutch::balance {

// A goal as its screen shows it.
struct GoalSeen {
    std::string id;
    bool reached = false;
};

class Session {
public:
    explicit Session(const Options& options);
    Result run();

private:
    // ---- the flow of play (session.cpp) ----
    void start();
    void playAlways(double end_s);
    void playVisits(double end_s);
    void step();
    void closePopups();
    void tournament();
    void newTournamentOrVisit();
    void leaveForTournament();
    void multiplier();
    void field();
    void drain();

    // ---- what the player sees (session.cpp) ----
    void bind();
    GameManager& game();
    Team& team();
    PopupsControl& popups();
    double now();
    SceneElement* element(const std::string& path);
    bool tap(const std::string& path);
    bool tapElement(const SceneElement& e);
    void touchAt(const SceneElement& e);
    bool arenaShown();
    SceneElement* openPopup();
    void showMenu(int menu, const char* tab);
    void showStoreSection(const SceneElement& shown_in_section, const char* tab);
    double stayLeft();
    std::vector<GoalSeen> goalsShown();
    void collectGoals();

    // ---- milestones and records (session.cpp) ----
    void note(MilestoneKind kind, std::int32_t number, const std::string& name);
    void noteMilestones();
    void noteGoals();
    void noteGems();
    void sample();
    void purchased();
    void closeFirstSessionWait();
    void count(const std::string& what, std::int64_t n = 1);

    // ---- weighing and buying (session_buying.cpp) ----
    struct Candidate {
        enum Kind { Row, Hire, Upgrade, Prestige } kind = Row;
        std::int32_t index = 0;
        double price = 0.0;   // what it takes now (with what it opens, for an upgrade or a prestige)
        double charge = 0.0;  // what this one purchase costs
        double gain = 0.0;    // money per second it adds
    };
    std::int32_t owned();
    std::vector<std::int32_t> bestFive(std::int32_t extra = -1);
    std::int32_t strengthOf(const std::vector<std::int32_t>& ids, bool arena);
    std::int32_t playable() const;
    double tournamentLength(std::size_t i) const;
    double tournamentValue(std::size_t i, std::int32_t strength) const;
    double bestTournamentValue(std::int32_t strength) const;
    std::int32_t chooseTournament();
    bool fieldsInArena() const;
    double rowsIncomePerSecond();
    double incomePerSecond();
    double rowGain(const ResidualIncomeRow& r) const;
    std::vector<std::int32_t> openHires(std::int32_t allowance);
    std::vector<Candidate> candidates();
    std::optional<Candidate> best();
    bool buy(const Candidate& c);
    void buyWhatPays();
    void buySkills();
    GemView gemView();
    void spendGems();
    bool useGems(GemUse use);

    // ---- the arena (session_arena.cpp) ----
    bool wantsArena();
    void openArena();
    void leaveArena();
    void arenaFrames(const std::function<bool(bool tap_due)>& touch);
    void tapperSecond();
    void humanSecond();
    bool touchShown(SceneElement* holder, const char* skip_name);
    void fireSkills(bool leaving);

    Options options_;
    Habits habits_;
    HeadlessHost host_;
    Result result_;
    std::int64_t start_ = 0;
    double visit_end_s_ = 0.0;  // when the current visit ends (always-there players: the end of play)

    GameManager* game_ = nullptr;
    Team* team_ = nullptr;
    PopupsControl* popups_ = nullptr;
    std::vector<ResidualIncomeRow*> rows_;
    UnlockResidualIncomeContent* unlock_ = nullptr;
    StoreUpgrades* store_ = nullptr;
    StoreSkills* skills_ = nullptr;
    CashGemUpgrades* gem_items_ = nullptr;
    OnClickGemsBtn* gem_double_ = nullptr;
    ClockCountDown* clock_ = nullptr;
    Tournaments* tournaments_ = nullptr;
    ShowHideTournaments* list_ = nullptr;
    TournamentFailPopup* fail_popup_ = nullptr;
    TimerPopup* timer_popup_ = nullptr;
    BattleScreen* battle_ = nullptr;
    SkillsBattleArena* skill_bar_ = nullptr;
    const GoalTracker* goals_ = nullptr;
    const GoalsScreen* goals_screen_ = nullptr;
    // The arena's tap zone and the holders of its coins and bubbles, found
    // once: a walk of the tree a second is most of an arena second's cost.
    SceneElement* arena_zone_ = nullptr;
    SceneElement* arena_coins_ = nullptr;
    SceneElement* arena_bubbles_ = nullptr;

    std::int32_t starting_owned_ = 0;
    double last_purchase_s_ = 0.0;
    double next_sample_s_ = 0.0;
    bool first_hire_ = false;
    bool all_hired_ = false;
    bool all_open_ = false;
    std::int32_t prestiges_ = 0;
    std::int32_t playable_noted_ = 0;
    std::set<std::size_t> rows_bought_;
    std::set<std::string> goals_reached_;
    std::int32_t gems_seen_ = 0;
    // Counted every frame in the arena, so kept apart from the tally.
    std::int64_t arena_taps_ = 0;
    std::int64_t coin_touches_ = 0;
    std::int64_t bubble_touches_ = 0;
    double arena_left_s_ = 0.0;        // arena time left for this tournament (or visit)
    bool skill_shopping_due_ = false;  // a look at the skills before the next tournament
    double starting_money_ = 0.0;
    double spent_ = 0.0;        // on everything bought with money
    double skill_spent_ = 0.0;  // of which on skills
    Candidate traced_;
};

}  // namespace clutch::balance
