#pragma once
// A sprite's model: which image (a set name and an id in it), its tint, scale,
// size in world units, and whether it shows. The renderer reads these.
#include <array>
#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace clutch {

class SpriteView : public CopyableComponent<SpriteView> {
public:
    SpriteView() = default;
    SpriteView(std::string set, int id) : set_(std::move(set)), id_(id) {}

    void setSprite(std::string set, int id);
    const std::string& spriteSet() const { return set_; }
    int spriteId() const { return id_; }

    // Channels are kept in 0..1: out-of-range or NaN values are clamped
    // (NaN to 0) so the byte view below never sees garbage.
    void setColor(Color color);
    Color color() const { return color_; }
    // Bytes outside 0..255 are clamped and logged: it is a caller bug.
    void setColorBytes(int r, int g, int b, int a = 255);
    std::array<int, 4> colorBytes() const;
    int alphaByte() const { return color_.alphaByte(); }
    void setAlpha(float a);

    void setScale(Vec2 scale) { scale_ = scale; }
    Vec2 scale() const { return scale_; }
    // Width and height in world units; negative or NaN becomes 0.
    void setSize(Vec2 size);
    Vec2 size() const { return size_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    void setFlipX(bool flip) { flip_x_ = flip; }
    bool flipX() const { return flip_x_; }
    // A solid sprite is a plain rectangle in its colour (veils, tags, locks):
    // front-ends fill it and draw no picture.
    void setSolid(bool solid) { solid_ = solid; }
    bool isSolid() const { return solid_; }
    // A solid sprite's corners, rounded by this radius in world units (a
    // panel of any size); 0: square.
    void setCornerRadius(float units) { corner_ = units > 0.0f ? units : 0.0f; }
    float cornerRadius() const { return corner_; }

private:
    std::string set_;
    int id_ = 0;
    Color color_;
    Vec2 scale_{1.0f, 1.0f};
    Vec2 size_{1.0f, 1.0f};
    bool visible_ = true;
    bool flip_x_ = false;
    bool solid_ = false;
    float corner_ = 0.0f;
};

}  // namespace clutch
