#pragma once
// A popup's close button: closes the popup (going back to what it replaced,
// if anything), and after a tournament result shows the tournament menu with
// the arena closed.
#include "platform/component.h"

namespace clutch {

class ClosePopup : public ComponentBase<ClosePopup> {
public:
    bool isTournamentResultsPopup = false;
    bool isTournamentResultsPopupFail = false;

    void onFirstFrame() override;
    void OnClick();
};

}  // namespace clutch
