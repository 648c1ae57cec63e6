/*
 * Carries storage, sound, vibration, links, language, text entry and save transfers from the game
 * to the page's clutchHost and clutchSaveCode objects. Calls to the page copy strings as UTF-8,
 * and strings that come back are taken over by take. The music and keyboard classes keep their own
 * state and update it before they tell the page. A keyboard session starts in open, follows the
 * page through typed, and ends in finished or close, whichever comes first. Without Emscripten
 * that state is still kept but no page is called.
 */
#include "web/web_services.h"

#include "platform/localizer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Strings that come back from the page are malloc'ed by it and freed here.
EM_JS(char*, clutch_js_storage_read_all, (const char* prefix), {
    var text = globalThis.clutchHost.storageReadAll(UTF8ToString(prefix));
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});
EM_JS(char*, clutch_js_storage_write, (const char* name, const char* value), {
    var text = globalThis.clutchHost.storageWrite(UTF8ToString(name), UTF8ToString(value));
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});
EM_JS(char*, clutch_js_storage_remove, (const char* name), {
    var text = globalThis.clutchHost.storageRemove(UTF8ToString(name));
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});
EM_JS(char*, clutch_js_language, (), {
    var text = globalThis.clutchHost.language();
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});
EM_JS(void, clutch_js_quit, (), { globalThis.clutchHost.quit(); });
EM_JS(void, clutch_js_vibrate, (int ms), { globalThis.clutchHost.vibrate(ms); });
// The settings popup's save buttons, through the page's clutchSaveCode. All
// of it runs after the frame that asked (an import replaces the running
// game), and each ends by telling the game how it went.
EM_JS(void, clutch_js_save_transfer, (const char* what_c, const char* code_c), {
    var what = UTF8ToString(what_c);
    var code = UTF8ToString(code_c);
    var codes = globalThis.clutchSaveCode;
    var done = function(result) { Module.ccall('clutch_save_transfer_done', null, ['string'], [String(result)]); };
    var importText = function(text) {
        // A result named by importText wins. Without one, ok gives 'imported' and anything else
        // 'not-a-save'.
        var r = codes.importText(text);
        done(r.result || (r.ok ? 'imported' : 'not-a-save'));
    };
    var later = function(fn) { Promise.resolve().then(fn).catch(function(e) {
        // Because fn runs inside then, both an error it throws and a promise it returns that
        // rejects end here, and the game still gets a result.
        console.warn('[clutch] save transfer: ' + (e && e.message ? e.message : e));
        done(what === 'copy' ? 'copy-failed' : 'not-a-save');
    }); };
    if (!codes) { later(function() { done('not-a-save'); }); return; }
    if (what === 'copy') {
        // The promise is returned so that a rejected copy also reaches the catch in later.
        later(function() { return codes.copyToClipboard().then(function(ok) { done(ok ? 'copied' : 'copy-failed'); }); });
    } else if (what === 'download') {
        later(function() { codes.download(); done('downloaded'); });
    } else if (what === 'text') {
        // code is already a JavaScript copy, so it stays valid after the C++ string behind code_c
        // is gone.
        later(function() { importText(code); });
    } else if (what === 'paste') {
        // The clipboard is read right away and not through later, because browsers tie this access
        // to the player's gesture. A browser without readText gets a rejected promise and so takes
        // the same path as a refusal.
        var read = navigator.clipboard && navigator.clipboard.readText ? navigator.clipboard.readText()
                                                                        : Promise.reject(new Error('no clipboard'));
        // The second function handles only a failed read. An error during the import is caught by
        // later and reported as 'not-a-save', not as 'clipboard-refused'.
        read.then(function(text) { later(function() { importText(text); }); },
                  function() { later(function() { done('clipboard-refused'); }); });
    } else if (what === 'file') {
        // Opened now, while the tap still counts as the player's gesture.
        var input = document.createElement('input');
        input.type = 'file';
        input.accept = '.txt,text/plain';
        input.style.display = 'none';
        var settled = false;
        // The first event settles the choice: it removes the input and schedules one outcome, and
        // later events do nothing.
        var finish = function(fn) { if (settled) return; settled = true; input.remove(); later(fn); };
        input.addEventListener('change', function() {
            var file = input.files && input.files[0];
            finish(function() {
                if (!file) return done('no-file');
                // The size is checked before the file is read into memory. The limit is 8388608
                // bytes, and a file of exactly that size still passes.
                if (file.size > 8 * 1024 * 1024) return done('file-too-large');
                return file.text().then(importText);
            });
        });
        // Closing the picker without a choice fires cancel and not change. Without this listener
        // the game would wait for a result that never comes.
        input.addEventListener('cancel', function() { finish(function() { done('no-file'); }); });
        document.body.appendChild(input);
        input.click();
    }
});
EM_JS(void, clutch_js_open_url, (const char* url), { globalThis.clutchHost.openUrl(UTF8ToString(url)); });
EM_JS(void, clutch_js_effect, (const char* clip, float volume), {
    globalThis.clutchHost.audioEffect(UTF8ToString(clip), volume);
});
EM_JS(void, clutch_js_music, (const char* clip, int playing, float volume), {
    globalThis.clutchHost.audioMusic(UTF8ToString(clip), playing != 0, volume);
});
EM_JS(void, clutch_js_keyboard_open, (const char* text, int type, int multiline, int secure, const char* placeholder,
                                      int limit, const char* done, const char* cancel), {
    globalThis.clutchHost.keyboardOpen(UTF8ToString(text), type, multiline != 0, secure != 0,
                                       UTF8ToString(placeholder), limit, UTF8ToString(done), UTF8ToString(cancel));
});
EM_JS(void, clutch_js_keyboard_close, (), { globalThis.clutchHost.keyboardClose(); });

