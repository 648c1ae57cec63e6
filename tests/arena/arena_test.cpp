// The battle arena on the real main scene: taps by touch, the energy bar and
// its columns, coins, skills, the end of a tournament inside the arena,
// bubbles, the win-chance label and the team from behind.
#include <gtest/gtest.h>

#include <functional>

#include "arena/arena_effects.h"
#include "arena/arena_labels.h"
#include "arena/battle_screen.h"
#include "arena/bubbles.h"
#include "arena/skills_battle_arena.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/hit_test.h"
#include "platform/particle_effect.h"
#include "platform/sprite_view.h"
#include "scene/sprite_ids.h"
#include "store/store_skills.h"
#include "tests/tournaments/game_fixture.h"
#include "tournaments/odds.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// Drives the real scene frame by frame. Finger taps go in through the host's touch input and so
// pass the arena's own hit testing, while buttons and bubbles are clicked directly on their
// component. Most tests open the arena, stop the coach so that energy can be counted exactly, act,
// and then read the components' public state or the texts on screen.
class Arena : public GameFixture {
protected:
    BattleScreen& battle() { return *at("battleArena").getComponent<BattleScreen>(); }
    SkillsBattleArena& sba() { return *at("battleArena").getComponent<SkillsBattleArena>(); }
    StoreSkills& skills() { return *scene().find("StoreManager")->getComponent<StoreSkills>(); }
    Consumables& bubbles() { return *at("Consumables").getComponent<Consumables>(); }
    // The checked at() turns a wrong index into a thrown error instead of a read past the array.
    Tournament& entry(int i) { return tournaments().arrayOfTournaments.at(static_cast<std::size_t>(i)); }
    bool arenaShown() { return at("battleArena").activeInHierarchy(); }

    // A returning player on the tournament menu, the tournament assigned and
    // the arena opened from its button.
    void openArena(int tournament = 0, float money = 0.0f) {
        returningPlayer(money);
        launch();
        // The first tap assigns the tournament and the second, on the same button, opens the
        // arena. Reopening later takes a single tap, because the tournament is still assigned.
        tapTournament(tournament);
        tapTournament(tournament);
        host_.frame();
        // A failed assertion here leaves this helper only; the calling test goes on with its next
        // line.
        ASSERT_TRUE(arenaShown());
    }
    // The tap coach adds energy every second; tests that count units stop it.
    void stopCoach() { battle().cancelScheduled("TapCoachEverySeconds"); }

    Vec2 screenOf(Vec3 world) { return viewForLayer(scene(), DrawLayer::Arena).worldToScreen({world.x, world.y}); }
    // Lays points in the tap zone five to a row, 4.5 units apart, each further row one unit lower.
    // Point 7 is column 2 of row 1, at world (0, 3).
    Vec2 zonePoint(int i) { return screenOf({-9.0f + 4.5f * static_cast<float>(i % 5), 4.0f - static_cast<float>(i / 5), 0.0f}); }
    // Fingers that land and lift in the next frame, then that frame.
    void lift(const std::vector<Vec2>& points) {
        for (Vec2 p : points) {
            // A fresh id for each finger, so touches queued for the same frame are told apart.
            const int id = next_finger_++;
            host_.input().touches.push_back({id, p, TouchPhase::Began});
            host_.input().touches.push_back({id, p, TouchPhase::Ended});
        }
        host_.frame();
    }
    void taps(int n) {
        // One finger and one frame per tap, which stays under the limit on taps counted in a
        // frame.
        for (int i = 0; i < n; ++i) lift({zonePoint(i)});
    }
    // Counts every child, including rings on their way out, so it suits checks made right after
    // the taps.
    int rings() { return static_cast<int>(at("ringTapsFolder").childCount()); }
    SceneElement* firstCoin() {
        SceneElement& copies = at("GoldCopies");
        // A coin already being removed is skipped, so a caught coin reads as gone.
        for (std::size_t i = 0; i < copies.childCount(); ++i)
            if (!copies.child(i)->isBeingRemoved() && copies.child(i)->tag() == BattleScreen::kCoinTag) return copies.child(i);
        return nullptr;
    }
    int litSegments() {
        int n = 0;
        for (SceneElement* s : battle().energyBars) n += s->activeSelf() ? 1 : 0;
        return n;
    }
    // Units of one each until the bar decides at a full bar.
    void fillOneBar() {
        const std::int32_t before = sba().skillColumnOn;
        // The cap ends the loop if the bar never decides; 60 is more than the roughly 50 units a
        // bar takes.
        for (int unit = 0; unit < 60; ++unit) {
            battle().AddToEnergyBar(0.5f);
            if (sba().skillColumnOn != before || battle().reachedEnergyMax) return;
        }
        FAIL() << "the bar never filled";
    }
    void place(std::array<std::int32_t, 4> columns) {
        // Writes the placed skills straight into the store's array, so the columns must be
        // refreshed by hand. -1 leaves a column empty.
        skills().activeSkillsArray = columns;
        sba().UpdateSkillsIconAndOrder();
    }
    void fire(int column) {
        // Goes to the button itself, so a column can be fired whether or not a finger could reach
        // it.
        TouchButton& b = *at("skillColumn" + std::to_string(column)).getComponent<TouchButton>();
        b.press();
        b.release();
        b.click();
    }
    std::vector<SceneElement*> liveBubbles() {
        std::vector<SceneElement*> out;
        SceneElement& holder = at("Consumables");
        for (std::size_t i = 0; i < holder.childCount(); ++i) {
            SceneElement* b = holder.child(i);
            // Popped bubbles count until their removal begins; the name keeps the holder's other
            // children out.
            if (b->name() == "bubble_copy" && !b->isBeingRemoved()) out.push_back(b);
        }
        return out;
    }
    // A bubble of the kind, spawned the way the arena spawns them.
    SceneElement& bubbleOf(int kind) {
        while (liveBubbles().empty()) host_.frame();
        // Takes a bubble already on screen, or the next to spawn. The arena must be open, since
        // the loop above would otherwise wait for ever.
        SceneElement& b = *liveBubbles().front();
        // Whatever kind it spawned with is overwritten, so the test need not wait for the right
        // one to turn up.
        b.getComponent<BubbleInfo>()->consumableId = kind;
        host_.frame();  // its first frame: it takes touches from now on
        return b;
    }
    void touchBubble(SceneElement& b) {
        // Works on the element given, so a test can touch the same bubble twice and see that it
        // pays once.
        TouchButton& button = *b.getComponent<TouchButton>();
        button.press();
        button.release();
        button.click();
    }

