#pragma once
// Every key of the saved game, with its type and the value a read gives when
// the key is missing. docs/SAVE_FORMAT.md describes the same keys; change
// both together and add a dated line to its changelog. A key's text, type or
// default never changes without a migration of old saves.
//
// Descriptors can only be made by `keys` (their constructors are private and
// `keys` is their one friend), so no caller can type a key's text, or its
// default, by hand: every read and write goes through this catalogue.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/pref_store.h"

namespace clutch {

struct keys;

namespace save_detail {

template <typename T>
constexpr PrefType prefTypeOf() {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return PrefType::Int;
    } else if constexpr (std::is_same_v<T, float>) {
        return PrefType::Float;
    } else {
        static_assert(std::is_same_v<T, std::string>, "saved values are int32, float or string");
        return PrefType::String;
    }
}

template <typename T>
T readPref(const PrefStore& store, const std::string& name, const T& when_missing) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return store.getInt(name, when_missing);
    } else if constexpr (std::is_same_v<T, float>) {
        return store.getFloat(name, when_missing);
    } else {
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
        store.setString(name, value);
    }
}

// One debug-log line naming a key whose saved value lies outside what the
// game keeps there, and what it is read as instead.
void reportReadWithin(const std::string& name, std::int32_t saved, std::int32_t read_as);
void reportReadWithin(const std::string& name, float saved, float read_as);

// `value` inside [low, high]; a non-finite float first becomes `fallback`.
template <typename T>
T within(T value, const T& low, const T& high, const T& fallback) {
    if constexpr (std::is_same_v<T, float>) {
        if (!std::isfinite(value)) value = fallback;
    }
    return value < low ? low : (high < value ? high : value);
}

// A key's saved value as getWithin reads it back, reported when it moved.
template <typename T>
T readWithin(const std::string& name, const T& saved, const T& low, const T& high, const T& fallback) {
    static_assert(!std::is_same_v<T, std::string>, "texts have no range");
    const T read_as = within(saved, low, high, fallback);
    // NaN is unequal to everything, itself too: it is reported.
    if (!(read_as == saved)) reportReadWithin(name, saved, read_as);
    return read_as;
}

}  // namespace save_detail

// A key whose default is fixed by the catalogue. A value stored under the
// name with another type reads as the default too (the store's rule).
template <typename T>
class SavedKey {
public:
    static constexpr PrefType kType = save_detail::prefTypeOf<T>();

    const std::string& name() const { return name_; }
    const T& defaultValue() const { return default_value_; }

    T get(const PrefStore& store) const { return save_detail::readPref(store, name_, default_value_); }
    // The saved value read back inside the rules the game keeps it in: a
    // non-finite float reads as the default, anything outside [low, high] as
    // the nearer end, and either leaves one debug-log line naming the key.
    // The save itself is left alone until the game next writes the key.
    T getWithin(const PrefStore& store, const T& low, const T& high) const {
        return save_detail::readWithin(name_, get(store), low, high, default_value_);
    }
    void set(PrefStore& store, const T& value) const { save_detail::writePref(store, name_, value); }
    bool exists(const PrefStore& store) const { return store.hasKey(name_); }
    void erase(PrefStore& store) const { store.deleteKey(name_); }

private:
    friend struct keys;
    SavedKey(std::string name, T default_value) : name_(std::move(name)), default_value_(std::move(default_value)) {}

    std::string name_;
    T default_value_;
};

// A key whose default belongs to its owner (a skill's starting count from
// the scene), so every read names it.
template <typename T>
class CallerDefaultKey {
public:
    static constexpr PrefType kType = save_detail::prefTypeOf<T>();

    const std::string& name() const { return name_; }

