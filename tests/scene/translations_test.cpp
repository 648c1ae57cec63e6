// The shipped translations: every language has every term, keeps the
// English text's placeholders, and says it in its own words.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/localizer.h"
#include "scene/content.h"

namespace clutch {
namespace {

// Holds the Spanish and German term files against the English one, which is the reference
// throughout. Rows of kTables name a file and its exceptions, read() turns a file into a map from
// term to text, and the comparing tests walk those maps; the last test feeds the same files to a
// Localizer instead. Each test reads the files afresh and changes nothing shared, so their order
// is free.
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

// The file must be one flat object of strings: a syntax error or a value of another type throws
// and fails the calling test.
std::map<std::string, std::string> read(const char* file) {
    const auto j = nlohmann::json::parse(readContentFile(file));
    std::map<std::string, std::string> out;
    for (const auto& [term, text] : j.items()) out[term] = text.get<std::string>();
    return out;
}

// A multiset leaves the order free but keeps the count: "{1} of {0}" matches "{0} / {1}", while
// "{0} {0}" does not match "{0}". Braces around anything but digits are passed over.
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
            // at() below would throw for a term English lacks; the test above reports such terms.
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
            // Works both ways: an unlisted term still in English fails, and so does a listed one
            // that has since been translated, which keeps the exceptions current.
            EXPECT_EQ(same, t.same_as_english.count(term) == 1)
                << term << ": \"" << text << "\"" << (same ? " is still the English text" : " is no longer English");
        }
    }
}

// The names of the things a player buys and plays (upgrades, skills, gem
// items, businesses, tournaments) are each their own in every language: two
// items sharing a name cannot be told apart in the store.
TEST(Translations, EveryItemAPlayerBuysOrPlaysHasANameOfItsOwn) {
    std::vector<std::string> names;
    const auto add = [&names](const char* file, const char* list, const char* field) {
        const auto j = nlohmann::json::parse(readContentFile(file));
        for (const auto& item : j.at(list)) names.push_back(item.at(field).get<std::string>());
    };
    add("upgrades.json", "upgrades", "title");
    add("skills.json", "skills", "title");
    add("gem_items.json", "items", "title");
    add("income_rows.json", "rows", "name");
    add("tournaments.json", "tournaments", "name");
    std::vector<std::pair<const char*, const char*>> files = {{"English", "lang/en.json"}};
    for (const Table& t : kTables) files.emplace_back(t.language, t.file);
    for (const auto& [language, file] : files) {
        SCOPED_TRACE(language);
        const auto table = read(file);
        std::map<std::string, std::string> seen;  // text -> the term that says it
        for (const std::string& term : names) {
            ASSERT_EQ(table.count(term), 1u) << term;
            const auto [at, fresh] = seen.emplace(table.at(term), term);
            EXPECT_TRUE(fresh) << term << " and " << at->second << " are both \"" << at->first << "\"";
        }
    }
}

// Spanish says the past one way: the simple past (estuviste, ganaste, se
// pudo), never the compound one (has estado, he leído).
TEST(Translations, SpanishUsesTheSimplePastOnly) {
    const std::set<std::string> haber = {"he", "has", "ha", "hemos", "habéis", "han"};
    const auto participle = [](const std::string& w) {
        for (const char* end : {"ado", "ido", "ído", "to", "cho", "sto"}) {
            const std::string e(end);
            if (w.size() > e.size() && w.compare(w.size() - e.size(), e.size(), e) == 0) return true;
        }
        return false;
    };
    for (const auto& [term, text] : read("lang/es.json")) {
        std::vector<std::string> words;
        std::string word;
        for (const char c : text + " ") {
            if (std::string(" .,;:!?()\"").find(c) != std::string::npos) {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        for (std::size_t i = 0; i + 1 < words.size(); ++i)
            EXPECT_FALSE(haber.count(words[i]) && participle(words[i + 1]))
                << term << ": \"" << words[i] << " " << words[i + 1] << "\" in " << text;
    }
}

// Texts that once said something else than the English: a gem item named as
// a win rather than a chance of one, a time skip that read as "less match",
// a reset that read as a restart while it wipes the game, a hint that named
// its button ungrammatically.
TEST(Translations, TheseTextsSayWhatTheEnglishSays) {
    const struct {
        const char* file;
        const char* term;
        const char* text;
    } cases[] = {
        {"lang/es.json", "gem_bonus_title", "+10% prob. de ganar"},
        {"lang/de.json", "gem_time_skip_text", "Turnier 30 Min. kürzer"},
        {"lang/es.json", "reset_game", "Borrar"},
        {"lang/de.json", "reset_game", "Löschen"},
        {"lang/de.json", "save_copy_failed",
         "Der Code konnte nicht kopiert werden. Tippe stattdessen auf „Datei speichern“."},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.file).at(c.term), c.text) << c.file << " " << c.term;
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