    void tap(const std::string& path) {
        TouchButton& b = *at(path).getComponent<TouchButton>();
        b.press();
        b.release();
        b.click();
    }

    // Grows for the whole life of the fixture, so no finger id is used twice within a test.
    int next_finger_ = 1000;
};

TEST_F(Arena, FingersLiftedTogetherAreTapsUpToFourAFrame) {
    openArena();
    stopCoach();
    // Reading a sound's count also clears it, so the next read covers only what follows.
    played("tappedInBattleArena");
    lift({zonePoint(0), zonePoint(1), zonePoint(2)});
    EXPECT_EQ(battle().tapCounterParticleSystemGoldFalling, 3);
    EXPECT_EQ(rings(), 3);
    EXPECT_EQ(played("tappedInBattleArena"), 3);
    // Five fingers lift but four count: 3 from before plus 4 makes 7, and the fifth leaves no ring
    // and no sound.
    lift({zonePoint(3), zonePoint(4), zonePoint(5), zonePoint(6), zonePoint(7)});
    EXPECT_EQ(battle().tapCounterParticleSystemGoldFalling, 7);
    EXPECT_EQ(rings(), 7);
    EXPECT_EQ(played("tappedInBattleArena"), 4);
}

// A tap's ring grows and fades where the finger lifted and goes after its
// lifetime; the ring of a later tap plays the same, drawn over the others.
TEST_F(Arena, ARingGoesAfterItsLifetimeAndALaterTapsRingPlaysTheSame) {
    openArena();
    stopCoach();
    auto shownRings = [&] {
        std::vector<SceneElement*> out;
        SceneElement& folder = at("ringTapsFolder");
        // Hidden rings are left out as well as removed ones, so the test holds whether a finished
        // ring is destroyed or kept for reuse.
        for (std::size_t i = 0; i < folder.childCount(); ++i)
            if (folder.child(i)->activeInHierarchy() && !folder.child(i)->isBeingRemoved()) out.push_back(folder.child(i));
        return out;
    };
    struct Look {
        Vec3 scale;
        float alpha;
        Vec2 at;
    };
    // Takes scale, alpha and place at one moment. Both readings are made in the frame of the tap,
    // so the two rings have the same age when compared.
    auto lookOf = [&](SceneElement& ring) {
        const Vec3 w = ring.worldPosition();
        return Look{ring.localScale(), ring.getComponent<SpriteView>()->color().a, screenOf(w)};
    };
    lift({zonePoint(0)});
    ASSERT_EQ(shownRings().size(), 1u);
    const Look first = lookOf(*shownRings()[0]);
    EXPECT_NEAR(first.at.x, zonePoint(0).x, 0.5f);
    EXPECT_NEAR(first.at.y, zonePoint(0).y, 0.5f);
    host_.wait(1.0);
    lift({zonePoint(3)});
    // Brings the first ring to 0.05 s past its lifetime while the second, tapped a second later,
    // still has about 0.95 s left.
    host_.wait(battle().tuning.ringLifetime_s - 1.0 + 0.05);
    ASSERT_EQ(shownRings().size(), 1u) << "the first ring has gone, the second stays its time";
    // The same point as the first tap, so position can be compared along with scale and alpha.
    lift({zonePoint(0)});
    const std::vector<SceneElement*> rings_now = shownRings();
    ASSERT_EQ(rings_now.size(), 2u);
    SceneElement& again = *rings_now.back();
    // The last child is drawn on top, so a ring used again has to move to the end of the folder.
    EXPECT_EQ(at("ringTapsFolder").child(at("ringTapsFolder").childCount() - 1), &again) << "drawn over the others";
    const Look second = lookOf(again);
    EXPECT_EQ(second.scale, first.scale);
    EXPECT_EQ(second.alpha, first.alpha);
    EXPECT_NEAR(second.at.x, first.at.x, 0.5f);
    EXPECT_NEAR(second.at.y, first.at.y, 0.5f);
    // Long enough for both remaining rings, the older of which had under a second to go.
    host_.wait(battle().tuning.ringLifetime_s + 0.05);
    EXPECT_TRUE(shownRings().empty());
}

TEST_F(Arena, TapsFillTheBarInWholeUnitsAndTheCoachTapsEverySecond) {
    openArena();
    stopCoach();
    // Clears the energy kept back as well as the placed units; a leftover part would shift every
    // count below.
    battle().amtEnergyBar = 0.0f;
    battle().FullResetEnergyBar();
    // Energy per tap 1.0: the first tap places one unit and keeps one back.
    taps(1);
    EXPECT_EQ(battle().energyTapCount, 1);
    EXPECT_FLOAT_EQ(battle().amtEnergyBar, 1.0f);
    // Each tap is worth 2, so four taps give 8: 7 units placed and 1 still kept back.
    taps(3);
    EXPECT_EQ(battle().energyTapCount, 7);
    EXPECT_EQ(litSegments(), 7);
    // A touch outside the tap zone (on the time) is no tap.
    lift({screenOf(at("time_plate").worldPosition())});
    EXPECT_EQ(battle().energyTapCount, 7);
    // The coach: two more units every second, with no ring and no coin count.
    battle().schedule("TapCoachEverySeconds", 0.0, 1.0, [this] { battle().TapCoachEverySeconds(); });
    const int counted = battle().tapCounterParticleSystemGoldFalling;
    host_.wait(2.0);
    // The coach starts without delay, so at least two rounds of 2 fall within the wait: 7 + 4 =
    // 11. A third round may land on the last frame, hence no exact count.
    EXPECT_GE(battle().energyTapCount, 11);
    EXPECT_EQ(battle().tapCounterParticleSystemGoldFalling, counted);
}

