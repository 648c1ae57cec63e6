// The draw list as words for the page: everything the JSON says survives
// the words, each string goes once, and the commands a frame shares with
// the last one are named, in order, so only the rest is painted again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "platform/random_source.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "scene/main_scene.h"

namespace clutch {
namespace {

using W = DrawListWords;

// The words read back as the draw list's JSON, as the page reads them.
nlohmann::json readBack(const DrawListWords& d) {
    // After the header comes a pair of words per command: where its record starts, and its match
    // in the last frame. A record opens with its length, the kind, then x, y, width, height and
    // rotation in tenths, the colour, a clip flag and four clip edges. What follows from word 13
    // depends on the kind.
    const std::vector<std::int32_t>& w = d.words();
    const auto tenth = [](std::int32_t v) { return v / 10.0; };
    const auto colour = [](std::int32_t v) {
        // A red of 128 or more sets the sign bit, so the word is made unsigned before shifting.
        // Red 10, green 20, blue 30, alpha 255 is 0x0A141EFF and reads back as rgba(10,20,30,255).
        const auto u = static_cast<std::uint32_t>(v);
        return "rgba(" + std::to_string(u >> 24) + "," + std::to_string(u >> 16 & 255u) + "," +
               std::to_string(u >> 8 & 255u) + "," + std::to_string(u & 255u) + ")";
    };
    nlohmann::json out = nlohmann::json::array();
    for (std::int32_t i = 0; i < w[W::kCount]; ++i) {
        const std::int32_t* r = w.data() + w[W::kHeaderWords + 2 * i];
        nlohmann::json c;
        c["x"] = tenth(r[2]);
        c["y"] = tenth(r[3]);
        c["w"] = tenth(r[4]);
        c["h"] = tenth(r[5]);
        // Zero means the field is absent, here and for the other optional ones, because the JSON
        // leaves the key out and the two are compared whole.
        if (r[6]) c["r"] = tenth(r[6]);
        c["c"] = colour(r[7]);
        if (r[8]) c["clip"] = {tenth(r[9]), tenth(r[10]), tenth(r[11]), tenth(r[12])};
        const std::int32_t* k = r + 13;
        // Only the low byte is the kind, so the higher bits are masked off.
        const std::int32_t kind = r[1] & 255;
        if (kind == 0) {
            c["k"] = "s";
            // Strings are stored as ids; the id is looked up in the encoder's table, which may
            // have learned it in an earlier frame.
            c["set"] = d.string(k[0]);
            c["id"] = k[1];
            if (k[2]) c["fx"] = true;
        } else if (kind == 1) {
            c["k"] = "f";
            if (k[0]) c["rr"] = tenth(k[0]);
        } else if (kind == 3) {
            c["k"] = "g";
            c["n"] = k[0];
            // The scale is kept in millionths, since tenths would be far too coarse for a factor
            // near 1.
            c["s"] = k[1] / 1.0e6;
        } else {
            c["k"] = "t";
            c["px"] = tenth(k[0]);
            if (k[1]) c["f"] = "d";
            c["a"] = k[2] == 1 ? "l" : (k[2] == 2 ? "r" : "c");
            if (k[3]) c["ww"] = tenth(k[3]);
            nlohmann::json runs = nlohmann::json::array();
            for (std::int32_t n = 0; n < k[4]; ++n) {
                // Five words precede the runs and each run takes four: a sprite flag, a string id,
                // a sprite id and a colour. The second run therefore starts at word 9 of this
                // part, word 22 of the record.
                const std::int32_t* run = k + 5 + 4 * n;
                if (run[0]) {
                    runs.push_back({{"set", d.string(run[1])}, {"id", run[2]}, {"c", colour(run[3])}});
                } else {
                    runs.push_back({{"t", d.string(run[1])}, {"c", colour(run[3])}});
                }
            }
            c["runs"] = runs;
        }
        // Each record must end where the next begins, and the last where the string list begins,
        // so a reader can step by length or by offset.
        EXPECT_EQ(r[0], (i + 1 < w[W::kCount] ? w[W::kHeaderWords + 2 * (i + 1)] : w[W::kStringsAt]) -
                            w[W::kHeaderWords + 2 * i])
            << "record " << i << " says its own length";
        out.push_back(c);
    }
    return out;
}

// One entry per command: the index of the equal command in the last encoded list, or -1 where
// there is none.
std::vector<std::int32_t> sameAs(const DrawListWords& d) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < d.words()[W::kCount]; ++i) out.push_back(d.words()[W::kHeaderWords + 2 * i + 1]);
    return out;
}

