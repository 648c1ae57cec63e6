#include "team/create_team_name.h"

#include "core/save_keys.h"
#include "platform/keyboard.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"

namespace clutch {

std::string CreateTeamName::LabelText(const std::string& name) { return escapeMarkup(name) + kEditIcon; }

void CreateTeamName::showName(const std::string& name) {
    if (setupYourTeamText) setupYourTeamText->setText(LabelText(name));
    if (popupInputCreateTeamText) {
        popupInputCreateTeamText->setText(escapeMarkup(name));
        // The hint was muted; a name is not.
        popupInputCreateTeamText->setColor(Color::white());
    }
}

void CreateTeamName::onFirstFrame() {
    if (!wired_ && uiItem) {
        wired_ = true;
        uiItem->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
    }
    setupYourTeamText = element().getComponent<TextLabel>();
    ShowSavedName();
}

void CreateTeamName::ShowSavedName() {
    const std::string name = keys::TeamName.get(*scene().services().prefs);
    // An empty name leaves the scene's texts (they follow the language).
    if (!name.empty()) showName(name);
}

void CreateTeamName::OnClick() {
    Log::write("SELECTED");
    Keyboard* kb = scene().services().keyboard;
    if (!kb) return;
    // The field's words, without markup, are the hint.
    const std::string placeholder = popupInputCreateTeamText ? popupInputCreateTeamText->visibleText() : std::string();
    // The session is read after the open call, so that it belongs to this keyboard and not to an
    // earlier one.
    kb->open("", KeyboardType::Default, KeyboardFlags{}, placeholder, kNameLimit);
    keyboard_ = kb->session();
}

void CreateTeamName::onFrame(float) { CheckKeyboard(); }

void CreateTeamName::CheckKeyboard() {
    Keyboard* kb = scene().services().keyboard;
    if (!kb || kb->isVisible()) return;
    // Cancelled or closed: everything stays, and the next tap opens anew.
    if (keyboard_ == 0 || kb->session() != keyboard_ || kb->status() != KeyboardStatus::Done) return;
    const std::string name = kb->text();
    // A refused name leaves keyboard_ set, so later frames come back here without effect until the
    // next tap.
    if (name.empty() || name == " ") return;
    showName(name);
    keys::TeamName.set(*scene().services().prefs, name);
    // Label and popup may both poll in one frame; clearing the session makes the second call
    // return early, so a name is taken once.
    keyboard_ = 0;
}

}  // namespace clutch
