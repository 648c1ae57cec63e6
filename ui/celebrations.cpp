/*
 * Shows queued banners one at a time. Celebrate adds to the queue and calls showNext itself only
 * when nothing is showing; otherwise onFrame counts the banner's time and calls showNext when it
 * is up. An empty queue hides the banner and ends the run. The banner's height is worked out from
 * the elapsed time on every frame, so no tween has to be stopped when the next one takes over.
 */
#include "ui/celebrations.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "platform/localizer.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/tween.h"

namespace clutch {

void Celebrations::onCreated() {
    if (!claimInstance()) return;
    if (banner) banner->setActive(false);
}

void Celebrations::Celebrate(Celebration celebration) {
    if (celebration.kind == CelebrationKind::GoalReached) {
        // Waiting banners of every kind count here, the one showing does not. With three waiting,
        // a new goal joins the last goal among them; if none of the three is a goal, it is queued
        // as a fourth. Other kinds are queued whatever the length.
        if (queue_.size() >= kMostWaiting) {
            const auto last_goal = std::find_if(queue_.rbegin(), queue_.rend(), [](const Celebration& c) {
                return c.kind == CelebrationKind::GoalReached;
            });
            if (last_goal != queue_.rend()) {
                last_goal->goals += celebration.goals;
                // The highest tier among them shows.
                last_goal->variant = std::max(last_goal->variant, celebration.variant);
                sayHowMany(*last_goal);
                return;
            }
        }
        sayHowMany(celebration);
    }
    queue_.push_back(std::move(celebration));
    if (!showing_) showNext();
}

void Celebrations::sayHowMany(Celebration& goals) const {
    // A single goal keeps the title and detail its caller gave it.
    if (goals.goals < 2) return;
    const Localizer* loc = scene().services().localizer;
    goals.title = loc ? loc->format("celebrate_goals", goals.goals) : std::to_string(goals.goals) + " goals reached!";
    goals.detail = term(loc, "celebrate_goals_detail");
}

void Celebrations::showNext() {
    if (queue_.empty()) {
        showing_ = false;
        if (banner) banner->setActive(false);
        return;
    }
    current_ = std::move(queue_.front());
    queue_.pop_front();
    showing_ = true;
    elapsed_s_ = 0.0;
    if (titleText) titleText->setText(current_.title);
    if (detailText) detailText->setText(current_.detail);
    if (iconView) {
        const auto kind = icons.find(current_.kind);
        if (kind != icons.end() && !kind->second.empty()) {
            // The exact variant comes first, then -1, then the lowest variant the kind has. The
            // emptiness check above is what makes begin() valid to read.
            auto icon = kind->second.find(current_.variant);
            if (icon == kind->second.end()) icon = kind->second.find(-1);
            if (icon == kind->second.end()) icon = kind->second.begin();
            iconView->setSprite(icon->second.set, icon->second.id);
        }
    }
    if (banner) banner->setActive(true);
    place(0.0);
    AudioManager::AM(scene()).MilestoneCelebrated();
}

void Celebrations::onFrame(float dt_s) {
    if (!showing_) return;
    elapsed_s_ += dt_s;
    // Time past the end is dropped, as showNext starts the next banner from zero.
    if (elapsed_s_ >= kShow_s) {
        showNext();
        return;
    }
    place(elapsed_s_);
}

// In from above, standing, out upwards; with reduced motion it stands
// where it belongs the whole time.
void Celebrations::place(double elapsed_s) {
    if (!banner) return;
    float above = 0.0f;
    if (!scene().reducedMotion()) {
        const double out_at = kShow_s - kSlide_s;
        if (elapsed_s < kSlide_s) {
            above = 1.0f - applyEase(kDefaultEase, static_cast<float>(elapsed_s / kSlide_s));
        } else if (elapsed_s > out_at) {
            // Leaving begins at 1.55 s and speeds up: at 1.675 s t is 0.5 and above is 0.25, which
            // is 1.75 units with a slideHeight of 7.
            const float t = static_cast<float>((elapsed_s - out_at) / kSlide_s);
            above = t * t;
        }
    }
    Vec3 p = banner->localPosition();
    p.y = above * slideHeight;
    banner->setLocalPosition(p);
}

}  // namespace clutch
