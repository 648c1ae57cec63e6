/*
 * Measures how wide text will be from tables of character advances, without drawing it. fromJson
 * fills one table for the body face and one for the display face, or fails with a reason and
 * returns no half-read metrics. textWidth adds up advances for a single line, and runsWidth builds
 * on it to find the widest line of a label's runs, icons included.
 */
#include "platform/text_metrics.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/utf8.h"

namespace clutch {
namespace {

// The code point at s[i] and its bytes; a broken sequence is one byte
// standing for itself (it then counts as the face's widest).
char32_t codePointAt(std::string_view s, std::size_t i, std::size_t* bytes) {
    const std::size_t n = utf8SequenceLength(s, i);
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (n <= 1) {
        *bytes = 1;
        return n == 1 ? b0 : 0xFFFD;
    }
    // The mask keeps the lead byte's payload and each further byte adds six bits: C3 A9 gives 3,
    // then 3 * 64 + 0x29 = 0xE9.
    char32_t cp = b0 & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    *bytes = n;
    return cp;
}

}  // namespace

std::optional<TextMetrics> TextMetrics::fromJson(std::string_view text, std::string* error) {
    auto fail = [error](std::string what) -> std::optional<TextMetrics> {
        if (error) *error = std::move(what);
        return std::nullopt;
    };
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line tests.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    TextMetrics out;
    for (const auto& [name, face] : {std::pair<const char*, Face*>{"Inter", &out.body_}, {"BebasNeue", &out.display_}}) {
        const auto it = j.find(name);
        if (it == j.end() || !it->is_object()) return fail(std::string("no face \"") + name + "\"");
        const auto em = it->find("units_per_em");
        const auto advances = it->find("advances");
        // The type is tested before get, which would throw on a mismatch. Zero is refused because
        // textWidth divides by this value.
        if (em == it->end() || !em->is_number() || em->get<double>() <= 0.0)
            return fail(std::string(name) + ": \"units_per_em\" is not a positive number");
        if (advances == it->end() || !advances->is_object())
            return fail(std::string(name) + ": \"advances\" is not an object");
        face->units_per_em = em->get<float>();
        for (const auto& [key, value] : advances->items()) {
            char* end = nullptr;
            const unsigned long cp = std::strtoul(key.c_str(), &end, 10);
            // An empty key needs its own test, as strtoul also stops at the terminator there. The
            // upper limit on cp bounds how far the table can grow.
            if (key.empty() || *end != '\0' || cp > 0x10FFFF || !value.is_number() || value.get<double>() < 0.0)
                return fail(std::string(name) + ": advance \"" + key + "\" is not a code point with a width");
            // The table is indexed by code point: a first key of 65 makes 66 entries. Gaps hold 0,
            // which covers() takes as absent.
            if (cp >= face->advance.size()) face->advance.resize(cp + 1, 0.0f);
            face->advance[cp] = value.get<float>();
            face->widest = std::max(face->widest, face->advance[cp]);
        }
    }
    return out;
}

bool TextMetrics::covers(char32_t code_point, bool display) const {
    const Face& f = face(display);
    return code_point < f.advance.size() && f.advance[code_point] > 0.0f;
}

float TextMetrics::textWidth(std::string_view utf8, float font_px, bool display) const {
    const Face& f = face(display);
    float units = 0.0f;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = 1;
        const char32_t cp = codePointAt(utf8, i, &n);
        units += covers(cp, display) ? f.advance[cp] : f.widest;
        i += n;
    }
    // Advances are in font units: 3072 units at 2048 per em and 32 px give 48 px.
    return units / f.units_per_em * font_px;
}

float TextMetrics::runsWidth(const std::vector<TextRun>& runs, float font_px, bool display) const {
    // The icon scales with font_px just as text does, which keeps the whole width proportional to
    // the size, as fittedFontSize needs.
    const float icon = font_px * (display ? kDisplayCap : kBodyCap) * kInlineSpriteWidth;
    float widest = 0.0f;
    float line = 0.0f;
    for (const TextRun& run : runs) {
        if (run.kind == TextRun::Kind::Sprite) {
            line += icon;
            continue;
        }
        std::string_view rest = run.text;
        // A line may span several runs, so its width carries over from one to the next and starts
        // again only at a newline.
        for (std::size_t nl = rest.find('\n'); nl != std::string_view::npos; nl = rest.find('\n')) {
            widest = std::max(widest, line + textWidth(rest.substr(0, nl), font_px, display));
            line = 0.0f;
            rest.remove_prefix(nl + 1);
        }
        line += textWidth(rest, font_px, display);
    }
    // The last line has no newline to close it, so it is compared here.
    return std::max(widest, line);
}

}  // namespace clutch
