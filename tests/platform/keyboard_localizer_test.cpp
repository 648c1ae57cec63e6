// The on-screen keyboard stand-in, the translation table and the scene loader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_loader.h"

namespace clutch {
namespace {

// --- Keyboard -------------------------------------------------------------

TEST(HeadlessKeyboard, TypedTextStopsAtTheLimitCountedInCharactersNotBytes) {
    struct Case {
        const char* why;
        std::string initial;
        std::vector<std::string> typed;
        // Counted in code points; 0 means no limit.
        std::size_t limit;
        std::string expected;
    };
    // Text that does not fit is cut, not refused as a whole: with limit 6, "Team" takes four
    // places and "Name" gives only "Na". The initial text is cut the same way, so "Rockets" under
    // limit 4 opens as "Rock" and leaves no room for "!".
    const std::vector<Case> cases = {
        {"no limit", "", {"Rockets", " United"}, 0, "Rockets United"},
        {"cut inside one typing", "", {"abcdefgh"}, 5, "abcde"},
        {"cut across typings", "", {"abc", "def", "ghi"}, 7, "abcdefg"},
        {"two-byte letters", "", {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}, 3, "\xC3\xA9\xC3\xA9\xC3\xA9"},
        {"four-byte emoji", "", {"\xF0\x9F\x8F\x86\xF0\x9F\x8F\x86"}, 1, "\xF0\x9F\x8F\x86"},
        {"initial text counts", "Team", {"Name"}, 6, "TeamNa"},
        {"initial text over the limit", "Rockets", {"!"}, 4, "Rock"},
        {"exactly the limit", "", {std::string(30, 'x')}, 30, std::string(30, 'x')},
        {"malformed bytes become one character each", "", {"a\xFF\xC3"}, 0, "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"line break on one line", "", {"two\nlines"}, 0, "twolines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        HeadlessKeyboard keyboard;
        keyboard.open(c.initial, KeyboardType::Default, {}, "", c.limit);
        for (const std::string& t : c.typed) keyboard.type(t);
        EXPECT_EQ(keyboard.text(), c.expected);
        // With limit 0 the bound below would demand an empty text, so unlimited cases skip it.
        if (c.limit != 0) {
            EXPECT_LE(countCodePoints(keyboard.text()), c.limit);
        }
    }
}

TEST(HeadlessKeyboard, TypeReportsHowMuchWentIn) {
    HeadlessKeyboard keyboard;
    keyboard.open("", KeyboardType::Default, {}, "", 3);
    // The literal is split because a hex escape swallows every hex digit after it, and a and b are
    // hex digits. The count is in characters: four bytes go in, but the result is 3.
    EXPECT_EQ(keyboard.type("\xC3\xA9" "ab"), 3u);
    EXPECT_EQ(keyboard.type("c"), 0u);
}

TEST(HeadlessKeyboard, MultilineKeepsLineBreaks) {
    HeadlessKeyboard keyboard;
    // Without the multiline flag the same text loses its line break and becomes "twolines".
    keyboard.open("", KeyboardType::Default, KeyboardFlags{.multiline = true}, "", 0);
    keyboard.type("two\nlines");
    EXPECT_EQ(keyboard.text(), "two\nlines");
}

TEST(HeadlessKeyboard, BackspaceRemovesAWholeCharacterAndFreesRoom) {
    HeadlessKeyboard keyboard;
    keyboard.open("", KeyboardType::Default, {}, "", 2);
    // The letter and the four-byte emoji fill both places. Removing only the last byte would leave
    // a broken sequence behind, so backspace has to take all four; that frees one place, and of
    // "bc" only the b then fits.
    keyboard.type("a\xF0\x9F\x8F\x86");
    EXPECT_TRUE(keyboard.backspace());
    EXPECT_EQ(keyboard.text(), "a");
    keyboard.type("bc");
    EXPECT_EQ(keyboard.text(), "ab");
    EXPECT_TRUE(keyboard.backspace());
    EXPECT_TRUE(keyboard.backspace());
    EXPECT_FALSE(keyboard.backspace());
    EXPECT_EQ(keyboard.text(), "");
}

// Walks through the life of one field. It is Closed before the first open and Visible while open,
// and it ends as Done after submit, Cancelled after cancel or Closed after a plain close. Typing,
// submitting and cancelling have an effect only while it is visible, and the same object can be
// opened again after each ending.
TEST(HeadlessKeyboard, StatusFollowsThePlayer) {
    HeadlessKeyboard keyboard;
    EXPECT_EQ(keyboard.status(), KeyboardStatus::Closed);
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_EQ(keyboard.type("ignored"), 0u);
    EXPECT_FALSE(keyboard.submit());

    keyboard.open("", KeyboardType::Default, {}, "Set Up Your Team", 30);
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_EQ(keyboard.status(), KeyboardStatus::Visible);
    keyboard.type("Rockets");
    EXPECT_TRUE(keyboard.submit());
    EXPECT_EQ(keyboard.status(), KeyboardStatus::Done);
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_EQ(keyboard.text(), "Rockets");  // readable after confirming
    EXPECT_EQ(keyboard.type("x"), 0u);      // no typing into a closed field
    // A confirmed field can't be cancelled afterwards, so the Done result stands.
    EXPECT_FALSE(keyboard.cancel());
    keyboard.close();
    EXPECT_EQ(keyboard.status(), KeyboardStatus::Done);  // close keeps the result

    keyboard.open("old", KeyboardType::Default, {}, "", 30);
    EXPECT_EQ(keyboard.text(), "old");  // a new open starts from its own text
    EXPECT_TRUE(keyboard.cancel());
    EXPECT_EQ(keyboard.status(), KeyboardStatus::Cancelled);

    keyboard.open("", KeyboardType::Default, {}, "", 30);
    // Closing a field that is still visible counts as neither confirming nor cancelling, unlike
    // the close after submit above, which left Done in place.
    keyboard.close();
    EXPECT_EQ(keyboard.status(), KeyboardStatus::Closed);
    EXPECT_FALSE(keyboard.isVisible());
}

TEST(HeadlessKeyboard, RemembersWhatTheGameAskedFor) {
    HeadlessKeyboard keyboard;
    // Opens through the base interface and reads back through the concrete class, so the test
    // covers the call as code that knows only Keyboard would make it.
    Keyboard& platform = keyboard;
    platform.open("", KeyboardType::Email, KeyboardFlags{.autocorrect = true, .secure = true}, "you@example.org", 64);
    EXPECT_EQ(keyboard.keyboardType(), KeyboardType::Email);
    EXPECT_TRUE(keyboard.flags().autocorrect);
    EXPECT_TRUE(keyboard.flags().secure);
    EXPECT_FALSE(keyboard.flags().multiline);
    EXPECT_EQ(keyboard.placeholder(), "you@example.org");
    EXPECT_EQ(keyboard.characterLimit(), 64u);
    EXPECT_EQ(keyboard.openCount(), 1);
}

TEST(Utf8, SanitizeKeepsWellFormedTextAndReplacesEachBadByte) {
    struct Case {
        const char* why;
        std::string in;
        std::string out;
    };
    // U+FFFD, the Unicode replacement character, in its three UTF-8 bytes.
    const std::string bad = "\xEF\xBF\xBD";
    // The replacement is per byte, not per broken sequence: a three-byte character cut after two
    // bytes gives two marks, and the four bytes that would encode U+110000 give four. The overlong
    // case is a slash stretched to two bytes, and the surrogate case is U+D800; both have a
    // plausible bit pattern but are not valid UTF-8.
    const std::vector<Case> cases = {
        {"ascii", "abc", "abc"},
        {"mixed widths", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\x86", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\x86"},
        {"stray continuation", "a\x80" "b", "a" + bad + "b"},
        {"cut sequence at the end", "a\xE2\x82", "a" + bad + bad},
        {"overlong slash", "\xC0\xAF", bad + bad},
        {"surrogate", "\xED\xA0\x80", bad + bad + bad},
        {"above U+10FFFF", "\xF4\x90\x80\x80", bad + bad + bad + bad},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sanitizeUtf8(c.in), c.out) << c.why;
    }
}

// --- Localizer ------------------------------------------------------------

class LocalizerTest : public ::testing::Test {
protected:
    // The log is shared by the whole program, so it is emptied first to drop lines left by earlier
    // tests, and again so that loading leaves none for the test body to count. The two tables
    // differ on purpose: French lacks "Maxed" and "hours_text", while English lacks "Tournament".
    void SetUp() override {
        Log::takeNew();
        ASSERT_TRUE(loc.loadLanguage("English", R"({"Free": "Free", "Maxed": "Maxed", "hours_text": "hours"})",
                                     "en.json", nullptr));
        ASSERT_TRUE(loc.loadLanguage("French", R"({"Free": "Gratuit", "Tournament": "Tournoi"})", "fr.json", nullptr));
        Log::takeNew();
    }
    Localizer loc;
};

TEST_F(LocalizerTest, FirstLoadedIsCurrentAndLanguagesKeepTheirOrder) {
    EXPECT_EQ(loc.currentLanguage(), "English");
    EXPECT_EQ(loc.languages(), (std::vector<std::string>{"English", "French"}));
    // A reload replaces the table of the current language at once, with no new setLanguage call,
    // and adds no second entry to the list.
    ASSERT_TRUE(loc.loadLanguage("English", R"({"Free": "No charge"})", "en2.json", nullptr));
    EXPECT_EQ(loc.languages(), (std::vector<std::string>{"English", "French"}));  // reload keeps its place
    EXPECT_EQ(loc.translate("Free"), "No charge");
}

TEST_F(LocalizerTest, LookupGoesCurrentThenEnglishThenTheTermItself) {
    ASSERT_TRUE(loc.setLanguage("French"));
    struct Case {
        const char* term;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"Free", "Gratuit"},       // French has it
        {"Tournament", "Tournoi"},  // only French has it
        {"Maxed", "Maxed"},        // English fills the gap
        {"Bed Head", "Bed Head"},  // nobody has it
    };
    for (const Case& c : cases) EXPECT_EQ(loc.translate(c.term), c.expected) << c.term;
    EXPECT_TRUE(loc.hasTerm("Maxed"));
    EXPECT_FALSE(loc.hasTerm("Bed Head"));
}

// The free function term() accepts a null localizer and then gives the term back. The German
// "Free" is empty and so counts as missing, which sends the lookup on as if the entry were not
// there.
TEST_F(LocalizerTest, TermKeepsTheTermWithoutALocalizerOrWithAnEmptyText) {
    ASSERT_TRUE(loc.loadLanguage("German", R"({"Free": "", "Tournament": "Turnier"})", "de.json", nullptr));
    ASSERT_TRUE(loc.setLanguage("German"));
    const struct {
        const Localizer* localizer;
        const char* term;
        const char* shown;
    } cases[] = {
        {nullptr, "Tournament", "Tournament"},
        {&loc, "Tournament", "Turnier"},
        {&loc, "Free", "Free"},    // an empty text is no text
        {&loc, "Maxed", "Maxed"},  // from English
        {&loc, "Bed Head", "Bed Head"},
    };
    for (const auto& c : cases) EXPECT_EQ(term(c.localizer, c.term), c.shown) << c.term;
}

// Nine lookups leave two lines, in the order of the first misses. "Maxed" is reported although
// English supplies its text, because the gap is in French; "Free" is found and stays silent. After
// the switch to English, "Bed Head" is reported again, since what was already logged is remembered
// per language.
TEST_F(LocalizerTest, EachMissingTermIsLoggedOncePerLanguageNamingTermAndLanguage) {
    ASSERT_TRUE(loc.setLanguage("French"));
    for (int i = 0; i < 3; ++i) {
        loc.translate("Bed Head");
        loc.translate("Maxed");
        loc.translate("Free");
    }
    auto lines = Log::takeNew();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"Bed Head\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("French"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"Maxed\""), std::string::npos) << lines[1];

    ASSERT_TRUE(loc.setLanguage("English"));
    loc.translate("Bed Head");
    lines = Log::takeNew();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("English"), std::string::npos) << lines[0];
}

