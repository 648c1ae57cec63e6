#pragma once
// Sprite sets and ids the scene uses. The renderers map each (set, id) to a
// picture in content/art; tests and tools see the ids.
#include <array>

namespace clutch::sprites {

inline constexpr const char* kUi = "ui";
inline constexpr int kBackground = 0;
inline constexpr int kHeaderBar = 1;
inline constexpr int kBottomBar = 2;
inline constexpr int kRowPanel = 3;
inline constexpr int kCoin = 4;
inline constexpr int kGem = 5;
inline constexpr int kGlow = 6;
inline constexpr int kClock = 7;
inline constexpr int kCycleBar = 8;
inline constexpr int kLevelBar = 9;
inline constexpr int kBuyButton = 10;
inline constexpr int kRewardButton = 11;
inline constexpr int kGemButton = 12;
inline constexpr int kPopupPanel = 13;
// A solid rectangle in the command's own colour (veils, flat fills).
inline constexpr int kDim = 14;
inline constexpr int kWideButton = 15;
inline constexpr int kSmallPanel = 16;
// Team slot frames: empty and holding a player.
inline constexpr int kSlotFrameEmpty = 17;
inline constexpr int kSlotFrameOccupied = 18;
// Tournament entry buttons: one that can be tapped, and one that waits.
inline constexpr int kTournamentButton = 19;
inline constexpr int kTournamentButtonInactive = 20;
inline constexpr int kLockIcon = 21;
inline constexpr int kSwordIcon = 22;
// The card above the last open income row while more can be opened.
inline constexpr int kExpandRow = 23;
inline constexpr int kNewPlayerBadge = 24;
// Any buy button that cannot buy now (with its lock and muted texts).
inline constexpr int kButtonDisabled = 25;
inline constexpr int kWideButtonDisabled = 26;
// A bar chart: where the player finds the statistics.
inline constexpr int kStatisticsIcon = 27;
// The secondary buttons (panel colour with an edge): beside a primary one,
// and for quiet actions; the wide one past 2.6:1.
inline constexpr int kSecondaryButton = 28;
inline constexpr int kSecondaryWideButton = 29;

// The header's 2x button: offered (20) and running (21).
inline constexpr const char* kMultiplier = "multiplier";
// The team menu's tabs: 0 unselected, 1 selected.
inline constexpr const char* kTabs = "tabs";
// Layered figure parts, all drawn over the same square (see index.json).
// Each kind's ids, oldest first: parts drawn later took the next free ids.
inline constexpr const char* kPlayerParts = "player_parts";
inline constexpr int kBodyFirst = 0;  // three skin tones
inline constexpr int kEarFirst = 3;   // the same three
inline constexpr int kSkinTones = 3;
inline constexpr std::array<int, 6> kFaces = {6, 7, 8, 9, 10, 11};
inline constexpr std::array<int, 14> kHairs = {12, 13, 14, 15, 16, 17, 18, 19, 34, 35, 36, 37, 38, 39};
// The back of the head with kHairs[i], for the arena.
inline constexpr std::array<int, 14> kBacks = {26, 27, 28, 29, 30, 31, 32, 33, 40, 41, 42, 43, 44, 45};
inline constexpr std::array<int, 8> kLooks = {20, 21, 22, 23, 24, 25, 46, 47};

// One picture per income business, by the row's "icon" number.
inline constexpr const char* kIncomeIcons = "income_icons";
// Bottom bar: menu m has id 2m (unlit) and 2m + 1 (lit).
inline constexpr const char* kTabIcons = "tab_icons";
// The backs of the players' heads in the arena (the "back_of_head" ids of
// the roster) are in the parts set too.
inline constexpr const char* kPlayerBacks = "player_parts";
// The strength trophy that rich-text labels inline as <sprite="trophyIcon" index=0>.
inline constexpr const char* kTrophyIcon = "trophyIcon";

// The battle arena's own pictures.
inline constexpr const char* kArena = "arena";
inline constexpr int kArenaBackground = 0;
inline constexpr int kEnergySegment = 1;
inline constexpr int kWhiteBar = 2;
inline constexpr int kWhiteBarFrame = 3;
inline constexpr int kTapRing = 4;
inline constexpr int kBubble = 5;
inline constexpr int kFingerHint = 6;
inline constexpr int kVortexSwirl = 7;
inline constexpr int kBackButton = 8;
inline constexpr int kSkillSlot = 9;
inline constexpr int kEnergyTrack = 10;
inline constexpr int kSpark = 11;
inline constexpr int kTimePlate = 12;
// The arena's live match: its field, the sides' bases and figures, the
// scoreboard, the side stripes, the lines' band, the spark of a point, the
// progress's track, fill and the fill's round cap, and the hint's band. The
// field, the bands and the fill stretch to their room.
inline constexpr const char* kMatch = "match";
inline constexpr int kMatchField = 0;
inline constexpr int kMatchBase = 1;
inline constexpr int kMatchOurFigure = 2;
inline constexpr int kMatchTheirFigure = 3;
inline constexpr int kMatchBoard = 4;
inline constexpr int kMatchStripe = 5;
inline constexpr int kMatchFeedBand = 6;
inline constexpr int kMatchClash = 7;
inline constexpr int kMatchTrack = 8;
inline constexpr int kMatchHintBand = 9;  // behind the first visit's hint
inline constexpr int kMatchProgressFill = 10;
inline constexpr int kMatchProgressCap = 11;
// Skill column icons: each skill's unlocked and locked look (content names
// them), and the fixed 10 (empty column), 6 and 2 (ultimate locked and lit).
inline constexpr const char* kSkills = "skills";
// Bubble icons by kind: energy, clock, gem, strength.
inline constexpr const char* kBubbles = "bubbles";

// The store popup's own pictures.
inline constexpr const char* kStore = "store";
inline constexpr int kTabUnselected = 0;  // "blackTab"
inline constexpr int kTabSelected = 1;    // "glowTab"
inline constexpr int kStorePanel = 2;
inline constexpr int kCloseButton = 3;
inline constexpr int kStoreRow = 4;
inline constexpr int kPrestigeCard = 5;
inline constexpr int kGemCard = 6;
inline constexpr int kStoreLevelTrack = 7;
inline constexpr int kAlertBanner = 8;
inline constexpr int kStoreIcon = 9;
// Gem item icons are named by content (10 to 12); the 2x boost's is 13.
inline constexpr int kBoostIcon = 13;
// One icon per upgrade, by its position.
inline constexpr int kUpgradeIconFirst = 14;
inline constexpr int kPrestigeIcon = 20;
// On every free reward button: nothing plays, it is a gift.
inline constexpr int kGiftIcon = 21;
inline constexpr int kGemSpark = 22;
inline constexpr int kFooterBand = 23;
// Goals: a medal per tier (kMedalFirst + tier - 1, bronze to diamond), the
// milestone banner, the header's goals button, the done check and the
// goal cards (open, and ready to collect).
inline constexpr const char* kGoals = "goals";
inline constexpr int kMedalFirst = 0;
inline constexpr int kMilestoneBanner = 5;
inline constexpr int kGoalsButton = 6;
inline constexpr int kDoneCheck = 7;
inline constexpr int kGoalCard = 8;
inline constexpr int kGoalCardReady = 9;
// The round mark on the goals' entries while a goal waits to be collected.
inline constexpr int kGoalBadge = 10;
// The settings button and popup. The switches' on and off pictures are 3
// and 6, the ids the settings component shows.
inline constexpr const char* kSettings = "settings";
inline constexpr int kGear = 0;
inline constexpr int kArrowLeft = 1;
inline constexpr int kArrowRight = 2;
inline constexpr int kSwitchOn = 3;
inline constexpr int kTallPanel = 4;
inline constexpr int kSettingsRow = 5;
inline constexpr int kSwitchOff = 6;
inline constexpr int kMusicIcon = 7;
inline constexpr int kSoundIcon = 8;
inline constexpr int kBellIcon = 9;
inline constexpr int kGlobeIcon = 10;
inline constexpr int kTeamIcon = 11;
inline constexpr int kSaveIcon = 12;
inline constexpr int kMotionIcon = 14;
inline constexpr int kNumbersIcon = 15;
// The pencil after the team's name: <sprite="Edit_Icon" index=0>.
inline constexpr const char* kEditIcon = "Edit_Icon";

}  // namespace clutch::sprites
