#include "platform/keyboard.h"

namespace clutch {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence starting at `pos`, 0 if there is
// none. Overlong forms, surrogates and code points above U+10FFFF are
// malformed too: they would count as one character here and break elsewhere.
std::size_t sequenceLength(std::string_view s, std::size_t pos) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
    const std::size_t left = s.size() - pos;
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (left < length) return 0;
    if (at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(at(i))) return 0;
    }
    return length;
}

bool isLineBreak(std::string_view code_point) { return code_point == "\n" || code_point == "\r"; }

}  // namespace

std::size_t countCodePoints(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) {
        if (!isContinuation(static_cast<unsigned char>(c))) ++count;
    }
    return count;
}

std::string sanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t length = sequenceLength(text, pos);
        if (length == 0) {
            out += kReplacement;
            ++pos;
        } else {
            out.append(text.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

void HeadlessKeyboard::open(const std::string& initial_text, KeyboardType keyboard_type, KeyboardFlags flags,
                            const std::string& placeholder, std::size_t character_limit) {
    ++open_count_;
    type_ = keyboard_type;
    flags_ = flags;
    placeholder_ = placeholder;
    character_limit_ = character_limit;
    text_.clear();
    length_ = 0;
    status_ = KeyboardStatus::Visible;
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
        if (character_limit_ != 0 && length_ >= character_limit_) break;
        const std::size_t length = sequenceLength(rest, pos);  // never 0 after sanitizing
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
