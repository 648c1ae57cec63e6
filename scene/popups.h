#pragma once
// The popup layer: the dimmed container, and every popup under
// "popups_parent" in the order the popup controller finds them. The builders
// point the controller's popup fields and hooks at what they make.
#include <cstddef>

#include "scene/layout.h"
#include "scene/managers.h"

namespace clutch {

class ChangeLanguageBtn;
class ChangeNotationBtn;
class AwayDetails;
class OnClickGemsBtn;
class PlayerDetailsPopup;
class SaveTransferPanel;
class ReducedMotionSwitch;
class Settings;
class TeamNameField;
class SpriteView;
class PopupsControl;
class TextLabel;
class TimerPopup;
class TouchButton;
class TournamentFailPopup;
class TournamentsResultsSuccessPopup;
class Tournaments;
class AdManager;
class ClockCountDown;
class CreateTeamName;
struct CanvasEffects;
struct Header;
struct IncomeMenu;
struct TeamMenu;
struct TournamentMenu;

// The away popup: what the rows earned while the game was closed.
struct AwayPopup {
    SceneElement* popup_afk = nullptr;
    SceneElement* away_for_text = nullptr;
    TextLabel* earnings__away_text = nullptr;
    TouchButton* tk_continue_btn = nullptr;
    TouchButton* double_free_btn = nullptr;
    TextLabel* doubleEarningsAdText = nullptr;
    TouchButton* double_gems_btn = nullptr;
    AwayDetails* details = nullptr;  // where the sum came from
};
// With a line in the details for each of `business_count` businesses.
AwayPopup buildAwayPopup(const BuildContext& ctx, SceneElement& parent, std::size_t business_count,
                         const Managers& managers);

// The player details popup ("team_popup").
struct PlayerPopup {
    SceneElement* popup = nullptr;
    PlayerDetailsPopup* details = nullptr;
};
// A hire rebuilds the team menu's lists and lights its players tab's badge.
PlayerPopup buildPlayerPopup(const BuildContext& ctx, SceneElement& parent, const TeamMenu& team);

// The won and lost popups of a drawn tournament.
struct WonPopup {
    SceneElement* popup = nullptr;  // "tournamentResultsSuccess"
    TournamentsResultsSuccessPopup* won = nullptr;
};
WonPopup buildWonPopup(const BuildContext& ctx, SceneElement& parent);
struct LostPopup {
    SceneElement* popup = nullptr;  // "tournamentResultsFail"
    TournamentFailPopup* lost = nullptr;
};
// A retry draws `tournaments` again; the free one is the reward manager's.
LostPopup buildLostPopup(const BuildContext& ctx, SceneElement& parent, Tournaments& tournaments, AdManager& ads);

// The "success" message and what it says was gained.
struct SuccessPopup {
    SceneElement* popup = nullptr;
    TextLabel* gain_text = nullptr;
};
SuccessPopup buildSuccessPopup(const BuildContext& ctx, SceneElement& parent);
SceneElement& buildSuccessMultiplierPopup(const BuildContext& ctx, SceneElement& parent);
// The 2x confirmation: free, or for gems.
struct MultiplierPopup {
    SceneElement* popup = nullptr;  // "confirmation_multiplier_popup"
    OnClickGemsBtn* gem_button = nullptr;
};
// The gems start the header's 2x clock `clock`.
MultiplierPopup buildMultiplierPopup(const BuildContext& ctx, SceneElement& parent, ClockCountDown& clock);
SceneElement& buildNotEnoughGemsPopup(const BuildContext& ctx, SceneElement& parent);
// A free reward button looks like a gift: the icon at `at`. With
// `always_available` the icon and the button are drawn available whenever
// they are shown; the lost popup's retry, which can be used up, dims them
// itself.
SpriteView& addGiftIcon(SceneElement& reward_button, Vec3 at, bool always_available = true);
// Music, sound and reminders switches, the language, the team's name, the
// save's export and import, the two web pages, the version.
struct SettingsPopup {
    SceneElement* popup = nullptr;  // "settings_menu_popup"
    Settings* settings = nullptr;
    ChangeLanguageBtn* language = nullptr;
    ChangeNotationBtn* notation = nullptr;    // how large amounts are written
    TouchButton* team_name_button = nullptr;  // opens the team-name popup
    SaveTransferPanel* save = nullptr;
    TouchButton* statistics_button = nullptr;  // opens the statistics popup
    ReducedMotionSwitch* reduced_motion = nullptr;
};
// The reminders switch follows the push manager; the team's name opens its
// popup through the controller.
SettingsPopup buildSettingsPopup(const BuildContext& ctx, SceneElement& parent, const Managers& managers);

// The team's name and what renames it: a tap on the field or the button
// opens the keyboard (the team menu's CreateTeamName does the rest).
struct TeamNamePopup {
    SceneElement* popup = nullptr;  // "teamCreate"
    TextLabel* field = nullptr;     // the name, or a hint while there is none
    TouchButton* field_button = nullptr;
    TouchButton* edit_button = nullptr;
    TeamNameField* keeper = nullptr;  // points at the title's CreateTeamName
};
// `naming` is the team menu's title, which keeps the name.
TeamNamePopup buildTeamNamePopup(const BuildContext& ctx, SceneElement& parent, CreateTeamName& naming);

// A popup that only says its title and closes ("coming_soon" until its
// screen is built).
SceneElement& buildPlaceholderPopup(const BuildContext& ctx, SceneElement& parent, const std::string& name,
                                    const char* title = "coming_soon");

struct Popups {
    SceneElement* layer = nullptr;  // "PopupLayer", on the popup layer
    SceneElement* main_popups_container = nullptr;
    SceneElement* main_popups_container_middle_content = nullptr;
    SceneElement* popups_parent = nullptr;
    AwayPopup away;
    PlayerPopup player;
    WonPopup won;
    LostPopup lost;
    MultiplierPopup multiplier;
    // Empty and hidden: the store popup's builder lays it out.
    SceneElement* generalStore = nullptr;
    SettingsPopup settings;
    TeamNamePopup team_name;
    SceneElement* gdprPopup = nullptr;
};
// Every popup in its place; the controller's popup fields and hooks point
// at them. The away popup's details have a line for each of
// `business_count`. The popups act on the screens built before them.
Popups buildPopups(const BuildContext& ctx, SceneElement& root, const Managers& managers, std::size_t business_count,
                   const TournamentMenu& tournaments, const TeamMenu& team, const Header& header);

// Last in the tree: on resume every income row hears it before the away
// popup adds their amounts up. The free double reward pays through it.
TimerPopup& buildTimerPopup(SceneElement& root, const Popups& popups, const IncomeMenu& income,
                            const CanvasEffects& effects, const Managers& managers);

}  // namespace clutch
