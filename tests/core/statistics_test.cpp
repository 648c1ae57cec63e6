// The statistics: an older save's figures come over once, every count rides
// its event's own save, and the totals stay exact.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "core/statistics.h"
#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "scene/main_scene.h"

namespace clutch {
namespace {

// A save an older build wrote: three sessions, some results, one prestige.
std::unique_ptr<MemoryPrefStore> olderSave() {
    auto store = std::make_unique<MemoryPrefStore>();
    // The launch under test adds its own session to these three, which is why the copied figure
    // reads 4 and not 3.
    store->setInt("SessionCount", 3);
    store->setInt("FirstTimePlayer", 1);
    store->setFloat("Earnings", 1000.0f);
    store->setInt("Gems", 10);
    store->setInt("tournamentWins-0", 2);
    store->setInt("tournamentLoses-0", 1);
    store->setInt("tournamentWins-4", 5);
    store->setInt("amtOfTimesPrestigedPurchased", 1);
    // Not a tournament's count: left alone.
    store->setInt("tournamentWins-01", 7);
    store->setInt("tournamentWins-x", 7);
    // The value is a whole number but stored as a float, so only its type sets it apart from a
    // real count.
    store->setFloat("tournamentLoses-3", 2.0f);
    return store;
}

TEST(Statistics, AnOlderSaveGetsItsFiguresOnceAndOnlyOnce) {
    HeadlessHost host(HeadlessHost::Config{}, olderSave(), buildMainScene);
    host.launch();
    host.frames(2);
    PrefStore& prefs = *host.prefs();
    EXPECT_EQ(keys::StatsVersion.get(prefs), 1);
    EXPECT_EQ(keys::StatsSessions.get(prefs), 4) << "three before, and this one";
    EXPECT_EQ(keys::SessionCount.get(prefs), 4);
    EXPECT_EQ(keys::statsWins(0).get(prefs), 2);
    EXPECT_EQ(keys::statsLosses(0).get(prefs), 1);
    EXPECT_EQ(keys::statsWins(4).get(prefs), 5);
    EXPECT_EQ(keys::StatsPrestiges.get(prefs), 1);
    // The save holds tournamentWins-01 with 7, so a copy that read "01" as 1 would write this key
    // and fail here.
    EXPECT_FALSE(prefs.hasKey("StatsWins-1")) << "nothing to copy, nothing written";
    EXPECT_FALSE(prefs.hasKey("StatsLosses-3")) << "a float is no count";
    // The save already holds 10 gems, yet earned gems read 0: a balance does not tell how much was
    // earned or spent, so it is not turned into a figure.
    for (const auto* key : {&keys::StatsGemsEarned, &keys::StatsGemsSpent, &keys::StatsPlayersHired,
                            &keys::StatsBestWinStreak})
        EXPECT_EQ(key->get(prefs), 0) << key->name() << " counts from now";

    // The older keys move on; the copy is not made again at later launches.
    prefs.setInt("tournamentWins-0", 9);
    // Both older keys now differ from what was copied (9 against 2, 4 against 1), so a second copy
    // would show in the figures below.
    prefs.setInt("amtOfTimesPrestigedPurchased", 4);
    for (int launch = 0; launch < 2; ++launch) {
        host.kill();
        host.launch();
        host.frames(2);
    }
    // The store is asked for again after the relaunches instead of using the reference taken
    // before the first kill.
    PrefStore& after = *host.prefs();
    // Four sessions after the first launch and two relaunches make 6; copying SessionCount again
    // would put this count at risk.
    EXPECT_EQ(keys::StatsSessions.get(after), 6);
    EXPECT_EQ(keys::SessionCount.get(after), 6);
    EXPECT_EQ(keys::statsWins(0).get(after), 2);
    EXPECT_EQ(keys::StatsPrestiges.get(after), 1);
}

TEST(Statistics, ANewGameStartsItsFiguresAtTheFirstSession) {
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene);
    host.launch();
    host.frames(2);
    PrefStore& prefs = *host.prefs();
    // The version is set even when there was nothing to copy, so later launches of a new game do
    // not look for older figures.
    EXPECT_EQ(keys::StatsVersion.get(prefs), 1);
    EXPECT_EQ(keys::StatsSessions.get(prefs), 1);
    EXPECT_EQ(keys::StatsGemsEarned.get(prefs), 0) << "the starting gems are a grant, not earned";
    host.kill();
    host.launch();
    host.frames(2);
    EXPECT_EQ(keys::StatsSessions.get(*host.prefs()), 2);
}

TEST(Statistics, MoneyEarnedStaysExactOnALargeTotalAndCostsNoWriteOfItsOwn) {
    auto store = olderSave();
    store->setFloat("StatsMoneyEarned", 1.0e8f);
    // With the version already at 1 the copy counts as done, and the planted total stands as the
    // current figure.
    store->setInt("StatsVersion", 1);
    HeadlessHost host(HeadlessHost::Config{}, std::move(store), buildMainScene);
    host.launch();
    host.frames(2);
    GameManager& gm = GameManager::GM(*host.scene());
    PrefStore& prefs = *host.prefs();
    // Taken after the launch, so the writes made while starting up stay out of the difference.
    const std::uint64_t writes = prefs.durableWriteCount();
    // A float summing these would round each $20 to $16 or $24.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(gm.AddOrSubtractToEarnings(20.0f));
    EXPECT_EQ(prefs.durableWriteCount() - writes, 100u) << "the figure rides the money's own write";
    // 100 times $20 is $2,000. Floats near 100 million lie 8 apart and 100,002,000 is a multiple
    // of 8, so the exact total can be compared directly. Adding each $20 to a float would lose $4
    // every time and end at 100,001,600.
    EXPECT_EQ(keys::StatsMoneyEarned.get(prefs), 100002000.0f);
    // Charges are not earnings.
    ASSERT_TRUE(gm.AddOrSubtractToEarnings(-500.0f));
    // The charge was asserted to go through, so the unchanged total does not come from a refusal.
    EXPECT_EQ(keys::StatsMoneyEarned.get(prefs), 100002000.0f);
}

TEST(Statistics, GemsAndTimePlayedAreCounted) {
    HeadlessHost host(HeadlessHost::Config{}, olderSave(), buildMainScene);
    host.launch();
    host.frames(2);
    GameManager& gm = GameManager::GM(*host.scene());
    gm.AddSubtractGems(5);
    gm.AddSubtractGems(-3);
    // The balance is 12 here (10 + 5 - 3), too little for 100.
    gm.AddSubtractGems(-100);  // refused: nothing spent
    gm.AddSubtractGems(2);
    PrefStore& prefs = *host.prefs();
    // Only the gains count, 5 + 2; the 10 gems in the save are not among them.
    EXPECT_EQ(keys::StatsGemsEarned.get(prefs), 7);
    EXPECT_EQ(keys::StatsGemsSpent.get(prefs), 3);
    // Compared as a difference, so time counted during the launch frames does not matter.
    const std::int32_t before = keys::StatsSecondsPlayed.get(prefs);
    host.wait(10.0);
    EXPECT_EQ(keys::StatsSecondsPlayed.get(prefs) - before, 10);
    // Closed time is not played time.
    host.pause();
    host.away(3600.0);
    host.resume();
    // Frames run after the resume so that an hour wrongly credited on return would show in the
    // check below.
    host.frames(2);
    EXPECT_EQ(keys::StatsSecondsPlayed.get(prefs) - before, 10);
}

TEST(Statistics, TheStreakRunsOverWinsAndEndsAtALoss) {
    MemoryPrefStore prefs;
    // The last two fields are the values expected after the step has been counted.
    struct Step {
        std::int32_t tournament;
        bool won;
        std::int32_t streak;
        std::int32_t best;
    };
    // The streak runs across tournaments: wins in 0 and 1 make 2. A loss sets it to 0 but leaves
    // the best, which moves again only when the streak reaches 3. The last step has no valid
    // tournament, so its win changes neither.
    const Step steps[] = {{0, true, 1, 1},  {1, true, 2, 2},  {1, false, 0, 2}, {0, true, 1, 2},
                          {2, true, 2, 2},  {2, true, 3, 3},  {0, false, 0, 3}, {-1, true, 0, 3}};
    for (const Step& s : steps) {
        statistics::CountTournament(prefs, s.tournament, s.won);
        EXPECT_EQ(keys::StatsWinStreak.get(prefs), s.streak);
        EXPECT_EQ(keys::StatsBestWinStreak.get(prefs), s.best);
    }
    const StatisticsFigures f = statistics::Read(prefs, 3);
    ASSERT_EQ(f.tournaments.size(), 3u);
    // Tournament 0 won at the first and fourth steps and lost at the seventh.
    EXPECT_EQ(f.tournaments[0].wins, 2);
    EXPECT_EQ(f.tournaments[0].losses, 1);
    EXPECT_EQ(f.tournaments[1].wins, 1);
    EXPECT_EQ(f.tournaments[2].wins, 2);
}

TEST(Statistics, CountsStopAtTheLimitAndDamageReadsAsZero) {
    MemoryPrefStore prefs;
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    keys::StatsPlayersHired.set(prefs, kMax);
    statistics::CountHire(prefs);
    EXPECT_EQ(keys::StatsPlayersHired.get(prefs), kMax);
    // One below the limit, then a spend of 2,147,483,648 gems, an amount whose positive value does
    // not fit in 32 bits. The count must stop at the limit and not wrap.
    keys::StatsGemsSpent.set(prefs, kMax - 1);
    statistics::CountGems(prefs, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(keys::StatsGemsSpent.get(prefs), kMax);
    keys::StatsPrestiges.set(prefs, -4);
    keys::StatsMoneyEarned.set(prefs, std::numeric_limits<float>::quiet_NaN());
    const StatisticsFigures f = statistics::Read(prefs, 0);
    EXPECT_EQ(f.prestiges, 0);
    // NaN is unequal to everything, itself included, so this passes only if the reader replaced
    // it.
    EXPECT_EQ(f.money_earned, 0.0f);
    statistics::CountPrestige(prefs);
    // Counting starts from the 0 that the damaged -4 reads as, giving 1 and not -3.
    EXPECT_EQ(keys::StatsPrestiges.get(prefs), 1);
}

TEST(Statistics, EachLaterDayPlayedCountsOnceAndASetBackClockNone) {
    MemoryPrefStore prefs;
    const struct {
        const char* today;
        std::int32_t days;
        const char* last;
    } steps[] = {
        {"2027-01-01", 1, "2027-01-01"}, {"2027-01-01", 1, "2027-01-01"}, {"2027-01-02", 2, "2027-01-02"},
        // Set back: nothing counts, and the later day stays the one to pass.
        {"2026-12-31", 2, "2027-01-02"}, {"2027-01-02", 2, "2027-01-02"}, {"2027-01-09", 3, "2027-01-09"},
    };
    // The steps share one store, so each builds on the last. The jump from January 2 to January 9
    // adds one day, not seven: days played count, not days passed.
    for (const auto& s : steps) {
        statistics::CountDayPlayed(prefs, s.today);
        EXPECT_EQ(keys::StatsDaysPlayed.get(prefs), s.days) << s.today;
        EXPECT_EQ(keys::StatsLastDayPlayed.get(prefs), s.last) << s.today;
    }
    // A date the game never wrote gives way to today.
    keys::StatsLastDayPlayed.set(prefs, "9999-zz-99");
    // As plain text the damaged date sorts after any day of 2027, so comparing without checking it
    // would block every later day.
    statistics::CountDayPlayed(prefs, "2027-01-10");
    EXPECT_EQ(keys::StatsDaysPlayed.get(prefs), 4);
    EXPECT_EQ(keys::StatsLastDayPlayed.get(prefs), "2027-01-10");
}

TEST(Statistics, PlayAcrossMidnightCountsTheNewDayWithTheSecondsPlayed) {
    HeadlessHost::Config config;
    // Ten seconds before midnight: the first wait ends at 23:59:52 and the second at 00:00:02 on
    // March 5.
    config.local_start = *DateTime::fromCivil(2027, 3, 4, 23, 59, 50);
    HeadlessHost host(config, std::make_unique<MemoryPrefStore>(), buildMainScene);
    host.launch();
    host.wait(2.0);
    PrefStore& prefs = *host.prefs();
    EXPECT_EQ(keys::StatsDaysPlayed.get(prefs), 1);
    EXPECT_EQ(keys::StatsLastDayPlayed.get(prefs), "2027-03-04");
    host.wait(10.0);
    EXPECT_EQ(keys::StatsDaysPlayed.get(prefs), 2);
    EXPECT_EQ(keys::StatsLastDayPlayed.get(prefs), "2027-03-05");
    // Another session the same day adds none.
    host.kill();
    host.launch();
    host.wait(3.0);
    EXPECT_EQ(keys::StatsDaysPlayed.get(*host.prefs()), 2);
}

// At most two units show and the rest is cut, not rounded: 11531 seconds are 3 h 12 min 11 s and
// read "3h 12m". Pairs such as 86399 and 86400 sit on either side of a change of unit, and a
// negative count reads as zero.
TEST(Statistics, PlayTimeReadsAtAGlance) {
    const struct {
        std::int32_t seconds;
        const char* text;
    } cases[] = {{-5, "0s"},        {0, "0s"},          {45, "45s"},        {60, "1m 00s"},
                 {725, "12m 05s"},  {3600, "1h 00m"},   {11531, "3h 12m"},  {86399, "23h 59m"},
                 {86400, "1d 00h"}, {190800, "2d 05h"}, {std::numeric_limits<std::int32_t>::max(), "24855d 03h"}};
    for (const auto& c : cases) EXPECT_EQ(statistics::PlayTimeText(c.seconds, nullptr), c.text) << c.seconds;
}

}  // namespace
}  // namespace clutch