// The strings a frame lists as new, in order.
std::vector<std::string> newStrings(const DrawListWords& d) {
    std::vector<std::string> out;
    const std::vector<std::int32_t>& w = d.words();
    for (std::int32_t k = 0; k < w[W::kNewStrings]; ++k) {
        // Each new string takes three words: its id, then the start and length of its bytes in
        // text(). These count bytes, so a letter such as "ï" takes more than one.
        const std::int32_t* s = w.data() + w[W::kStringsAt] + 3 * k;
        const std::string bytes = d.text().substr(static_cast<std::size_t>(s[1]), static_cast<std::size_t>(s[2]));
        EXPECT_EQ(bytes, d.string(s[0]));
        out.push_back(bytes);
    }
    return out;
}

// Position and red are all that vary, so two fills with the same x and red are equal commands.
DrawCommand fill(float x, std::uint8_t red = 10) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.centre = {x, 20.0f};
    c.size = {30.0f, 40.0f};
    c.color = Color::fromBytes(red, 20, 30, 255);
    return c;
}

DrawCommand text(const std::string& words, float x = 100.0f) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.centre = {x, 50.0f};
    c.font_px = 40.0f;
    // The last number is the length in bytes, not in letters.
    c.runs.push_back({TextRun::Kind::Text, words, Color{}, "", 0, static_cast<int>(words.size())});
    return c;
}

// Encodes real scene commands together with hand-made ones that use the rarer fields, then
// compares the decoded words with the parsed text form. Agreement here means neither form drops or
// rounds something differently.
TEST(DrawListWords, SayEverythingTheJsonSaysOnTheMainSceneAndOddCommands) {
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene);
    host.launch();
    host.frames(3);
    std::vector<DrawCommand> commands = buildDrawList(*host.scene());
    ASSERT_GT(commands.size(), 20u);

    DrawCommand sprite;
    sprite.sprite_set = "ui";
    sprite.sprite_id = 7;
    sprite.flip_x = true;
    sprite.rotation_deg = -12.34f;
    // These values fall between tenths: -5.04 lies nearest -5.0 and 1919.96 nearest 1920.0. Both
    // forms have to round alike.
    sprite.centre = {-5.04f, 1919.96f};
    sprite.size = {0.05f, 3.0f};
    sprite.color = Color::fromBytes(1, 2, 3, 4);
    sprite.clip = Box{{0.0f, 12.25f}, {1080.0f, 1500.0f}};
    DrawCommand rounded = fill(3.0f);
    rounded.corner_px = 14.0f;
    // Quotes, the backslash and the line break need escaping in the JSON but not in the words, and
    // the accented letters make the byte length differ from the letter count.
    DrawCommand rich = text("Ünïcode \"quoted\" \\ and\na line");
    rich.face = DrawCommand::Face::Display;
    rich.align = TextAlign::Right;
    rich.wrap_px = 612.5f;
    rich.runs.push_back({TextRun::Kind::Sprite, "", Color::fromBytes(255, 255, 255, 128), "icons", 3, 1});
    // An empty run still has to come out as a run, so the count of runs stays the same in both
    // forms.
    rich.runs.push_back({TextRun::Kind::Text, "", Color{}, "", 0, 0});
    DrawCommand left = text("x");
    left.align = TextAlign::Left;
    commands.insert(commands.end(), {sprite, rounded, rich, left});
    // Halves of tenths either way, and numbers past the float's fractions.
    for (const float v : {0.05f, -0.05f, 0.15f, -0.25f, 2.25f, 1234.45f, -0.04f, 0.0f, 99999.95f, -65536.25f, 3.0e7f}) {
        DrawCommand f = fill(v);
        // One value serves as width and, negated, as height, so both signs are rounded. In tenths
        // the largest, 3.0e7, is 3.0e8, which still fits a 32-bit word.
        f.size = {v, -v};
        // The red leaves the range 0 to 1 for the large and negative values, and the other
        // channels sit halfway between two byte values.
        f.color = Color{v / 10.0f, 0.5f / 255.0f, 1.5f / 255.0f, 254.5f / 255.0f};
        commands.push_back(f);
    }

    DrawListWords words;
    words.encode(commands);
    EXPECT_EQ(words.words()[W::kFormat], W::kFormatVersion);
    EXPECT_EQ(words.words()[W::kTotalWords], static_cast<std::int32_t>(words.words().size()));
    // As the page gets the text form: the shortest decimals of the tenths.
    const nlohmann::json read = readBack(words);
    const nlohmann::json text = nlohmann::json::parse(drawListText(commands));
    // The sizes must match before the loop, which indexes both lists by the same i.
    ASSERT_EQ(read.size(), text.size());
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], text[i]) << "command " << i;
}

