/*
 * Switches a buy button between its enabled and disabled drawing, writing a sprite or text colour
 * only where it differs from the one already there.
 */
#include "ui/affordable_look.h"

#include "platform/scene_element.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"

namespace clutch {

void AffordableLook::Show(bool affordable, int alpha) {
    affordable_ = affordable;
    if (art) {
        art->setColorBytes(255, 255, 255, alpha);
        if (affordable && (art->spriteSet() != enabledSet || art->spriteId() != enabledId))
            art->setSprite(enabledSet, enabledId);
        if (!affordable && (art->spriteSet() != disabledSet || art->spriteId() != disabledId))
            art->setSprite(disabledSet, disabledId);
    }
    if (lock) lock->setActive(!affordable);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i]) continue;
        // A text without an entry in enabledColors stays muted even when affordable: with three
        // texts and two colours, the third does.
        const Color c = affordable && i < enabledColors.size() ? enabledColors[i] : disabledTextColor;
        if (!(texts[i]->color() == c)) texts[i]->setColor(c);
    }
}

}  // namespace clutch
