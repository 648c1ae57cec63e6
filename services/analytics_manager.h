#pragma once
// The game's named analytics events, one operation each, for the controls
// of the scene to be wired to. Nothing is recorded before the player has
// given consent ("GDPRComplete").
#include <string>

#include "platform/analytics.h"
#include "platform/single_instance.h"

namespace clutch {

class AnalyticsManager : public SingleInstance<AnalyticsManager> {
public:
    static AnalyticsManager& AM(const Scene& scene) { return In(scene); }
    // Waiting events are handed on this often (and when the game pauses).
    static constexpr double kFlushPeriod_s = 30.0;

    void onCreated() override;
    void onAppPause(bool paused) override;

    void StartedTutorial();
    void TriedToIgnoreTutorial();
    void CompletedTutorial();
    void SelectedContinueInAfkPopup();

private:
    void send(const std::string& name, const AnalyticsParams& params = {});
};

// Sets the install-attribution service up on the first frame once consent
// is given, and reports its standard events. A service that refuses or
// throws never stops the game.
class AttributionSetup : public ComponentBase<AttributionSetup> {
public:
    static constexpr double kConsentCheckPeriod_s = 1.0;

    void onFirstFrame() override;

    // The tutorial's last step: true when the service took the report.
    bool ReportTutorialCompletion();
    bool isSetUp() const { return set_up_; }

private:
    void setUp();
    bool set_up_ = false;
};

}  // namespace clutch
