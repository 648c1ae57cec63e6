/*
 * Turns a label's marked-up string into pieces of text and sprites, and hands them out as coloured
 * runs. Both setText and the term functions end in layOut, which walks the string once, lets
 * parseTag try each '<', and fills the pieces and the character count. Colours are worked out only
 * when runs are asked for, and the visible limit is applied there too, so neither needs a new
 * parse. The fitted font size is cached, and whatever changes the text, the size, the room or the
 * wrapping must clear fit_for_.
 */
#include "platform/text_label.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/scene_element.h"
#include "platform/text_metrics.h"
#include "platform/utf8.h"

namespace clutch {
namespace {

// Bytes of the code point at s[i]. A broken sequence counts as one byte, so
// bad text still lays out (one box per byte) and never splits a character.
std::size_t codePointBytes(std::string_view s, std::size_t i, bool* valid = nullptr) {
    const std::size_t n = utf8SequenceLength(s, i);
    if (valid) *valid = n != 0;
    return n != 0 ? n : 1;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes '#' with six or eight hex digits, or a listed name in either case; anything else gives
// nothing, and parseTag then refuses the whole tag. Six digits leave alpha at 255, so #FF8000
// becomes 255, 128, 0, 255.
std::optional<Color> parseColor(std::string_view v) {
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return std::nullopt;
        int bytes[4] = {0, 0, 0, 255};
        // k counts digits after the '#'. For seven characters it runs 0, 2, 4 and reads v[1] to
        // v[6], so k + 2 stays inside the string.
        for (std::size_t k = 0; k + 1 < v.size(); k += 2) {
            const int hi = hexDigit(v[k + 1]), lo = hexDigit(v[k + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes[k / 2] = hi * 16 + lo;
        }
        return Color::fromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    struct Named {
        std::string_view name;
        int r, g, b;
    };
    static constexpr Named kNames[] = {
        {"white", 255, 255, 255}, {"black", 0, 0, 0},     {"red", 255, 0, 0},      {"green", 0, 255, 0},
        {"blue", 0, 0, 255},      {"yellow", 255, 255, 0}, {"orange", 255, 128, 0}, {"purple", 160, 32, 240},
        {"grey", 128, 128, 128},  {"gray", 128, 128, 128},
    };
    for (const Named& n : kNames) {
        if (n.name.size() != v.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < v.size() && same; ++k) {
            // Only the input is lowered, so the names in the table must stay lower case to be
            // found.
            const char c = v[k] >= 'A' && v[k] <= 'Z' ? static_cast<char>(v[k] - 'A' + 'a') : v[k];
            same = c == n.name[k];
        }
        if (same) return Color::fromBytes(n.r, n.g, n.b);
    }
    return std::nullopt;
}

struct Tag {
    enum class Kind { OpenColor, CloseColor, Sprite, LessThan } kind = Kind::CloseColor;
    Color color;
    std::string set;
    int index = 0;
    std::size_t length = 0;  // bytes, brackets included
};

// The tag starting at s[i] == '<', or nothing when it is not one we know.
std::optional<Tag> parseTag(std::string_view s, std::size_t i) {
    // The first '>' ends the tag, even one between quotes, so a sprite set's name cannot contain
    // it.
    const std::size_t close = s.find('>', i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view body = s.substr(i + 1, close - i - 1);
    Tag tag;
    tag.length = close - i + 1;
    // A new Tag already has the kind CloseColor, so only its length had to be set.
    if (body == "/color") return tag;
    if (body == "lt") {
        tag.kind = Tag::Kind::LessThan;
        return tag;
    }
    if (body.substr(0, 6) == "color=") {
        auto c = parseColor(body.substr(6));
        if (!c) return std::nullopt;
        tag.kind = Tag::Kind::OpenColor;
        tag.color = *c;
        return tag;
    }
    constexpr std::string_view kSprite = "sprite=\"";
    if (body.substr(0, kSprite.size()) != kSprite) return std::nullopt;
    std::string_view rest = body.substr(kSprite.size());
    const std::size_t quote = rest.find('"');
    // A quote at position 0 means an empty set name, which is refused like a missing quote.
    if (quote == 0 || quote == std::string_view::npos) return std::nullopt;
    tag.set = std::string(rest.substr(0, quote));
    rest = rest.substr(quote + 1);
    std::size_t spaces = 0;
    while (spaces < rest.size() && rest[spaces] == ' ') ++spaces;
    // At least one space must part the closing quote from the index, and nothing else may stand
    // between them.
    if (spaces == 0 || rest.substr(spaces, 6) != "index=") return std::nullopt;
    const std::string_view digits = rest.substr(spaces + 6);
    // Nine digits at most: an index never needs more and int cannot overflow.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    for (char d : digits) {
        if (d < '0' || d > '9') return std::nullopt;
        tag.index = tag.index * 10 + (d - '0');
    }
    tag.kind = Tag::Kind::Sprite;
    return tag;
}

}  // namespace

// Replacing '<' is enough, because a tag cannot start without it; a lone '>' is plain text. layOut
// turns each replacement back into one '<' that counts as one character.
std::string escapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "<lt>";
        else
            out += c;
    }
    return out;
}

// The binding is cleared before the early return, so setting the very text a term already shows
// still ends it.
void TextLabel::setText(std::string text) {
    term_.clear();
    term_suffix_.clear();
    // Screens set their texts every second: the same text parses the same
    // (a bad one is parsed, and reported, again).
    if (clean_utf8_ && text == text_) return;
    layOut(std::move(text));
}

void TextLabel::setTerm(std::string term, const Localizer* localizer, std::string suffix) {
    term_ = std::move(term);
    term_suffix_ = std::move(suffix);
    rereadTerm(localizer);
}

void TextLabel::rereadTerm(const Localizer* localizer) {
    if (term_.empty()) return;
    // Goes to layOut directly, since setText would clear the term that is being read.
    layOut(clutch::term(localizer, term_) + term_suffix_);
}

void TextLabel::layOut(std::string text) {
    text_ = std::move(text);
    fit_for_ = nullptr;
    pieces_.clear();
    char_count_ = 0;
    const std::string_view s = text_;
    std::vector<Color> open;  // colour tags in force, innermost last
    std::optional<std::size_t> bad_byte;

    // Adds one code point per call, which is what keeps the character counts right. It extends the
    // last piece while kind and colour stay the same, and starts a new one after a sprite or a
    // change of colour.
    auto appendText = [&](std::string_view bytes) {
        const bool tagged = !open.empty();
        const Color c = tagged ? open.back() : Color{};
        Piece* last = pieces_.empty() ? nullptr : &pieces_.back();
        if (!last || last->run.kind != TextRun::Kind::Text || last->tagged != tagged || (tagged && !(last->tag_color == c))) {
            pieces_.push_back({});
            last = &pieces_.back();
            last->tagged = tagged;
            last->tag_color = c;
        }
        last->run.text.append(bytes);
        ++last->run.characters;
        ++char_count_;
    };

    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            // When no tag is recognised, or a close has nothing to close, control falls through
            // and the '<' is added as an ordinary character; the scan goes on right behind it.
            if (auto tag = parseTag(s, i)) {
                bool taken = true;
                switch (tag->kind) {
                    case Tag::Kind::OpenColor: open.push_back(tag->color); break;
                    case Tag::Kind::CloseColor:
                        taken = !open.empty();  // a stray close is shown as typed
                        if (taken) open.pop_back();
                        break;
                    // The '<' goes straight into a piece and is not scanned again, so it cannot
                    // open a tag with the text after it.
                    case Tag::Kind::LessThan: appendText("<"); break;
                    case Tag::Kind::Sprite: {
                        Piece p;
                        p.run.kind = TextRun::Kind::Sprite;
                        p.run.sprite_set = tag->set;
                        p.run.sprite_index = tag->index;
                        p.run.characters = 1;
                        pieces_.push_back(std::move(p));
                        ++char_count_;
                        break;
                    }
                }
                if (taken) {
                    i += tag->length;
                    continue;
                }
            }
        }
        bool valid = true;
        const std::size_t n = codePointBytes(s, i, &valid);
        // Only the first bad position is kept, so a text gives one log line however many bytes are
        // broken.
        if (!valid && !bad_byte) bad_byte = i;
        appendText(s.substr(i, n));
        i += n;
    }
    clean_utf8_ = !bad_byte;
    if (bad_byte) {
        Log::write(fmt::format("TextLabel{}: text \"{}\" is not valid UTF-8 at byte {}; bad bytes show one by one",
                               isCreated() ? " on " + element().path() : std::string(), text_, *bad_byte));
    }
}

