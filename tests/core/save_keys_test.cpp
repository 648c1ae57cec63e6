// The saved-game catalogue: every key's text, type and default, and how a
// read behaves on a missing or mistyped value.
#include "core/save_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"

namespace clutch {
namespace {

using Value = std::variant<std::int32_t, float, std::string>;

// Stands in for the current time wherever a key takes "now" as its default, so the table can
// compare exact texts without a clock.
constexpr const char* kNowText = "2026-12-23T10:15:30";

// One key as the catalogue builds it, next to what the save must hold.
struct KeyCase {
    // The first four members come from the key itself, the expected ones are typed by hand in the
    // table. Filling an expected member from the key would make the comparison prove nothing.
    std::string name;
    PrefType type;
    // The two functions hide the key's value type behind Value, so that keys of three types fit in
    // one list and run through one loop.
    std::function<Value(const PrefStore&)> read;
    std::function<void(PrefStore&, const Value&)> write;

    std::string expected_name;
    PrefType expected_type;
    Value expected_default;
    // True for a key that keys::fixedKeys() must list, false for one whose name is built from a
    // number or an element name.
    bool fixed;
};

// The lambdas hold the key by value because the row outlives the argument, which for a built key
// such as timesPurchased(3) may be a temporary. The writer throws std::bad_variant_access if it is
// given a Value of another type than the key's own.
template <typename T>
KeyCase row(const SavedKey<T>& key, const char* name, PrefType type, Value default_value, bool fixed = false) {
    return {key.name(),
            SavedKey<T>::kType,
            [key](const PrefStore& store) { return Value(key.get(store)); },
            [key](PrefStore& store, const Value& value) { key.set(store, std::get<T>(value)); },
            name,
            type,
            std::move(default_value),
            fixed};
}

// Same row with the fixed flag set, which puts the key into the comparison with the fixed-key
// list.
template <typename T>
KeyCase fixedRow(const SavedKey<T>& key, const char* name, PrefType type, Value default_value) {
    return row(key, name, type, std::move(default_value), true);
}

// The owner's default is named at the read.
KeyCase row(const CallerDefaultIntKey& key, std::int32_t owner_default, const char* name, Value default_value) {
    // The default is bound into the reader, so the table states it twice. Freeze passes 2 as the
    // owner's default and expects 2 back from an empty store.
    return {key.name(),
            CallerDefaultIntKey::kType,
            [key, owner_default](const PrefStore& store) { return Value(key.get(store, owner_default)); },
            [key](PrefStore& store, const Value& value) { key.set(store, std::get<std::int32_t>(value)); },
            name,
            PrefType::Int,
            std::move(default_value),
            false};
}

// Such a key has no default of its own: the reader hands it kNowText, and the same text is the
// expected default.
KeyCase fixedRow(const NowDefaultKey& key, const char* name) {
    return {key.name(),
            NowDefaultKey::kType,
            [key](const PrefStore& store) { return Value(key.get(store, kNowText)); },
            [key](PrefStore& store, const Value& value) { key.set(store, std::get<std::string>(value)); },
            name,
            PrefType::String,
            std::string(kNowText),
            true};
}

// Both table tests read this list, so a new fixed key needs a row here or the comparison of the
// two sets fails.
std::vector<KeyCase> allCases() {
    using T = PrefType;
    using S = std::string;
    // A default must be written in the key's own type. Value(0) and Value(0.0f) hold different
    // alternatives and never compare equal, so a float key needs 0.0f. In the rows for
    // activeSkillsIndex, the count 5 is the default of slot 0 alone, and slots 2 and 10 expect -1.
    return {
        fixedRow(keys::SessionCount, "SessionCount", T::Int, 0),
        fixedRow(keys::FirstTimePlayer, "FirstTimePlayer", T::Int, 0),
        fixedRow(keys::Earnings, "Earnings", T::Float, 0.0f),
        fixedRow(keys::EarningsPerSecond, "EarningsPerSecond", T::Float, 0.0f),
        fixedRow(keys::Gems, "Gems", T::Int, 0),
        fixedRow(keys::LastMenuSelected, "LastMenuSelected", T::Int, 1),
        fixedRow(keys::GDPRComplete, "GDPRComplete", T::Int, 0),
        fixedRow(keys::RemoveLock, "RemoveLock", T::Int, 0),
        fixedRow(keys::TimeAway, "TimeAway"),
        fixedRow(keys::earningsSinceAway, "earningsSinceAway", T::Float, 0.0f),
        fixedRow(keys::AmtOfResidualIncomeRowsUnlocked, "AmtOfResidualIncomeRowsUnlocked", T::Int, 3),
        fixedRow(keys::ClockEndMultiplier, "ClockEndMultiplier"),
        fixedRow(keys::LatestTimeSeen, "LatestTimeSeen", T::String, S()),
        fixedRow(keys::TeamDataSavedYet, "TeamDataSavedYet", T::Int, 0),
        fixedRow(keys::ActivePlayerSelected, "ActivePlayerSelected", T::Int, 0),
        fixedRow(keys::ActivePlayerRow, "ActivePlayerRow", T::Int, 0),
        fixedRow(keys::TeamName, "TeamName", T::String, S()),
        fixedRow(keys::tournamentAsigned, "tournamentAsigned", T::Int, -1),
        fixedRow(keys::bonusPercentActiveTournament, "bonusPercentActiveTournament", T::Float, 0.0f),
        fixedRow(keys::bubbleStrengthActiveTournament, "bubbleStrengthActiveTournament", T::Int, 0),
        fixedRow(keys::tournamentSuccessEarnings, "tournamentSuccessEarnings", T::Float, 0.0f),
        fixedRow(keys::unlockTournamentOnce, "unlockTournamentOnce", T::Int, 0),
        fixedRow(keys::isBonusPercentChanceToWinPremiumPurchaseActive, "isBonusPercentChanceToWinPremiumPurchaseActive",
                 T::Int, 0),
        fixedRow(keys::unlockedTournamentId, "unlockedTournamentId", T::Int, 1),
        fixedRow(keys::assignIndexPushNotifications, "assignIndexPushNotifications", T::Int, -1),
        fixedRow(keys::pendingPushNotification, "pendingPushNotification", T::String, S()),
        fixedRow(keys::FirstTimeBattleScreen, "FirstTimeBattleScreen", T::Int, 0),
        fixedRow(keys::amtOfTimesPrestigedPurchased, "amtOfTimesPrestigedPurchased", T::Int, 0),
        fixedRow(keys::PlaySound, "PlaySound", T::Int, 1),
        fixedRow(keys::TabsBgMusic, "TabsBgMusic", T::Int, 1),
        fixedRow(keys::TabsBgSound, "TabsBgSound", T::Int, 1),
        fixedRow(keys::TabsBgNotification, "TabsBgNotification", T::Int, 1),
        fixedRow(keys::NumberNotation, "NumberNotation", T::Int, 0),
        fixedRow(keys::tutIndex, "tutIndex", T::Int, 0),
        fixedRow(keys::ResidualIncomeTutorial, "ResidualIncomeTutorial", T::Int, 0),
        fixedRow(keys::TutorialCompleted, "TutorialCompleted", T::Int, 0),
        fixedRow(keys::StatsVersion, "StatsVersion", T::Int, 0),
        fixedRow(keys::StatsMoneyEarned, "StatsMoneyEarned", T::Float, 0.0f),
        fixedRow(keys::StatsSecondsPlayed, "StatsSecondsPlayed", T::Int, 0),
        fixedRow(keys::StatsSessions, "StatsSessions", T::Int, 0),
        fixedRow(keys::StatsWinStreak, "StatsWinStreak", T::Int, 0),
        fixedRow(keys::StatsBestWinStreak, "StatsBestWinStreak", T::Int, 0),
        fixedRow(keys::StatsPrestiges, "StatsPrestiges", T::Int, 0),
        fixedRow(keys::StatsGemsEarned, "StatsGemsEarned", T::Int, 0),
        fixedRow(keys::StatsGemsSpent, "StatsGemsSpent", T::Int, 0),
        fixedRow(keys::StatsPlayersHired, "StatsPlayersHired", T::Int, 0),
        fixedRow(keys::StatsCoinsCollected, "StatsCoinsCollected", T::Int, 0),
        fixedRow(keys::StatsBubblesPopped, "StatsBubblesPopped", T::Int, 0),
        fixedRow(keys::StatsSkillsFired, "StatsSkillsFired", T::Int, 0),
        fixedRow(keys::StatsDaysPlayed, "StatsDaysPlayed", T::Int, 0),
        fixedRow(keys::StatsLastDayPlayed, "StatsLastDayPlayed", T::String, S()),
        fixedRow(keys::GoalsVersion, "GoalsVersion", T::Int, 0),
        fixedRow(keys::ReduceMotion, "ReduceMotion", T::Int, -1),

        // Number in front.
        row(keys::timesPurchased(3), "3_times_purchased", T::Int, 0),
        row(keys::timesPurchased(0), "0_times_purchased", T::Int, 0),
        row(keys::timeRemaining(0), "0Time_Remaining", T::Int, 0),
        row(keys::timeRemaining(12), "12Time_Remaining", T::Int, 0),
        row(keys::playerStatus(3), "3player_status", T::Int, 0),
        row(keys::activeIndexPlayer(0), "0activeIndexPlayer", T::Int, -1),
        row(keys::activeIndexPlayer(4), "4activeIndexPlayer", T::Int, -1),
        row(keys::tournamentTimeLeft(2), "2tournament", T::Float, 0.0f),
        // Number behind.
        row(keys::tournamentWins(2), "tournamentWins-2", T::Int, 0),
        row(keys::tournamentLoses(2), "tournamentLoses-2", T::Int, 0),
        row(keys::statsWins(2), "StatsWins-2", T::Int, 0),
        row(keys::statsLosses(0), "StatsLosses-0", T::Int, 0),
        row(keys::activeSkillsIndex(2, 5), "activeSkillsIndex2", T::Int, -1),
        row(keys::activeSkillsIndex(0, 5), "activeSkillsIndex0", T::Int, 5),
        // Plain decimal: no leading zeros, a minus sign when negative.
        row(keys::timesPurchased(-1), "-1_times_purchased", T::Int, 0),
        row(keys::tournamentWins(-12), "tournamentWins--12", T::Int, 0),
        row(keys::activeSkillsIndex(10, 5), "activeSkillsIndex10", T::Int, -1),
        row(keys::playerStatus(2147483647), "2147483647player_status", T::Int, 0),
        // Element names in front.
        row(keys::upgradeIndex("TapPower"), "TapPowerIndex", T::Int, 0),
        row(keys::skillTimesPurchased("Freeze"), 2, "FreezeAmtOfTimesPurchased", 2),
        row(keys::gemItemPurchases("InstantCash"), "InstantCash", T::Int, 0),
        // Content's id behind.
        row(keys::goalState("money_1"), "Goal-money_1", T::Int, 0),
    };
}

// An Int key gets a float, and the other two types get an integer, so the stored type is always
// wrong for the key. A float key that converted the 7 would return 7.0 and not the 0 its row
// expects.
Value otherTypeThan(PrefType type) {
    return type == PrefType::Int ? Value(2.5f) : Value(std::int32_t{7});
}

// None of these samples is a default in the table, so reading one back proves that the write
// arrived and that the read did not fall back. 1234.5 has an exact float form, which makes the
// equality check exact.
Value sampleOf(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return std::int32_t{-42};
        case PrefType::Float:
            return 1234.5f;
        case PrefType::String:
            return std::string("2027-01-02T03:04:05");
    }
    // Reached only by a value that is none of the enumerators; it gives the function a result on
    // every path.
    return std::int32_t{0};
}

// Writes past the key object, choosing the setter by the type that the Value holds. That is how a
// value of the wrong type gets under a key's name. get_if gives null for the other alternatives,
// so one setter runs.
void storeRaw(PrefStore& store, const std::string& name, const Value& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) store.setInt(name, *i);
    if (const auto* f = std::get_if<float>(&value)) store.setFloat(name, *f);
    if (const auto* s = std::get_if<std::string>(&value)) store.setString(name, *s);
}

