#pragma once
// What a frame looks like, as a flat list of drawing commands in screen
// pixels of the 1080 x 1920 reference screen, back to front. Front-ends (the
// browser canvas, the desktop window) only paint this list; the scene never
// knows how it is drawn.
//
// A layer is drawn only while it has an active camera. Within a layer,
// elements go by draw order, then tree order; an element draws its sprite,
// then its bar fill, then its particles, then its text. A solid sprite
// (SpriteView::isSolid) is a Fill with square corners unless it asks for
// rounded ones; a bar's fill has the cards' rounded corners.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/hit_test.h"
#include "platform/math.h"
#include "platform/scene_element.h"
#include "platform/text_label.h"
#include "platform/text_metrics.h"

namespace clutch {

class Scene;

struct DrawCommand {
    // Group: only from buildDrawFrame (below).
    enum class Kind { Sprite, Fill, Text, Group };
    enum class Face { Body, Display };
    Kind kind = Kind::Sprite;
    Vec2 centre{};  // screen pixels
    Vec2 size{};    // screen pixels (text: its box, for alignment)
    float rotation_deg = 0.0f;
    Color color;
    // Sprite
    std::string sprite_set;
    int sprite_id = 0;
    bool flip_x = false;
    // Fill
    float corner_px = 0.0f;
    // Text
    std::vector<TextRun> runs;
    float font_px = 0.0f;
    Face face = Face::Body;
    TextAlign align = TextAlign::Centre;
    float wrap_px = 0.0f;  // break lines at spaces beyond this width; 0: never
    // Everything outside is cut off (scrolled lists).
    std::optional<Box> clip;
    // The layer it is drawn in (layers go back to front).
    DrawLayer layer = DrawLayer::Menus;
    // Group: the next `group_count` commands are a large subtree a tween is
    // scaling (a popup's bounce), given at the scale it goes to; on the
    // screen now they are that scaled by `group_scale` about `centre`.
    int group_count = 0;
    float group_scale = 1.0f;
};

std::vector<DrawCommand> buildDrawList(Scene& scene);
// The same into `out`, over the last frame's commands (their texts keep
// their room).
void buildDrawList(Scene& scene, std::vector<DrawCommand>& out);
// What the page draws: the same, except that a large subtree a tween is
// scaling (at least kGroupShare of the screen once grown) comes as a Group
// command and its own commands at the scale it goes to, so that a front-end
// can draw it once and scale the picture while the tween runs.
void buildDrawFrame(Scene& scene, std::vector<DrawCommand>& out);
constexpr float kGroupShare = 0.08f;

// The frame as 32-bit words for a front-end that reads the module's memory
// (the page: web/www/painter.js), so no text is written or parsed per
// frame. Texts and sprite set names go in a table kept across frames: a frame
// lists only the ones it uses first, as UTF-8 bytes beside the words. Each
// command also names the command of the last frame it is the same as, so the
// front-end repaints only what changed, and not at all when nothing did.
//
// Words (int32), from the start:
//   header: kHeaderWords words, named by DrawListWords::Header
//   index:  per command, [record offset, same as: last frame's index or -1]
//   records, one per command:
//     [length in words, kind (0 sprite, 1 fill, 2 text, 3 group) + 256 x
//      layer, x, y, w, h, rotation, colour, clipped (0/1), clip x0, y0, x1,
//      y1, ...then:]
//     sprite: [set, id, flipped]; fill: [corner]; group (x, y: its centre):
//     [commands in it, scale in millionths]; text: [font px, face
//     (0 body, 1 display), align (0 centre, 1 left, 2 right), wrap width,
//     run count, then per run: kind (0 text, 1 sprite), text or set, sprite
//     index, colour]
//   new strings: per string, [id, byte offset, byte length] in `text()`
// Lengths (x, y, w, h, rotation, clip, corner, font px, wrap) are tenths of
// a pixel or degree, rounded as drawListJson rounds (the same decimals to a
// million pixels and more, far past any screen); colours are 0xRRGGBBAA;
// strings are table ids.
class DrawListWords {
public:
    enum Header : int {
        kFormat,           // kFormatVersion
        kCount,            // commands
        kStringsAt,        // where the new strings' words start
        kNewStrings,       // how many
        kTableGeneration,  // moves when the table starts again: forget every id
        kUnchanged,        // 1: the same commands as the last frame, in order
        kTotalWords,
        kHeaderWords
    };
    static constexpr std::int32_t kFormatVersion = 2;
    // The table starts again past this many strings (money texts change).
    static constexpr std::size_t kMaxStrings = 4096;
    static constexpr std::size_t kLookAhead = 16;  // commands searched for a resync

    // Encodes this frame; the words and text stay valid until the next call.
    const std::vector<std::int32_t>& encode(const std::vector<DrawCommand>& commands);
    const std::vector<std::int32_t>& words() const { return words_; }
    const std::string& text() const { return text_; }
    // For tests and tools: a string of the table by id.
    const std::string& string(std::int32_t id) const { return strings_.at(static_cast<std::size_t>(id)); }
    // Starts the next frame afresh (its commands match none before).
    void forget();

private:
    std::int32_t intern(const std::string& s);
    void match(std::size_t count);

    std::unordered_map<std::string, std::int32_t> ids_;
    std::vector<std::string> strings_;
    std::vector<std::int32_t> fresh_;  // ids first used this frame
    std::vector<std::int32_t> slots_;  // the ids this frame used, in order
    std::vector<std::int32_t> last_slots_;
    std::int32_t generation_ = 0;
    bool forget_ = true;
    std::vector<std::int32_t> words_;
    std::vector<std::int32_t> last_words_;
    std::vector<std::int32_t> records_;  // offsets, this frame
    std::vector<std::int32_t> last_records_;
    std::string text_;
};

// Compact JSON for the browser: one array of objects with short keys.
nlohmann::json drawListJson(const std::vector<DrawCommand>& commands);
// The same JSON written straight to text, for the per-frame hand-over to the
// page (several times faster than building the object first).
std::string drawListText(const std::vector<DrawCommand>& commands);

}  // namespace clutch
