/*
 * Connects three small components to the clicks of the button on their own element, each at its
 * first frame. One resets the game through the App service, and only while the GameManager's
 * testing flag is set; the other two just write a log line.
 */
#include "core/diagnostics.h"

#include "core/game_manager.h"
#include "platform/app.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"

namespace clutch {

bool ResetGame::isTesting() const { return GameManager::GM(scene()).isTesting; }

void ResetGame::onFirstFrame() {
    // Without this flag a second run would subscribe again, and one click would ask for two
    // resets.
    if (!wired_) {
        wired_ = true;
        uiItem = element().getComponent<TouchButton>();
        if (uiItem) uiItem->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
    }
    RefreshTexts();
    if (!isTesting()) element().setActive(false);
}

void ResetGame::RefreshTexts() {
    if (label) label->setText(term(scene().services().localizer, "reset_game"));
}

void ResetGame::OnClick() {
    // The flag is read again at the click, since onFirstFrame checked it only once.
    if (!isTesting()) {
        element().setActive(false);
        return;
    }
    Log::write("ResetGame: the saved game is wiped; starting again");
    if (App* app = scene().services().app) app->resetGame();
}

void DebugTouch::onFirstFrame() {
    if (auto* b = element().getComponent<TouchButton>())
        b->subscribe(ButtonEvent::Clicked, [] { Log::write("Selected"); });
}

void TestClicking::onFirstFrame() {
    if (auto* b = element().getComponent<TouchButton>())
        b->subscribe(ButtonEvent::Clicked, [](TouchButton&) { Log::write("OH HELLO WORL"); });
}

}  // namespace clutch
