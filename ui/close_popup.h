#pragma once
// A popup's close button: closes every popup, and after a tournament result
// shows the tournament menu with the arena closed.
#include <functional>

#include "platform/component.h"

namespace clutch {

class ClosePopup : public ComponentBase<ClosePopup> {
public:
    bool isTournamentResultsPopup = false;
    bool isTournamentResultsPopupFail = false;
    // The lost popup's retry counter, filled by scene/ for that popup's button.
    std::function<void()> ResetRetryCounter;

    void onFirstFrame() override;
    void OnClick();
};

}  // namespace clutch
