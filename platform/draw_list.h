#pragma once
// What a frame looks like, as a flat list of drawing commands in screen
// pixels of the 1080 x 1920 reference screen, back to front. Front-ends (the
// browser canvas, the desktop window) only paint this list; the scene never
// knows how it is drawn.
//
// A layer is drawn only while it has an active camera. Within a layer,
// elements go by draw order, then tree order; an element draws its sprite,
// then its bar fill, then its particles, then its text. A solid sprite
// (SpriteView::isSolid) is a Fill with square corners; a bar's fill has the
// cards' rounded corners.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/hit_test.h"
#include "platform/math.h"
#include "platform/text_label.h"

namespace clutch {

class Scene;

// Labels this size and up, at their own size, are set in the display face
// (big numbers and titles); a popup scaling in keeps the face it ends with.
constexpr float kDisplayFontSize = 56.0f;

struct DrawCommand {
    enum class Kind { Sprite, Fill, Text };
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
};

std::vector<DrawCommand> buildDrawList(Scene& scene);

// Compact JSON for the browser: one array of objects with short keys.
nlohmann::json drawListJson(const std::vector<DrawCommand>& commands);
// The same JSON written straight to text, for the per-frame hand-over to the
// page (several times faster than building the object first).
std::string drawListText(const std::vector<DrawCommand>& commands);

}  // namespace clutch