// Each key passes through three states in a fixed order: missing, stored with the wrong type, then
// written properly. The missing read has to come first, while the store is still empty.
TEST(SaveKeysTest, EveryKeyHasItsTextTypeAndDefault) {
    for (const KeyCase& c : allCases()) {
        SCOPED_TRACE(c.expected_name);
        EXPECT_EQ(c.name, c.expected_name);
        EXPECT_EQ(c.type, c.expected_type);

        // A new store for each key, so that the entry count below speaks of this key alone.
        MemoryPrefStore store;
        EXPECT_EQ(c.read(store), c.expected_default) << "missing key";

        // Uses the key's own name, so the mistyped value lies exactly where the key will look. A
        // wrong type must read like a missing key and not be converted.
        storeRaw(store, c.name, otherTypeThan(c.type));
        EXPECT_EQ(c.read(store), c.expected_default) << "stored with another type";

        const Value sample = sampleOf(c.type);
        c.write(store, sample);
        EXPECT_EQ(c.read(store), sample) << "written then read";
        // One entry means that the write replaced the mistyped value under the same name and added
        // no second one. The assertion stops the test here because the next line indexes the list.
        ASSERT_EQ(store.entries().size(), 1u);
        EXPECT_EQ(store.entries()[0].key, c.expected_name) << "written under another text";
    }
}

