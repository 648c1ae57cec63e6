/*
 * Plays an on-screen keyboard in memory, storing UTF-8 text and counting it in code points. open()
 * starts a session and feeds the initial text through type(), so the same limit and line-break
 * rules apply to it. Editing works until submit(), cancel() or close() ends the Visible state.
 */
#include "platform/keyboard.h"

namespace clutch {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
bool isLineBreak(std::string_view code_point) { return code_point == "\n" || code_point == "\r"; }

}  // namespace

void HeadlessKeyboard::open(const std::string& initial_text, KeyboardType keyboard_type, KeyboardFlags flags,
                            const std::string& placeholder, std::size_t character_limit) {
    beginSession();
    ++open_count_;
    type_ = keyboard_type;
    flags_ = flags;
    placeholder_ = placeholder;
    character_limit_ = character_limit;
    text_.clear();
    length_ = 0;
    status_ = KeyboardStatus::Visible;
    // Must come after status, flags and limit are set: type() refuses input unless Visible and
    // reads the other two.
    type(initial_text);
}

void HeadlessKeyboard::close() {
    if (status_ == KeyboardStatus::Visible) status_ = KeyboardStatus::Closed;
}

std::size_t HeadlessKeyboard::type(std::string_view typed) {
    if (!isVisible()) return 0;
    const std::string clean = sanitizeUtf8(typed);
    const std::string_view rest = clean;
    std::size_t accepted = 0;
    std::size_t pos = 0;
    while (pos < rest.size()) {
        // With limit 5 and 3 held, "a\nbc" on a single-line field adds a and b, and returns 2.
        if (character_limit_ != 0 && length_ >= character_limit_) break;
        const std::size_t length = utf8SequenceLength(rest, pos);  // never 0 after sanitizing
        const std::string_view code_point = rest.substr(pos, length);
        pos += length;
        if (!flags_.multiline && isLineBreak(code_point)) continue;
        text_.append(code_point);
        ++length_;
        ++accepted;
    }
    return accepted;
}

bool HeadlessKeyboard::backspace() {
    if (!isVisible() || text_.empty()) return false;
    // Steps back over continuation bytes to the lead byte: 61 C3 A9 is cut at index 1, leaving
    // "a".
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && isContinuation(static_cast<unsigned char>(text_[cut]))) --cut;
    text_.erase(cut);
    --length_;
    return true;
}

bool HeadlessKeyboard::submit() {
    if (!isVisible()) return false;
    status_ = KeyboardStatus::Done;
    return true;
}

bool HeadlessKeyboard::cancel() {
    if (!isVisible()) return false;
    status_ = KeyboardStatus::Cancelled;
    return true;
}

}  // namespace clutch