TEST(DrawListWords, ListEachStringOnceWhileTheTableHoldsIt) {
    DrawListWords words;
    DrawCommand sprite;
    sprite.sprite_set = "ui";
    // "A" is used twice but listed once, and the order is that of first use.
    words.encode({text("A"), text("B"), sprite, text("A")});
    EXPECT_EQ(newStrings(words), (std::vector<std::string>{"A", "B", "ui"}));
    words.encode({text("A"), text("C")});
    EXPECT_EQ(newStrings(words), (std::vector<std::string>{"C"}));
    // The second frame lists only "C", yet the decoded text is complete because "A" is still known
    // under its old id.
    EXPECT_EQ(readBack(words)[1]["runs"][0]["t"], "C");
    words.encode({text("A"), text("C")});
    EXPECT_TRUE(newStrings(words).empty());
}

// Feeds one new string per frame until the table's generation number changes, then checks that
// this frame stands on its own.
TEST(DrawListWords, StartTheTableAgainPastItsSizeAndMatchNothingThen) {
    DrawListWords words;
    words.encode({text("kept")});
    const std::int32_t generation = words.words()[W::kTableGeneration];
    std::size_t n = 0;
    // A money text a second for a long while.
    while (words.words()[W::kTableGeneration] == generation) {
        words.encode({text("kept"), text("$" + std::to_string(n++))});
        // Ends the test if the table never starts again, where the loop would otherwise run
        // without end.
        ASSERT_LT(n, W::kMaxStrings + 10);
    }
    // Under the old generation "kept" and kMaxStrings money texts went in; the encode after those
    // starts again, and n has counted it.
    EXPECT_EQ(n, W::kMaxStrings + 1) << "the table held its size, then started again";
    EXPECT_EQ(newStrings(words), (std::vector<std::string>{"kept", "$" + std::to_string(n - 1)}));
    // The command "kept" equals the one in the frame before, but its string id belongs to the old
    // table, so it too must be sent as new.
    EXPECT_EQ(sameAs(words), (std::vector<std::int32_t>{-1, -1})) << "ids of the old table mean nothing now";
    EXPECT_EQ(words.words()[W::kUnchanged], 0);
    EXPECT_EQ(readBack(words)[1]["runs"][0]["t"], "$" + std::to_string(n - 1));
}

