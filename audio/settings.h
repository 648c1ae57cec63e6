#pragma once
// The settings popup: three on/off switches (music, sound effects,
// reminders), the language picker, the device-language line and the save's
// export and import.
//
// A switch is an element with a sprite, 3 when on and 6 when off, whose
// name is its saved key ("TabsBgMusic", "TabsBgSound",
// "TabsBgNotification"). Music and sound act at once through the audio
// manager; the reminders switch shows the push service's own subscription.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/component.h"
#include "platform/hook.h"
#include "platform/math.h"

namespace clutch {

class Localizer;
class SpriteView;
class TextLabel;
class TouchButton;

// The push service as the reminders switch sees it (the service's manager
// is a layer above this one; the settings popup's builder fills these).
struct SettingsHooks : HookSet {
    explicit SettingsHooks(Component& owner) : HookSet(owner, "SettingsHooks") {}
    Hook<bool()> RemindersOn{*this, "RemindersOn"};
    // An answer is awaited (a browser asking for permission): meanwhile the
    // switch shows what the player asked for.
    Hook<bool()> RemindersPending{*this, "RemindersPending"};
    Hook<void(bool on)> SetRemindersOn{*this, "SetRemindersOn"};
    // The player turned reminders on and they stay off (the browser refused
    // its permission, or there is no service): says so in a short notice.
    Hook<void()> TellRemindersRefused{*this, "TellRemindersRefused"};
};

class Settings : public ComponentBase<Settings> {
public:
    static constexpr int kOnSprite = 3;
    static constexpr int kOffSprite = 6;

    // Each switch's art, on the element named after its key.
    SpriteView* musicTab = nullptr;
    SpriteView* soundEffectsTab = nullptr;
    SpriteView* notificationsTab = nullptr;
    TouchButton* musicUiItem = nullptr;
    TouchButton* soundEffectsUiItem = nullptr;
    TouchButton* notificationsUiItem = nullptr;
    SettingsHooks hooks{*this};

    void onFirstFrame() override;
    void onShown() override;
    void onFrame(float dt_s) override;

    void OnClickMusicTab();
    void OnClickSoundEffectsTab();
    void OnClickNotifications();
    // Shows sprite 3 (on) or 6 (off).
    void ChangeTab(SpriteView* tab, bool on);
    // Flips the switch and saves it under its name.
    void ChangeToOtherTabJustTouched(SpriteView* tab);
    void UpdateAudioManagerScript();

    static bool ShowsOn(const SpriteView* tab);

private:
    void save(const SpriteView* tab, bool on);
    // The player turned the reminders on: a refusal is told, not only shown.
    bool asked_reminders_on_ = false;
    bool wired_ = false;
};

// Steps the localizer's language through its list with two arrows; the
// picker's first child shows the current language in its own words.
class ChangeLanguageBtn : public ComponentBase<ChangeLanguageBtn> {
public:
    // The term every table names its own language with ("Deutsch").
    static constexpr const char* kLanguageNameTerm = "language_name";

    TouchButton* uiItemArrowLeft = nullptr;
    TouchButton* uiItemArrowRight = nullptr;
    std::vector<std::string> allLanguages;

    void onCreated() override;
    void onFirstFrame() override;

    // Next and previous, wrapping around; nothing when the current language
    // is not in the list.
    void IncrementToNextLanguage();
    void DecrementToNextLanguage();
    void OnClickRightArrow();
    void OnClickLeftArrow();

private:
    void step(int by);
    void ShowLanguageName();
    bool wired_ = false;
};

// The device's language, as a diagnostic line: the name in the player's
// language when our tables have it ("Gerätesprache: Englisch"), else as the
// platform names it.
class CurrentLanguage : public ComponentBase<CurrentLanguage> {
public:
    TextLabel* temp = nullptr;
    void onFirstFrame() override;
    void onFrame(float dt_s) override;
    void onLanguageChanged() override { shown_.clear(); }

private:
    std::string shown_;
    // The device is asked once a second: the page answers through a call
    // into the browser.
    std::string device_;
    float since_asked_s_ = 1.0f;
};

// The message shown for a save transfer's answer, in the player's language.
std::string SaveTransferText(const Localizer* localizer, SaveTransferResult result);
// Copied, downloaded or imported: what the player asked for happened.
bool SaveTransferWent(SaveTransferResult result);

// The save's four buttons and the line that answers them. The transfers
// are the app's (they finish outside the frame); the answer is taken once
// and shown until the popup closes. "Paste code" opens the on-screen
// keyboard too, so a code can be pasted by hand where the clipboard cannot
// be read.
class SaveTransferPanel : public ComponentBase<SaveTransferPanel> {
public:
    TouchButton* copyBtn = nullptr;
    TouchButton* downloadBtn = nullptr;
    TouchButton* pasteBtn = nullptr;
    TouchButton* fileBtn = nullptr;
    TextLabel* statusText = nullptr;
    // The field's hint while the player pastes a code (translated here).
    std::string pastePlaceholderTerm = "save_paste_hint";
    // The line's colour for what went through and for a refusal.
    Color doneColor = Color::fromBytes(96, 232, 170);
    Color refusedColor = Color::fromBytes(255, 138, 122);

    void onFirstFrame() override;
    void onShown() override;
    void onHidden() override;
    void onFrame(float dt_s) override;
    void onLanguageChanged() override;

    void Transfer(SaveTransfer what);
    void OpenPasteField();

private:
    void show(SaveTransferResult result);
    bool wired_ = false;
    bool typing_ = false;  // the keyboard is ours
    std::uint64_t session_ = 0;
    bool has_result_ = false;
    SaveTransferResult result_ = SaveTransferResult::NotASave;
};

// A link to a web page (the privacy policy, the terms of use): a tap opens
// it in the device's browser.
class OpenWebPage : public ComponentBase<OpenWebPage> {
public:
    std::string url;
    void onFirstFrame() override;

private:
    bool wired_ = false;
};

// The answer of an import waits across the restart it caused: soon after
// the start, with no other popup open, it opens the settings popup, whose
// save line shows it. A popup in the way (the away earnings) wins, and the
// answer is dropped with a log line.
struct SaveTransferNoticeHooks : HookSet {
    explicit SaveTransferNoticeHooks(Component& owner) : HookSet(owner, "SaveTransferNoticeHooks") {}
    Hook<bool()> NoPopupOpen{*this, "NoPopupOpen"};
    Hook<void()> OpenSettings{*this, "OpenSettings"};
};

class SaveTransferNotice : public ComponentBase<SaveTransferNotice> {
public:
    static constexpr double kDelay_s = 0.2;
    SaveTransferNoticeHooks hooks{*this};
    void onFirstFrame() override;
};

}  // namespace clutch