// Checks both directions: a key listed but not in the table, and a key in the table but not
// listed, each make the final comparison fail.
TEST(SaveKeysTest, FixedKeyListMatchesTheCatalogue) {
    std::set<std::string> listed;
    for (const auto& info : keys::fixedKeys()) {
        // A set would swallow a duplicate silently, so the result of the insert is checked.
        EXPECT_TRUE(listed.insert(std::string(info.name)).second) << "listed twice: " << info.name;
        EXPECT_TRUE(keys::isFixedKeyName(info.name));
    }

    std::set<std::string> expected;
    for (const KeyCase& c : allCases()) {
        if (!c.fixed) {
            // A built name such as "3_times_purchased" must not pass for a fixed key.
            EXPECT_FALSE(keys::isFixedKeyName(c.expected_name)) << c.expected_name;
            continue;
        }
        expected.insert(c.expected_name);
        // A row whose name is not in the list passes through this loop without a failure; the
        // comparison of the sets at the end reports it.
        for (const auto& info : keys::fixedKeys()) {
            if (info.name != c.expected_name) continue;
            SCOPED_TRACE(c.expected_name);
            EXPECT_EQ(info.type, c.expected_type);
            // The listed missing value carries a key and a type of its own, which must agree with
            // the entry around it.
            EXPECT_EQ(info.missing_value.key, c.expected_name);
            EXPECT_EQ(info.missing_value.type, c.expected_type);
            // A default of "now" has no constant to compare. The check is turned round: the row
            // must be one that expects kNowText, as TimeAway and ClockEndMultiplier do.
            if (info.default_is_now) {
                EXPECT_EQ(c.expected_default, Value(std::string(kNowText)));
            } else if (const auto* i = std::get_if<std::int32_t>(&c.expected_default)) {
                EXPECT_EQ(info.missing_value.int_value, *i);
            } else if (const auto* f = std::get_if<float>(&c.expected_default)) {
                EXPECT_EQ(info.missing_value.float_value, *f);
            } else {
                EXPECT_EQ(info.missing_value.string_value, std::get<std::string>(c.expected_default));
            }
        }
    }
    // Compared after the loops, so one failure prints both full sets.
    EXPECT_EQ(listed, expected);
}