// A tap gives the energy per tap the upgrade had when the arena opened; the
// coach reads the upgrade as it is now.
TEST_F(Arena, ATapTakesTheEnergyPerTapOfTheOpeningAndTheCoachTheCurrentOne) {
    openArena();
    stopCoach();
    Upgrade& per_tap = store().upgradesArray[StoreUpgrades::kEnergyPerTap];
    ASSERT_FLOAT_EQ(per_tap.GetUpgradeValue(), 1.0f);
    // Sets the level directly, without a purchase, so nothing but the value changes while the
    // arena is open.
    per_tap.index = 2;  // bought up to 3 while the arena is open
    ASSERT_FLOAT_EQ(per_tap.GetUpgradeValue(), 3.0f);
    // Returns all energy gained by the action, placed units plus the part kept back, starting from
    // an empty bar.
    const auto gain = [this](const std::function<void()>& act) {
        battle().amtEnergyBar = 0.0f;
        battle().FullResetEnergyBar();
        act();
        return static_cast<float>(battle().energyTapCount) + battle().amtEnergyBar;
    };
    EXPECT_FLOAT_EQ(gain([this] { taps(1); }), 2.0f) << "2 x the 1 of the opening";
    EXPECT_FLOAT_EQ(gain([this] { battle().TapCoachEverySeconds(); }), 6.0f) << "2 x the 3 of now";
    tap("BackBtnBattleScreen");
    host_.frame();
    // One tap is enough, as the tournament is still assigned.
    tapTournament(0);
    host_.frame();
    ASSERT_TRUE(arenaShown());
    stopCoach();
    // Closing and reopening took the new value: 2 x 3 for one tap.
    EXPECT_FLOAT_EQ(gain([this] { taps(1); }), 6.0f) << "the next opening takes the 3";
}

TEST_F(Arena, TheSixteenthTapDropsACoinThatFallsAndPaysWhenTouchedWithoutBeingATap) {
    openArena();
    stopCoach();
    taps(15);
    // The limit is 15 and must be passed, so the fifteenth tap still drops nothing.
    EXPECT_EQ(firstCoin(), nullptr);
    taps(1);
    SceneElement* coin = firstCoin();
    ASSERT_NE(coin, nullptr);
    // The count starts over with the coin, so the next one is again 16 taps away.
    EXPECT_EQ(battle().tapCounterParticleSystemGoldFalling, 0);
    const float top = coin->worldPosition().y;
    host_.wait(0.5);
    EXPECT_LT(coin->worldPosition().y, top - 0.3f) << "it falls under gravity";

    const float money = gm().GetEarnings();
    const std::int32_t units = battle().energyTapCount;
    const int ring_count = rings();
    played("coinSelectedSound");
    // Aimed at where the coin is now, which lies inside the tap zone; the coin must take the touch
    // before it can count as a tap.
    lift({screenOf(coin->worldPosition())});
    EXPECT_EQ(played("coinSelectedSound"), 1);
    EXPECT_EQ(battle().tapCounterParticleSystemGoldFalling, 0);
    EXPECT_EQ(battle().energyTapCount, units);
    EXPECT_EQ(rings(), ring_count);
    EXPECT_TRUE(text("coin_value/value_text") ==
                "+" + std::to_string(entry(0).coinValuePerTappedBattleArenaCoin));
    EXPECT_EQ(gm().GetEarnings(), money) << "paid after its flight";
    // Covers the coin's flight, after which the money arrives and the coin is gone.
    host_.wait(0.45);
    EXPECT_EQ(gm().GetEarnings(), money + static_cast<float>(entry(0).coinValuePerTappedBattleArenaCoin));
    EXPECT_EQ(firstCoin(), nullptr);
}

// A coin caught as it appears, at the top of the tap zone: its value rises
// and fades inside the zone, under the win chance, not over it.
TEST_F(Arena, ACaughtCoinsValueRisesInsideTheTapZone) {
    openArena();
    stopCoach();
    taps(16);
    SceneElement* coin = firstCoin();
    ASSERT_NE(coin, nullptr);
    lift({screenOf(coin->worldPosition())});
    const SceneElement& zone = at("battleScreenBoxColliderTouchZone");
    const HitBox& box = *zone.getComponent<HitBox>();
    // The box is centred on the element plus its offset, so half its height above that is the top
    // edge.
    const float zone_top = zone.worldPosition().y + box.offset.y + box.size.y * 0.5f;
    const float chance_bottom = at("probabilityTextBattleArena").worldPosition().y - 0.7f;
    // A start far below the scene; if it is still there after the loop, no value was shown and the
    // two limits would pass without testing anything.
    float highest = -1e9f;
    // Sixty frames are one second. The highest point over the whole rise counts, not just where it
    // ends.
    for (int frame = 0; frame < 60; ++frame) {
        for (SceneElement* value : findByPath(scene(), "coin_value"))
            highest = std::max(highest, value->worldPosition().y + BattleScreen::kCoinValueHalfHeight);
        host_.frame();
    }
    ASSERT_GT(highest, -1e9f) << "the value was shown";
    EXPECT_LE(highest, zone_top + 1e-3f);
    EXPECT_LT(highest, chance_bottom);
}

TEST_F(Arena, ACoinShownAsWonIsPaidWhenTheArenaClosesBeforeItsPayout) {
    openArena();
    stopCoach();
    taps(16);
    SceneElement* coin = firstCoin();
    ASSERT_NE(coin, nullptr);
    const float money = gm().GetEarnings();
    // The coin is caught and the arena closed with no wait between, so the payout is still
    // pending.
    lift({screenOf(coin->worldPosition())});
    tap("BackBtnBattleScreen");
    EXPECT_FALSE(arenaShown());
    // Checked without running another frame: closing pays at once.
    EXPECT_EQ(gm().GetEarnings(), money + static_cast<float>(entry(0).coinValuePerTappedBattleArenaCoin));
    // Paid once: reopening and waiting adds nothing more.
    tapTournament(0);
    // Long enough for the old payout to fire a second time, had it been left scheduled.
    host_.wait(1.0);
    EXPECT_EQ(gm().GetEarnings(), money + static_cast<float>(entry(0).coinValuePerTappedBattleArenaCoin));
}

