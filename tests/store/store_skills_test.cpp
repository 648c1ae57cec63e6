// The skill store's rows on the real main scene, and its content file.
#include <gtest/gtest.h>

#include "arena/skills_battle_arena.h"
#include "core/get_index_number.h"
#include "scene/content.h"
#include "store/skill_rules.h"
#include "store/store_skills.h"
#include "tests/tournaments/game_fixture.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// Checks how skill content is parsed and how the store's skill rows behave once the game is
// launched. The content tests build JSON text from small string helpers and run it through
// errorOf, which turns a ContentError into its message so that cases can be compared as plain
// strings. The row tests first write money and saved values, then launch, then buy through the
// row's own button and compare labels, sprites, lock marks, the component's arrays and the saved
// keys. Saved values have to be in place before launch, since the tests look at what the game
// makes of them at the start.
std::string errorOf(const std::string& text) {
    try {
        parseSkills(text, "skills.json");
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(no error)";
}

// The icons and the growth are pasted in as raw JSON, not quoted, so a case can break one field
// and leave the others valid. For example skill("D", "[3]") differs from a good skill only in
// having one icon.
std::string skill(const std::string& name, const std::string& icons = "[0, 1]", const std::string& growth = "0.5") {
    return R"({"name": ")" + name + R"(", "title": "t", "startingCostAmount": 100, "increaseRateForCost": 1.1,
               "amountPower": 5, "increasePowerRateBy": )" + growth + R"(, "AmtType": "S", "textLeft": "l",
               "textRight": "r", "icons": )" + icons + "}";
}

// Makes no check on the number of skills or on the starter, so a test can build a table that is
// too short or names a starter out of range.
std::string table(const std::vector<std::string>& skills, const std::string& starter = "0") {
    std::string list;
    // The comma goes in only when something is already in the list, since JSON allows no leading
    // or trailing comma.
    for (const std::string& s : skills) list += (list.empty() ? "" : ",") + s;
    return R"({"starterColumn0": )" + starter + R"(, "skills": [)" + list + "]}";
}

// Each case spoils one thing in an otherwise good table, so the message can only be about that
// thing. Entries are counted from 0: the fourth skill is skills[3].
TEST(SkillContent, BadFilesNameTheFileTheEntryAndTheField) {
    const std::string a = skill("A"), b = skill("B"), c = skill("C"), d = skill("D");
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {table({a, b, c, skill("A")}), R"(skills.json: skills[3] (A): field "name" repeats an earlier skill's)"},
        {table({a, b, c}), R"(skills.json: top level: field "skills" must hold exactly 4 skills)"},
        {table({a, b, c, skill("D", "[10, 1]")}), R"(skills.json: skills[3] (D): field "icons" uses 10)"},
        {table({a, b, c, skill("D", "[3]")}), R"(skills.json: skills[3] (D): field "icons" must be two whole numbers)"},
        {table({a, b, c, skill("D", "[3, 4]", "-1")}),
         R"(skills.json: skills[3] (D): field "increasePowerRateBy" must be a number from 0 up)"},
        {table({a, b, c, d}, "4"), R"(skills.json: top level: field "starterColumn0" must be a skill id from 0 to 3)"},
        {table({a, b, c, R"({"name": "D"})"}), R"(skills.json: skills[3] (D): field "title" is missing)"},
    };
    for (const auto& k : cases) {
        const std::string error = errorOf(k.text);
        // rfind with position 0 can match only at the very start, so this is a prefix test. The
        // parser may add detail after the expected words, but the file, entry and field must come
        // first.
        EXPECT_EQ(error.rfind(k.message, 0), 0u) << "got: " << error;
    }
    // The control for the cases above: the same four skills with the default starter parse without
    // error, so the failures come from the changed part.
    EXPECT_EQ(errorOf(table({a, b, c, d})), "(no error)");
}

TEST(SkillContent, TheShippedTableHasFourSkillsWithTheirOwnKeysAndAStarter) {
    const SkillTable t = parseSkills(readContentFile("skills.json"), "skills.json");
    ASSERT_EQ(t.skills.size(), 4u);
    EXPECT_GE(t.starterColumn0, 0);
    // The key for a skill's count is built from its name. A name that produced one of the fixed
    // keys would make two different values share one saved entry.
    for (const SkillContent& s : t.skills) EXPECT_FALSE(keys::isFixedKeyName(keys::skillTimesPurchased(s.name).name()));
}