void TextLabel::setFontSize(float size) {
    if (!std::isfinite(size) || size < 0.0f) {
        Log::write(fmt::format("TextLabel{}: font size {} refused (must be finite and >= 0)",
                               isCreated() ? " on " + element().path() : std::string(), size));
        return;
    }
    font_size_ = size;
    fit_for_ = nullptr;
}

float TextLabel::fittedFontSize(const TextMetrics* metrics) const {
    // These cases come before the cache is looked at: no metrics, no room, a wrapped label, or a
    // size already at or under the small print.
    if (!metrics || room_width_ <= 0.0f || wrap_width_ > 0.0f || font_size_ <= kSmallPrintPx) return font_size_;
    if (fit_for_ == metrics) return fit_px_;
    const float room_px = room_width_ * kReferencePxPerUnit;
    // Measures all runs, not just the visible ones, so the size holds still while a text types
    // itself out.
    const float width = metrics->runsWidth(runs(), font_size_, font_size_ >= kDisplayFontSize);
    // Width grows in proportion to font size, so one division finds the fit: size 40 with a width
    // of 400 in a room of 300 gives 30, unless kSmallPrintPx is larger. The width is above a
    // positive room here, so it cannot be zero.
    fit_px_ = width <= room_px ? font_size_ : std::max(kSmallPrintPx, font_size_ * room_px / width);
    fit_for_ = metrics;
    return fit_px_;
}

