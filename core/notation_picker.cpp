/*
 * Steps through the number notations and shows a sample amount in the current one, with the
 * notation itself held by the GameManager.
 */
#include "core/notation_picker.h"

#include "core/game_manager.h"
#include "platform/scene.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"

namespace clutch {

// Wiring happens once, but the sample is rewritten on every call.
void ChangeNotationBtn::onCreated() {
    if (!wired_) {
        wired_ = true;
        if (uiItemArrowLeft) uiItemArrowLeft->subscribe(ButtonEvent::Clicked, [this] { OnClickLeftArrow(); });
        if (uiItemArrowRight) uiItemArrowRight->subscribe(ButtonEvent::Clicked, [this] { OnClickRightArrow(); });
    }
    ShowSample();
}

void ChangeNotationBtn::step(int by) {
    GameManager& gm = GameManager::GM(scene());
    const auto at = static_cast<std::int32_t>(gm.GetNumberNotation());
    // Adding the count before the second remainder keeps a step back from going negative: with
    // three notations, 0 - 1 gives -1, then 2, the last one.
    const std::int32_t next = ((at + by) % kNumberNotationCount + kNumberNotationCount) % kNumberNotationCount;
    // The notice reaches this picker too.
    gm.SetNumberNotation(static_cast<NumberNotation>(next));
}

void ChangeNotationBtn::ShowSample() {
    if (sampleText) sampleText->setText(GameManager::GM(scene()).MoneyText(kSampleAmount));
}

}  // namespace clutch
