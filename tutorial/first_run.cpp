/*
 * Writes four progress keys straight into the given store; the tutorial reads tutIndex only in its
 * first frame.
 */
#include "tutorial/first_run.h"

#include "core/save_keys.h"
#include "tutorial/tutorial.h"

namespace clutch {

void seedPastFirstRun(PrefStore& prefs) {
    keys::GDPRComplete.set(prefs, 1);
    keys::tutIndex.set(prefs, Tutorial::kFirstPartEnd);
    keys::ResidualIncomeTutorial.set(prefs, 1);
    keys::TutorialCompleted.set(prefs, 1);
}

}  // namespace clutch
