/*
 * A tap flips the motion setting in effect, saves it, applies it to the scene and then redraws the
 * switch from the scene's answer.
 */
#include "ui/reduced_motion_switch.h"

#include "audio/audio_manager.h"
#include "core/save_keys.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/touch_button.h"

namespace clutch {

void ReducedMotionSwitch::onFirstFrame() {
    if (uiItem) uiItem->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
    Show();
}

void ReducedMotionSwitch::OnClick() {
    AudioManager::AM(scene()).ButtonPressedSound();
    // Flips the state in effect, not the saved number, so a first tap reverses the device's wish.
    const int choice = scene().reducedMotion() ? 0 : 1;
    keys::ReduceMotion.set(*scene().services().prefs, choice);
    scene().setReducedMotionChoice(choice);
    Show();
}

void ReducedMotionSwitch::Show() {
    if (switchSprite) switchSprite->setSprite(switchSprite->spriteSet(), scene().reducedMotion() ? onSpriteId : offSpriteId);
}

}  // namespace clutch