class SkillStore : public GameFixture {
protected:
    // Looked up again on each call, because some tests kill the game and launch it anew; a
    // component kept from before would belong to the old scene.
    StoreSkills& store() { return *scene().find("StoreManager")->getComponent<StoreSkills>(); }
    // A negative index becomes a huge size_t, so at() throws for it as it does for one past the
    // end.
    const Skills& skill(int i) { return store().skillsArray.at(static_cast<std::size_t>(i)); }
    std::string row(int i, const std::string& child) { return "Skill" + std::to_string(i) + "/" + child; }
    void buy(int i) {
        TouchButton& b = *at(row(i, "YellowBtn")).getComponent<TouchButton>();
        b.press();
        b.release();
        b.click();
    }
    int spriteAlpha(const std::string& path) { return at(path).getComponent<SpriteView>()->alphaByte(); }
    bool lockMark(int column) { return at("skillColumn" + std::to_string(column) + "/lock_mark").activeSelf(); }
    // Five marks against four entries in activeSkillsArray: columns 0 to 3 hold skills, and column
    // 4 is the ultimate's.
    std::array<bool, 5> lockMarks() {
        std::array<bool, 5> out{};
        for (int c = 0; c < 5; ++c) out[static_cast<std::size_t>(c)] = lockMark(c);
        return out;
    }
};

// The starter in column 0 is the player's from the start: it shows what it
// does and the price of its next level, not a lock and "Unlock".
TEST_F(SkillStore, ANewGameOffersEverySkillAndPlacesTheStarterInColumnZero) {
    // With no money at all every price is out of reach, which is why all four buttons are expected
    // dimmed.
    returningPlayer(0.0f);
    launch();
    for (int i = 0; i < 4; ++i) {
        const bool starter = i == 0;
        // Before any purchase the starter's text uses the plain amountPower; after one it is
        // compared with GetPowerAmt() instead.
        EXPECT_EQ(text(row(i, "description-text")),
                  starter ? fmt::format("Every 4th tap drops a coin for {:.2f} seconds per fire", skill(0).amountPower)
                          : "Unlock")
            << i;
        EXPECT_EQ(text(row(i, "YellowBtn/btn-text")), store().ntScript.FormatNumbertoText(skill(i).startingCostAmount));
        EXPECT_EQ(at(row(i, "Lock_icon")).activeSelf(), !starter) << i;
        EXPECT_EQ(at(row(i, "YellowBtn")).getComponent<GetIndexNumber>()->index, i);
        EXPECT_EQ(spriteAlpha(row(i, "YellowBtn")), StoreSkills::kUnaffordableAlpha);
    }
    // The position is the column and the value is the skill id, with -1 for an empty column.
    EXPECT_EQ(store().activeSkillsArray, (std::array<std::int32_t, 4>{0, -1, -1, -1}));
    EXPECT_EQ(lockMarks(), (std::array<bool, 5>{false, true, true, true, true}));
    // Its next level is bought like any other.
    gm().AddOrSubtractToEarnings(skill(0).GetCostOfUpgrade());
    buy(0);
    EXPECT_EQ(skill(0).amtOfTimesPurchased, 1);
    // Exactly the price was added to nothing, so the exact comparison with zero holds.
    EXPECT_EQ(gm().GetEarnings(), 0.0f);
    EXPECT_EQ(text(row(0, "description-text")),
              fmt::format("Every 4th tap drops a coin for {:.2f} seconds per fire", skill(0).GetPowerAmt()));
    // A skill that already has a column gains a level and takes no second column.
    EXPECT_EQ(store().activeSkillsArray, (std::array<std::int32_t, 4>{0, -1, -1, -1}));
}

// What a row says is what the arena does: the time shift takes whole seconds,
// so it shows the whole seconds it takes.
TEST_F(SkillStore, TheTimeShiftShowsTheWholeSecondsItTakes) {
    // The fraction is dropped, not rounded. Rounding halves to even would also turn 12.5 into 12,
    // but it would turn 17.5 into 18, so the third case settles it.
    const struct {
        std::int32_t bought;
        const char* shown;
    } cases[] = {{1, "Takes 12.00 seconds off the match"},  // a power of 12.5
                 {2, "Takes 15.00 seconds off the match"},
                 {3, "Takes 17.00 seconds off the match"}};  // 17.5
    for (const auto& c : cases) {
        // Each case needs its own launch. The prefs are wiped after the old game has ended, so
        // that no count from the case before carries over.
        host_.kill();
        prefs().deleteAll();
        returningPlayer(0.0f);
        keys::skillTimesPurchased("TimeShift").set(prefs(), c.bought);
        launch();
        EXPECT_EQ(text(row(2, "description-text")), c.shown) << c.bought;
    }
}