int TextLabel::visibleCharacterCount() const {
    return visible_limit_ < 0 || visible_limit_ > char_count_ ? char_count_ : visible_limit_;
}

// Fading works by multiplying: a tag alpha of 0.5 under a label alpha of 0.5 gives 0.25. A sprite
// inside a colour tag stays white and takes only the label's alpha.
TextRun TextLabel::resolve(const Piece& piece) const {
    TextRun run = piece.run;
    if (run.kind == TextRun::Kind::Sprite) {
        run.color = Color::white();
        run.color.a = color_.a;
    } else if (piece.tagged) {
        run.color = piece.tag_color;
        run.color.a *= color_.a;
    } else {
        run.color = color_;
    }
    return run;
}

std::vector<TextRun> TextLabel::runs() const {
    std::vector<TextRun> out;
    out.reserve(pieces_.size());
    for (const Piece& p : pieces_) out.push_back(resolve(p));
    return out;
}

std::vector<TextRun> TextLabel::visibleRuns() const {
    std::vector<TextRun> out;
    int left = visibleCharacterCount();
    for (const Piece& p : pieces_) {
        if (left <= 0) break;
        TextRun run = resolve(p);
        // Only text can be cut here: a sprite is one character, and at least one is left.
        if (run.characters > left) {
            // Cut on a code point boundary, the same way the count was made.
            std::size_t bytes = 0;
            for (int k = 0; k < left; ++k) bytes += codePointBytes(run.text, bytes);
            run.text.resize(bytes);
            run.characters = left;
        }
        left -= run.characters;
        out.push_back(std::move(run));
    }
    return out;
}

// Splits the run in which the limit falls. With a limit of 3 and runs of 2 and 4 characters, the
// first stays whole, and the second becomes 1 visible and 3 transparent characters.
std::vector<TextRun> TextLabel::drawnRuns() const {
    if (visible_limit_ < 0) return runs();
    std::vector<TextRun> out;
    int left = visibleCharacterCount();
    for (const Piece& p : pieces_) {
        TextRun run = resolve(p);
        if (left >= run.characters) {
            left -= run.characters;
            out.push_back(std::move(run));
            continue;
        }
        // Copied before the run is cut, so it still has the full text from which the visible bytes
        // are erased.
        TextRun hidden = run;
        hidden.color.a = 0.0f;
        if (left > 0 && run.kind == TextRun::Kind::Text) {
            std::size_t bytes = 0;
            for (int k = 0; k < left; ++k) bytes += codePointBytes(run.text, bytes);
            run.text.resize(bytes);
            run.characters = left;
            hidden.text.erase(0, bytes);
            hidden.characters -= left;
            out.push_back(std::move(run));
        }
        // From here on each run is longer than what is left, so it goes out transparent and whole.
        left = 0;
        out.push_back(std::move(hidden));
    }
    return out;
}

std::string TextLabel::visibleText() const {
    std::string out;
    for (const TextRun& r : visibleRuns())
        if (r.kind == TextRun::Kind::Text) out += r.text;
    return out;
}

}  // namespace clutch