TEST_F(Arena, FullBarsUnlockColumnsByTheNumberOfPlacedSkills) {
    // The number of placed skills sets how many columns unlock. One or two open as many columns;
    // three or four open all five, the ultimate at index 4 included.
    const struct {
        std::array<std::int32_t, 4> columns;
        std::vector<std::int32_t> unlocked;
    } cases[] = {
        {{-1, -1, -1, -1}, {}},
        {{0, -1, -1, -1}, {0}},
        {{0, 1, -1, -1}, {0, 1}},
        {{0, 1, 2, -1}, {0, 1, 2, 3, 4}},
        {{0, 1, 2, 3}, {0, 1, 2, 3, 4}},
    };
    openArena();
    stopCoach();
    for (const auto& c : cases) {
        place(c.columns);
        // Columns and bar go back to their start for each case, because fillOneBar measures
        // against the column reached so far.
        sba().ResetAllSkillsToLocked();
        battle().FullResetEnergyBar();
        std::vector<std::int32_t> got;
        // Seven bars leave room for five columns and the one that finds the end, and the loop
        // stops if the end never comes.
        for (int bar = 0; bar < 7 && !battle().reachedEnergyMax; ++bar) {
            fillOneBar();
            // The bar that reaches the end unlocks nothing, so it is not recorded. With no skill
            // placed this is the very first bar.
            if (!battle().reachedEnergyMax) got.push_back(sba().skillColumnOn);
        }
        EXPECT_EQ(got, c.unlocked) << skills().GetAmtOfActiveSkillsUnlocked() << " placed";
        EXPECT_TRUE(battle().reachedEnergyMax);
    }
}

TEST_F(Arena, FiringAColumnLocksThemAllAndEmptiesTheBar) {
    openArena();
    stopCoach();
    place({0, 1, 2, 3});
    // Four bars unlock columns 0 to 3, one short of the ultimate.
    for (int bar = 0; bar < 4; ++bar) fillOneBar();
    ASSERT_EQ(sba().skillColumnOn, 3);
    // The icons change a moment after the unlock, so the test waits before reading them.
    host_.wait(0.3);
    EXPECT_EQ(sba().iconOf(2), 5) << "the unlocked look of the time shift";
    // Puts energy into the next bar, so that the emptying below has something to clear.
    taps(2);
    played("activatedCoinsDroppingQuickerSkill");
    fire(0);
    EXPECT_EQ(played("activatedCoinsDroppingQuickerSkill"), 1);
    // Column 0 was fired while 3 was the latest, yet all of them lock: firing spends the whole
    // row, not one column.
    EXPECT_EQ(sba().skillColumnOn, -1);
    EXPECT_EQ(battle().energyTapCount, 0);
    EXPECT_FLOAT_EQ(battle().amtEnergyBar, 0.0f);
    EXPECT_EQ(litSegments(), 0);
    EXPECT_FALSE(at("whiteBarFrame").activeSelf());
    host_.frame();
    EXPECT_EQ(sba().iconOf(0), 1);
    EXPECT_EQ(sba().iconOf(2), 7);
    EXPECT_EQ(sba().iconOf(4), SkillsBattleArena::kUltLockedSprite);
    // A locked column does nothing, not even a sound.
    host_.audio().takeNew();
    fire(2);
    EXPECT_TRUE(host_.audio().takeNew().empty());
    // An empty one fires nothing either: it is where the next skill bought
    // goes, so it opens the store on its skills, with the popup's sound and
    // not the button's (the menu music comes back as the arena steps aside).
    place({0, -1, -1, -1});
    fillOneBar();
    ASSERT_EQ(sba().skillColumnOn, 0);
    host_.audio().takeNew();
    fire(1);
    // Opening the store spends nothing: column 0 stays unlocked.
    EXPECT_EQ(sba().skillColumnOn, 0);
    std::vector<std::string> effects;
    for (const AudioPlay& p : host_.audio().takeNew())
        if (p.source == "effects") effects.push_back(p.clip);
    EXPECT_EQ(effects, std::vector<std::string>{"popupOpened"});
    EXPECT_TRUE(at("generalStore").activeInHierarchy());
    EXPECT_TRUE(at("skillsSection").activeSelf());
}

// The store an empty column opens takes the arena's place: nothing of the
// arena runs behind it, and closing it (its button or the back key) comes
// back to the arena; a tournament that ended meanwhile leaves its result on
// the list instead.
TEST_F(Arena, AnEmptyColumnsStoreTakesTheArenasPlaceUntilItCloses) {
    openArena();
    place({0, -1, -1, -1});
    // Both ways out run through the same checks, in one session, so the second also shows that the
    // first left the arena working.
    const struct {
        const char* name;
        std::function<void()> close;
    } closings[] = {
        {"its close button", [this] { tap("generalStore/close_btn"); }},
        {"the back key", [this] { host_.pressBack(); }},
    };
    for (const auto& c : closings) {
        SCOPED_TRACE(c.name);
        // No bar has been filled here: an empty column opens the store even while it is locked.
        fire(1);
        host_.frame();
        ASSERT_TRUE(at("generalStore").activeInHierarchy());
        EXPECT_FALSE(arenaShown());
        EXPECT_FALSE(battle().isScheduled("TapCoachEverySeconds"));
        EXPECT_FALSE(battle().isScheduled("EverySecond"));
        const std::int32_t units = battle().energyTapCount;
        // Two seconds would give the coach two rounds, so unchanged units prove that it stands
        // still.
        host_.wait(2.0);
        EXPECT_EQ(battle().energyTapCount, units) << "no coach behind the store";
        c.close();
        host_.frame();
        EXPECT_FALSE(at("generalStore").activeInHierarchy());
        EXPECT_TRUE(arenaShown());
        EXPECT_TRUE(battle().isScheduled("EverySecond"));
        EXPECT_EQ(host_.audio().musicClip(), "battlescreenMusic");
    }
    fire(1);
    host_.frame();
    // Runs the tournament out behind the open store, with a second to spare.
    host_.wait(static_cast<double>(tournaments().timeLeft) + 1.0);
    ASSERT_TRUE(entry(0).b_EarningsReadyToBeCollected);
    // With the result waiting, closing the store must lead to the list, with neither the arena nor
    // a popup open.
    tap("generalStore/close_btn");
    host_.frame();
    EXPECT_FALSE(arenaShown());
    EXPECT_EQ(PopupsControl::PC(scene()).GetAmtOfPopupsActive(), 0);
    EXPECT_EQ(text("Tournament0/btn/assign-team-text"), "See the results");
}

