// Measuring text as the page draws it, and labels that shrink to fit their
// room (never below the small-print floor, keeping their face).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/scene.h"
#include "platform/text_label.h"
#include "platform/text_metrics.h"

namespace clutch {
namespace {

// Every character half an em wide in both faces, "W" a whole em: easy sums.
const char* const kMetrics =
    R"({"Inter":{"units_per_em":1000,"advances":{"32":500,"65":500,"66":500,"87":1000}},)"
    R"("BebasNeue":{"units_per_em":2000,"advances":{"32":1000,"65":1000,"66":1000,"87":2000}}})";

// The two faces use different units, 500 of 1000 and 1000 of 2000, for the same half em. A width
// that was not divided by its own face's units would come out wrong.
TextMetrics metrics() {
    std::string error;
    auto m = TextMetrics::fromJson(kMetrics, &error);
    EXPECT_TRUE(m.has_value()) << error;
    return *m;
}

TEST(TextMetrics, MeasuresTextLinesAndIconsInReferencePixels) {
    const TextMetrics m = metrics();
    // Two characters of half an em at 40 px: 2 * 0.5 * 40 = 40.
    EXPECT_FLOAT_EQ(m.textWidth("AB", 40.0f, false), 40.0f);
    EXPECT_FLOAT_EQ(m.textWidth("W", 40.0f, true), 40.0f);
    // A character the face lacks counts as its widest.
    EXPECT_FLOAT_EQ(m.textWidth("Z", 40.0f, false), 40.0f);
    // The fallback width does not make the character count as covered.
    EXPECT_FALSE(m.covers(U'Z', false));
    TextLabel two_lines("ABAB\nW");
    // The widest line counts, not the sum: "ABAB" is 80 px and "W" 40 px, so adding them would
    // give 120.
    EXPECT_FLOAT_EQ(m.runsWidth(two_lines.runs(), 40.0f, false), 80.0f);
    TextLabel icon("<sprite=\"ui\" index=5>A");
    // The icon's width follows from the font size through the two constants, and the "A" adds 0.5
    // * 40 = 20.
    EXPECT_FLOAT_EQ(m.runsWidth(icon.runs(), 40.0f, false), 40.0f * kBodyCap * kInlineSpriteWidth + 20.0f);
}

TEST(TextMetrics, ABadTableIsRefusedSayingWhatIsWrong) {
    const struct {
        const char* json;
        const char* says;
    } cases[] = {
        {"[1,2]", "not a JSON object"},
        {"{", "not a JSON object"},
        {R"({"BebasNeue":{"units_per_em":1000,"advances":{}}})", "no face \"Inter\""},
        {R"({"Inter":{"units_per_em":0,"advances":{}},"BebasNeue":{"units_per_em":1,"advances":{}}})",
         "Inter: \"units_per_em\" is not a positive number"},
        {R"({"Inter":{"units_per_em":1000,"advances":{"x":5}},"BebasNeue":{"units_per_em":1,"advances":{}}})",
         "Inter: advance \"x\" is not a code point with a width"},
        {R"({"Inter":{"units_per_em":1000,"advances":{"65":-1}},"BebasNeue":{"units_per_em":1,"advances":{}}})",
         "Inter: advance \"65\" is not a code point with a width"},
    };
    // The messages are compared whole, so each must name the face and the entry at fault. The
    // other face stays present in the Inter cases to leave one thing to report.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(TextMetrics::fromJson(c.json, &error).has_value()) << c.json;
        EXPECT_EQ(error, c.says) << c.json;
    }
}

TEST(TextLabel, ALabelWiderThanItsRoomShrinksToFitDownToTheSmallPrint) {
    const TextMetrics m = metrics();
    const struct {
        const char* what;
        float font_px;
        // A room of 1.8 is 72 px. The text takes 80 px at size 40, so the size becomes 40 * 72 /
        // 80 = 36. A room of 1.0 would ask for 20, which is where the floor steps in. Zero means
        // no limit.
        float room;  // world units; 40 reference px each
        float wrap;
        float fitted;
    } cases[] = {
        // "AAAA" is 2 em wide: 80 px at 40 px.
        {"fits: its own size", 40.0f, 2.0f, 0.0f, 40.0f},
        {"a little wide: shrunk to the room", 40.0f, 1.8f, 0.0f, 36.0f},
        {"far too wide: the floor", 40.0f, 1.0f, 0.0f, kSmallPrintPx},
        {"small print never shrinks", 30.0f, 1.0f, 0.0f, 30.0f},
        {"no room: its own size", 40.0f, 0.0f, 0.0f, 40.0f},
        {"wrapped: it takes lines instead", 40.0f, 1.0f, 1.0f, 40.0f},
    };
    for (const auto& c : cases) {
        TextLabel label("AAAA");
        label.setFontSize(c.font_px);
        label.setRoom(c.room);
        label.setWrapWidth(c.wrap);
        EXPECT_FLOAT_EQ(label.fittedFontSize(&m), c.fitted) << c.what;
        // With nothing to measure by, the label keeps the size it was given.
        EXPECT_FLOAT_EQ(label.fittedFontSize(nullptr), c.font_px) << c.what << ", without metrics";
    }
    // A new text is measured again.
    TextLabel label("AAAA");
    label.setFontSize(40.0f);
    label.setRoom(1.8f);
    EXPECT_FLOAT_EQ(label.fittedFontSize(&m), 36.0f);
    label.setText("AA");
    // "AA" is 40 px wide and fits into 72, so the earlier 36 must not linger.
    EXPECT_FLOAT_EQ(label.fittedFontSize(&m), 40.0f);
    label.setFontSize(80.0f);
    // A new font size is measured again too: "AA" at 80 px is 80 px wide, giving 80 * 72 / 80 =
    // 72.
    EXPECT_FLOAT_EQ(label.fittedFontSize(&m), 72.0f);
}

TEST(TextLabel, TheDrawListDrawsALabelAtItsFittedSizeInTheFaceOfItsOwn) {
    Scene scene("fit", Services{});
    // Without metrics in the scene the label could not be measured and would keep its 64 px.
    scene.setTextMetrics(std::make_shared<const TextMetrics>(metrics()));
    scene.root().addChild("camera").addComponent<Camera>(DrawLayer::Menus, 24.0f);
    SceneElement& title = scene.root().addChild("title");
    // 64 px display text: "WAAA" is 2.5 em of Bebas, 160 px; room 120 px.
    TextLabel& label = title.addComponent<TextLabel>("WAAA");
    label.setFontSize(64.0f);
    label.setRoom(3.0f);
    const auto commands = buildDrawList(scene);
    // The title is the only element that draws, and the count must hold before commands[0] is
    // read.
    ASSERT_EQ(commands.size(), 1u);
    // 64 * 120 / 160 = 48.
    EXPECT_FLOAT_EQ(commands[0].font_px, 48.0f);
    // The face belongs to the 64 px the label was given; choosing it again from the fitted 48
    // could change the lettering.
    EXPECT_EQ(commands[0].face, DrawCommand::Face::Display);
}

}  // namespace
}  // namespace clutch