namespace {
// Takes ownership of a string malloc'ed by the page: copies it, then frees it. Null gives an empty
// string, and free accepts null. Each pointer may be passed here only once.
std::string take(char* p) {
    std::string s = p ? p : "";
    std::free(p);
    return s;
}
}  // namespace
#endif

namespace clutch {

#ifdef __EMSCRIPTEN__
std::map<std::string, std::string> PageStorage::readAll(const std::string& prefix) {
    std::map<std::string, std::string> out;
    // With exceptions switched off, malformed text gives a discarded value, which is not an
    // object, so the caller gets an empty map.
    const auto j = nlohmann::json::parse(take(clutch_js_storage_read_all(prefix.c_str())), nullptr, false);
    if (!j.is_object()) return out;
    for (const auto& [name, value] : j.items())
        if (value.is_string()) out[name] = value.get<std::string>();
    return out;
}
std::string PageStorage::write(const std::string& name, const std::string& value) {
    return take(clutch_js_storage_write(name.c_str(), value.c_str()));
}
std::string PageStorage::remove(const std::string& name) { return take(clutch_js_storage_remove(name.c_str())); }

void WebApp::quit() { clutch_js_quit(); }
void WebApp::openUrl(const std::string& url) { clutch_js_open_url(url.c_str()); }
std::string WebApp::deviceLanguage() const { return languageNameOf(take(clutch_js_language())); }

// Returns before the transfer has ended; the outcome arrives later through
// clutch_save_transfer_done. The code argument stays empty because only the "text" transfer of
// importSaveCode reads it.
void WebApp::transferSave(SaveTransfer what) {
    const char* name = "copy";
    switch (what) {
        case SaveTransfer::CopyCode: name = "copy"; break;
        case SaveTransfer::DownloadFile: name = "download"; break;
        case SaveTransfer::PasteCode: name = "paste"; break;
        case SaveTransfer::ImportFile: name = "file"; break;
    }
    clutch_js_save_transfer(name, "");
}
void WebApp::importSaveCode(const std::string& code) { clutch_js_save_transfer("text", code.c_str()); }

void WebHaptics::pulse(int duration_ms) { clutch_js_vibrate(duration_ms); }

void WebAudioOut::playEffect(const std::string& clip, float volume_scale) {
    clutch_js_effect(clip.c_str(), volume_scale);
}
// Every music call sends clip, playing state and volume together, so the page needs no earlier
// call to make sense of it. A clip set while music is stopped goes out with playing 0 and waits
// for playMusic.
void WebAudioOut::setMusicClip(const std::string& clip) {
    clip_ = clip;
    clutch_js_music(clip_.c_str(), playing_, volume_);
}
void WebAudioOut::playMusic() {
    playing_ = true;
    clutch_js_music(clip_.c_str(), 1, volume_);
}
void WebAudioOut::stopMusic() {
    playing_ = false;
    clutch_js_music(clip_.c_str(), 0, volume_);
}
void WebAudioOut::setMusicVolume(float volume) {
    // Values outside the range are pulled to its ends: 1.5 becomes 1 and -0.2 becomes 0.
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    clutch_js_music(clip_.c_str(), playing_, volume_);
}

void WebKeyboard::open(const std::string& initial_text, KeyboardType type, KeyboardFlags flags,
                       const std::string& placeholder, std::size_t character_limit) {
    beginSession();
    // Has to be set before the next line, since limited cuts by limit_ and would otherwise use the
    // previous session's limit.
    limit_ = character_limit;
    text_ = limited(initial_text);
    status_ = KeyboardStatus::Visible;
    // The field's two buttons speak the player's language too.
    const std::string done = term(localizer_, "keyboard_done");
    const std::string cancel = term(localizer_, "keyboard_cancel");
    // The page takes the limit as an int, so it is capped at 1048576 before the cast; a huge
    // size_t meaning no real limit would not fit. limit_ keeps the full value for the cuts made
    // here.
    clutch_js_keyboard_open(text_.c_str(), static_cast<int>(type), flags.multiline, flags.secure,
                            placeholder.c_str(), static_cast<int>(std::min<std::size_t>(character_limit, 1u << 20)),
                            done.c_str(), cancel.c_str());
}
void WebKeyboard::close() {
    // A session that already ended as Done or Cancelled keeps that status.
    if (status_ != KeyboardStatus::Visible) return;
    // Changed before the page is told, so a finished call set off by the closing is ignored and
    // cannot turn Closed into something else.
    status_ = KeyboardStatus::Closed;
    clutch_js_keyboard_close();
}
#else
// Native checks of the shared logic: the page parts do nothing.
std::map<std::string, std::string> PageStorage::readAll(const std::string&) { return {}; }
// Any text but an empty one means the write was refused, so native callers see a failure.
std::string PageStorage::write(const std::string&, const std::string&) { return "no page"; }
std::string PageStorage::remove(const std::string&) { return "no page"; }
void WebApp::quit() {}
void WebApp::openUrl(const std::string&) {}
std::string WebApp::deviceLanguage() const { return "English"; }
void WebApp::transferSave(SaveTransfer) {}
void WebApp::importSaveCode(const std::string&) {}
void WebAudioOut::playEffect(const std::string&, float) {}
void WebHaptics::pulse(int) {}
void WebAudioOut::setMusicClip(const std::string& clip) { clip_ = clip; }
void WebAudioOut::playMusic() { playing_ = true; }
void WebAudioOut::stopMusic() { playing_ = false; }
void WebAudioOut::setMusicVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }
// Takes the same steps as in the page apart from opening a field, so checks can drive the session
// through typed and finished.
void WebKeyboard::open(const std::string& initial_text, KeyboardType, KeyboardFlags, const std::string&,
                       std::size_t character_limit) {
    beginSession();
    limit_ = character_limit;
    text_ = limited(initial_text);
    status_ = KeyboardStatus::Visible;
}
void WebKeyboard::close() {
    if (status_ == KeyboardStatus::Visible) status_ = KeyboardStatus::Closed;
}
#endif