TEST_F(Arena, EachSkillShowsItsEffect) {
    struct Case {
        std::int32_t skill;
        std::function<void(float power)> check;
    };
    const Case cases[] = {
        {0,
         [this](float power) {
             // With the limit at 3 instead of 15, the fourth tap is the first to pass it.
             EXPECT_FLOAT_EQ(battle().coinFrequencyLengthHolder, 3.0f);
             taps(4);
             EXPECT_NE(firstCoin(), nullptr) << "a coin on the 4th tap";
             // The skill's power is its length in seconds; afterwards the usual limit is back.
             host_.wait(power);
             EXPECT_FLOAT_EQ(battle().coinFrequencyLengthHolder, 15.0f);
         }},
        {1,
         [this](float power) {
             EXPECT_TRUE(battle().isVortexSkillActive);
             EXPECT_TRUE(at("vortex_swirl").activeSelf());
             const float money = gm().GetEarnings();
             // Sixteen taps are enough for one coin at the usual limit, and the vortex takes it
             // before it can be seen falling.
             taps(16);
             EXPECT_EQ(firstCoin(), nullptr) << "new coins fly straight to the vortex";
             host_.wait(0.6);
             EXPECT_EQ(gm().GetEarnings(), money + static_cast<float>(battle().goldEarnedPerCoin));
             host_.wait(power);
             EXPECT_FALSE(battle().isVortexSkillActive);
         }},
        {2,
         [this](float power) {
             const std::int32_t before = tournaments().timeLeft;
             // The activation effect lasts 1 s: the time goes 1.6 s after the tap.
             host_.wait(1.4);
             // At 1.4 s the cut has not come yet, so no more than the ordinary countdown may be
             // gone.
             EXPECT_GE(tournaments().timeLeft, before - 2);
             host_.wait(0.3);
             // By 1.7 s one ordinary second has passed and the skill has taken its power in
             // seconds on top.
             EXPECT_EQ(tournaments().timeLeft, before - 1 - static_cast<std::int32_t>(power));
             // The shorter time is saved, so a relaunch keeps it.
             EXPECT_EQ(keys::tournamentTimeLeft(tournaments().assignedObjIndex).get(prefs()),
                       static_cast<float>(tournaments().timeLeft));
         }},
        {3,
         [this](float) {
             EXPECT_FLOAT_EQ(entry(0).bonusPercent, 0.5f);
             // The chance label follows with a delay of about half a second.
             host_.wait(0.6);
             EXPECT_NE(text("probabilityTextBattleArena").find("+0.5%"), std::string::npos);
         }},
    };
    for (const Case& c : cases) {
        // Each skill gets its own launch, so an effect still running from the last case cannot
        // reach the next.
        openArena();
        stopCoach();
        place({c.skill, -1, -1, -1});
        // With one skill placed, a single bar unlocks column 0, which is all the case needs.
        fillOneBar();
        ASSERT_EQ(sba().skillColumnOn, 0);
        fire(0);
        c.check(skills().skillsArray[static_cast<std::size_t>(c.skill)].GetPowerAmt());
        host_.kill();
    }
}

TEST_F(Arena, TheUltimateFiresTwoDifferentColumns) {
    openArena();
    stopCoach();
    place({0, 1, 2, 3});
    // The fifth bar reaches index 4, the ultimate, which needs at least three placed skills.
    for (int bar = 0; bar < 5; ++bar) fillOneBar();
    ASSERT_EQ(sba().skillColumnOn, 4);
    host_.wait(0.3);
    EXPECT_EQ(sba().iconOf(4), SkillsBattleArena::kUltUnlockedSprite);
    played("activedUltSkill");
    const std::int32_t time = tournaments().timeLeft;
    fire(4);
    EXPECT_EQ(played("activedUltSkill"), 1);
    // Must outlast the time skill, whose cut comes 1.6 s after the tap.
    host_.wait(2.0);
    // Each term recognises one skill by its own trace: the coin limit, the vortex, the time and
    // the bonus chance. Two seconds of plain countdown take no more than 2, so a larger drop must
    // be the skill.
    const int fired = (battle().coinFrequencyLengthHolder == 3.0f ? 1 : 0) + (battle().isVortexSkillActive ? 1 : 0) +
                      (tournaments().timeLeft < time - 2 ? 1 : 0) + (entry(0).bonusPercent > 0.0f ? 1 : 0);
    // Exactly two also proves the columns differ, since one column fired twice would leave a
    // single trace.
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(sba().skillColumnOn, -1);
}

TEST_F(Arena, TheBackButtonAndTheBackKeyCloseItAndReopeningKeepsTheBar) {
    openArena();
    stopCoach();
    taps(6);
    const std::int32_t units = battle().energyTapCount;
    ASSERT_GT(units, 0);
    tap("BackBtnBattleScreen");
    host_.frame();
    EXPECT_FALSE(arenaShown());
    EXPECT_EQ(host_.audio().musicClip(), "menuMusic");
    tapTournament(0);
    host_.frame();
    ASSERT_TRUE(arenaShown());
    EXPECT_EQ(host_.audio().musicClip(), "battlescreenMusic");
    EXPECT_GE(battle().energyTapCount, units) << "the bar is kept (the coach may add to it)";
    // Six taps are still counted towards the next coin, so closing the arena does not start that
    // count over.
    EXPECT_EQ(battle().tapCounterParticleSystemGoldFalling, 6);
    host_.pressBack();
    host_.frame();
    EXPECT_FALSE(arenaShown());
    // The back key was used up by the arena and did not also leave the game.
    EXPECT_FALSE(host_.app().quit_requested);
}

