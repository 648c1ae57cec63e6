#pragma once
// A short line that says why a tap did nothing (or what it did, where
// nothing else shows it), for a moment above the bottom bar, over the
// menus, the arena and the popups alike. It takes no touch and blocks
// nothing: the game goes on under it. One at a time: a new notice takes the
// place of the one shown. Reached through its scene (Toast::In).
#include <string>

#include "platform/single_instance.h"

namespace clutch {

class SpriteView;
class TextLabel;

class Toast : public SingleInstance<Toast> {
public:
    static constexpr float kShown_s = 2.4f;
    static constexpr float kFade_s = 0.3f;

    // Hidden between notices: the plate, the line and the camera that draws
    // the popup layer while no popup does.
    SceneElement* view = nullptr;
    SpriteView* plate_edge = nullptr;
    SpriteView* plate = nullptr;
    TextLabel* text = nullptr;

    void onCreated() override;
    void onFrame(float dt_s) override;

    // Shows the translation of `term` (following a change of language while
    // it shows) for kShown_s, then fades it out (at once with reduced motion).
    void Show(const std::string& term);
    bool IsShowing() const;
    // The term last shown; empty before the first.
    const std::string& ShownTerm() const { return term_; }

private:
    void setAlpha(float alpha);

    std::string term_;
    float age_s_ = 0.0f;

};

}  // namespace clutch
