/*
 * Swaps the price button for this element, changing an active state only where it differs.
 */
#include "ui/done_look.h"

#include "platform/scene_element.h"

namespace clutch {

void DoneLook::Show(bool done) {
    done_ = done;
    if (button && button->activeSelf() == done) button->setActive(!done);
    if (element().activeSelf() != done) element().setActive(done);
}

}  // namespace clutch