TEST_F(Arena, TimeRunningOutInsideTheArenaDrawsOnceAndTheListShowsTheOutcome) {
    // Set before the launch inside openArena. Strength 0 against the team of 10 set below is what
    // lets the test expect a win.
    tweak_ = [](Scene& s) { testing_game::tournamentsOf(s).arrayOfTournaments[0].strength = 0; };
    openArena();
    // Written after the launch, because Team works the sums out anew when it is created.
    team().totalStrength = {10, 10};
    // Stops two seconds short of the minute, when nothing may have been drawn yet.
    host_.wait(58.0);
    EXPECT_EQ(entry(0).wins, 0);
    // The warning came at ten seconds, with the countdown's numbers.
    host_.wait(2.5);
    // The draw is made as the time runs out, half a second or so before this check, and the
    // tournament is released with it.
    EXPECT_EQ(entry(0).wins, 1);
    EXPECT_EQ(tournaments().assignedObjIndex, -1);
    EXPECT_TRUE(arenaShown());
    // The result is known but its popup comes about two seconds later, so the arena is still what
    // the player sees.
    EXPECT_FALSE(at("tournamentResultsSuccess").activeSelf());
    host_.wait(2.1);
    EXPECT_TRUE(at("tournamentResultsSuccess").activeSelf());
    host_.wait(5.0);
    EXPECT_EQ(entry(0).wins, 1) << "drawn once";
    tap("tournamentResultsSuccess/close_btn");
    host_.frame();
    EXPECT_FALSE(arenaShown());
    EXPECT_EQ(text("Tournament0/tournament-name-text"), "Tournament");
    // Searching from position 0 and finding 0 means the text starts with these words, whatever
    // follows.
    EXPECT_EQ(text("Tournament0/btn/assign-team-text").rfind("Assign Team", 0), 0u);
}

TEST_F(Arena, TheLastTenSecondsWarnOnceAndCountDown) {
    // Twelve seconds, so the ten-second mark comes soon after opening.
    tweak_ = [](Scene& s) { testing_game::tournamentsOf(s).arrayOfTournaments[0].timeTillEarningsInSeconds = 12; };
    openArena();
    played("tournamentIsCloseToBeingDone");
    // Passes the mark at about 2 s and runs on, so a warning repeated each second would be
    // counted.
    host_.wait(4.0);
    EXPECT_EQ(played("tournamentIsCloseToBeingDone"), 1);
    int numbers = 0;
    for (std::size_t i = 0; i < at("battleArena").childCount(); ++i) {
        const SceneElement* e = at("battleArena").child(i);
        // Hidden copies are left out; the test asks for a number that is showing.
        numbers += e->name() == "timeRemainingTextAnimation" && e->activeSelf() ? 1 : 0;
    }
    EXPECT_GE(numbers, 1);
}

TEST_F(Arena, BubblesComeFiveToTwentyFourSecondsApartOnlyWhileItIsShown) {
    openArena();
    double first = -1.0;
    // Looks for at most 25 s of 60 frames each, just past the longest gap allowed. The counter f
    // starts at 0, so f + 1 frames have run.
    for (int f = 0; f < 60 * 25 && first < 0.0; ++f) {
        host_.frame();
        if (!liveBubbles().empty()) first = static_cast<double>(f + 1) / 60.0;
    }
    // If no bubble came, first is still -1 and fails here.
    EXPECT_GE(first, 5.0);
    // The extra 0.05 s allows for the few frames between the due time and the bubble being seen.
    EXPECT_LE(first, 24.05);
    SceneElement& b = *liveBubbles().front();
    const float spawned_at = b.worldPosition().y;
    host_.wait(3.0);
    EXPECT_LT(b.worldPosition().y, spawned_at - 1.0f) << "it drifts";
    tap("BackBtnBattleScreen");
    const std::size_t children = at("Consumables").childCount();
    // Far longer than the longest gap and a bubble's life, so a spawn left running would show up
    // as an extra child.
    host_.wait(60.0);
    EXPECT_LE(at("Consumables").childCount(), children) << "none while the arena is closed";
    EXPECT_TRUE(liveBubbles().empty()) << "each lives 16 s";
}

TEST_F(Arena, EachBubbleKindGivesItsBonusOnce) {
    struct Case {
        int kind;
        std::function<float()> measure;  // what the bonus raises
        float gain;
        double settle_s;  // the gem arrives after its flight
    };
    const Case cases[] = {
        // Five gains of 2 from nothing pending: 1 unit, then 2 each.
        {Consumables::kEnergy, [this] { return static_cast<float>(battle().energyTapCount); }, 9.0f, 0.0},
        {Consumables::kClock, [this] { return -static_cast<float>(tournaments().timeLeft); }, 5.0f, 0.0},
        {Consumables::kGem, [this] { return static_cast<float>(gm().GetAmountOfGems()); }, 1.0f, 1.1},
        {Consumables::kStrength, [this] { return entry(5).bonusPercent; }, 0.5f, 0.0},
    };
    for (const Case& c : cases) {
        openArena(5);
        // May take many seconds while the coach is at work; the coach is stopped and the bar
        // emptied afterwards, so none of that energy is measured.
        SceneElement& b = bubbleOf(c.kind);
        stopCoach();
        battle().FullResetEnergyBar();
        const float before = c.measure();
        touchBubble(b);
        // The second touch must add nothing, or every gain below would be doubled.
        touchBubble(b);
        // Waits for the gem alone. The others act at once, and a wait would let the countdown
        // spoil the clock's figure.
        if (c.settle_s > 0.0) host_.wait(c.settle_s);
        EXPECT_FLOAT_EQ(c.measure() - before, c.gain) << "kind " << c.kind;
        host_.kill();
    }
}