    T get(const PrefStore& store, const T& when_missing) const {
        return save_detail::readPref(store, name_, when_missing);
    }
    // As SavedKey::getWithin, with the owner's default.
    T getWithin(const PrefStore& store, const T& when_missing, const T& low, const T& high) const {
        return save_detail::readWithin(name_, get(store, when_missing), low, high, when_missing);
    }
    void set(PrefStore& store, const T& value) const { save_detail::writePref(store, name_, value); }
    bool exists(const PrefStore& store) const { return store.hasKey(name_); }
    void erase(PrefStore& store) const { store.deleteKey(name_); }

private:
    friend struct keys;
    explicit CallerDefaultKey(std::string name) : name_(std::move(name)) {}

    std::string name_;
};

// A date-time text key (toDateTimeText) that reads as "now" when missing.
// Each key belongs to one clock: TimeAway to local time, ClockEndMultiplier
// to universal time; the two are never compared with each other.
class NowDefaultKey {
public:
    enum class Zone { Local, Universal };
    static constexpr PrefType kType = PrefType::String;

    const std::string& name() const { return name_; }
    Zone zone() const { return zone_; }

    // The stored text, or `now_text` (the caller's now in this key's zone,
    // as toDateTimeText writes it) when the key is missing.
    std::string get(const PrefStore& store, const std::string& now_text) const {
        return store.getString(name_, now_text);
    }
    void set(PrefStore& store, const std::string& text) const { store.setString(name_, text); }

    // This key's now: local or universal.
    DateTime now(const Clock& clock) const { return zone_ == Zone::Local ? clock.localNow() : clock.utcNow(); }
    // The stored instant; now(clock) when the key is missing, and also when
    // its text does not parse (one debug-log line names the key).
    DateTime readTime(const PrefStore& store, const Clock& clock) const;
    // Stores `time` to the whole second.
    void writeTime(PrefStore& store, DateTime time) const { store.setString(name_, toDateTimeText(time)); }

    bool exists(const PrefStore& store) const { return store.hasKey(name_); }
    void erase(PrefStore& store) const { store.deleteKey(name_); }

private:
    friend struct keys;
    NowDefaultKey(std::string name, Zone zone) : name_(std::move(name)), zone_(zone) {}

    std::string name_;
    Zone zone_;
};

using IntKey = SavedKey<std::int32_t>;
using FloatKey = SavedKey<float>;
using StringKey = SavedKey<std::string>;
using CallerDefaultIntKey = CallerDefaultKey<std::int32_t>;

// The catalogue. A struct rather than a namespace so that it alone can call
// the descriptors' private constructors; callers write keys::Gems as they
// would with a namespace. Fixed keys are named exactly like their text,
// odd spellings included.
struct keys {
    keys() = delete;

    // Game core.
    static inline const IntKey SessionCount{"SessionCount", 0};
    static inline const IntKey FirstTimePlayer{"FirstTimePlayer", 0};
    static inline const FloatKey Earnings{"Earnings", 0.0f};
    // Loaded and saved, never changed by the game.
    static inline const FloatKey EarningsPerSecond{"EarningsPerSecond", 0.0f};
    static inline const IntKey Gems{"Gems", 0};
    // 0 tournaments, 1 team, 2 income.
    static inline const IntKey LastMenuSelected{"LastMenuSelected", 1};
    static inline const IntKey GDPRComplete{"GDPRComplete", 0};
    // Never written, so always 0.
    static inline const IntKey RemoveLock{"RemoveLock", 0};

    // Idle income.
    static inline const NowDefaultKey TimeAway{"TimeAway", NowDefaultKey::Zone::Local};
    static inline const FloatKey earningsSinceAway{"earningsSinceAway", 0.0f};
    static inline const IntKey AmtOfResidualIncomeRowsUnlocked{"AmtOfResidualIncomeRowsUnlocked", 3};
    static inline const NowDefaultKey ClockEndMultiplier{"ClockEndMultiplier", NowDefaultKey::Zone::Universal};
    // Local date-time text: the latest time the game has seen, kept only
    // while the clock stands before it; an absence counts from the later of
    // it and TimeAway (core/time_away.h). Empty or missing: TimeAway is the
    // latest.
    static inline const StringKey LatestTimeSeen{"LatestTimeSeen", std::string()};

