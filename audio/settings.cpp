/*
 * Turns clicks in the settings popup into saved keys, language changes and save transfers, and
 * keeps the shown state in step with services that answer later. A click on a switch flips its
 * sprite, saves the key found by the element's name and, for music and sound, has the audio
 * manager read the store again. Reminders and save transfers are polled in onFrame instead,
 * because their outcome is not known at the click. Components with buttons subscribe in
 * onFirstFrame, guarded by wired_.
 */
#include "audio/settings.h"

#include <fmt/format.h>

#include "audio/audio_manager.h"
#include "core/save_keys.h"
#include "platform/keyboard.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/timed_routine.h"
#include "platform/touch_button.h"

namespace clutch {
namespace {

// The saved key a switch writes: the one named like the switch.
const IntKey* switchKey(const SpriteView* tab) {
    if (!tab) return nullptr;
    // A switch whose key is outside this list cannot be saved: save logs it and writes nothing.
    for (const IntKey* key : {&keys::TabsBgMusic, &keys::TabsBgSound, &keys::TabsBgNotification})
        if (key->name() == tab->element().name()) return key;
    return nullptr;
}

}  // namespace

// --- Settings ---

void Settings::onFirstFrame() {
    // A second subscription would flip a switch twice per click and leave it as it was.
    if (wired_) return;
    wired_ = true;
    if (musicUiItem) musicUiItem->subscribe(ButtonEvent::Clicked, [this] { OnClickMusicTab(); });
    if (soundEffectsUiItem) soundEffectsUiItem->subscribe(ButtonEvent::Clicked, [this] { OnClickSoundEffectsTab(); });
    if (notificationsUiItem) notificationsUiItem->subscribe(ButtonEvent::Clicked, [this] { OnClickNotifications(); });
}

void Settings::onShown() {
    const PrefStore& prefs = *scene().services().prefs;
    ChangeTab(musicTab, keys::TabsBgMusic.get(prefs) == 1);
    ChangeTab(soundEffectsTab, keys::TabsBgSound.get(prefs) == 1);
    // The key says what the switch last showed; the service says what is.
    (void)keys::TabsBgNotification.get(prefs);
    ChangeTab(notificationsTab, hooks.RemindersOn());
}

void Settings::onFrame(float) {
    // The service may answer later (a permission asked for) or refuse: the
    // switch follows it as soon as nothing is awaited.
    if (!notificationsTab || hooks.RemindersPending()) return;
    const bool on = hooks.RemindersOn();
    // Cleared once nothing is awaited, whether the request went through or not, so a refusal is
    // told at most once and a later change by the service is not taken for one.
    const bool asked = asked_reminders_on_;
    asked_reminders_on_ = false;
    // After a refusal the switch still shows on while the service says off, so the code goes on:
    // sprite 6, a saved 0 and the notice.
    if (on == ShowsOn(notificationsTab)) return;
    ChangeTab(notificationsTab, on);
    save(notificationsTab, on);
    if (asked && !on) hooks.TellRemindersRefused();
}

// The sprite is the switch's state: a different sprite, or no switch, counts as off.
bool Settings::ShowsOn(const SpriteView* tab) { return tab && tab->spriteId() == kOnSprite; }

void Settings::ChangeTab(SpriteView* tab, bool on) {
    if (tab) tab->setSprite(tab->spriteSet(), on ? kOnSprite : kOffSprite);
}

void Settings::save(const SpriteView* tab, bool on) {
    const IntKey* key = switchKey(tab);
    if (!key) {
        Log::write(fmt::format("Settings: the switch {} is not named after a saved key",
                               tab ? tab->element().path() : "(none)"));
        return;
    }
    key->set(*scene().services().prefs, on ? 1 : 0);
}

// The new state comes from what is shown, not from the saved key, so it must be read before
// ChangeTab.
void Settings::ChangeToOtherTabJustTouched(SpriteView* tab) {
    const bool on = !ShowsOn(tab);
    ChangeTab(tab, on);
    save(tab, on);
}

// Both checks read the store, so the click handlers save the switch first.
void Settings::UpdateAudioManagerScript() {
    AudioManager& am = AudioManager::AM(scene());
    am.CheckIfMusicShouldBePlaying();
    am.CheckIfSoundEffectsShouldBePlaying();
}

void Settings::OnClickMusicTab() {
    ChangeToOtherTabJustTouched(musicTab);
    UpdateAudioManagerScript();
}

void Settings::OnClickSoundEffectsTab() {
    ChangeToOtherTabJustTouched(soundEffectsTab);
    UpdateAudioManagerScript();
}

void Settings::OnClickNotifications() {
    // Worked out before the flip below, which derives the state from the sprite again. onFrame
    // later corrects the sprite if the service disagrees.
    const bool on = !ShowsOn(notificationsTab);
    asked_reminders_on_ = on;
    hooks.SetRemindersOn(on);
    ChangeToOtherTabJustTouched(notificationsTab);
}

// --- ChangeLanguageBtn ---

void ChangeLanguageBtn::onCreated() {
    const Localizer* localizer = scene().services().localizer;
    allLanguages = localizer ? localizer->languages() : std::vector<std::string>{};
    ShowLanguageName();
}

void ChangeLanguageBtn::onFirstFrame() {
    if (wired_) return;
    wired_ = true;
    if (uiItemArrowLeft) uiItemArrowLeft->subscribe(ButtonEvent::Clicked, [this] { OnClickLeftArrow(); });
    if (uiItemArrowRight) uiItemArrowRight->subscribe(ButtonEvent::Clicked, [this] { OnClickRightArrow(); });
}

// The remainder in C++ keeps the sign of its left side, so n is added to wrap both ways. Of 5
// languages, a step of -1 from index 0 gives (-1 + 5) % 5 = 4, and a step of 1 from index 4 gives
// 0.
void ChangeLanguageBtn::step(int by) {
    Localizer* localizer = scene().services().localizer;
    if (!localizer || allLanguages.empty()) return;
    const auto n = static_cast<int>(allLanguages.size());
    for (int i = 0; i < n; ++i) {
        if (allLanguages[static_cast<std::size_t>(i)] != localizer->currentLanguage()) continue;
        // The new language tells every label and component itself.
        localizer->setLanguage(allLanguages[static_cast<std::size_t>(((i + by) % n + n) % n)]);
        // Must leave the loop: the language just set is now the current one, and going on could
        // match it and step again.
        return;
    }
}

void ChangeLanguageBtn::IncrementToNextLanguage() { step(1); }
void ChangeLanguageBtn::DecrementToNextLanguage() { step(-1); }

void ChangeLanguageBtn::OnClickRightArrow() {
    IncrementToNextLanguage();
    ShowLanguageName();
}

void ChangeLanguageBtn::OnClickLeftArrow() {
    DecrementToNextLanguage();
    ShowLanguageName();
}

void ChangeLanguageBtn::ShowLanguageName() {
    if (element().childCount() == 0) return;
    // Bound to the term, so it follows any later change by itself.
    if (auto* label = element().child(0)->getComponent<TextLabel>())
        label->setTerm(kLanguageNameTerm, scene().services().localizer);
}

// --- CurrentLanguage ---

void CurrentLanguage::onFirstFrame() {
    if (!temp) temp = element().getComponent<TextLabel>();
}

void CurrentLanguage::onFrame(float dt_s) {
    const App* app = scene().services().app;
    if (!temp || !app) return;
    since_asked_s_ += dt_s;
    // since_asked_s_ starts at 1, so the first frame asks; after an empty answer the next frame
    // asks again.
    if (since_asked_s_ >= 1.0f || device_.empty()) {
        since_asked_s_ = 0.0f;
        device_ = app->deviceLanguage();
    }
    const Localizer* localizer = scene().services().localizer;
    const std::string& device = device_;
    const std::string name_term = "language_" + device;
    // A device_ of "de" looks up "language_de"; without that term, the platform's own name goes
    // into the line.
    const std::string name = localizer && localizer->hasTerm(name_term) ? term(localizer, name_term) : device;
    const std::string text = localizer ? localizer->format("device_language", name) : device;
    if (text == shown_) return;
    shown_ = text;
    temp->setText(escapeMarkup(text));
}

// --- the save's transfers ---

std::string SaveTransferText(const Localizer* localizer, SaveTransferResult result) {
    const char* t = "save_not_a_save";
    switch (result) {
        case SaveTransferResult::Copied: t = "save_copied"; break;
        case SaveTransferResult::CopyFailed: t = "save_copy_failed"; break;
        case SaveTransferResult::Downloaded: t = "save_downloaded"; break;
        case SaveTransferResult::Imported: t = "save_imported"; break;
        case SaveTransferResult::NotASave: t = "save_not_a_save"; break;
        case SaveTransferResult::NewerVersion: t = "save_newer_version"; break;
        case SaveTransferResult::Truncated: t = "save_truncated"; break;
        case SaveTransferResult::Damaged: t = "save_damaged"; break;
        case SaveTransferResult::BackupFailed: t = "save_backup_failed"; break;
        case SaveTransferResult::WriteFailed: t = "save_write_failed"; break;
        case SaveTransferResult::ClipboardRefused: t = "save_clipboard_refused"; break;
        case SaveTransferResult::NoFile: t = "save_no_file"; break;
        case SaveTransferResult::FileTooLarge: t = "save_file_too_large"; break;
    }
    return term(localizer, t);
}

// show picks the line's colour by this, so a new kind of success has to be added here or it
// appears in the refusal colour.
bool SaveTransferWent(SaveTransferResult result) {
    return result == SaveTransferResult::Copied || result == SaveTransferResult::Downloaded ||
           result == SaveTransferResult::Imported;
}

void SaveTransferPanel::onFirstFrame() {
    if (wired_) return;
    wired_ = true;
    const struct {
        TouchButton* button;
        SaveTransfer what;
    } buttons[] = {{copyBtn, SaveTransfer::CopyCode},
                   {downloadBtn, SaveTransfer::DownloadFile},
                   {pasteBtn, SaveTransfer::PasteCode},
                   {fileBtn, SaveTransfer::ImportFile}};
    // The transfer kind is copied into the handler because the table is gone by the time of a
    // click.
    for (const auto& b : buttons)
        if (b.button) b.button->subscribe(ButtonEvent::Clicked, [this, what = b.what] { Transfer(what); });
}

void SaveTransferPanel::onShown() {
    // An answer waiting since the last launch (an import) is shown now.
    has_result_ = false;
    if (statusText) statusText->setText("");
}

// Closes the keyboard only if this panel opened it. typing_ is cleared first, so onFrame does not
// take the closing for a finished code.
void SaveTransferPanel::onHidden() {
    if (!typing_) return;
    typing_ = false;
    if (Keyboard* kb = scene().services().keyboard) kb->close();
}

void SaveTransferPanel::Transfer(SaveTransfer what) {
    if (App* app = scene().services().app) app->transferSave(what);
}

void SaveTransferPanel::OpenPasteField() {
    Keyboard* kb = scene().services().keyboard;
    if (!kb) return;
    kb->open("", KeyboardType::Default, KeyboardFlags{}, term(scene().services().localizer, pastePlaceholderTerm), 0);
    typing_ = true;
    // Lets onFrame tell this session from a later one, whose text is not the code.
    session_ = kb->session();
}

void SaveTransferPanel::onFrame(float) {
    App* app = scene().services().app;
    Keyboard* kb = scene().services().keyboard;
    if (typing_ && kb && !kb->isVisible()) {
        // Cleared before the checks, so the text is imported at most once and a cancelled entry is
        // simply dropped.
        typing_ = false;
        if (kb->session() == session_ && kb->status() == KeyboardStatus::Done && app) app->importSaveCode(kb->text());
    }
    if (!app) return;
    if (auto answer = app->takeSaveTransferAnswer()) {
        if (!answer->detail.empty()) Log::write("Save transfer: " + answer->detail);
        show(answer->result);
        // The code can still come in by hand.
        if (answer->result == SaveTransferResult::ClipboardRefused) OpenPasteField();
    }
}

// The result is kept, not the text, so onLanguageChanged can build the line again in the new
// language.
void SaveTransferPanel::show(SaveTransferResult result) {
    has_result_ = true;
    result_ = result;
    if (!statusText) return;
    statusText->setText(SaveTransferText(scene().services().localizer, result));
    statusText->setColor(SaveTransferWent(result) ? doneColor : refusedColor);
}

void SaveTransferPanel::onLanguageChanged() {
    if (has_result_) show(result_);
}

void OpenWebPage::onFirstFrame() {
    if (wired_) return;
    wired_ = true;
    if (auto* b = element().getComponent<TouchButton>()) {
        b->subscribe(ButtonEvent::Clicked, [this] {
            // url is read at the click, so it may be filled in after the button is wired.
            if (App* app = scene().services().app; app && !url.empty()) app->openUrl(url);
        });
    }
}

void SaveTransferNotice::onFirstFrame() {
    startRoutine(TimedRoutine().wait(kDelay_s).then([this] {
        App* app = scene().services().app;
        // Only looks; the answer stays for the settings popup's panel to take in its onFrame.
        if (!app || !app->hasSaveTransferAnswer()) return;
        if (hooks.NoPopupOpen()) {
            hooks.OpenSettings();
            return;
        }
        // Taken here so that it does not turn up when the settings are opened later.
        if (auto answer = app->takeSaveTransferAnswer())
            Log::write("Save transfer: a popup was open at the start; not shown: " + answer->detail);
    }));
}

}  // namespace clutch
