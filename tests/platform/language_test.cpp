// Changing the language: the localizer's notice and memory, the scene
// passing the notice on, labels bound to terms, and markup kept out of
// typed text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/service_storage.h"
#include "platform/text_label.h"

namespace clutch {
namespace {

// English and German share the words for "ok" and "title", so a switch between those two shows
// only in "close". Spanish differs from both in all three terms.
constexpr const char* kEnglish = R"({"ok": "OK", "close": "Close", "title": "Team"})";
constexpr const char* kSpanish = R"({"ok": "Vale", "close": "Cerrar", "title": "Equipo"})";
constexpr const char* kGerman = R"({"ok": "OK", "close": "Schließen", "title": "Team"})";

// Returns void because ASSERT_TRUE needs it. A failed load ends only this helper, not the calling
// test, which then goes on with fewer languages.
void loadThree(Localizer& loc) {
    ASSERT_TRUE(loc.loadLanguage("English", kEnglish, "en.json", nullptr));
    ASSERT_TRUE(loc.loadLanguage("Spanish", kSpanish, "es.json", nullptr));
    ASSERT_TRUE(loc.loadLanguage("German", kGerman, "de.json", nullptr));
}

TEST(LocalizerLanguage, EachChangeIsToldOnceAndTheSameLanguageTellsNobody) {
    Localizer loc;
    loadThree(loc);
    std::vector<std::string> heard;
    // The listener reads the language back from the localizer rather than being handed it, so the
    // list also proves that the new language is already current when the notice goes out.
    const int id = loc.addListener([&] { heard.push_back(loc.currentLanguage()); });
    EXPECT_TRUE(loc.setLanguage("German"));
    EXPECT_TRUE(loc.setLanguage("German"));
    // An unknown name is refused with false and no notice, while choosing the current language
    // again returns true, also with no notice. That is why four calls leave two entries in the
    // list.
    EXPECT_FALSE(loc.setLanguage("Klingon"));
    EXPECT_TRUE(loc.setLanguage("Spanish"));
    EXPECT_EQ(heard, (std::vector<std::string>{"German", "Spanish"}));
    loc.removeListener(id);
    loc.removeListener(id);  // harmless twice
    // A real change, Spanish to English: a listener still registered would add a third entry.
    EXPECT_TRUE(loc.setLanguage("English"));
    EXPECT_EQ(heard.size(), 2u);
}

TEST(LocalizerLanguage, AListenerMayRemoveAnotherWhileBeingTold) {
    Localizer loc;
    loadThree(loc);
    int second_heard = 0;
    // Captured by reference because the id exists only after the second addListener returns; the
    // first listener reads it when it is told. The test relies on listeners being told in the
    // order they were added.
    int second = 0;
    loc.addListener([&] { loc.removeListener(second); });
    second = loc.addListener([&] { ++second_heard; });
    loc.setLanguage("German");
    EXPECT_EQ(second_heard, 0) << "a removed listener was still told";
}

TEST(LocalizerLanguage, ALaunchStartsInTheChosenLanguageElseTheDevicesElseEnglish) {
    const struct {
        const char* why;
        const char* remembered;  // nullptr: nothing kept
        const char* device;
        const char* expected;
    } cases[] = {
        {"first launch, device in German", nullptr, "German", "German"},
        {"first launch, a device language we do not have", nullptr, "French", "English"},
        {"the player's pick wins over the device", "Spanish", "German", "Spanish"},
        {"a kept name we do not have falls back to the device", "Klingon", "German", "German"},
        {"an empty record counts as none", "", "Spanish", "Spanish"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        MemoryServiceStorage memory;
        // With nullptr the record is left absent, which is a different case from a record that
        // holds an empty string.
        if (c.remembered) memory.items[Localizer::kChosenLanguageRecord] = c.remembered;
        Localizer loc;
        loadThree(loc);
        loc.rememberIn(&memory);
        // Drops what was logged up to here, so the count below covers startLanguage alone.
        Log::takeNew();
        loc.startLanguage(c.device);
        EXPECT_EQ(loc.currentLanguage(), c.expected);
        const auto lines = Log::takeNew();
        // One line is expected only for the kept name that matches no loaded language. An
        // unavailable device language, as with "French", falls back to English without a line. The
        // inner conditional is needed because a std::string must not be built from nullptr.
        EXPECT_EQ(lines.size(), std::string(c.remembered ? c.remembered : "") == "Klingon" ? 1u : 0u);
    }
}

TEST(LocalizerLanguage, OnlyThePlayersPickIsRememberedAndItOutlivesTheLocalizer) {
    MemoryServiceStorage memory;
    {
        Localizer loc;
        loadThree(loc);
        loc.rememberIn(&memory);
        loc.startLanguage("Spanish");
        EXPECT_TRUE(memory.items.empty()) << "the device's language was kept as if chosen";
        loc.setLanguage("German");
        EXPECT_EQ(memory.items[Localizer::kChosenLanguageRecord], "German");
    }
    Localizer next;
    loadThree(next);
    next.rememberIn(&memory);
    // The device says Spanish while the record says German, so the result shows which of the two
    // won.
    next.startLanguage("Spanish");
    EXPECT_EQ(next.currentLanguage(), "German");
}

TEST(LocalizerLanguage, AStorageThatRefusesTheWriteKeepsTheSwitchForTheSessionAndSaysSo) {
    MemoryServiceStorage memory;
    memory.refuse_writes = "disk full";
    Localizer loc;
    loadThree(loc);
    loc.rememberIn(&memory);
    Log::takeNew();
    // The switch still reports success when the storage refuses the write; the refusal shows only
    // in the log.
    EXPECT_TRUE(loc.setLanguage("German"));
    EXPECT_EQ(loc.currentLanguage(), "German");
    const auto lines = Log::takeNew();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("disk full"), std::string::npos) << lines[0];
}

// --- the scene passes the notice on ---------------------------------------

// Records what it heard and rebuilds its text from a term, as game
// components do.
class Rebuilds : public ComponentBase<Rebuilds> {
public:
    // May stay null, and then the component only counts notices.
    TextLabel* label = nullptr;
    int heard = 0;
    void onLanguageChanged() override {
        ++heard;
        if (label) label->setText(term(scene().services().localizer, "close") + "!");
    }
};

class SceneLanguageTest : public ::testing::Test {
protected:
    void SetUp() override { loadThree(loc); }
    Localizer loc;
    // Declared after loc, so it is destroyed first and the scene never outlives the localizer it
    // points to. It is also built before SetUp loads the languages, which works because it is
    // given only the address.
    std::unique_ptr<Scene> scene = std::make_unique<Scene>("s", Services{.localizer = &loc});
};

TEST_F(SceneLanguageTest, BoundLabelsEverywhereFollowAndOnlyCreatedComponentsAreTold) {
    SceneElement& shown = scene->root().addChild("shown");
    auto& bound = shown.addComponent<TextLabel>();
    // The third argument is markup that follows the term and must survive each change: "Team"
    // becomes "Equipo" with the same icon tag behind it.
    bound.setTerm("title", &loc, " <sprite=\"Edit_Icon\" index=0>");
    auto& shown_rebuilder = shown.addComponent<Rebuilds>();
    SceneElement& hidden = scene->root().addChild("hidden");
    // Hidden before start(), so the components below it are not created when the language changes.
    hidden.setActive(false);
    auto& hidden_label = hidden.addComponent<TextLabel>();
    hidden_label.setTerm("ok", &loc);
    auto& never_shown = hidden.addComponent<Rebuilds>();
    SceneElement& templ = scene->addTemplate("card");
    auto& template_label = templ.addComponent<TextLabel>();
    template_label.setTerm("close", &loc);
    scene->start();

    loc.setLanguage("Spanish");
    EXPECT_EQ(bound.text(), "Equipo <sprite=\"Edit_Icon\" index=0>");
    EXPECT_EQ(hidden_label.text(), "Vale") << "a label not shown yet must be right when it is";
    EXPECT_EQ(template_label.text(), "Cerrar") << "copies made later start from the template";
    EXPECT_EQ(shown_rebuilder.heard, 1);
    EXPECT_EQ(never_shown.heard, 0) << "a component not created yet builds in the new language anyway";

    // A copy of a bound label stays bound.
    SceneElement* copy = scene->instantiate("card", scene->root());
    ASSERT_NE(copy, nullptr);
    // The copy was made while Spanish was current, so German text can only come from the copy's
    // own binding.
    loc.setLanguage("German");
    EXPECT_EQ(copy->getComponent<TextLabel>()->text(), "Schließen");
}

TEST_F(SceneLanguageTest, WritingATextEndsTheBindingAndARebuiltTextIsNotOverwritten) {
    SceneElement& e = scene->root().addChild("e");
    auto& label = e.addComponent<TextLabel>();
    label.setTerm("title", &loc);
    auto& rebuild = e.addComponent<Rebuilds>();
    // The label is bound to "title" but rebuilt from "close", so "Cerrar!" shows that the
    // component's text stood and "Equipo" did not replace it.
    rebuild.label = &label;
    SceneElement& named = scene->root().addChild("named");
    auto& name = named.addComponent<TextLabel>();
    name.setTerm("title", &loc);
    name.setText("Rockets");
    EXPECT_TRUE(name.boundTerm().empty());
    scene->start();
    loc.setLanguage("Spanish");
    EXPECT_EQ(name.text(), "Rockets") << "the team's name came back as the term";
    EXPECT_EQ(label.text(), "Cerrar!") << "labels are read before components rebuild";
}

TEST_F(SceneLanguageTest, AGoneSceneHearsNothing) {
    scene->root().addChild("e").addComponent<Rebuilds>();
    scene->start();
    scene.reset();
    EXPECT_TRUE(loc.setLanguage("German"));  // would reach a destroyed scene
    scene = std::make_unique<Scene>("again", Services{.localizer = &loc});
    auto& r = scene->root().addChild("e").addComponent<Rebuilds>();
    scene->start();
    loc.setLanguage("Spanish");
    // One and not two, because this component was added after the change to German.
    EXPECT_EQ(r.heard, 1);
}

// --- typed text is shown as typed -----------------------------------------

TEST(EscapeMarkup, TypedTagsAreShownAsTypedAndNeverDrawn) {
    const struct {
        const char* typed;
    } cases[] = {
        {"<color=red>x"}, {"<sprite=\"ui\" index=5>"}, {"a </color> b"}, {"<lt>"}, {"<<>>"}, {"Rockets"}, {"<3 Ana"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TextLabel label;
        // The "!" is added after escaping, so a colour tag that took effect would show on the text
        // behind it.
        label.setText(escapeMarkup(c.typed) + "!");
        const auto runs = label.runs();
        ASSERT_EQ(runs.size(), 1u) << "a tag took effect";
        EXPECT_EQ(runs[0].kind, TextRun::Kind::Text);
        EXPECT_EQ(runs[0].text, std::string(c.typed) + "!");
        EXPECT_EQ(runs[0].color, label.color()) << "a colour took effect";
    }
}

TEST(EscapeMarkup, EscapedTextStillTakesTheGamesOwnIconAfterIt) {
    TextLabel label;
    // Only the typed part is escaped; escaping the joined string would turn the icon into plain
    // text too.
    label.setText(escapeMarkup("<color=red>x") + "  <sprite=\"Edit_Icon\" index=0>");
    const auto runs = label.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "<color=red>x  ");
    EXPECT_EQ(runs[1].kind, TextRun::Kind::Sprite);
    EXPECT_EQ(runs[1].sprite_set, "Edit_Icon");
    // The typed text gives 12 characters (11 for the tag, 1 for the x), the two spaces make 14,
    // and the icon counts as one more.
    EXPECT_EQ(label.characterCount(), 15);
}

TEST(KeyboardSession, EveryOpenIsANewSession) {
    HeadlessKeyboard kb;
    EXPECT_EQ(kb.session(), 0u);
    kb.open("", KeyboardType::Default, {}, "", 30);
    const auto first = kb.session();
    kb.submit();
    kb.open("", KeyboardType::Default, {}, "", 0);
    // Submitting does not bring the number back: the second open must have a strictly higher one,
    // so a caller can tell whose result it holds.
    EXPECT_GT(kb.session(), first) << "a result of the second open would pass for the first";
}

}  // namespace
}  // namespace clutch
