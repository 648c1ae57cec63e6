#pragma once
// The browser's side of Services: each class keeps the state the game polls
// and hands the rest to the page's script (web/www/clutch.js, "clutchHost").
#include <cstddef>
#include <string>

#include "platform/app.h"
#include "platform/audio_out.h"
#include "platform/haptics.h"
#include "platform/keyboard.h"
#include "web/web_pref_store.h"

namespace clutch {

// localStorage through the page.
class PageStorage final : public TextStorage {
public:
    std::map<std::string, std::string> readAll(const std::string& prefix) override;
    std::string write(const std::string& name, const std::string& value) override;
    std::string remove(const std::string& name) override;
};

class WebApp final : public App {
public:
    void quit() override;
    void openUrl(const std::string& url) override;
    std::string deviceLanguage() const override;
    // The page resets between frames (web/main.cpp).
    void resetGame() override { reset_requested = true; }
    bool reset_requested = false;
    // The page carries these out with its clutchSaveCode functions, after
    // the frame; it reports back through clutch_save_transfer_done.
    void transferSave(SaveTransfer what) override;
    void importSaveCode(const std::string& code) override;
};

// English name of a BCP 47 tag's language ("es-MX" -> "Spanish"); English
// for tags we do not know.
std::string languageNameOf(const std::string& tag);

class WebAudioOut final : public AudioOut {
public:
    void playEffect(const std::string& clip, float volume_scale) override;
    void setMusicClip(const std::string& clip) override;
    void playMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override { return playing_; }
    float musicVolume() const override { return volume_; }
    std::string musicClip() const override { return clip_; }

private:
    std::string clip_;
    float volume_ = 1.0f;
    bool playing_ = false;
};

// navigator.vibrate, where the browser offers it; nothing elsewhere.
class WebHaptics final : public Haptics {
public:
    void pulse(int duration_ms) override;
};

class Localizer;

// An HTML text field over the canvas; the page reports done or cancel.
class WebKeyboard final : public Keyboard {
public:
    // The language of the field's Done and Cancel buttons.
    void useLocalizer(const Localizer* localizer) { localizer_ = localizer; }

    void open(const std::string& initial_text, KeyboardType type, KeyboardFlags flags,
              const std::string& placeholder, std::size_t character_limit) override;
    bool isVisible() const override { return status_ == KeyboardStatus::Visible; }
    std::string text() const override { return text_; }
    KeyboardStatus status() const override { return status_; }
    void close() override;

    // From the page: the field's text as it changes, and how it ended.
    void typed(const std::string& text);
    void finished(bool done, const std::string& text);

private:
    std::string limited(const std::string& text) const;

    std::string text_;
    KeyboardStatus status_ = KeyboardStatus::Closed;
    std::size_t limit_ = 0;
    const Localizer* localizer_ = nullptr;
};


}  // namespace clutch
