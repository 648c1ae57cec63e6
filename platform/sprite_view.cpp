/*
 * Brings a sprite's colour and size into range before storing them, with colour held as floats and
 * converted to and from bytes at the calls that use them.
 */
#include "platform/sprite_view.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/scene_element.h"

namespace clutch {
namespace {

// NaN is tested first because it fails both comparisons and would otherwise come through
// unchanged.
float unit(float v) { return std::isnan(v) ? 0.0f : (v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v)); }
float nonNegative(float v) { return std::isnan(v) || v < 0.0f ? 0.0f : v; }

}  // namespace

void SpriteView::setSprite(std::string set, int id) {
    set_ = std::move(set);
    id_ = id;
}

void SpriteView::setColor(Color c) { color_ = {unit(c.r), unit(c.g), unit(c.b), unit(c.a)}; }

void SpriteView::setColorBytes(int r, int g, int b, int a) {
    auto clampByte = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    // A value that clamping changes was out of range: 300 becomes 255 and is logged with its
    // original number. The element's path is added only once the component is created.
    if (clampByte(r) != r || clampByte(g) != g || clampByte(b) != b || clampByte(a) != a) {
        Log::write(fmt::format("SpriteView{}: colour bytes ({}, {}, {}, {}) out of 0..255, clamped",
                               isCreated() ? " on " + element().path() : std::string(), r, g, b, a));
    }
    color_ = Color::fromBytes(clampByte(r), clampByte(g), clampByte(b), clampByte(a));
}

std::array<int, 4> SpriteView::colorBytes() const {
    return {Color::toByte(color_.r), Color::toByte(color_.g), Color::toByte(color_.b), Color::toByte(color_.a)};
}

void SpriteView::setAlpha(float a) { color_.a = unit(a); }

void SpriteView::setSize(Vec2 size) { size_ = {nonNegative(size.x), nonNegative(size.y)}; }

}  // namespace clutch
