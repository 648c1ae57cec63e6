// The player's number notation on the real main scene: every money text of
// every screen follows it at once, it is saved, a relaunch starts in it, and
// going back to the letters gives every text exactly as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "platform/text_label.h"
#include "scene/main_scene.h"

namespace clutch {
namespace {

// A played game on the income menu with every business open and $50 M.
void seed(PrefStore& p) {
    keys::SessionCount.set(p, 1);
    keys::FirstTimePlayer.set(p, 1);
    keys::tutIndex.set(p, 8);
    keys::GDPRComplete.set(p, 1);
    keys::LastMenuSelected.set(p, 2);
    keys::Earnings.set(p, 5.0e7f);
    keys::AmtOfResidualIncomeRowsUnlocked.set(p, 9);
}

class Notation : public ::testing::Test {
protected:
    void SetUp() override { seed(*host_.prefs()); }
    void start() {
        host_.launch();
        host_.frames(2);
    }
    GameManager& gm() { return *host_.scene()->instanceOf<GameManager>(); }

    // Every money text in the tree, shown or not, with its label's path, sorted.
    std::vector<std::string> moneyTexts() {
        std::vector<std::string> out;
        for (const TextLabel* label : host_.scene()->root().getComponentsInChildren<TextLabel>())
            if (label->text().find('$') != std::string::npos)
                out.push_back(label->text() + " @" + label->element().path());
        std::sort(out.begin(), out.end());
        return out;
    }

    HeadlessHost host_{HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene};
};

// A money text in the letters from a million up: "$1.23 M", "$4.50 Quad".
const std::regex kLetters(R"(\$-?[0-9,]+\.[0-9]{2} [A-Z][a-z]*)");
const std::regex kExponent(R"(\$-?[0-9]+(\.[0-9]+)?E[0-9]+)");

TEST_F(Notation, EveryMoneyTextFollowsItAndTheLettersComeBackExactly) {
    start();
    const std::vector<std::string> letters = moneyTexts();
    const auto count = [](const std::vector<std::string>& texts, const std::regex& r) {
        return std::count_if(texts.begin(), texts.end(),
                             [&r](const std::string& t) { return std::regex_search(t, r); });
    };
    // The header, the prices of the later businesses, the store's and the
    // tournaments' large amounts.
    ASSERT_GE(count(letters, kLetters), 5) << ::testing::PrintToString(letters);

    for (NumberNotation n : {NumberNotation::Scientific, NumberNotation::Engineering}) {
        gm().SetNumberNotation(n);
        const std::vector<std::string> now = moneyTexts();
        EXPECT_EQ(count(now, kLetters), 0) << ::testing::PrintToString(now);
        EXPECT_EQ(count(now, kExponent), count(letters, kLetters)) << ::testing::PrintToString(now);
        EXPECT_EQ(keys::NumberNotation.get(*host_.prefs()), static_cast<std::int32_t>(n));
    }
    gm().SetNumberNotation(NumberNotation::Letters);
    const std::vector<std::string> back = moneyTexts();
    std::vector<std::string> lost;
    std::vector<std::string> gained;
    std::set_difference(letters.begin(), letters.end(), back.begin(), back.end(), std::back_inserter(lost));
    std::set_difference(back.begin(), back.end(), letters.begin(), letters.end(), std::back_inserter(gained));
    EXPECT_EQ(lost, std::vector<std::string>());
    EXPECT_EQ(gained, std::vector<std::string>());
    EXPECT_EQ(keys::NumberNotation.get(*host_.prefs()), 0);
}

TEST_F(Notation, ALaunchStartsInTheSavedNotationAndADamagedOneReadsAsTheNearest) {
    const struct {
        std::int32_t saved;
        NumberNotation read;
        const char* money;
    } cases[] = {
        {1, NumberNotation::Scientific, "$5.00E7"},
        {2, NumberNotation::Engineering, "$50.0E6"},
        {7, NumberNotation::Engineering, "$50.0E6"},
        {-3, NumberNotation::Letters, "$50.00 M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        HeadlessHost host{HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene};
        PrefStore& p = *host.prefs();
        seed(p);
        keys::NumberNotation.set(p, c.saved);
        host.launch();
        host.frames(2);
        GameManager& g = *host.scene()->instanceOf<GameManager>();
        EXPECT_EQ(g.GetNumberNotation(), c.read);
        EXPECT_EQ(g.earnings_text->text(), c.money);
    }
}

}  // namespace
}  // namespace clutch
