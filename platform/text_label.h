#pragma once
// A text label's model: its string with markup, font size, colour and
// alignment, and the parse a renderer draws from. Markup understood:
//   <color=#RRGGBB> <color=#RRGGBBAA> <color=name> ... </color>   (nests)
//   <sprite="set" index=N>   an inline icon laid out as one character
//   <lt>                     a literal '<' (what escapeMarkup() writes)
// Colour names: white black red green blue yellow orange purple grey gray.
// Anything else in angle brackets (and a </color> with nothing open) is shown
// as typed, so a player name like "<3 Ana" survives.
//
// A label may be bound to a translation term: it shows the term's text and
// the scene reads it again whenever the language changes.
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace clutch {

class Localizer;
class TextMetrics;

// `text` as it must be shown, whatever it holds: every '<' becomes <lt>, so
// no tag in a typed name is ever taken as markup.
std::string escapeMarkup(std::string_view text);

enum class TextAlign { Left, Centre, Right };

// One piece of laid-out text for the renderer.
struct TextRun {
    enum class Kind { Text, Sprite };
    Kind kind = Kind::Text;
    std::string text;        // Text: plain UTF-8, markup removed
    Color color;             // Text: colour in force; Sprite: white at the label's alpha
    std::string sprite_set;  // Sprite only
    int sprite_index = 0;    // Sprite only
    int characters = 0;      // laid-out characters: code points, 1 for a sprite
};

class TextLabel : public CopyableComponent<TextLabel> {
public:
    TextLabel() = default;
    explicit TextLabel(std::string text) { setText(std::move(text)); }

    // Ends a binding to a term: whoever writes its own text owns it.
    void setText(std::string text);
    const std::string& text() const { return text_; }

    // Shows the translation of `term`, then `suffix` (markup allowed: an
    // icon after the words), and keeps following the term.
    void setTerm(std::string term, const Localizer* localizer, std::string suffix = {});
    // Empty when the label is not bound.
    const std::string& boundTerm() const { return term_; }
    // Reads the bound term again; nothing for a label that is not bound.
    void rereadTerm(const Localizer* localizer);

    // The room the text has, in world units, and how many lines it may
    // take (a wrapped label). 0: the room of what the label sits on. A
    // one-line label with a room shrinks to fit it (fittedFontSize); the
    // checks of the translations measure against it.
    void setRoom(float width, int lines = 1) {
        room_width_ = width > 0.0f ? width : 0.0f;
        room_lines_ = lines > 0 ? lines : 1;
        fit_for_ = nullptr;
    }
    float roomWidth() const { return room_width_; }
    int roomLines() const { return room_lines_; }

    // Non-finite or negative sizes are refused (logged); the old size stays.
    void setFontSize(float size);
    float fontSize() const { return font_size_; }
    // The size the label is drawn at: its own, or smaller for a one-line
    // label whose text is wider than its room, down to kSmallPrintPx (never
    // below its own size). The face stays the one of its own size. Without
    // metrics, its own size.
    float fittedFontSize(const TextMetrics* metrics) const;
    // Untagged text uses this colour; tagged text takes the tag's colour with
    // its alpha multiplied by this one, so fading the label fades all of it.
    void setColor(Color color) { color_ = color; }
    Color color() const { return color_; }
    void setAlignment(TextAlign align) { align_ = align; }
    // Lines longer than this (world units) break at spaces; 0: one line.
    void setWrapWidth(float width) {
        wrap_width_ = width > 0.0f ? width : 0.0f;
        fit_for_ = nullptr;
    }
    float wrapWidth() const { return wrap_width_; }
    TextAlign alignment() const { return align_; }

    // Characters laid out, markup excluded (UTF-8 code points; a sprite is 1).
    int characterCount() const { return char_count_; }

    // Typewriter effect: only the first `limit` characters show; any negative
    // value means all of them (and reads back as -1).
    void setVisibleCharacterLimit(int limit) { visible_limit_ = limit < 0 ? -1 : limit; }
    int visibleCharacterLimit() const { return visible_limit_; }
    int visibleCharacterCount() const;
    // Plain text of the visible characters. Sprites count toward the limit
    // but add no text: they are icons, and tools compare the words.
    std::string visibleText() const;

    std::vector<TextRun> runs() const;
    // The runs cut at the visible limit (the last text run may be partial).
    std::vector<TextRun> visibleRuns() const;
    // What is drawn: every run, those past the visible limit transparent, so
    // a text that types itself out keeps its lines and place as it grows.
    std::vector<TextRun> drawnRuns() const;

private:
    // A parsed run; tag_color is empty where the label's own colour applies,
    // so changing the colour needs no new parse.
    struct Piece {
        TextRun run;
        bool tagged = false;
        Color tag_color;
    };
    TextRun resolve(const Piece& piece) const;
    void layOut(std::string text);

    std::string text_;
    std::string term_;
    std::string term_suffix_;
    float room_width_ = 0.0f;
    int room_lines_ = 1;
    float font_size_ = 36.0f;
    Color color_;
    TextAlign align_ = TextAlign::Left;
    float wrap_width_ = 0.0f;
    int visible_limit_ = -1;
    std::vector<Piece> pieces_;
    int char_count_ = 0;
    bool clean_utf8_ = true;  // the text parsed without a bad byte
    // The last fitted size and the metrics it was measured with (null: to
    // be measured again).
    mutable const TextMetrics* fit_for_ = nullptr;
    mutable float fit_px_ = 0.0f;
};

}  // namespace clutch