    // Team.
    static inline const IntKey TeamDataSavedYet{"TeamDataSavedYet", 0};
    // Both never written, so always 0.
    static inline const IntKey ActivePlayerSelected{"ActivePlayerSelected", 0};
    static inline const IntKey ActivePlayerRow{"ActivePlayerRow", 0};
    static inline const StringKey TeamName{"TeamName", std::string()};

    // Tournaments. -1 means none for both index keys.
    static inline const IntKey tournamentAsigned{"tournamentAsigned", -1};
    static inline const FloatKey bonusPercentActiveTournament{"bonusPercentActiveTournament", 0.0f};
    // The strength strength bubbles added to the team for the assigned tournament.
    static inline const IntKey bubbleStrengthActiveTournament{"bubbleStrengthActiveTournament", 0};
    static inline const FloatKey tournamentSuccessEarnings{"tournamentSuccessEarnings", 0.0f};
    static inline const IntKey unlockTournamentOnce{"unlockTournamentOnce", 0};
    static inline const IntKey isBonusPercentChanceToWinPremiumPurchaseActive{
        "isBonusPercentChanceToWinPremiumPurchaseActive", 0};
    static inline const IntKey unlockedTournamentId{"unlockedTournamentId", 1};
    static inline const IntKey assignIndexPushNotifications{"assignIndexPushNotifications", -1};
    // "<tournament>:<key>": the idempotency key of that tournament's reminder
    // while no post of it has been answered; gone once one is, or with the
    // outcome.
    static inline const StringKey pendingPushNotification{"pendingPushNotification", std::string()};

    // Arena, stores, audio, settings, tutorial.
    static inline const IntKey FirstTimeBattleScreen{"FirstTimeBattleScreen", 0};
    static inline const IntKey amtOfTimesPrestigedPurchased{"amtOfTimesPrestigedPurchased", 0};
    static inline const IntKey PlaySound{"PlaySound", 1};
    // The three settings keys are also the names of their switch elements.
    static inline const IntKey TabsBgMusic{"TabsBgMusic", 1};
    static inline const IntKey TabsBgSound{"TabsBgSound", 1};
    static inline const IntKey TabsBgNotification{"TabsBgNotification", 1};
    // How large money amounts are written: 0 letters, 1 scientific, 2
    // engineering (core/number_text.h).
    static inline const IntKey NumberNotation{"NumberNotation", 0};
    static inline const IntKey tutIndex{"tutIndex", 0};
    static inline const IntKey ResidualIncomeTutorial{"ResidualIncomeTutorial", 0};
    // Written, never read.
    static inline const IntKey TutorialCompleted{"TutorialCompleted", 0};

    // Statistics (core/statistics.h), counted from the build that brought
    // them. 1 once the figures older builds kept (sessions, wins, losses,
    // prestiges) were copied in; that happens once per save.
    static inline const IntKey StatsVersion{"StatsVersion", 0};
    static inline const FloatKey StatsMoneyEarned{"StatsMoneyEarned", 0.0f};
    static inline const IntKey StatsSecondsPlayed{"StatsSecondsPlayed", 0};
    static inline const IntKey StatsSessions{"StatsSessions", 0};
    static inline const IntKey StatsWinStreak{"StatsWinStreak", 0};
    static inline const IntKey StatsBestWinStreak{"StatsBestWinStreak", 0};
    static inline const IntKey StatsPrestiges{"StatsPrestiges", 0};
    static inline const IntKey StatsGemsEarned{"StatsGemsEarned", 0};
    static inline const IntKey StatsGemsSpent{"StatsGemsSpent", 0};
    static inline const IntKey StatsPlayersHired{"StatsPlayersHired", 0};
    // Counted from the build that brought the goals; no older key holds them.
    static inline const IntKey StatsCoinsCollected{"StatsCoinsCollected", 0};
    static inline const IntKey StatsBubblesPopped{"StatsBubblesPopped", 0};
    static inline const IntKey StatsSkillsFired{"StatsSkillsFired", 0};
    static inline const IntKey StatsDaysPlayed{"StatsDaysPlayed", 0};
    // The local date ("YYYY-MM-DD") of the last day counted; empty: none yet.
    static inline const StringKey StatsLastDayPlayed{"StatsLastDayPlayed", std::string()};
    // 1 once the goals a save had already reached were marked as seen, so
    // the first launch of the build that brought them celebrates none of
    // them (core/goals.h); once per save.
    static inline const IntKey GoalsVersion{"GoalsVersion", 0};
    // Reduced motion: -1 follows the device, 0 off, 1 on.
    static inline const IntKey ReduceMotion{"ReduceMotion", -1};

