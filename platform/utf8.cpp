/*
 * Checks, repairs, counts and cuts UTF-8 text. Counting and cutting look for bytes that begin a
 * code point and expect valid input, so text from outside goes through sanitizeUtf8 first, which
 * asks utf8SequenceLength about each position.
 */
#include "platform/utf8.h"

namespace clutch {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// Needs pos < s.size(), since the lead byte is read before any length check. Only the second byte
// can have a narrowed range: E0 80 80 gives 0 because 80 is below A0, while E0 A0 80 gives 3.
std::size_t utf8SequenceLength(std::string_view s, std::size_t pos) {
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
        const std::size_t length = utf8SequenceLength(text, pos);
        if (length == 0) {
            out += kReplacement;
            // One byte is skipped, not a whole sequence, so a good character right after a broken
            // one survives: E2 41 becomes U+FFFD and then A.
            ++pos;
        } else {
            out.append(text.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

std::string firstCodePoints(const std::string& text, std::size_t limit) {
    if (limit == 0) return text;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[i]))) {
            // Cuts where the next code point begins, so the last kept one retains its continuation
            // bytes: C3 A9 41 with limit 1 is cut at 2.
            if (count == limit) return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

}  // namespace clutch