// A strength bubble adds the strength-bubble upgrade's value (at the level it
// has when touched) to the team's strength for the running tournament, beside
// its own fixed bonus chance; it counts in the draw and lasts until the
// outcome, a restart included, and no other tournament's chance counts it.
TEST_F(Arena, AStrengthBubbleAddsTheUpgradesStrengthUntilTheOutcome) {
    tweak_ = [](Scene& s) { testing_game::tournamentsOf(s).arrayOfTournaments[5].strength = 100; };
    openArena(5);
    stopCoach();
    // Works the chance out afresh before reading it, since the stored value may be older than the
    // last change.
    const auto chance = [this](int tournament) {
        tournaments().UpdateTournamentProbability(tournament);
        return entry(tournament).probabilityOfWinning;
    };
    tournaments().FindCollectivePlayerStrength();
    const std::int32_t team = tournaments().strengthCounter;
    ASSERT_FLOAT_EQ(chance(5), winChance(team, 100));
    // Another tournament's chance, kept to show at the end that the strength stays with the
    // running one.
    const float other = chance(4);
    Upgrade& upgrade = store().upgradesArray[StoreUpgrades::kStrengthBubble];
    ASSERT_FLOAT_EQ(upgrade.GetUpgradeValue(), 5.0f);
    touchBubble(bubbleOf(Consumables::kStrength));
    EXPECT_FLOAT_EQ(entry(5).bonusPercent, 0.5f) << "the bubble's own bonus stays";
    EXPECT_FLOAT_EQ(chance(5), winChance(team + 5, 100));
    // The level is raised between the two bubbles: 5 for the first and 15 for the second make 20.
    // Taking the current level for both would give 30.
    upgrade.index = 2;  // 15
    host_.wait(1.1);    // the popped bubble goes
    touchBubble(bubbleOf(Consumables::kStrength));
    EXPECT_FLOAT_EQ(chance(5), winChance(team + 20, 100));
    EXPECT_FLOAT_EQ(chance(4), other);
    host_.wait(0.6);
    // Only the start of the label is compared, as the bonus follows the whole-number chance.
    EXPECT_EQ(text("probabilityTextBattleArena").rfind(std::to_string(static_cast<int>(winChance(team + 20, 100))), 0),
              0u)
        << text("probabilityTextBattleArena");

    // Relaunches on the same save, without openArena, which would prepare the player again.
    host_.kill();
    host_.launch();
    host_.frames(1);
    tapTournament(5);
    host_.frame();
    ASSERT_TRUE(arenaShown());
    EXPECT_FLOAT_EQ(chance(5), winChance(team + 20, 100)) << "kept across a restart";
    // The draw counts it, and the next tournament starts without it.
    tournaments().FindIfWonOrLost(5);
    // Lets the outcome be shown and finished before the popups are closed and the chance is read
    // again.
    host_.wait(3.0);
    PopupsControl::PC(scene()).SetAllPopUpsToInactive();
    EXPECT_FLOAT_EQ(chance(5), winChance(team, 100));
}

TEST_F(Arena, AGemInFlightIsGivenWhenTheArenaCloses) {
    openArena();
    SceneElement& b = bubbleOf(Consumables::kGem);
    const std::int32_t gems = gm().GetAmountOfGems();
    touchBubble(b);
    // One frame into its flight the gem is not yet counted, so the arena closes with it still due.
    host_.frame();
    tap("BackBtnBattleScreen");
    EXPECT_EQ(gm().GetAmountOfGems(), gems + 1);
    host_.wait(2.0);
    // The wait is longer than the flight, so a gem given again on arrival would be seen.
    EXPECT_EQ(gm().GetAmountOfGems(), gems + 1);
}

TEST_F(Arena, AFiredTimeReductionIsAppliedWhenTheArenaClosesFirst) {
    openArena(5);
    stopCoach();
    place({2, -1, -1, -1});
    fillOneBar();
    const std::int32_t before = tournaments().timeLeft;
    fire(0);
    // Well before the 1.6 s at which the cut would normally come, so what follows can only be due
    // to closing.
    host_.wait(0.5);
    tap("BackBtnBattleScreen");
    EXPECT_EQ(tournaments().timeLeft, before - static_cast<std::int32_t>(skills().skillsArray[2].GetPowerAmt()));
}