    // Composed keys: a decimal number (plain, "-" when negative) or an
    // element's name joined to a fixed text with nothing between; which side
    // the number goes belongs to the key.

    // Level of the income row with this unique_indicator: "3_times_purchased".
    static IntKey timesPurchased(std::int32_t unique_indicator);
    // Seconds already run in the row's current cycle: "3Time_Remaining".
    static IntKey timeRemaining(std::int32_t unique_indicator);
    // 0 not hired, 1 on the bench, 2 fielded: "7player_status".
    static IntKey playerStatus(std::int32_t player_id);
    // Player id fielded in slot 0..4, -1 empty: "4activeIndexPlayer".
    static IntKey activeIndexPlayer(std::int32_t slot);
    // Seconds left in a tournament; deleted when it ends: "2tournament".
    static FloatKey tournamentTimeLeft(std::int32_t tournament);
    // "tournamentWins-2".
    static IntKey tournamentWins(std::int32_t tournament);
    // "tournamentLoses-2".
    static IntKey tournamentLoses(std::int32_t tournament);
    // Statistics per tournament: "StatsWins-2", "StatsLosses-2".
    static IntKey statsWins(std::int32_t tournament);
    static IntKey statsLosses(std::int32_t tournament);
    // Step of an upgrade: its name + "Index".
    static IntKey upgradeIndex(std::string_view upgrade_name);
    // Times a skill was bought: its name + "AmtOfTimesPurchased". The default
    // is the skill's starting count from the scene, named at every read.
    static CallerDefaultIntKey skillTimesPurchased(std::string_view skill_name);
    // Skill in arena column c, -1 empty: "activeSkillsIndex2". Column 0 falls
    // back to `column0_start`, the scene's starting value for it; the other
    // columns ignore it and fall back to -1.
    static IntKey activeSkillsIndex(std::int32_t column, std::int32_t column0_start);
    // Purchase count of a gem item, under the name of its button's parent
    // element. Never written, so 0 unless an older build wrote it.
    static IntKey gemItemPurchases(std::string_view button_parent_name);
    // A goal's state, 0 open, 1 reached and celebrated, 2 collected:
    // "Goal-" + its id from content ("Goal-money_1").
    static IntKey goalState(std::string_view goal_id);

    // One fixed key as the driver, tests and diagnostics see it.
    struct FixedKeyInfo {
        std::string_view name;
        PrefType type = PrefType::Int;
        // What a read of the missing key gives, as an entry of `type` under
        // `name`. For the two date-time keys it is empty and
        // default_is_now is set.
        PrefEntry missing_value;
        bool default_is_now = false;
    };
    // Every fixed key above, in catalogue order.
    static const std::vector<FixedKeyInfo>& fixedKeys();

    // True when `key` is the text of a fixed key. Content checks use it on
    // composed keys: an upgrade named "tut" would share "tutIndex" with the
    // tutorial, and a gem item's element named "Gems" the gem count.
    static bool isFixedKeyName(std::string_view key);
};

}  // namespace clutch
