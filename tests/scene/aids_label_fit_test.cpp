// The buying aids' and the away details' texts fit at phone size in every
// language, with the longest texts they make: a wait of days, "x10" on the
// button, no income, every business in the details, each notation's sample
// in the settings.
#include <gtest/gtest.h>

#include "core/notation_picker.h"
#include "income/buy_aids.h"
#include "income/residual_income_row.h"
#include "platform/localizer.h"
#include "platform/sprite_view.h"
#include "scene/content.h"
#include "tests/scene/text_fit.h"
#include "tests/tournaments/game_fixture.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// Every business of the shipped content.
int businesses() {
    static const int n = static_cast<int>(parseIncomeRows(readContentFile("income_rows.json"), "income_rows.json").size());
    return n;
}

class AidsLabelFit : public GameFixture {
protected:
    void expectFits(const SceneElement& root, const std::string& state) {
        for (const auto& o : text_fit::overflows(root))
            ADD_FAILURE() << host_.localizer().currentLanguage() << ", " << state << ": " << o.path << " \"" << o.text
                          << "\": " << o.what;
    }
    // Every open business bought and twelve hours away: the away popup.
    void startAway(const char* language) {
        host_.languageMemory().items[Localizer::kChosenLanguageRecord] = language;
        prefs().deleteAll();
        returningPlayer(0.0f, GameManager::kIncomeMenu);
        keys::GDPRComplete.set(prefs(), 1);
        keys::AmtOfResidualIncomeRowsUnlocked.set(prefs(), businesses());
        for (int i = 0; i < businesses(); ++i) keys::timesPurchased(i).set(prefs(), 2);
        keys::earningsSinceAway.set(prefs(), 5000.0f);
        keys::TimeAway.set(prefs(), toDateTimeText(host_.clock().localNow().plusSeconds(-12 * 3600)));
        launch();
        host_.wait(0.6);
    }
};

const char* const kLanguages[] = {"English", "Spanish", "German"};

// A line for every business and the earlier sum, then the total, the cap
// and the way back: all inside the details' panel, none over another.
TEST_F(AidsLabelFit, TheAwayDetailsHoldEveryBusinessInsideTheirPanel) {
    startAway("German");
    at("details_btn").getComponent<TouchButton>()->click();
    host_.frames(1);
    SceneElement& panel = at("afk_details");
    ASSERT_TRUE(panel.activeSelf());
    const SpriteView& bg = *at("afk_details/details_bg").getComponent<SpriteView>();
    const float bg_top = bg.element().worldPosition().y + bg.size().y * 0.5f;
    const float bg_bottom = bg.element().worldPosition().y - bg.size().y * 0.5f;
    const SceneElement& back = at("details_back_btn");
    const float back_top = back.worldPosition().y + back.getComponent<SpriteView>()->size().y * 0.5f;
    EXPECT_GT(back.worldPosition().y - back.getComponent<SpriteView>()->size().y * 0.5f, bg_bottom);
    std::vector<const SceneElement*> texts;
    int lines = 0;
    for (std::size_t i = 0; i < panel.childCount(); ++i) {
        const SceneElement& c = *panel.child(i);
        if (c.name().rfind("line", 0) == 0 && c.activeSelf()) ++lines;
        if ((c.name().rfind("line", 0) == 0 || c.name() == "total_line" || c.name() == "capped_text") && c.activeSelf())
            texts.push_back(&c);
    }
    EXPECT_EQ(lines, businesses() + 1);
    float above = at("afk_details/title_text").worldPosition().y;
    for (const SceneElement* t : texts) {
        const float y = t->worldPosition().y;
        // Half a small-print line clear of what is above and below it.
        EXPECT_LT(y, above - 0.9f) << t->name();
        EXPECT_GT(y, back_top + 0.6f) << t->name();
        EXPECT_LT(y, bg_top - 0.6f) << t->name();
        above = y;
    }
    host_.kill();
}

TEST_F(AidsLabelFit, TheLongestTextsFitInEveryLanguage) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        startAway(language);
        const Localizer& loc = host_.localizer();
        ASSERT_EQ(loc.currentLanguage(), language);
        ASSERT_TRUE(at("popup_afk").activeSelf());
        at("details_btn").getComponent<TouchButton>()->click();
        host_.frames(1);
        ASSERT_TRUE(at("afk_details").activeSelf());
        expectFits(at("popup_afk"), "the away details, every business");
        for (NumberNotation n : {NumberNotation::Scientific, NumberNotation::Engineering}) {
            gm().SetNumberNotation(n);
            expectFits(at("popup_afk"), std::string("the away details, ") + std::string(notationName(n)));
        }
        gm().SetNumberNotation(NumberNotation::Letters);
        PopupsControl::PC(scene()).SetAllPopUpsToInactive();

        // The buy button's words at their longest, and the toggle's.
        const WaitUnits units{loc.translate("wait_days"), loc.translate("wait_hours"), loc.translate("wait_minutes"),
                              loc.translate("wait_seconds")};
        const std::string last_row = "Row" + std::to_string(businesses() - 1);
        TextLabel& words = *at(last_row + "/buy_button/buy_text").getComponent<TextLabel>();
        for (const std::string& text : {loc.format("buy_times", 10), loc.translate("no_income"), loc.translate("buy"),
                                        loc.format("afford_in", shortWait(59 * 60 + 59, units)),
                                        loc.format("afford_in", shortWait(23 * 3600 + 59 * 60, units)),
                                        loc.format("afford_in", shortWait(999LL * 86400 + 23 * 3600, units)),
                                        loc.format("afford_in", shortWait(100000LL * 86400, units))}) {
            words.setText(text);
            expectFits(at(last_row + "/buy_button"), "the buy button saying " + text);
        }
        IncomeBuyAids& aids = *at("residual_income_menu").getComponent<IncomeBuyAids>();
        for (BuyAmount a : {BuyAmount::One, BuyAmount::Ten, BuyAmount::Max}) {
            aids.SetBuyAmount(a);
            expectFits(at("buy_amount_btn"), "the toggle saying " + aids.AmountText());
        }
        at("Row0/best_mark").setActive(true);
        expectFits(at("Row0/best_mark"), "the best payback's tag");

        // Each notation's sample in the settings.
        PopupsControl::PC(scene()).TurnOnSettingsPopup();
        host_.wait(0.6);
        for (int i = 0; i < kNumberNotationCount; ++i) {
            at("notation_right").getComponent<TouchButton>()->click();
            expectFits(at("numbers_row"), "the numbers row in " + std::string(notationName(gm().GetNumberNotation())));
        }
        host_.kill();
    }
}

}  // namespace
}  // namespace clutch
