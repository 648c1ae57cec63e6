// The shipped translations: every language has every term, keeps the
// English text's placeholders, and says it in its own words.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/localizer.h"
#include "scene/content.h"

namespace clutch {
namespace {

struct Table {
    const char* language;
    const char* file;
    // Terms whose text is the English one on purpose: gamer tags, the
    // game's name, and words the language shares.
    std::set<std::string> same_as_english;
};

const Table kTables[] = {
    {"Spanish",
     "lang/es.json",
     {"reminder_title", "ok", "gainCoins", "loading_title", "Lag Switch", "Noob Tube", "Pixel Pam", "Quick Scope",
      "Rage Quit", "Turbo Tina", "Macro Mia", "wait_days", "wait_hours", "wait_seconds", "afk_details_total",
      // The unit symbols of days, hours and seconds are the same.
      "unit_day", "unit_hour", "unit_second", "goal_group_arena"}},
    {"German",
     "lang/de.json",
     {"reminder_title", "ok", "gainCoins", "loading_title", "tutorial_coach", "menu_team", "settings_version",
      "store_tab_upgrades", "prestige_heading", "Lag Switch", "Noob Tube", "Quick Scope", "Rage Quit", "Turbo Tina",
      "unit_hour", "unit_second", "buy_max", "afford_in", "wait_hours", "wait_seconds", "afk_details",
      "goal_group_arena", "goal_group_prestige", "celebrate_prestige"}},
};

std::map<std::string, std::string> read(const char* file) {
    const auto j = nlohmann::json::parse(readContentFile(file));
    std::map<std::string, std::string> out;
    for (const auto& [term, text] : j.items()) out[term] = text.get<std::string>();
    return out;
}

std::multiset<std::string> placeholders(const std::string& text) {
    static const std::regex kPlaceholder(R"(\{[0-9]+\})");
    std::multiset<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

TEST(Translations, EveryLanguageHasEveryTermAndNoOther) {
    const auto english = read("lang/en.json");
    for (const Table& t : kTables) {
        SCOPED_TRACE(t.language);
        const auto table = read(t.file);
        for (const auto& [term, text] : english) EXPECT_EQ(table.count(term), 1u) << "missing: " << term;
        for (const auto& [term, text] : table) EXPECT_EQ(english.count(term), 1u) << "not an English term: " << term;
    }
}

TEST(Translations, EachTextKeepsTheEnglishPlaceholdersAndIsNeverBlank) {
    const auto english = read("lang/en.json");
    for (const Table& t : kTables) {
        SCOPED_TRACE(t.language);
        for (const auto& [term, text] : read(t.file)) {
            if (!english.count(term)) continue;
            EXPECT_EQ(placeholders(text), placeholders(english.at(term))) << term << ": " << text;
            EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << term << " is blank";
        }
    }
}

TEST(Translations, NoTermIsLeftInEnglishUnlessItIsTheSameWordThere) {
    const auto english = read("lang/en.json");
    for (const Table& t : kTables) {
        SCOPED_TRACE(t.language);
        for (const auto& [term, text] : read(t.file)) {
            const bool same = english.count(term) && english.at(term) == text;
            EXPECT_EQ(same, t.same_as_english.count(term) == 1)
                << term << ": \"" << text << "\"" << (same ? " is still the English text" : " is no longer English");
        }
    }
}

TEST(Translations, EveryTableLoadsIntoTheLocalizerAndNamesItsOwnLanguage) {
    Localizer loc;
    ASSERT_TRUE(loc.loadLanguage("English", readContentFile("lang/en.json"), "en.json", nullptr));
    const std::map<std::string, std::string> own_names = {{"Spanish", "Español"}, {"German", "Deutsch"}};
    for (const Table& t : kTables) {
        std::string error;
        ASSERT_TRUE(loc.loadLanguage(t.language, readContentFile(t.file), t.file, &error)) << error;
        loc.setLanguage(t.language);
        EXPECT_EQ(loc.translate("language_name"), own_names.at(t.language));
    }
}

}  // namespace
}  // namespace clutch