TEST_F(LocalizerTest, UnknownLanguageIsRefused) {
    EXPECT_FALSE(loc.setLanguage("Klingon"));
    EXPECT_EQ(loc.currentLanguage(), "English");
}

TEST_F(LocalizerTest, BadTextIsRefusedWithALineNamingSourceAndPlaceAndOldDataStays) {
    struct Case {
        const char* why;
        const char* json;
        std::vector<std::string> must_name;  // besides the source
    };
    const std::vector<Case> cases = {
        {"syntax error", "{\"Free\": \"Gratis\",\n \"Maxed\" \"Max\"}", {"line 2", "Maxed"}},
        {"cut short", R"({"Free": "Gratis")", {"end of input"}},
        {"empty text", "", {"line 1"}},
        {"number value", R"({"Free": "Gratis", "Maxed": 3})", {"\"Maxed\"", "number"}},
        {"null value", R"({"Maxed": null})", {"\"Maxed\"", "null"}},
        {"nested object", R"({"Maxed": {"a": "b"}})", {"\"Maxed\"", "object"}},
        {"list value", R"({"Maxed": ["Max"]})", {"\"Maxed\"", "list"}},
        {"list at the top", R"(["Free"])", {"object"}},
        {"term twice", R"({"Free": "a", "Free": "b"})", {"\"Free\"", "twice"}},
        {"trailing junk", R"({"Free": "a"} x)", {"line 1"}},
        {"bad UTF-8", "{\"Free\": \"\xFF\"}", {"line 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string error;
        // Spanish is never loaded successfully, so the language list checked after the loop must
        // not contain it.
        EXPECT_FALSE(loc.loadLanguage("Spanish", c.json, "es.json", &error));
        EXPECT_NE(error.find("es.json"), std::string::npos) << error;
        for (const std::string& word : c.must_name) EXPECT_NE(error.find(word), std::string::npos) << error;
        const auto lines = Log::takeNew();
        ASSERT_EQ(lines.size(), 1u);
        // The caller's error text and the logged line are the same string, and a refusal logs
        // exactly one line.
        EXPECT_EQ(lines[0], error);
        // A refused reload of a loaded language keeps its old table.
        EXPECT_FALSE(loc.loadLanguage("English", c.json, "en.json", nullptr));
        // Drops the line from the refused reload, or the next round would count two.
        Log::takeNew();
    }
    EXPECT_EQ(loc.languages(), (std::vector<std::string>{"English", "French"}));
    // This term differs from its text, so it reveals a lost table: if the refused reloads had
    // replaced the English one, the lookup would fall through and return "hours_text".
    EXPECT_EQ(loc.translate("hours_text"), "hours");
}

TEST_F(LocalizerTest, FormatFillsNumberedPlaceholders) {
    ASSERT_TRUE(loc.loadLanguage("English",
                                 R"({"away": "Away {0} {1}, earned {2}", "again": "{0}{0}", "none": "plain"})",
                                 "en.json", nullptr));
    // Arguments of mixed types are turned into text, and 1.5 comes out without trailing zeros.
    EXPECT_EQ(loc.format("away", 10, "hours", 1.5), "Away 10 hours, earned 1.5");
    EXPECT_EQ(loc.format("again", "ab"), "abab");
    EXPECT_EQ(loc.format("none"), "plain");
    // An argument that looks like a placeholder is not expanded again.
    EXPECT_EQ(loc.format("again", "{0}"), "{0}{0}");
    EXPECT_TRUE(Log::takeNew().empty());
}

TEST_F(LocalizerTest, BadPlaceholdersStayAsWrittenAndAreLoggedOnce) {
    struct Case {
        const char* pattern;
        const char* expected;  // with one argument, "X"
    };
    // A placeholder counts only if it is a plain number in braces with a matching argument; the
    // rest is copied as written while valid ones nearby are still filled. Doubled braces are no
    // escape: in {{0}} the first brace is literal, {0} becomes X and the last brace is literal,
    // giving {X}. The twenty-digit index is too large for 64 bits and must stay text instead of
    // wrapping round to a valid index.
    const std::vector<Case> cases = {
        {"{1}", "{1}"},
        {"{0", "{0"},
        {"{", "{"},
        {"{}", "{}"},
        {"{name}", "{name}"},
        {"{-1}", "{-1}"},
        {"{99999999999999999999}", "{99999999999999999999}"},
        {"{:>{0}}", "{:>X}"},
        {"{{0}}", "{X}"},
        {"}{0}{", "}X{"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The patterns hold no quotes or backslashes, so they can be pasted into the JSON without
        // escaping.
        const std::string json = std::string(R"({"t": ")") + c.pattern + "\"}";
        ASSERT_TRUE(loc.loadLanguage("English", json, "en.json", nullptr));
        Log::takeNew();
        EXPECT_EQ(loc.format("t", "X"), c.expected);
        // Formats a second time to show that the problem is not logged again. Every case reuses
        // the term "t" in English and still expects its own line, so what was reported for one
        // pattern must not silence the next.
        loc.format("t", "X");
        EXPECT_EQ(Log::takeNew().size(), 1u);
    }
}

// --- SceneLoader ----------------------------------------------------------

class SceneLoaderTest : public ::testing::Test {
protected:
    // Makes a factory that counts its calls in built. The name is captured by value because the
    // loader runs the factory in a later step, when the caller's string may be gone; this is
    // captured too, so the factory must not outlive the fixture.
    SceneLoader::Factory factory(const std::string& name) {
        return [this, name] {
            ++built;
            return std::make_unique<Scene>(name, Services{});
        };
    }
    SceneLoader loader;
    int built = 0;
};

// Follows a load from begin to takeScene. The first step builds, later steps only hold, and the
// finished scene is withheld until allowSwitch, so the caller decides when the change happens.
TEST_F(SceneLoaderTest, BuildsOnTheFirstStepAndHoldsAtNinetyPercentUntilAllowed) {
    EXPECT_EQ(loader.progress(), 0.0f);
    ASSERT_TRUE(loader.begin("main", factory("main")));
    EXPECT_EQ(built, 0);  // the loading screen gets a frame at 0 first
    EXPECT_EQ(loader.progress(), 0.0f);
    EXPECT_TRUE(loader.isLoading());

    loader.step();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(loader.progress(), SceneLoader::kHeldProgress);
    for (int frame = 0; frame < 5; ++frame) {
        loader.step();
        EXPECT_EQ(loader.progress(), SceneLoader::kHeldProgress);
        EXPECT_FALSE(loader.isDone());
        EXPECT_EQ(loader.takeScene(), nullptr);  // held back, and still held
    }
    // The five extra steps must not have run the factory again.
    EXPECT_EQ(built, 1);

    // The scene is already built, so permission alone finishes the load; no further step is
    // needed.
    loader.allowSwitch();
    EXPECT_TRUE(loader.isDone());
    EXPECT_EQ(loader.progress(), 1.0f);
    std::unique_ptr<Scene> scene = loader.takeScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->name(), "main");

    // Taking the scene hands over ownership and returns the loader to idle, so progress drops from
    // 1 to 0 and a second take gives null.
    EXPECT_FALSE(loader.isLoading());
    EXPECT_EQ(loader.progress(), 0.0f);
    EXPECT_EQ(loader.takeScene(), nullptr);
}

TEST_F(SceneLoaderTest, SwitchAllowedBeforeTheBuildCompletesInTheBuildingStep) {
    ASSERT_TRUE(loader.begin("main", factory("main")));
    loader.allowSwitch();
    // The early permission is remembered, but nothing is built yet, so the load isn't done until
    // the step below.
    EXPECT_FALSE(loader.isDone());
    loader.step();
    EXPECT_TRUE(loader.isDone());
    EXPECT_EQ(loader.progress(), 1.0f);
    EXPECT_NE(loader.takeScene(), nullptr);
}

TEST_F(SceneLoaderTest, SecondBeginWhileLoadingIsRefusedAndTheFirstGoesOn) {
    ASSERT_TRUE(loader.begin("main", factory("main")));
    // Clears the log so that the count below covers only the refusal.
    Log::takeNew();
    EXPECT_FALSE(loader.begin("other", factory("other")));
    EXPECT_EQ(Log::takeNew().size(), 1u);
    loader.step();
    loader.allowSwitch();
    auto scene = loader.takeScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->name(), "main");
    // The refused factory was never called, neither at once nor later in place of the first.
    EXPECT_EQ(built, 1);
    // Once taken, the loader can load again.
    EXPECT_TRUE(loader.begin("other", factory("other")));
}

TEST_F(SceneLoaderTest, FactoryThatGivesNothingFailsWithALogLineNamingTheScene) {
    Log::takeNew();
    // begin succeeds because it doesn't run the factory; the null scene comes to light only in the
    // step that builds.
    ASSERT_TRUE(loader.begin("main", [] { return std::unique_ptr<Scene>(); }));
    loader.step();
    // Permission must not turn a failed load into a finished one, so it is given here before the
    // state is checked.
    loader.allowSwitch();
    EXPECT_TRUE(loader.hasFailed());
    EXPECT_FALSE(loader.isDone());
    EXPECT_EQ(loader.takeScene(), nullptr);
    const auto lines = Log::takeNew();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"main\""), std::string::npos) << lines[0];
    EXPECT_TRUE(loader.begin("main", factory("main")));  // a retry is allowed
    EXPECT_FALSE(loader.begin("main", SceneLoader::Factory()));
}

}  // namespace
}  // namespace clutch