// same has one entry per command of now, each an index into last or -1.
struct MatchCase {
    const char* what;
    std::vector<DrawCommand> last;
    std::vector<DrawCommand> now;
    std::vector<std::int32_t> same;
    bool unchanged;
};

// Encodes two lists in turn and checks the pairing of the second with the first. In the swap, c
// takes index 2, so b at index 1 would step backwards and gets -1, while d still pairs with 3.
// With the last command gone all the rest pair as 0 and 1, yet the frame is not unchanged, because
// the lists differ in length.
TEST(DrawListWords, NameTheLastFramesCommandsThatStayInOrder) {
    const DrawCommand a = fill(1), b = fill(2), c = fill(3), d = fill(4), e = fill(5);
    const MatchCase cases[] = {
        {"the same frame", {a, b, c}, {a, b, c}, {0, 1, 2}, true},
        {"nothing, twice", {}, {}, {}, true},
        {"one changed", {a, b, c}, {a, fill(2, 99), c}, {0, -1, 2}, false},
        {"a text changed", {a, text("$1"), c}, {a, text("$2"), c}, {0, -1, 2}, false},
        {"one added", {a, b, c}, {a, d, b, c}, {0, -1, 1, 2}, false},
        {"one gone", {a, b, c, d}, {a, c, d}, {0, 2, 3}, false},
        {"the last gone", {a, b, c}, {a, b}, {0, 1}, false},
        {"one at the end", {a, b}, {a, b, c}, {0, 1, -1}, false},
        {"two swapped: order is drawn", {a, b, c, d}, {a, c, b, d}, {0, 2, -1, 3}, false},
        {"all new", {a, b}, {c, d, e}, {-1, -1, -1}, false},
        {"one of twins gone", {a, a, b}, {a, b}, {0, 2}, false},
    };
    for (const MatchCase& m : cases) {
        // A new encoder for each case, so nothing from the case before can be matched.
        DrawListWords words;
        words.encode(m.last);
        words.encode(m.now);
        EXPECT_EQ(sameAs(words), m.same) << m.what;
        EXPECT_EQ(words.words()[W::kUnchanged], m.unchanged ? 1 : 0) << m.what;
    }
}

TEST(DrawListWords, MatchNothingInTheFirstFrameOrAfterForget) {
    DrawListWords words;
    words.encode({fill(1), fill(2)});
    EXPECT_EQ(sameAs(words), (std::vector<std::int32_t>{-1, -1}));
    // A first frame is never reported as unchanged, since there is nothing painted for it to
    // equal.
    EXPECT_EQ(words.words()[W::kUnchanged], 0);
    words.encode({fill(1), fill(2)});
    EXPECT_EQ(words.words()[W::kUnchanged], 1);
    // After this the same two commands, matched a moment ago, must come as new again.
    words.forget();
    words.encode({fill(1), fill(2)});
    EXPECT_EQ(sameAs(words), (std::vector<std::int32_t>{-1, -1}));
    EXPECT_EQ(words.words()[W::kUnchanged], 0);
}

