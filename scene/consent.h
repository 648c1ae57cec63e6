#pragma once
// The consent screen: the check box with its mark, the agree button in its
// two looks, and the privacy-policy and terms-of-use links. The loading
// scene shows it on the first launch; the main scene keeps a copy in its
// popup layer for a save that reaches it without consent.
#include <string>

#include "scene/layout.h"

namespace clutch {

class GDPR;

struct ConsentPanel {
    SceneElement* panel = nullptr;
    GDPR* gdpr = nullptr;
};
// The panel at `at` under `parent`, named `name`; its texts come from
// GDPR::RefreshTexts at its first frame.
ConsentPanel buildConsentPanel(SceneElement& parent, const std::string& name, Vec3 at, bool active);

// Sets the draw order of `e` and everything under it.
void setDrawOrderDeep(SceneElement& e, int order);

}  // namespace clutch
