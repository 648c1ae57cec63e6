#pragma once
// Measures a label's text as the page lays it out (web/www/painter.js: the
// fonts' advance widths, inline icons 1.1 cap heights wide, lines broken at
// spaces past the wrap width), and finds the room it has: its own room, or
// else the picture or button it sits on.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include "platform/draw_list.h"
#include "platform/element_path.h"
#include "platform/scene_element.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/text_metrics.h"
#include "platform/touch_button.h"
#include "platform/utf8.h"

namespace clutch::text_fit {

// What a text keeps from the edges of what it sits on: a line's height
// already holds room above and below the letters.
constexpr float kPadding = 0.2f;
constexpr float kPaddingY = 0.1f;

// content/font_metrics.json, written by tools/fonts/font_metrics.py: the
// numbers the game itself measures with.
inline const TextMetrics& metrics() {
    static const TextMetrics m = [] {
        std::ifstream in(std::string(CLUTCH_CONTENT_DIR) + "/font_metrics.json");
        std::stringstream s;
        s << in.rdbuf();
        std::string error;
        auto parsed = TextMetrics::fromJson(s.str(), &error);
        if (!parsed) throw std::runtime_error("content/font_metrics.json: " + error);
        return std::move(*parsed);
    }();
    return m;
}

inline std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t n = std::max<std::size_t>(1, utf8SequenceLength(text, i));
        const auto b0 = static_cast<unsigned char>(text[i]);
        char32_t cp = n == 1 ? b0 : b0 & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// World units of `text` at `px` reference pixels.
inline float textWidth(bool display, const std::string& text, float px) {
    return metrics().textWidth(text, px, display) / kReferencePxPerUnit;
}

struct Layout {
    std::vector<float> line_widths;  // world units
    float line_height = 0.0f;
};

// As drawn: at the size the label shrinks to for its room.
inline Layout layOut(const TextLabel& label, float scale) {
    const bool display = label.fontSize() >= kDisplayFontSize;
    const float px = label.fittedFontSize(&metrics()) * scale;
    const float sprite_w = px * (display ? kDisplayCap : kBodyCap) * kInlineSpriteWidth / kReferencePxPerUnit;
    const float wrap = label.wrapWidth() * scale;
    struct Piece {
        std::string text;
        bool sprite;
    };
    // Lines from the runs' own breaks.
    std::vector<std::vector<Piece>> lines(1);
    for (const TextRun& run : label.runs()) {
        if (run.kind == TextRun::Kind::Sprite) {
            lines.back().push_back({"", true});
            continue;
        }
        std::size_t start = 0;
        while (true) {
            const std::size_t nl = run.text.find('\n', start);
            const std::string part = run.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!part.empty()) lines.back().push_back({part, false});
            if (nl == std::string::npos) break;
            lines.emplace_back();
            start = nl + 1;
        }
    }
    auto widthOf = [&](const Piece& p) { return p.sprite ? sprite_w : textWidth(display, p.text, px); };
    Layout out;
    out.line_height = px * kLineHeight / kReferencePxPerUnit;
    for (const auto& line : lines) {
        if (wrap <= 0.0f) {
            float w = 0.0f;
            for (const Piece& p : line) w += widthOf(p);
            out.line_widths.push_back(w);
            continue;
        }
        float w = 0.0f;
        auto push = [&](Piece piece) {
            float wd = widthOf(piece);
            if (w > 0.0f && w + wd > wrap) {
                out.line_widths.push_back(w);
                w = 0.0f;
                if (!piece.sprite) {
                    piece.text.erase(0, piece.text.find_first_not_of(' '));
                    wd = widthOf(piece);
                }
            }
            w += wd;
        };
        for (const Piece& p : line) {
            if (p.sprite) {
                push(p);
                continue;
            }
            // Words keep the blank before them, as the page splits them.
            std::size_t at = 0;
            while (at < p.text.size()) {
                std::size_t next = p.text.find(' ', at + 1);
                if (next == std::string::npos) next = p.text.size();
                push({p.text.substr(at, next - at), false});
                at = next;
            }
        }
        out.line_widths.push_back(w);
    }
    return out;
}

