#pragma once
// The advance widths of the page's two faces (Inter SemiBold for text,
// Bebas Neue for labels of kDisplayFontSize and up), so a label is measured
// here as the page will draw it: a label with a room shrinks to fit it, and
// the translation checks measure with the same numbers. Written by
// tools/fonts/font_metrics.py into content/font_metrics.json.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_label.h"

namespace clutch {

// Labels this size and up, at their own size, are set in the display face
// (big numbers and titles); a popup scaling in, or a label shrunk to fit,
// keeps the face of its own size.
inline constexpr float kDisplayFontSize = 56.0f;
// The smallest text the game draws: 12 CSS px on a 390-px-wide phone.
inline constexpr float kSmallPrintPx = 34.0f;
// Reference pixels in a world unit at the reference width.
inline constexpr float kReferencePxPerUnit = 40.0f;
// The faces' cap heights and line height, as fractions of the font size,
// and an inline icon's width in cap heights (web/www/painter.js draws so).
inline constexpr float kBodyCap = 0.727f;
inline constexpr float kDisplayCap = 0.7f;
inline constexpr float kLineHeight = 1.2f;
inline constexpr float kInlineSpriteWidth = 1.1f;

class TextMetrics {
public:
    // The JSON of tools/fonts/font_metrics.py; nothing, and `error` saying
    // what is wrong, for anything else.
    static std::optional<TextMetrics> fromJson(std::string_view text, std::string* error);

    // Whether the face has the character (the page would fall back to
    // another font otherwise, of another width).
    bool covers(char32_t code_point, bool display) const;
    // Reference pixels of `utf8` at `font_px`; a character the face lacks
    // counts as its widest.
    float textWidth(std::string_view utf8, float font_px, bool display) const;
    // The widest line of `runs` (broken at their newlines), inline icons
    // included.
    float runsWidth(const std::vector<TextRun>& runs, float font_px, bool display) const;

private:
    struct Face {
        float units_per_em = 1000.0f;
        std::vector<float> advance;  // by code point; 0: not in the face
        float widest = 0.0f;
    };
    const Face& face(bool display) const { return display ? display_ : body_; }

    Face body_;
    Face display_;
};

}  // namespace clutch
