#pragma once
// The roster, the five team slots and the team's strength range.
//
// Team is the one owner of who is fielded: a player has status 2 exactly
// when its roster index stands in one of the five slots, and totalStrength
// is the sum over those players. The slots live in memory only; at every
// start they are rebuilt from the saved statuses, filling slots 0 upward in
// roster order.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hook.h"
#include "platform/single_instance.h"

namespace clutch {

class Localizer;
class PrefStore;
class PlayerCard;
class SpriteView;
class TextLabel;

// Player statuses as saved.
inline constexpr std::int32_t kNotHired = 0;
inline constexpr std::int32_t kOnBench = 1;
inline constexpr std::int32_t kFielded = 2;

// One roster player as content sets it (content/roster.json), filled by the
// content reader and copied whole.
struct PlayerTuning {
    std::int32_t playerBackOfHead = 0;           // sprite id shown in the battle arena
    std::string name;                            // translation term, or shown as written
    std::string info;                            // translation term, or shown as written
    std::array<std::int32_t, 2> strength{0, 0};  // low, high (high 0: no range)
    std::int32_t cost_to_purchase = 1000;
    std::int32_t status = kNotHired;  // the starting status; then the saved one
};

// One roster record (not a component; the roster is an array of these).
struct Player : PlayerTuning {
    Player() = default;
    explicit Player(const PlayerTuning& tuning) : PlayerTuning(tuning) {}

    SceneElement* playerAsset = nullptr;  // template of the player's figure
    std::int32_t playerId = 0;

    // The translation, or the term itself when there is none (or it is empty).
    std::string GetPlayerName(const Localizer* localizer) const;
    std::string GetPlayerInfo(const Localizer* localizer) const;
    void ChangeStatus(PrefStore& prefs, std::int32_t statusNum) { SaveStatus(prefs, statusNum); }
    void SaveStatus(PrefStore& prefs, std::int32_t statusNum);
    void LoadStatus(const PrefStore& prefs);
};

// What the team asks of the store beside it, filled by the team menu's
// builder, which is handed the store.
struct TeamHooks : HookSet {
    explicit TeamHooks(Component& owner) : HookSet(owner, "TeamHooks") {}
    // How many players the store's upgrades let the team own.
    Hook<std::int32_t()> HireAllowance{*this, "HireAllowance"};
};

class Team : public SingleInstance<Team> {
public:
    static Team& TM(const Scene& scene) { return In(scene); }
    static constexpr int kSlots = 5;
    // Every slot empty (-1).
    static constexpr std::array<std::int32_t, kSlots> kEmptySlots = [] {
        std::array<std::int32_t, kSlots> slots{};
        slots.fill(-1);
        return slots;
    }();
    static constexpr float kFigureScale = 0.19f;
    static constexpr float kFigureRaise = 0.3f;

    std::array<SpriteView*, kSlots> slotFrames{};  // each slot's frame, in slot order
    SceneElement* PlayersTabGroup = nullptr;  // cards of hired players
    SceneElement* HireTapGroup = nullptr;     // cards of hireable players
    TextLabel* totalStrengthText = nullptr;
    std::vector<Player> player;
    std::array<std::int32_t, kSlots> activePlayersArray = kEmptySlots;
    std::array<std::int32_t, 2> totalStrength{0, 0};
    // Frame pictures within the frames' own sprite set.
    std::int32_t emptyFrameSprite = 6;
    std::int32_t occupiedFrameSprite = 10;
    TeamHooks hooks{*this};

    void onCreated() override;

    // `playerObjSelected` is the player's list card; null when there is none.
    void SubInPlayer(std::int32_t plrID, const PlayerCard* playerObjSelected);
    void SubOutPlayer(std::int32_t plrID, const PlayerCard* playerObjSelected);
    void SubOutPlayerUsingIndex(std::int32_t arrayIndexNum);
    void UpdateLocks();
    void UpdateTotalStrengthText();
    void CreatePlayerOnTeamFrame(const SceneElement& playerObj, std::int32_t activeIndexSpot);
    void RecordSlot(std::int32_t indexNum, std::int32_t id);
    // The refusal cue: the error sound now, the border back to white 0.05 s later.
    void TooManyPlayersErrorAnimation(const PlayerCard* card);

    // The strength label's text for a range.
    static std::string StrengthText(std::int32_t low, std::int32_t high);
    int fieldedCount() const;

private:
    bool validPlayer(std::int32_t id) const;
    bool isLiveCard(const SceneElement* card) const;
    SpriteView* slotFrame(std::int32_t slot) const;
    void fillSlot(std::int32_t slot, std::int32_t id, const SceneElement* figure);

    // The figure copy standing in each slot's frame ("playerDup").
    std::array<SceneElement*, kSlots> slotFigures_{};
};

// On every card of the player lists: which roster player the card shows.
class PlayerNum : public CopyableComponent<PlayerNum> {
public:
    PlayerNum() = default;
    explicit PlayerNum(std::int32_t n) : number(n) {}
    std::int32_t number = 0;
};

// On every card of the player lists: the card's own parts, bound by the
// scene to the template card's children ("player", "WhenPlayerActive",
// "PlayerAssets/PlayerBorder", "lock_icon", the three texts); a copied card
// points at its own.
class PlayerCard : public CopyableComponent<PlayerCard> {
public:
    SceneElement* player = nullptr;  // the figure shown on the card
    SceneElement* WhenPlayerActive = nullptr;
    SpriteView* PlayerBorder = nullptr;
    SceneElement* lock_icon = nullptr;
    TextLabel* nameText = nullptr;
    TextLabel* strengthText = nullptr;
    TextLabel* costText = nullptr;

    void remapReferences(const CloneMap& map) override;
};

}  // namespace clutch
