/*
 * Shows one notice at a time: Show restarts the age, and each frame adds to it until the line has
 * faded and its view is hidden.
 */
#include "ui/toast.h"

#include <algorithm>

#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"

namespace clutch {

void Toast::onCreated() { claimInstance(); }

void Toast::Show(const std::string& term) {
    term_ = term;
    age_s_ = 0.0f;
    if (text) text->setTerm(term, scene().services().localizer);
    setAlpha(1.0f);
    if (view) view->setActive(true);
}

bool Toast::IsShowing() const { return view && view->activeSelf(); }

void Toast::onFrame(float dt_s) {
    if (!IsShowing()) return;
    age_s_ += dt_s;
    const float fade = scene().reducedMotion() ? 0.0f : kFade_s;
    // With reduced motion the fade is 0, so this returns from 2.4 s on and the division below
    // never meets a zero.
    if (age_s_ >= kShown_s + fade) {
        view->setActive(false);
        return;
    }
    // At 2.55 s the alpha is about 1 - 0.15 / 0.3 = 0.5.
    if (age_s_ > kShown_s) setAlpha(1.0f - (age_s_ - kShown_s) / fade);
}

void Toast::setAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (SpriteView* part : {plate_edge, plate}) {
        if (!part) continue;
        Color c = part->color();
        c.a = alpha;
        part->setColor(c);
    }
    if (text) {
        Color c = text->color();
        c.a = alpha;
        text->setColor(c);
    }
}

}  // namespace clutch
