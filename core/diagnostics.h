#pragma once
// Diagnostics for testing and scene wiring; none takes part in play. The
// reset button exists only in a testing build (CLUTCH_TESTING_BUILD, on in
// the dev preset, off in release and web); the two probes write to the
// debug log.
#include "platform/component.h"

namespace clutch {

class TextLabel;
class TouchButton;

// Whether this build is a testing build (GameManager::isTesting follows it).
#if defined(CLUTCH_TESTING_BUILD) && CLUTCH_TESTING_BUILD
inline constexpr bool kTestingBuild = true;
#else
inline constexpr bool kTestingBuild = false;
#endif

// Wipes the saved game: the host drops the running scene without a pause,
// deletes every key and starts at the loading scene (App::resetGame), so
// nothing the old scene holds is written back over the empty save.
class ResetGame : public ComponentBase<ResetGame> {
public:
    TouchButton* uiItem = nullptr;  // taken at the first frame
    TextLabel* label = nullptr;

    void onFirstFrame() override;
    void onLanguageChanged() override { RefreshTexts(); }
    void RefreshTexts();
    void OnClick();

private:
    bool isTesting() const;
    bool wired_ = false;
};

// Writes "Selected" for every click of its element's button.
class DebugTouch : public ComponentBase<DebugTouch> {
public:
    void onFirstFrame() override;
};

// Writes "OH HELLO WORL" for every click of its element's button.
class TestClicking : public ComponentBase<TestClicking> {
public:
    void onFirstFrame() override;
};

}  // namespace clutch