TEST_F(Arena, ABonusWithNoTournamentAssignedIsDropped) {
    tweak_ = [](Scene& s) { testing_game::tournamentsOf(s).arrayOfTournaments[0].strength = 0; };
    openArena();
    team().totalStrength = {10, 10};
    // Draws directly while the arena is open. It leaves the arena on screen with no tournament
    // behind it, the state this test needs.
    tournaments().FindIfWonOrLost(0);
    ASSERT_EQ(tournaments().assignedObjIndex, -1);
    ASSERT_TRUE(arenaShown());
    host_.wait(0.1);
    // Label and time are noted after the draw has settled, so any later change comes from the
    // bubbles.
    const std::string label = text("probabilityTextBattleArena");
    const std::int32_t time = battle().timeLeft;
    SceneElement& strength = bubbleOf(Consumables::kStrength);
    touchBubble(strength);
    SceneElement& clock = bubbleOf(Consumables::kClock);
    touchBubble(clock);
    host_.wait(1.0);
    // All entries are checked, so a bonus that lands on the wrong tournament is noticed as well.
    for (const Tournament& t : tournaments().arrayOfTournaments) EXPECT_EQ(t.bonusPercent, 0.0f);
    EXPECT_EQ(text("probabilityTextBattleArena"), label);
    EXPECT_EQ(battle().timeLeft, time);
    int floating = 0;  // "-5" texts over the time
    for (std::size_t i = 0; i < at("battleArena").childCount(); ++i) {
        const SceneElement* e = at("battleArena").child(i);
        floating += e->name() == "timeDecreaseAnimation" && e->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(floating, 0);
}

TEST_F(Arena, TheWinChanceShowsTheBonusAndTheGemItemsTen) {
    // Set before the launch, so the item is already owned when the scene starts.
    keys::isBonusPercentChanceToWinPremiumPurchaseActive.set(prefs(), 1);
    openArena(5);
    host_.frame();
    // A reference, so the reading after the bubble sees the new chance; the text below is a copy
    // of the old one.
    const Tournament& t = entry(5);
    // The cast drops the decimals, as the label does: 43.9 would show as 43.
    const std::string chance = std::to_string(static_cast<int>(t.probabilityOfWinning));
    EXPECT_EQ(text("probabilityTextBattleArena"), chance + "%<color=green> +10%</color>");
    SceneElement& b = bubbleOf(Consumables::kStrength);
    touchBubble(b);
    // At 0.4 s the label must be the old one; at 0.6 s, past the half-second delay, it must be the
    // new one.
    host_.wait(0.4);
    EXPECT_EQ(text("probabilityTextBattleArena"), chance + "%<color=green> +10%</color>") << "0.5 s later";
    host_.wait(0.2);
    // The chance now counts the bubble's strength too.
    const std::string stronger = std::to_string(static_cast<int>(t.probabilityOfWinning));
    EXPECT_GT(std::stoi(stronger), std::stoi(chance));
    // The item's 10 and the bubble's 0.5 are shown as one sum.
    EXPECT_EQ(text("probabilityTextBattleArena"), stronger + "%<color=green> +10.5%</color>");
}

TEST_F(Arena, TheFieldedPlayersShowFromBehind) {
    openArena();
    for (int slot = 0; slot < Team::kSlots; ++slot) {
        const SpriteView& picture = *at("backOfPlayersHead" + std::to_string(slot)).getComponent<SpriteView>();
        const std::int32_t player = team().activePlayersArray[static_cast<std::size_t>(slot)];
        // An empty slot must hide its picture as well as a filled one show it, so both directions
        // are compared.
        EXPECT_EQ(picture.isVisible(), player != -1) << slot;
        if (player != -1) {
            // The slot holds a roster index, and the sprite comes from that player's record.
            EXPECT_EQ(picture.spriteId(), team().player[static_cast<std::size_t>(player)].playerBackOfHead);
        }
    }
}

// What the goals count: coins paid, bubbles touched and skills fired, each
// once, whatever the taps around them.
TEST_F(Arena, CoinsBubblesAndFiredSkillsAreCountedOnceEach) {
    openArena();
    stopCoach();
    taps(16);
    SceneElement* coin = firstCoin();
    ASSERT_NE(coin, nullptr);
    // Kept as a point on the screen, because the coin itself is gone by the second touch.
    const Vec2 at_coin = screenOf(coin->worldPosition());
    lift({at_coin});
    EXPECT_EQ(keys::StatsCoinsCollected.get(prefs()), 0) << "counted with its payment";
    host_.wait(0.45);
    EXPECT_EQ(keys::StatsCoinsCollected.get(prefs()), 1);
    // Lands where the coin was caught; it may count as a tap but not as another coin.
    lift({at_coin});
    host_.wait(0.45);
    EXPECT_EQ(keys::StatsCoinsCollected.get(prefs()), 1) << "a coin is paid once";

    SceneElement& b = bubbleOf(Consumables::kEnergy);
    touchBubble(b);
    touchBubble(b);
    EXPECT_EQ(keys::StatsBubblesPopped.get(prefs()), 1);

    place({0, -1, -1, -1});
    // The column holds a skill but no bar has been filled, so it is still locked.
    fire(0);
    EXPECT_EQ(keys::StatsSkillsFired.get(prefs()), 0) << "a locked column fires nothing";
    fillOneBar();
    fire(0);
    // The first shot locked every column, so the second finds nothing to fire.
    fire(0);
    EXPECT_EQ(keys::StatsSkillsFired.get(prefs()), 1);
}

// The white bar grows from the left edge of its frame and ends inside it,
// however the session began: a result drawn from the list before the arena
// was ever opened empties the bar too.
TEST_F(Arena, TheWhiteBarFillsItsFrameFromItsLeftEdge) {
    struct Case {
        const char* name;
        bool result_from_the_list_first;
    };
    // The two cases differ in whether the bar is emptied before the arena has first been shown,
    // which must not change where the bar is drawn.
    for (const Case c : {Case{"the arena opened first", false}, Case{"a result drawn from the list first", true}}) {
        SCOPED_TRACE(c.name);
        // Clears the save, so the first case's session cannot decide how the second begins.
        host_.prefs()->deleteAll();
        returningPlayer(0.0f);
        launch();
        if (c.result_from_the_list_first) {
            tapTournament(0);
            // A second longer than the tournament runs, so its result is ready on the list.
            host_.wait(61.0);
            tapTournament(0);  // "See the results"
            host_.wait(3.0);
            PopupsControl::PC(scene()).SetAllPopUpsToInactive();
            host_.frame();
            ASSERT_EQ(tournaments().assignedObjIndex, -1);
        }
        tapTournament(0);
        tapTournament(0);
        host_.frame();
        ASSERT_TRUE(arenaShown());
        stopCoach();
        // Everything but the unit that finds the bar full.
        battle().amtEnergyBar = 0.0f;
        battle().FullResetEnergyBar();
        while (battle().energyTapCount < 49) battle().AddToEnergyBar(0.5f);
        host_.frame();
        std::optional<DrawCommand> bar, frame;
        // Measures what is really drawn, in pixels, so a wrong anchor or scale shows even when the
        // counts are right.
        for (const DrawCommand& d : buildDrawList(scene())) {
            if (d.sprite_set != sprites::kArena) continue;
            if (d.sprite_id == sprites::kWhiteBar) bar = d;
            if (d.sprite_id == sprites::kWhiteBarFrame) frame = d;
        }
        // If either picture were missing, the edges below could not be read.
        ASSERT_TRUE(bar && frame);
        const float bar_left = bar->centre.x - bar->size.x * 0.5f, bar_right = bar->centre.x + bar->size.x * 0.5f;
        const float frame_left = frame->centre.x - frame->size.x * 0.5f;
        const float frame_right = frame->centre.x + frame->size.x * 0.5f;
        // The bar's art is 7 of the frame's 7.6 units: a 0.3-unit (12 px) rim each side.
        EXPECT_NEAR(bar_left, frame_left + 12.0f, 1.0f);
        EXPECT_LE(bar_right, frame_right) << "the full bar ends inside its frame";
        // The lower limit matters too: without it a bar that is much too short would pass. It
        // allows the 12-pixel rim and one pixel of rounding.
        EXPECT_GE(bar_right, frame_right - 12.0f - 1.0f);
        host_.kill();
    }
}

TEST_F(Arena, NoTournamentNoArena) {
    returningPlayer(0.0f);
    launch();
    // Asks for the arena directly, past the list's buttons, with no tournament assigned.
    PopupsControl::PC(scene()).TurnOnOffBattleArena(true);
    host_.frame();
    EXPECT_FALSE(arenaShown());
    // Neither timer may start, even though the call was made; the menu's music has to stay on as
    // well.
    EXPECT_FALSE(battle().isScheduled("EverySecond"));
    EXPECT_FALSE(battle().isScheduled("TapCoachEverySeconds"));
    EXPECT_EQ(host_.audio().musicClip(), "menuMusic");
}

}  // namespace
}  // namespace clutch
