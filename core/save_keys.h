#pragma once
// Every key of the saved game, with its type and the value a read gives when
// the key is missing. docs/SAVE_FORMAT.md describes the same keys; change
// both together and add a dated line to its changelog.
//
// Keys can only be made here: the descriptors have no public constructor,
// so a caller cannot type a key's text, or its default, by hand.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/pref_store.h"

namespace clutch {

namespace keys::detail {
struct KeyFactory;
}

namespace detail {

template <typename T>
T readPref(const PrefStore& store, const std::string& name, const T& when_missing) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return store.getInt(name, when_missing);
    } else if constexpr (std::is_same_v<T, float>) {
        return store.getFloat(name, when_missing);
    } else {
        static_assert(std::is_same_v<T, std::string>, "saved values are int32, float or string");
        return store.getString(name, when_missing);
    }
}

template <typename T>
void writePref(PrefStore& store, const std::string& name, const T& value) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        store.setInt(name, value);
    } else if constexpr (std::is_same_v<T, float>) {
        store.setFloat(name, value);
    } else {
        static_assert(std::is_same_v<T, std::string>, "saved values are int32, float or string");
        store.setString(name, value);
    }
}

}  // namespace detail

// A key whose default is fixed by the catalogue.
template <typename T>
class SavedKey {
public:
    const std::string& name() const { return name_; }
    const T& defaultValue() const { return default_value_; }

    T get(const PrefStore& store) const { return detail::readPref(store, name_, default_value_); }
    void set(PrefStore& store, const T& value) const { detail::writePref(store, name_, value); }
    bool exists(const PrefStore& store) const { return store.hasKey(name_); }
    void erase(PrefStore& store) const { store.deleteKey(name_); }

private:
    friend struct keys::detail::KeyFactory;
    SavedKey(std::string name, T default_value) : name_(std::move(name)), default_value_(std::move(default_value)) {}

    std::string name_;
    T default_value_;
};

// A key whose default only the reader knows (the current time, a value set
// in the scene), so every read names it.
template <typename T>
class CallerDefaultKey {
public:
    const std::string& name() const { return name_; }

    T get(const PrefStore& store, const T& when_missing) const { return detail::readPref(store, name_, when_missing); }
    void set(PrefStore& store, const T& value) const { detail::writePref(store, name_, value); }
    bool exists(const PrefStore& store) const { return store.hasKey(name_); }
    void erase(PrefStore& store) const { store.deleteKey(name_); }

private:
    friend struct keys::detail::KeyFactory;
    explicit CallerDefaultKey(std::string name) : name_(std::move(name)) {}

    std::string name_;
};

using IntKey = SavedKey<std::int32_t>;
using FloatKey = SavedKey<float>;
using StringKey = SavedKey<std::string>;
using CallerDefaultIntKey = CallerDefaultKey<std::int32_t>;
using CallerDefaultStringKey = CallerDefaultKey<std::string>;

