#pragma once
// Layouts that follow the screen's shape (platform/screen.h): on a taller
// phone the view of every layer grows above and below, and these keep an
// element against an edge or make it span the height between two margins.
// They place their element when it is shown and again whenever the scene's
// screen changes (a turned phone, a resized window). Positions are world
// units of the element's layer camera (shown or not); only y is touched.
#include <cstdint>

#include "platform/component.h"

namespace clutch {

class ScreenAnchor : public CopyableComponent<ScreenAnchor> {
public:
    enum class Edge { Top, Bottom };

    ScreenAnchor() = default;
    // `margin`: world units from the edge to the element's origin, inwards.
    ScreenAnchor(Edge to, float margin_units) : edge(to), margin(margin_units) {}

    Edge edge = Edge::Top;
    float margin = 0.0f;
    bool inside_safe_area = true;  // measured from the safe inset, not the glass

    void apply();
    void onShown() override { apply(); }
    void onFrame(float) override;

private:
    std::uint64_t placed_for_ = ~std::uint64_t{0};
};

// Spans the height between `top_margin` below the top edge and
// `bottom_margin` above the bottom edge: the element goes to the middle, and
// its SpriteView, HitBox and ScrollArea viewport take the span's height (a
// scroll area keeps its content at the top, so a taller phone shows more of
// the list).
class ScreenFill : public CopyableComponent<ScreenFill> {
public:
    ScreenFill() = default;
    ScreenFill(float top, float bottom, bool safe = true)
        : top_margin(top), bottom_margin(bottom), inside_safe_area(safe) {}

    float top_margin = 0.0f;
    float bottom_margin = 0.0f;
    bool inside_safe_area = true;

    void apply();
    void onShown() override { apply(); }
    void onFrame(float) override;

private:
    std::uint64_t placed_for_ = ~std::uint64_t{0};
};

}  // namespace clutch