// Random edits of a list: every pair is of equal commands and the pairs
// keep both lists' order, which is what makes painting the rest enough.
TEST(DrawListWords, PairOnlyEqualCommandsInOrderUnderRandomEdits) {
    // A fixed seed makes a failing round repeat with the same edits.
    RandomSource random(20240611);
    DrawListWords words;
    std::vector<DrawCommand> last;
    // Forty commands share a handful of x values, so equal ones are frequent and the pairing has
    // real choices to make.
    for (int i = 0; i < 40; ++i) last.push_back(fill(static_cast<float>(random.range(0, 8))));
    words.encode(last);
    for (int round = 0; round < 300; ++round) {
        std::vector<DrawCommand> now = last;
        const int edits = random.range(0, 6);
        for (int e = 0; e < edits; ++e) {
            const int kind = random.range(0, 3);
            const auto at = static_cast<std::size_t>(random.range(0, static_cast<int>(now.size()) + 1));
            const DrawCommand made = fill(static_cast<float>(random.range(0, 8)), static_cast<std::uint8_t>(random.range(0, 3)));
            // An empty list always gets an insertion. The other two branches use size() - 1, which
            // would wrap round to a huge index at size zero.
            if (kind == 0 || now.empty()) {
                // The position is clamped to the size here, which appends, and to the last element
                // in the other branches.
                now.insert(now.begin() + static_cast<std::ptrdiff_t>(std::min(at, now.size())), made);
            } else if (kind == 1) {
                now.erase(now.begin() + static_cast<std::ptrdiff_t>(std::min(at, now.size() - 1)));
            } else {
                now[std::min(at, now.size() - 1)] = made;
            }
        }
        words.encode(now);
        const std::vector<std::int32_t> same = sameAs(words);
        // Equality is judged on the text form, which does not depend on the encoder's own
        // comparison.
        const nlohmann::json before = nlohmann::json::parse(drawListText(last));
        const nlohmann::json after = nlohmann::json::parse(drawListText(now));
        std::int32_t previous = -1;
        std::size_t paired = 0;
        for (std::size_t i = 0; i < same.size(); ++i) {
            if (same[i] < 0) continue;
            ++paired;
            // Strictly greater also means that no command of the last frame is paired twice.
            // Starting from -1 lets the first pair be index 0.
            EXPECT_GT(same[i], previous) << "round " << round << ": in order";
            EXPECT_EQ(after[i], before[static_cast<std::size_t>(same[i])]) << "round " << round << ": equal";
            previous = same[i];
        }
        // Full pairing is demanded only of an untouched list; after edits the test accepts a
        // missed match, but never a wrong or misordered one.
        if (edits == 0) {
            EXPECT_EQ(paired, now.size()) << "round " << round;
        }
        // Moved only at the end of the round, after both lists have been compared, to be the base
        // of the next edits.
        last = std::move(now);
    }
}

// A popup scaling in: what the page draws is the popup at the size it
// grows to, once, and the scale it has now; a small thing scaling (a pulse)
// and a group with something else drawn between its parts come plain.
struct GroupFixture : ::testing::Test {
    // Builds panels of two drawn parts, a sprite and a title below it in the tree, in front of one
    // camera. Tests scale a panel with a tween and compare frame(), which may contain groups, with
    // buildDrawList(), which has none.
    InputState input;
    Scene scene{"groups", Services{.input = &input}};
    GroupFixture() { scene.root().addChild("camera").addComponent<Camera>(DrawLayer::Menus, 24.0f); }
    // The title takes the panel's draw order, so nothing separates the two parts unless a test
    // changes one of them.
    SceneElement& panel(const std::string& name, Vec2 size, int order = 0) {
        SceneElement& e = scene.root().addChild(name);
        e.setLocalPosition({2.0f, 1.0f, 0.0f});
        e.setDrawOrder(order);
        e.addComponent<SpriteView>("ui", 3).setSize(size);
        SceneElement& title = e.addChild("title");
        title.setLocalPosition({0.0f, 3.0f, 0.0f});
        title.setDrawOrder(order);
        title.addComponent<TextLabel>("Settings").setFontSize(64.0f);
        return e;
    }
    // Draws what the page would get, groups included.
    std::vector<DrawCommand> frame() {
        std::vector<DrawCommand> out;
        buildDrawFrame(scene, out);
        return out;
    }
};

