#pragma once
// What a finished item shows where its price button was: a check over its
// word ("Maxed"), and no button, so it never looks buyable. Beside the
// disabled look of AffordableLook (cannot buy yet), this is the third state
// of every buy button. The button is only hidden: its texts keep what the
// rules write into them.
#include "platform/component.h"

namespace clutch {

class DoneLook : public ComponentBase<DoneLook> {
public:
    // The price button, hidden once done; the look's own element (the check
    // and the word) shows instead.
    SceneElement* button = nullptr;

    void Show(bool done);
    bool showsDone() const { return done_; }

private:
    bool done_ = false;
};

}  // namespace clutch