void WebKeyboard::typed(const std::string& text) {
    if (status_ == KeyboardStatus::Visible) text_ = limited(text);
}

// Only the first ending of a visible session counts. The text is stored after a cancel too, so a
// reader has to look at the status before using it.
void WebKeyboard::finished(bool done, const std::string& text) {
    if (status_ != KeyboardStatus::Visible) return;
    text_ = limited(text);
    status_ = done ? KeyboardStatus::Done : KeyboardStatus::Cancelled;
}

// Initial, typed and final text all pass through here, so the limit holds whatever the page's
// field let through. Cleaning comes first so that the cut works on repaired UTF-8.
std::string WebKeyboard::limited(const std::string& text) const { return firstCodePoints(sanitizeUtf8(text), limit_); }


// Turns a browser language tag into the game's language name by its first part alone: "pt-BR" is
// cut at the hyphen to "pt" and gives "Portuguese", and "ZH_tw" gives "Chinese". An empty or
// unlisted tag gives "English".
std::string languageNameOf(const std::string& tag) {
    std::string code;
    for (char c : tag) {
        if (c == '-' || c == '_') break;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold.
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    static const std::pair<const char*, const char*> kNames[] = {
        {"en", "English"},    {"es", "Spanish"},   {"fr", "French"},     {"de", "German"},    {"it", "Italian"},
        {"pt", "Portuguese"}, {"nl", "Dutch"},     {"sv", "Swedish"},    {"da", "Danish"},    {"nb", "Norwegian"},
        {"no", "Norwegian"},  {"fi", "Finnish"},   {"pl", "Polish"},     {"cs", "Czech"},     {"tr", "Turkish"},
        {"ru", "Russian"},    {"uk", "Ukrainian"}, {"el", "Greek"},      {"ar", "Arabic"},    {"he", "Hebrew"},
        {"hi", "Hindi"},      {"th", "Thai"},      {"vi", "Vietnamese"}, {"id", "Indonesian"}, {"ms", "Malay"},
        {"ja", "Japanese"},   {"ko", "Korean"},    {"zh", "Chinese"},    {"ro", "Romanian"},  {"hu", "Hungarian"},
    };
    // The whole code has to match, so "fil" is not taken for "fi" and falls through to English.
    for (const auto& [c, name] : kNames)
        if (code == c) return name;
    return "English";
}

}  // namespace clutch