struct Overflow {
    std::string path;
    std::string text;
    std::string what;
};

// The box a label is measured against, centred where it is, in world units.
struct Room {
    float left = 0.0f;
    float right = 0.0f;
    float height = 0.0f;  // 0: not checked
    int lines = 1;
    std::string of;
};

inline bool roomOf(const SceneElement& e, const TextLabel& label, Room* room) {
    const Vec3 at = e.worldPosition();
    const float scale = std::fabs(e.worldScale().x);
    if (label.roomWidth() > 0.0f) {
        const float w = label.roomWidth() * scale;
        switch (label.alignment()) {
            case TextAlign::Left: *room = {at.x, at.x + w, 0.0f, label.roomLines(), "its own room"}; break;
            case TextAlign::Right: *room = {at.x - w, at.x, 0.0f, label.roomLines(), "its own room"}; break;
            case TextAlign::Centre:
                *room = {at.x - w / 2, at.x + w / 2, 0.0f, label.roomLines(), "its own room"};
                break;
        }
        return true;
    }
    // The nearest picture or button at or above the label that the label's
    // anchor lies on (a caption beside its icon belongs to what holds both).
    for (const SceneElement* p = &e; p; p = p->parent()) {
        Vec2 size{};
        if (const auto* s = p->getComponent<SpriteView>())
            size = {s->size().x * s->scale().x, s->size().y * s->scale().y};
        if (const auto* b = p->getComponent<TouchButton>(); b && size.x <= 0.0f) size = b->hit_size;
        if (size.x <= 0.0f || size.y <= 0.0f) continue;
        const Vec3 c = p->worldPosition();
        const Vec3 s = p->worldScale();
        const float half_w = std::fabs(size.x * s.x) / 2 - kPadding;
        const float half_h = std::fabs(size.y * s.y) / 2 - kPaddingY;
        if (std::fabs(at.x - c.x) > half_w || std::fabs(at.y - c.y) > half_h) continue;
        *room = {c.x - half_w, c.x + half_w, 2 * std::min(half_h - (at.y - c.y), half_h + (at.y - c.y)),
                 label.roomLines(), fullPathOf(*p)};
        return true;
    }
    return false;
}

// The labels under `root` whose text leaves its room, shown or not.
inline std::vector<Overflow> overflows(const SceneElement& root) {
    std::vector<Overflow> out;
    std::function<void(const SceneElement&)> walk = [&](const SceneElement& e) {
        if (const auto* label = e.getComponent<TextLabel>(); label && label->characterCount() > 0) {
            Room room;
            if (roomOf(e, *label, &room)) {
                const float scale = std::fabs(e.worldScale().x);
                const Layout l = layOut(*label, scale);
                const float widest = *std::max_element(l.line_widths.begin(), l.line_widths.end());
                const float x = e.worldPosition().x;
                float from = x - widest / 2;
                if (label->alignment() == TextAlign::Left) from = x;
                if (label->alignment() == TextAlign::Right) from = x - widest;
                const float to = from + widest;
                const int lines = static_cast<int>(l.line_widths.size());
                std::string what;
                if (from < room.left - 1e-3f || to > room.right + 1e-3f)
                    what = fmt::format("{:.2f} wide from {:.2f} to {:.2f}, the room of {} runs from {:.2f} to {:.2f}",
                                       widest, from, to, room.of, room.left, room.right);
                else if (label->wrapWidth() > 0.0f && lines > std::max(1, room.lines) && label->roomWidth() > 0.0f)
                    what = fmt::format("{} lines, {} may take", lines, room.lines);
                else if (label->wrapWidth() > 0.0f && room.height > 0.0f && lines * l.line_height > room.height + 1e-3f)
                    what = fmt::format("{} lines {:.2f} high, {} has {:.2f}", lines, lines * l.line_height, room.of,
                                       room.height);
                if (!what.empty()) out.push_back({fullPathOf(e), label->text(), what});
            }
        }
        for (std::size_t i = 0; i < e.childCount(); ++i) walk(*e.child(i));
    };
    walk(root);
    return out;
}

}  // namespace clutch::text_fit