// Team Spirit adds the same bonus however often it is bought: after the first
// purchase (which puts it in the arena) it shows finished, with no price to
// pay, and further purchases are refused. Its text says the bonus it gives,
// whatever the content's power.
TEST_F(SkillStore, TeamSpiritIsFinishedOnceBoughtAndSaysTheBonusItGives) {
    // A content power of 3 differs from the 0.50 expected in the text, so a row that printed the
    // content's power would fail.
    tweak_ = [](Scene& s) {
        s.find("StoreManager")->getComponent<StoreSkills>()->skillsArray[3].amountPower = 3.0f;
    };
    returningPlayer(0.0f);
    launch();
    EXPECT_TRUE(at(row(3, "YellowBtn")).activeSelf());
    EXPECT_FALSE(at(row(3, "maxed-text")).activeSelf());
    // Ten times the price leaves nine times the price after the purchase, so the refusal further
    // down is not for an empty purse.
    gm().AddOrSubtractToEarnings(skill(3).GetCostOfUpgrade() * 10.0f);
    buy(3);
    EXPECT_EQ(skill(3).amtOfTimesPurchased, 1);
    EXPECT_EQ(store().activeSkillsArray, (std::array<std::int32_t, 4>{0, 3, -1, -1}));
    EXPECT_EQ(text(row(3, "description-text")), "Adds 0.50 % to the win chance");
    EXPECT_FALSE(at(row(3, "YellowBtn")).activeSelf());
    EXPECT_TRUE(at(row(3, "maxed-text")).activeSelf());
    EXPECT_EQ(text(row(3, "maxed-text")), "Maxed");
    const float money = gm().GetEarnings();
    // The row's button is hidden by now, so the second purchase is tried on the component itself.
    EXPECT_FALSE(store().PurchaseSkill(3, nullptr));
    EXPECT_EQ(gm().GetEarnings(), money);
    EXPECT_EQ(skill(3).amtOfTimesPurchased, 1);
    // And after a restart.
    host_.kill();
    // The prefs are kept this time, so the finished look has to come back from the saved count.
    launch();
    EXPECT_FALSE(at(row(3, "YellowBtn")).activeSelf());
    EXPECT_TRUE(at(row(3, "maxed-text")).activeSelf());
}

TEST_F(SkillStore, AFirstPurchaseIsChargedThenGrantedAndTakesTheFirstFreeColumn) {
    returningPlayer(0.0f);
    launch();
    // Kept from before the purchase, because the cost rises with the level and the old price is
    // compared again below.
    const float price = skill(1).GetCostOfUpgrade();
    gm().AddOrSubtractToEarnings(price);
    buy(1);
    EXPECT_EQ(gm().GetEarnings(), 0.0f);
    EXPECT_EQ(skill(1).amtOfTimesPurchased, 1);
    // The -1 is returned when the key is missing, so an unsaved count cannot pass for 1.
    EXPECT_EQ(keys::skillTimesPurchased(skill(1).name).get(prefs(), -1), 1);
    EXPECT_FALSE(at(row(1, "Lock_icon")).activeSelf());
    EXPECT_EQ(text(row(1, "description-text")),
              fmt::format("Pulls every coin in for {:.2f} seconds per fire", skill(1).GetPowerAmt()));
    // The buttons are coloured after the charge: the cheaper first skill,
    // affordable before it, is out of reach now.
    ASSERT_GT(price, skill(0).GetCostOfUpgrade());
    EXPECT_EQ(spriteAlpha(row(0, "YellowBtn")), StoreSkills::kUnaffordableAlpha);
    EXPECT_EQ(spriteAlpha(row(1, "YellowBtn")), StoreSkills::kUnaffordableAlpha);
    EXPECT_EQ(store().activeSkillsArray, (std::array<std::int32_t, 4>{0, 1, -1, -1}));
    EXPECT_EQ(keys::activeSkillsIndex(1, -1).get(prefs()), 1);
    EXPECT_FALSE(lockMark(1));
    EXPECT_EQ(at("skillColumn1").getComponent<SpriteView>()->spriteId(), 4) << "the vortex's locked look";

    // Again: more power and a higher price, the same column.
    const float power = skill(1).GetPowerAmt();
    gm().AddOrSubtractToEarnings(skill(1).GetCostOfUpgrade());
    buy(1);
    EXPECT_GT(skill(1).GetPowerAmt(), power);
    EXPECT_EQ(store().activeSkillsArray, (std::array<std::int32_t, 4>{0, 1, -1, -1}));
}