// TimeAway is kept in local time and ClockEndMultiplier in universal time. Reading either with the
// other's clock would shift offline earnings or a running multiplier by the zone's offset.
TEST(SaveKeysTest, DateTimeKeysReadTheirOwnClock) {
    // Local time runs two hours ahead of universal time.
    const DateTime local = *DateTime::fromCivil(2026, 12, 23, 12, 0, 0);
    // The offset is in seconds: local noon is 10:00 universal time. With an offset of zero the two
    // clocks would agree and a mix-up would pass unseen.
    const FakeClock clock(local, 2 * 3600);
    MemoryPrefStore store;

    // The store is still empty, so each key falls back to the present on its own clock: 12:00 here
    // and 10:00 on the next line.
    EXPECT_EQ(keys::TimeAway.readTime(store, clock), clock.localNow());
    EXPECT_EQ(keys::ClockEndMultiplier.readTime(store, clock), clock.utcNow());

    // Written in one session, read back in the next to the second.
    const DateTime end = clock.utcNow().plusMicros(30 * 60 * DateTime::kMicrosPerSecond + 700000);
    keys::ClockEndMultiplier.writeTime(store, end);
    EXPECT_EQ(keys::ClockEndMultiplier.readTime(store, clock), end.truncatedToSecond());

    // A damaged stamp costs one offline computation, not a crash.
    Log::takeNew();
    // Stored under the literal text, because the key's own writer takes a time and could not
    // produce this value. The read must then act as if the key were missing.
    store.setString("TimeAway", "yesterday-ish");
    EXPECT_EQ(keys::TimeAway.readTime(store, clock), clock.localNow());
    bool named = false;
    // One matching line is enough, so further log lines do not break the test.
    for (const std::string& line : Log::takeNew()) named = named || line.find("TimeAway") != std::string::npos;
    EXPECT_TRUE(named) << "the log line names the key";
}

}  // namespace
}  // namespace clutch
