/*
 * Keeps one offset for a vertical list and turns it into the content element's local y. Drags,
 * flings, direct scrolling and changes of height or content all end in applyOffset, which clamps
 * to maxOffset before it moves the content. A touch runs through beginDrag, dragTo and endDrag;
 * meanwhile onFrame samples the drag's speed, and after release it carries the offset on while
 * that speed decays. With content set, the limit is measured afresh from the element tree at each
 * clamp, so hidden rows shorten the list at the next one.
 */
#include "platform/scroll_area.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/scene_element.h"
#include "platform/sprite_view.h"

namespace clutch {
namespace {
float nonNegative(float v) { return std::isnan(v) || v < 0.0f ? 0.0f : v; }

// Lowest world y reached by the shown descendants of e.
void lowestBelow(const SceneElement& e, float& lowest) {
    for (std::size_t i = 0; i < e.childCount(); ++i) {
        const SceneElement& c = *e.child(i);
        // Skipping an element skips its whole subtree too, because the recursion sits below.
        if (!c.activeSelf() || c.isBeingRemoved()) continue;  // hidden rows take no room
        float bottom = c.worldPosition().y;
        // The element's position is the sprite's middle, so half the scaled height hangs below it:
        // height 2 at y -5 reaches -6. The absolute value covers mirrored scales.
        if (const SpriteView* s = c.getComponent<SpriteView>())
            bottom -= std::fabs(s->size().y * s->scale().y * c.worldScale().y) * 0.5f;
        if (bottom < lowest) lowest = bottom;
        lowestBelow(c, lowest);
    }
}
}  // namespace

ScrollArea::ScrollArea(float content_height, float viewport_height) {
    setContentHeight(content_height);
    setViewportHeight(viewport_height);
}

void ScrollArea::setContentHeight(float height) {
    content_height_ = nonNegative(height);
    applyOffset(offset_);
}

void ScrollArea::setViewportHeight(float height) {
    viewport_height_ = nonNegative(height);
    applyOffset(offset_);
}

void ScrollArea::resizeViewportKeepingTop(float height) {
    const float old = viewport_height_;
    viewport_height_ = nonNegative(height);
    if (content_) {
        const float own = std::fabs(element().worldScale().y);
        const float theirs = content_->parent() ? std::fabs(content_->parent()->worldScale().y) : 1.0f;
        // Growing from 10 to 14 about the middle lifts the top edge by 2, so with equal scales the
        // rest height rises by 2. A zero scale leaves it alone rather than divide by zero.
        if (own > 0.0f && theirs > 0.0f) content_rest_y_ += (viewport_height_ - old) * 0.5f * own / theirs;
    }
    applyOffset(offset_);
}

float ScrollArea::measureContentHeight() const {
    if (!content_) return 0.0f;
    const float top = content_->worldPosition().y;
    float lowest = top;
    lowestBelow(*content_, lowest);
    // Back to the parent's units, which the offset is counted in.
    const float unit = content_->parent() ? std::fabs(content_->parent()->worldScale().y) : 1.0f;
    // Both ends are world positions, so the current scroll cancels out of the difference.
    return unit > 0.0f ? (top - lowest) / unit : 0.0f;
}

float ScrollArea::maxOffset() const {
    // However long the content is said to be, the list stops where its last
    // shown entry comes into view.
    const float length = content_ ? std::min(content_height_, measureContentHeight()) : content_height_;
    // Content of 30 in a viewport of 10 gives 20; content that fits, or an infinite height, gives
    // 0.
    const float m = length - viewport_height_;
    return std::isfinite(m) && m > 0.0f ? m : 0.0f;
}

void ScrollArea::scrollTo(float offset) {
    if (std::isnan(offset)) return;
    applyOffset(offset);
}

void ScrollArea::scrollBy(float delta) {
    if (std::isnan(delta)) return;
    applyOffset(offset_ + delta);
}

float ScrollArea::normalizedPosition() const {
    const float m = maxOffset();
    // Offset 5 of 20 reads 0.75.
    return m > 0.0f ? 1.0f - offset_ / m : 1.0f;
}

void ScrollArea::setNormalizedPosition(float position) {
    if (std::isnan(position)) return;
    applyOffset((1.0f - position) * maxOffset());
}

void ScrollArea::beginDrag(float pointer_y) {
    if (std::isnan(pointer_y)) return;
    dragging_ = true;
    velocity_ = 0.0f;
    drag_start_pointer_ = pointer_y;
    drag_start_offset_ = offset_;
    // Sampling starts here, so scrolling done before the press does not count towards the drag's
    // speed.
    offset_at_last_frame_ = offset_;
}

void ScrollArea::dragTo(float pointer_y) {
    if (!dragging_ || std::isnan(pointer_y)) return;
    // From the start of the drag, not the last move: content pinned at an end
    // comes back as soon as the finger does.
    applyOffset(drag_start_offset_ + (pointer_y - drag_start_pointer_));
}

void ScrollArea::endDrag(bool fling) {
    if (!dragging_) return;
    dragging_ = false;
    touch_id_ = -1;
    if (!fling) velocity_ = 0.0f;
}

void ScrollArea::handleTouch(const Touch& touch) {
    const float y = viewForLayer(scene(), element().layer()).screenToWorld(touch.screen).y;
    switch (touch.phase) {
        case TouchPhase::Began:
            if (dragging_) return;  // a second finger does not take over
            beginDrag(y);
            touch_id_ = touch.id;
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (touch.id == touch_id_) dragTo(y);
            break;
        case TouchPhase::Ended:
            if (touch.id != touch_id_) return;
            // The final position moves the content but not the speed, which comes from onFrame
            // alone: a drag that begins and ends between two frames does not fling.
            dragTo(y);
            endDrag(true);
            break;
        case TouchPhase::Cancelled:
            if (touch.id == touch_id_) endDrag(false);
            break;
    }
}

void ScrollArea::setContent(SceneElement* content) {
    content_ = content;
    // Taking the offset out keeps the content from jumping: local y 7 at offset 2 gives rest 5,
    // and applyOffset puts it back at 7 unless the new limit is lower.
    if (content_) content_rest_y_ = content_->localPosition().y - offset_;
    applyOffset(offset_);
}

void ScrollArea::onFrame(float dt_s) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt_s > 0.0f)) return;
    if (dragging_) {
        // Smoothed so one jittery frame does not decide the fling.
        const float v = (offset_ - offset_at_last_frame_) / dt_s;
        // A steady 10 units/s reads 8 after one frame and 9.6 after two. A finger held still cuts
        // the speed to a fifth each frame, so pausing before release ends the fling.
        velocity_ = 0.8f * v + 0.2f * velocity_;
        offset_at_last_frame_ = offset_;
        return;
    }
    if (velocity_ == 0.0f) return;
    const float target = offset_ + velocity_ * dt_s;
    if (!std::isfinite(target)) {
        velocity_ = 0.0f;
        return;
    }
    applyOffset(target);
    // Exact comparison works because applyOffset stores the target unchanged unless it clamps.
    const bool hit_end = offset_ != target;  // clamped: a fling stops at the ends
    velocity_ *= std::exp(-kInertiaDecayPerS * dt_s);
    if (hit_end || std::fabs(velocity_) < kStopSpeed) velocity_ = 0.0f;
}

void ScrollArea::applyOffset(float offset) {
    const float m = maxOffset();
    offset_ = offset < 0.0f ? 0.0f : (offset > m ? m : offset);
    if (content_) {
        Vec3 p = content_->localPosition();
        p.y = content_rest_y_ + offset_;
        content_->setLocalPosition(p);
    }
}

}  // namespace clutch