// Under the rows the section shows the arena's columns as they stand: the
// starter in the first, the empty ones, the ultimate; a purchase fills the
// next column there too.
TEST_F(SkillStore, TheSectionEndsWithTheArenasColumnsAsTheyStand) {
    returningPlayer(0.0f);
    launch();
    PopupsControl::PC(scene()).TurnOnSkillsTabInGeneralStore();
    host_.frame();
    // Finds the icon on each call, so the same lambda serves before and after the purchase.
    auto icon = [&](int column) { return at("skills_footer/column" + std::to_string(column) + "/icon").getComponent<SpriteView>()->spriteId(); };
    EXPECT_EQ(icon(0), 0) << "the starter, Coin Rush";
    for (int c = 1; c < 4; ++c) EXPECT_EQ(icon(c), 10) << c;
    EXPECT_EQ(icon(4), 6) << "the ultimate";
    gm().AddOrSubtractToEarnings(skill(1).GetCostOfUpgrade());
    buy(1);
    // The footer is given a moment to follow the purchase; it is not expected to change in the
    // same instant.
    host_.wait(0.6);
    EXPECT_EQ(icon(1), 3) << "the vortex, where it was placed";
    EXPECT_EQ(text("skills_footer/columns_title_text"), "Your arena columns");
}

TEST_F(SkillStore, WithoutEnoughMoneyNothingChanges) {
    returningPlayer(0.0f);
    launch();
    // One short of the price, the nearest whole amount that must still be refused.
    gm().AddOrSubtractToEarnings(skill(2).GetCostOfUpgrade() - 1.0f);
    buy(2);
    EXPECT_EQ(skill(2).amtOfTimesPurchased, 0);
    // Tests that the key does not exist, which is stricter than reading a zero: a refused purchase
    // must not write even an unchanged value.
    EXPECT_FALSE(keys::skillTimesPurchased(skill(2).name).exists(prefs()));
    EXPECT_FALSE(keys::activeSkillsIndex(1, -1).exists(prefs()));
    EXPECT_EQ(store().activeSkillsArray, (std::array<std::int32_t, 4>{0, -1, -1, -1}));
    EXPECT_EQ(gm().GetEarnings(), skill(2).GetCostOfUpgrade() - 1.0f);
}

TEST_F(SkillStore, ThreePlacedSkillsOpenTheUltimateAndAFullBarGetsNoColumn) {
    returningPlayer(1.0e9f);
    launch();
    buy(3);
    buy(2);
    // Columns fill in the order of purchase, not by id: skill 3 was bought first and stands in
    // column 1, skill 2 in column 2.
    EXPECT_EQ(store().activeSkillsArray, (std::array<std::int32_t, 4>{0, 3, 2, -1}));
    // The starter and the two purchases make three placed skills, so the ultimate's mark in column
    // 4 goes while the empty column 3 keeps its own.
    EXPECT_EQ(lockMarks(), (std::array<bool, 5>{false, false, false, true, false}));
    buy(1);
    buy(0);
    EXPECT_EQ(store().activeSkillsArray, (std::array<std::int32_t, 4>{0, 3, 2, 1}));
    // Skill 1 took the last column. Buying skill 0 again found it already placed, so the full bar
    // stayed as it was.
    EXPECT_EQ(lockMarks(), (std::array<bool, 5>{false, false, false, false, false}));
}

TEST_F(SkillStore, AfterARestartTheLockMarksFollowThePlacedSkills) {
    returningPlayer(0.0f);
    // Skill 2 bought twice into column 1, skill 1 once into column 2.
    keys::skillTimesPurchased("TimeShift").set(prefs(), 2);
    keys::skillTimesPurchased("CoinVortex").set(prefs(), 1);
    // The key names the column and the value names the skill, here deliberately different numbers
    // so that a mix-up would show. No key is written for columns 0 and 3: the starter still takes
    // the first and the last stays empty.
    keys::activeSkillsIndex(1, -1).set(prefs(), 2);
    keys::activeSkillsIndex(2, -1).set(prefs(), 1);
    launch();
    EXPECT_EQ(store().activeSkillsArray, (std::array<std::int32_t, 4>{0, 2, 1, -1}));
    EXPECT_EQ(lockMarks(), (std::array<bool, 5>{false, false, false, true, false}));
    // The arena's first frame keeps them.
    tapTournament(0);
    tapTournament(0);
    host_.frames(2);
    EXPECT_EQ(lockMarks(), (std::array<bool, 5>{false, false, false, true, false}));
    // Column 1 shows sprite 4 when skill 1 stands there and 7 here with skill 2, so the look
    // follows the skill and not the column.
    EXPECT_EQ(at("skillColumn1").getComponent<SpriteView>()->spriteId(), 7);
    EXPECT_FALSE(at("Skill2/Lock_icon").activeSelf());
}

TEST_F(SkillStore, ASavedColumnNamingNoSkillIsEmptied) {
    returningPlayer(0.0f);
    // Skill ids run from 0 to 3, so 9 names none. It must become -1 at launch, since the value
    // would otherwise be used as an index past the four skills.
    keys::activeSkillsIndex(3, -1).set(prefs(), 9);
    launch();
    EXPECT_EQ(store().activeSkillsArray[3], -1);
}

}  // namespace
}  // namespace clutch