namespace keys {

namespace detail {
struct KeyFactory {
    static IntKey intKey(std::string name, std::int32_t default_value) { return {std::move(name), default_value}; }
    static FloatKey floatKey(std::string name) { return {std::move(name), 0.0f}; }
    static StringKey stringKey(std::string name) { return {std::move(name), std::string()}; }
    static CallerDefaultIntKey callerDefaultIntKey(std::string name) { return CallerDefaultIntKey(std::move(name)); }
    static CallerDefaultStringKey callerDefaultStringKey(std::string name) {
        return CallerDefaultStringKey(std::move(name));
    }
};
using F = KeyFactory;
}  // namespace detail

// Fixed keys are named exactly like their text, odd spellings included.

// Game core.
inline const IntKey SessionCount = detail::F::intKey("SessionCount", 0);
inline const IntKey FirstTimePlayer = detail::F::intKey("FirstTimePlayer", 0);
inline const FloatKey Earnings = detail::F::floatKey("Earnings");
inline const FloatKey EarningsPerSecond = detail::F::floatKey("EarningsPerSecond");
inline const IntKey Gems = detail::F::intKey("Gems", 0);
// 0 tournaments, 1 team, 2 income.
inline const IntKey LastMenuSelected = detail::F::intKey("LastMenuSelected", 1);
inline const IntKey GDPRComplete = detail::F::intKey("GDPRComplete", 0);
// Never written, so always 0.
inline const IntKey RemoveLock = detail::F::intKey("RemoveLock", 0);

// Idle income. Both date-time keys hold toDateTimeText() text and read as
// "now" (local for TimeAway, universal for ClockEndMultiplier) when missing.
inline const CallerDefaultStringKey TimeAway = detail::F::callerDefaultStringKey("TimeAway");
inline const FloatKey earningsSinceAway = detail::F::floatKey("earningsSinceAway");
inline const IntKey AmtOfResidualIncomeRowsUnlocked = detail::F::intKey("AmtOfResidualIncomeRowsUnlocked", 3);
inline const CallerDefaultStringKey ClockEndMultiplier = detail::F::callerDefaultStringKey("ClockEndMultiplier");

// Team.
inline const IntKey TeamDataSavedYet = detail::F::intKey("TeamDataSavedYet", 0);
// Never written, so always 0.
inline const IntKey ActivePlayerSelected = detail::F::intKey("ActivePlayerSelected", 0);
inline const IntKey ActivePlayerRow = detail::F::intKey("ActivePlayerRow", 0);
inline const StringKey TeamName = detail::F::stringKey("TeamName");

// Tournaments. -1 means none for both index keys.
inline const IntKey tournamentAsigned = detail::F::intKey("tournamentAsigned", -1);
inline const FloatKey bonusPercentActiveTournament = detail::F::floatKey("bonusPercentActiveTournament");
inline const FloatKey tournamentSuccessEarnings = detail::F::floatKey("tournamentSuccessEarnings");
inline const IntKey unlockTournamentOnce = detail::F::intKey("unlockTournamentOnce", 0);
inline const IntKey isBonusPercentChanceToWinPremiumPurchaseActive =
    detail::F::intKey("isBonusPercentChanceToWinPremiumPurchaseActive", 0);
inline const IntKey unlockedTournamentId = detail::F::intKey("unlockedTournamentId", 1);
inline const IntKey assignIndexPushNotifications = detail::F::intKey("assignIndexPushNotifications", -1);

// Arena, stores, audio, settings, tutorial.
inline const IntKey FirstTimeBattleScreen = detail::F::intKey("FirstTimeBattleScreen", 0);
inline const IntKey amtOfTimesPrestigedPurchased = detail::F::intKey("amtOfTimesPrestigedPurchased", 0);
inline const IntKey PlaySound = detail::F::intKey("PlaySound", 1);
// The three settings keys are also the names of their switch elements.
inline const IntKey TabsBgMusic = detail::F::intKey("TabsBgMusic", 1);
inline const IntKey TabsBgSound = detail::F::intKey("TabsBgSound", 1);
inline const IntKey TabsBgNotification = detail::F::intKey("TabsBgNotification", 1);
inline const IntKey tutIndex = detail::F::intKey("tutIndex", 0);
inline const IntKey ResidualIncomeTutorial = detail::F::intKey("ResidualIncomeTutorial", 0);
// Written, never read.
inline const IntKey TutorialCompleted = detail::F::intKey("TutorialCompleted", 0);

// Composed keys: a decimal number (plain, "-" when negative) or an element's
// name joined to a fixed text; which side the number goes is part of the key.

// Level of the income row with this unique_indicator: "3_times_purchased".
IntKey timesPurchased(std::int32_t unique_indicator);
// Seconds already run in the row's current cycle: "3Time_Remaining".
IntKey timeRemaining(std::int32_t unique_indicator);
// 0 not hired, 1 on the bench, 2 fielded: "7player_status".
IntKey playerStatus(std::int32_t player_id);
// Player id fielded in slot 0..4, -1 empty: "4activeIndexPlayer".
IntKey activeIndexPlayer(std::int32_t slot);
// Seconds left in a tournament; deleted when it ends: "2tournament".
FloatKey tournamentTimeLeft(std::int32_t tournament);
// "tournamentWins-2".
IntKey tournamentWins(std::int32_t tournament);
// "tournamentLoses-2".
IntKey tournamentLoses(std::int32_t tournament);
// Step of an upgrade: its name + "Index".
IntKey upgradeIndex(std::string_view upgrade_name);
// Times a skill was bought: its name + "AmtOfTimesPurchased". The default
// is the skill's starting count from the scene.
CallerDefaultIntKey skillTimesPurchased(std::string_view skill_name);
// Skill in arena column c, -1 empty: "activeSkillsIndex2". `scene_value` is
// the column's entry in the scene's activeSkillsArray; only column 0 falls
// back to it, the others to -1.
IntKey activeSkillsIndex(std::int32_t column, std::int32_t scene_value);
// Purchase count of a gem item, under the name of its button's parent
// element. Never written, so 0 unless an older build wrote it.
IntKey gemItemPurchases(std::string_view button_parent_name);

// Name and type of every fixed key above, in catalogue order.
struct FixedKeyInfo {
    std::string_view name;
    PrefType type;
};
const std::vector<FixedKeyInfo>& fixedKeys();

// True when `key` is the text of a fixed key. Content checks use it on
// composed keys: an upgrade named "tut" would share "tutIndex" with the
// tutorial, and a gem item's element named "Gems" the gem count.
bool isFixedKeyName(std::string_view key);

}  // namespace keys
}  // namespace clutch
