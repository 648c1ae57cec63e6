#pragma once
// A vertical scroll area's model. The offset is how far the content has been
// scrolled down from its top, in world units, kept in [0, maxOffset()]; the
// content element (if any) is moved up by the offset from where it sat when
// it was set, and never so far that its last shown entry leaves the view. A drag moves the content with the finger; letting go keeps the
// last speed, which decays over the next frames.
#include "platform/component.h"
#include "platform/input.h"
#include "platform/math.h"

namespace clutch {

class SceneElement;

class ScrollArea : public CopyableComponent<ScrollArea> {
public:
    // Fling speed lost: multiplied by exp(-kInertiaDecayPerS * dt) per frame.
    static constexpr float kInertiaDecayPerS = 2.0f;
    // Below this speed (world units/s) a fling stops.
    static constexpr float kStopSpeed = 0.01f;

    ScrollArea() = default;
    ScrollArea(float content_height, float viewport_height);
    unsigned roles() const override { return kScrollAreaRole; }

    // Negative or NaN heights count as 0. The offset is re-clamped.
    void setContentHeight(float height);
    float contentHeight() const { return content_height_; }
    // How tall the content is laid out: from the content element (its top)
    // down to the lowest bottom of its shown descendants, a SpriteView's
    // bottom edge or else the element's own position. In the units the
    // offset moves it by; 0 without content.
    float measureContentHeight() const;
    void setViewportHeight(float height);
    // A new height for a viewport that grows or shrinks about its middle
    // while its content keeps to its top edge: the content's rest height
    // moves by half the change (in the content's parent's units).
    void resizeViewportKeepingTop(float height);
    float viewportHeight() const { return viewport_height_; }
    // The content height less the viewport; with a content element, its
    // measured height caps the content height first.
    float maxOffset() const;

    float offset() const { return offset_; }
    // Both clamp to [0, maxOffset()]; NaN is ignored.
    void scrollTo(float offset);
    void scrollBy(float delta);
    // 1 at the top, 0 at the bottom, as scroll bars show it; content that
    // fits the viewport reads 1.
    float normalizedPosition() const;
    void setNormalizedPosition(float position);

    // Drags take the finger's height in world units (y up): dragging up
    // scrolls down. A new drag stops any fling.
    void beginDrag(float pointer_y);
    void dragTo(float pointer_y);
    // fling=false drops the speed (a cancelled touch).
    void endDrag(bool fling = true);
    bool isDragging() const { return dragging_; }
    // Offset change per second, from the drag or the fling.
    float velocity() const { return velocity_; }

    // Follows one finger of this frame's touches, converting with the camera
    // of this element's layer. The game decides which touches reach here.
    void handleTouch(const Touch& touch);

    // The moved element; its local y is rest y + offset. Null detaches.
    void setContent(SceneElement* content);
    SceneElement* content() const { return content_; }

    void onFrame(float dt_s) override;
    void remapReferences(const CloneMap& map) override { remapRef(content_, map); }

private:
    void applyOffset(float offset);

    float content_height_ = 0.0f;
    float viewport_height_ = 0.0f;
    float offset_ = 0.0f;
    float velocity_ = 0.0f;
    bool dragging_ = false;
    float drag_start_pointer_ = 0.0f;
    float drag_start_offset_ = 0.0f;
    float offset_at_last_frame_ = 0.0f;
    int touch_id_ = -1;
    SceneElement* content_ = nullptr;
    float content_rest_y_ = 0.0f;
};

}  // namespace clutch