TEST_F(GroupFixture, AScalingPopupComesAtItsGrownSizeWithItsScaleNow) {
    SceneElement& popup = panel("popup", {20.0f, 30.0f});
    scene.start();
    // Recorded at full scale before the tween begins, as the measure for what the group should
    // contain.
    const std::vector<DrawCommand> grown = buildDrawList(scene);
    popup.setLocalScale({0.0f, 0.0f, 1.0f});
    scene.tweens().run(popup, TweenSequence().scale({1.0f, 1.0f, 1.0f}, 0.4));
    // A quarter of the 0.4 s tween. The bounds below ask only for a scale clearly between start
    // and end, so the test does not depend on the easing.
    scene.frame(0.1);
    const float now = popup.localScale().x;
    ASSERT_GT(now, 0.1f);
    ASSERT_LT(now, 0.9f);
    const std::vector<DrawCommand> drawn = frame();
    // The group marker comes first and its count of 2 covers the sprite and the title that follow
    // it.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].kind, DrawCommand::Kind::Group);
    EXPECT_EQ(drawn[0].group_count, 2);
    EXPECT_FLOAT_EQ(drawn[0].group_scale, now);
    // The group is centred on the popup's own sprite, the point that stays put while the popup
    // scales.
    EXPECT_NEAR(drawn[0].centre.x, grown[0].centre.x, 1e-3);
    EXPECT_NEAR(drawn[0].centre.y, grown[0].centre.y, 1e-3);
    const std::vector<DrawCommand> rest(drawn.begin() + 1, drawn.end());
    EXPECT_EQ(drawListJson(rest), drawListJson(grown)) << "the group's commands are the grown popup's";
    // The parts are drawn at grown size without leaving the popup itself changed.
    EXPECT_FLOAT_EQ(popup.localScale().x, now) << "the popup keeps its scale";
    // What the driver and the tests read has no group.
    const std::vector<DrawCommand> plain = buildDrawList(scene);
    ASSERT_EQ(plain.size(), 2u);
    // The plain list carries the scale in the sizes instead: the width is the grown width times
    // the present scale.
    EXPECT_NEAR(plain[0].size.x, grown[0].size.x * now, 1e-2);
    // The words carry the group too.
    DrawListWords words;
    words.encode(drawn);
    EXPECT_EQ(readBack(words)[0]["k"], "g");
    EXPECT_EQ(readBack(words)[0]["n"], 2);
    // The words hold millionths, so the scale read back can differ by rounding, within this
    // tolerance.
    EXPECT_NEAR(readBack(words)[0]["s"].get<double>(), now, 1e-6);
    // With 0.6 s gone in all the tween is over, and the frame must equal the one recorded at the
    // start, with no group marker.
    scene.frame(0.5);
    EXPECT_EQ(drawListJson(frame()), drawListJson(grown)) << "grown: no group";
}

TEST_F(GroupFixture, SmallOrSplitScalingComesPlain) {
    // The same two parts as the popup, but a 2 by 2 sprite, so its size is what keeps it from
    // becoming a group.
    SceneElement& icon = panel("icon", {2.0f, 2.0f});
    scene.start();
    scene.tweens().run(icon, TweenSequence().scale({1.2f, 1.2f, 1.0f}, 0.4));
    scene.frame(0.1);
    std::vector<DrawCommand> drawn = frame();
    EXPECT_EQ(drawListJson(drawn), drawListJson(buildDrawList(scene))) << "a pulse of an icon";

    icon.remove();
    // A frame of no duration separates the removal from the second half of the test.
    scene.frame(0.0);
    SceneElement& popup = panel("popup", {20.0f, 30.0f});
    panel("between", {4.0f, 4.0f}).setDrawOrder(0);
    // The popup's title goes on top of the other panel: its parts are apart.
    popup.child(0)->setDrawOrder(2);
    // This popup has the size that did form a group in the test above, so only the panel drawn
    // between its parts can prevent one here.
    scene.tweens().run(popup, TweenSequence().scale({1.3f, 1.3f, 1.0f}, 0.4));
    scene.frame(0.1);
    drawn = frame();
    EXPECT_EQ(drawListJson(drawn), drawListJson(buildDrawList(scene)));
    for (const DrawCommand& c : drawn) EXPECT_NE(c.kind, DrawCommand::Kind::Group);
}

}  // namespace
}  // namespace clutch
