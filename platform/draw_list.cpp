#include "platform/draw_list.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "platform/camera.h"
#include "platform/particle_effect.h"
#include "platform/progress_bar.h"
#include "platform/scene.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"

namespace clutch {
namespace {

struct Item {
    SceneElement* element;
    int order;
    std::size_t index;
};

void collect(SceneElement& e, std::vector<Item> (&layers)[3], std::size_t& index) {
    if (!e.activeSelf() || e.isBeingRemoved()) return;
    const int layer = static_cast<int>(e.layer());
    if (layer >= 0 && layer < 3) layers[layer].push_back({&e, e.drawOrder(), index++});
    for (std::size_t i = 0; i < e.childCount(); ++i) collect(*e.child(i), layers, index);
}

bool hasActiveCamera(Scene& scene, DrawLayer layer) { return cameraForLayer(scene, layer) != nullptr; }

// Bar fills round their ends like the cards they sit on.
constexpr float kBarCornerUnits = 0.35f;

Color faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

void emit(const SceneElement& e, const CameraView& view, std::vector<DrawCommand>& out) {
    const Vec3 world = e.worldPosition();
    const Vec3 scale = e.worldScale();
    const Vec2 centre = view.worldToScreen({world.x, world.y});
    const float ppu = view.pixelsPerUnit();
    const float rotation = e.worldRotationDeg();
    const std::optional<Box> clip = scrollClipOf(e, view);
    Vec2 box{};

    if (const auto* sprite = e.getComponent<SpriteView>(); sprite && sprite->isVisible()) {
        DrawCommand c;
        c.kind = sprite->isSolid() ? DrawCommand::Kind::Fill : DrawCommand::Kind::Sprite;
        c.centre = centre;
        // Turning out of the screen's plane narrows the picture.
        const Vec3 euler = e.localEulerDeg();
        const float kDeg = 3.14159265f / 180.0f;
        box = {std::fabs(sprite->size().x * sprite->scale().x * scale.x * std::cos(euler.y * kDeg)) * ppu,
               std::fabs(sprite->size().y * sprite->scale().y * scale.y * std::cos(euler.x * kDeg)) * ppu};
        c.size = box;
        c.rotation_deg = rotation;
        c.color = sprite->color();
        if (!sprite->isSolid()) {
            c.sprite_set = sprite->spriteSet();
            c.sprite_id = sprite->spriteId();
            c.flip_x = sprite->flipX() != (scale.x < 0.0f);
        }
        c.clip = clip;
        if (c.size.x > 0.0f && c.size.y > 0.0f && c.color.a > 0.0f) out.push_back(std::move(c));
    }
    if (const auto* bar = e.getComponent<ProgressBar>()) {
        const UnitRect f = bar->fillArea();
        if (box.x > 0.0f && f.max.x > f.min.x && f.max.y > f.min.y) {
            DrawCommand c;
            c.kind = DrawCommand::Kind::Fill;
            // Unit square (0,0) bottom left; screen y runs down.
            const Vec2 low{centre.x - box.x * 0.5f, centre.y + box.y * 0.5f};
            c.centre = {low.x + box.x * (f.min.x + f.max.x) * 0.5f, low.y - box.y * (f.min.y + f.max.y) * 0.5f};
            c.size = {box.x * (f.max.x - f.min.x), box.y * (f.max.y - f.min.y)};
            c.color = bar->fill_color;
            c.corner_px = kBarCornerUnits * ppu;
            if (const auto* sprite = e.getComponent<SpriteView>()) c.color.a *= sprite->color().a;
            c.clip = clip;
            out.push_back(std::move(c));
        }
    }
    if (const auto* particles = e.getComponent<ParticleEffect>()) {
        // Reduced motion draws one particle in four: the emitter itself runs
        // as ever, so it draws from the random source exactly as before.
        const std::size_t every = e.scene().reducedMotion() ? 4 : 1;
        std::size_t index = 0;
        for (const Particle& p : particles->particles()) {
            if (index++ % every != 0) continue;
            DrawCommand c;
            c.kind = DrawCommand::Kind::Sprite;
            c.centre = view.worldToScreen({world.x + p.position.x * scale.x, world.y + p.position.y * scale.y});
            const float life = p.lifetime_s > 0.0f ? std::clamp(p.life_s / p.lifetime_s, 0.0f, 1.0f) : 0.0f;
            const float size = particles->particle_size * std::fabs(scale.x) * ppu * (0.5f + 0.5f * life);
            c.size = {size, size};
            c.color = faded(Color::white(), std::min(1.0f, life * 2.0f));
            c.sprite_set = particles->sprite_set;
            c.sprite_id = particles->sprite_id;
            c.clip = clip;
            out.push_back(std::move(c));
        }
    }
    if (const auto* label = e.getComponent<TextLabel>()) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Text;
        c.centre = centre;
        c.size = box;
        c.rotation_deg = rotation;
        c.runs = label->drawnRuns();
        c.font_px = label->fontSize() * std::fabs(scale.y);
        c.face = label->fontSize() >= kDisplayFontSize ? DrawCommand::Face::Display : DrawCommand::Face::Body;
        c.align = label->alignment();
        c.wrap_px = label->wrapWidth() * std::fabs(scale.x) * ppu;
        c.color = label->color();
        c.clip = clip;
        if (!c.runs.empty() && c.font_px > 0.5f) out.push_back(std::move(c));
    }
}

// Colours as the canvas wants them.
std::string cssColor(const Color& c) {
    return "rgba(" + std::to_string(Color::toByte(c.r)) + "," + std::to_string(Color::toByte(c.g)) + "," +
           std::to_string(Color::toByte(c.b)) + "," + std::to_string(Color::toByte(c.a)) + ")";
}

float round1(float v) { return std::round(v * 10.0f) / 10.0f; }

void appendNumber(std::string& out, float v) {
    // Rounded as drawListJson rounds; the shortest text that reads back.
    fmt::format_to(std::back_inserter(out), "{}", round1(v));
}

void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

// Tenths as drawListJson writes them (round1), as a whole number.
std::int32_t tenths(float v) {
    const float t = std::round(v * 10.0f);
    if (!(t == t)) return 0;
    return static_cast<std::int32_t>(std::clamp(t, -2.0e9f, 2.0e9f));
}

std::int32_t packed(const Color& c) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Color::toByte(c.r)) << 24 |
                                     static_cast<std::uint32_t>(Color::toByte(c.g)) << 16 |
                                     static_cast<std::uint32_t>(Color::toByte(c.b)) << 8 |
                                     static_cast<std::uint32_t>(Color::toByte(c.a)));
}

std::int32_t alignCode(TextAlign a) {
    return a == TextAlign::Left ? 1 : (a == TextAlign::Right ? 2 : 0);
}

// FNV-1a over a record's words.
std::uint64_t hashWords(const std::int32_t* w, std::size_t n) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<std::uint32_t>(w[i]);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

void DrawListWords::forget() { forget_ = true; }

std::int32_t DrawListWords::intern(const std::string& s) {
    const auto [it, added] = ids_.try_emplace(s, static_cast<std::int32_t>(strings_.size()));
    if (added) {
        strings_.push_back(s);
        fresh_.push_back(it->second);
    }
    return it->second;
}

const std::vector<std::int32_t>& DrawListWords::encode(const std::vector<DrawCommand>& commands) {
    std::swap(words_, last_words_);
    std::swap(hashes_, last_hashes_);
    std::swap(records_, last_records_);
    bool fresh_table = false;
    if (strings_.size() > kMaxStrings) {
        ids_.clear();
        strings_.clear();
        ++generation_;
        fresh_table = true;
    }
    fresh_.clear();
    const std::size_t n = commands.size();
    words_.assign(kHeaderWords + 2 * n, 0);
    records_.clear();
    hashes_.clear();
    for (const DrawCommand& c : commands) {
        const std::size_t at = words_.size();
        records_.push_back(static_cast<std::int32_t>(at));
        words_.push_back(0);  // its length, below
        words_.push_back(c.kind == DrawCommand::Kind::Sprite ? 0 : (c.kind == DrawCommand::Kind::Fill ? 1 : 2));
        words_.push_back(tenths(c.centre.x));
        words_.push_back(tenths(c.centre.y));
        words_.push_back(tenths(c.size.x));
        words_.push_back(tenths(c.size.y));
        words_.push_back(c.rotation_deg != 0.0f ? tenths(c.rotation_deg) : 0);
        words_.push_back(packed(c.color));
        words_.push_back(c.clip ? 1 : 0);
        const Box clip = c.clip.value_or(Box{});
        for (float v : {clip.min.x, clip.min.y, clip.max.x, clip.max.y}) words_.push_back(c.clip ? tenths(v) : 0);
        switch (c.kind) {
            case DrawCommand::Kind::Sprite:
                words_.push_back(intern(c.sprite_set));
                words_.push_back(c.sprite_id);
                words_.push_back(c.flip_x ? 1 : 0);
                break;
            case DrawCommand::Kind::Fill: words_.push_back(c.corner_px > 0.0f ? tenths(c.corner_px) : 0); break;
            case DrawCommand::Kind::Text:
                words_.push_back(tenths(c.font_px));
                words_.push_back(c.face == DrawCommand::Face::Display ? 1 : 0);
                words_.push_back(alignCode(c.align));
                words_.push_back(c.wrap_px > 0.0f ? tenths(c.wrap_px) : 0);
                words_.push_back(static_cast<std::int32_t>(c.runs.size()));
                for (const TextRun& r : c.runs) {
                    const bool sprite = r.kind == TextRun::Kind::Sprite;
                    words_.push_back(sprite ? 1 : 0);
                    words_.push_back(intern(sprite ? r.sprite_set : r.text));
                    words_.push_back(sprite ? r.sprite_index : 0);
                    words_.push_back(packed(r.color));
                }
                break;
        }
        words_[at] = static_cast<std::int32_t>(words_.size() - at);
        hashes_.push_back(hashWords(words_.data() + at, words_.size() - at));
    }
    for (std::size_t i = 0; i < n; ++i) words_[kHeaderWords + 2 * i] = records_[i];
    if (fresh_table) forget_ = true;
    match(n);
    forget_ = false;

    text_.clear();
    words_[kStringsAt] = static_cast<std::int32_t>(words_.size());
    for (const std::int32_t id : fresh_) {
        const std::string& s = strings_[static_cast<std::size_t>(id)];
        words_.push_back(id);
        words_.push_back(static_cast<std::int32_t>(text_.size()));
        words_.push_back(static_cast<std::int32_t>(s.size()));
        text_ += s;
    }
    words_[kFormat] = kFormatVersion;
    words_[kCount] = static_cast<std::int32_t>(n);
    words_[kNewStrings] = static_cast<std::int32_t>(fresh_.size());
    words_[kTableGeneration] = generation_;
    words_[kTotalWords] = static_cast<std::int32_t>(words_.size());
    return words_;
}

// Each command is matched with one of the last frame's that has the same
// words, in order: where the two lists run alike they pair off, and past a
// difference the next few commands of each list are searched for the point
// where they run alike again. What pairs off draws the same pixels in the
// same order, so only the rest needs painting again.
void DrawListWords::match(std::size_t n) {
    std::int32_t* same = words_.data() + kHeaderWords + 1;
    for (std::size_t i = 0; i < n; ++i) same[2 * i] = -1;
    const std::size_t m = last_records_.size();
    const auto equal = [&](std::size_t i, std::size_t j) {
        if (hashes_[i] != last_hashes_[j]) return false;
        const std::int32_t* a = words_.data() + records_[i];
        const std::int32_t* b = last_words_.data() + last_records_[j];
        return a[0] == b[0] && std::equal(a, a + a[0], b);
    };
    std::size_t i = 0;
    std::size_t j = 0;
    bool all = !forget_ && n == m;
    while (!forget_ && i < n && j < m) {
        if (equal(i, j)) {
            same[2 * i] = static_cast<std::int32_t>(j);
            all = all && i == j;
            ++i;
            ++j;
            continue;
        }
        all = false;
        std::size_t dropped = 0;  // the last frame's commands gone before this one
        for (std::size_t a = 1; a <= kLookAhead && j + a < m && !dropped; ++a)
            if (equal(i, j + a)) dropped = a;
        std::size_t added = 0;  // this frame's commands new before the last one's
        for (std::size_t b = 1; b <= kLookAhead && i + b < n && !added; ++b)
            if (equal(i + b, j)) added = b;
        if (dropped && (!added || dropped <= added)) {
            j += dropped;
        } else if (added) {
            i += added;
        } else {
            ++i;
            ++j;
        }
    }
    words_[kUnchanged] = all && i == n ? 1 : 0;
}

std::vector<DrawCommand> buildDrawList(Scene& scene) {
    std::vector<Item> layers[3];
    std::size_t index = 0;
    collect(scene.root(), layers, index);
    std::vector<DrawCommand> out;
    for (int layer = 0; layer < 3; ++layer) {
        const auto which = static_cast<DrawLayer>(layer);
        if (!hasActiveCamera(scene, which)) continue;
        const CameraView view = viewForLayer(scene, which);
        auto& items = layers[layer];
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
        for (const Item& item : items) emit(*item.element, view, out);
    }
    return out;
}

nlohmann::json drawListJson(const std::vector<DrawCommand>& commands) {
    nlohmann::json out = nlohmann::json::array();
    for (const DrawCommand& c : commands) {
        nlohmann::json j;
        j["x"] = round1(c.centre.x);
        j["y"] = round1(c.centre.y);
        j["w"] = round1(c.size.x);
        j["h"] = round1(c.size.y);
        if (c.rotation_deg != 0.0f) j["r"] = round1(c.rotation_deg);
        j["c"] = cssColor(c.color);
        if (c.clip) j["clip"] = {round1(c.clip->min.x), round1(c.clip->min.y), round1(c.clip->max.x), round1(c.clip->max.y)};
        switch (c.kind) {
            case DrawCommand::Kind::Sprite:
                j["k"] = "s";
                j["set"] = c.sprite_set;
                j["id"] = c.sprite_id;
                if (c.flip_x) j["fx"] = true;
                break;
            case DrawCommand::Kind::Fill:
                j["k"] = "f";
                if (c.corner_px > 0.0f) j["rr"] = round1(c.corner_px);
                break;
            case DrawCommand::Kind::Text: {
                j["k"] = "t";
                j["px"] = round1(c.font_px);
                if (c.face == DrawCommand::Face::Display) j["f"] = "d";
                j["a"] = c.align == TextAlign::Left ? "l" : (c.align == TextAlign::Right ? "r" : "c");
                if (c.wrap_px > 0.0f) j["ww"] = round1(c.wrap_px);
                nlohmann::json runs = nlohmann::json::array();
                for (const TextRun& r : c.runs) {
                    if (r.kind == TextRun::Kind::Sprite) {
                        runs.push_back({{"set", r.sprite_set}, {"id", r.sprite_index}, {"c", cssColor(r.color)}});
                    } else {
                        runs.push_back({{"t", r.text}, {"c", cssColor(r.color)}});
                    }
                }
                j["runs"] = std::move(runs);
                break;
            }
        }
        out.push_back(std::move(j));
    }
    return out;
}

std::string drawListText(const std::vector<DrawCommand>& commands) {
    std::string out;
    out.reserve(commands.size() * 120);
    out += '[';
    bool first = true;
    for (const DrawCommand& c : commands) {
        if (!first) out += ',';
        first = false;
        out += "{\"x\":";
        appendNumber(out, c.centre.x);
        out += ",\"y\":";
        appendNumber(out, c.centre.y);
        out += ",\"w\":";
        appendNumber(out, c.size.x);
        out += ",\"h\":";
        appendNumber(out, c.size.y);
        if (c.rotation_deg != 0.0f) {
            out += ",\"r\":";
            appendNumber(out, c.rotation_deg);
        }
        out += ",\"c\":";
        appendString(out, cssColor(c.color));
        if (c.clip) {
            out += ",\"clip\":[";
            appendNumber(out, c.clip->min.x);
            out += ',';
            appendNumber(out, c.clip->min.y);
            out += ',';
            appendNumber(out, c.clip->max.x);
            out += ',';
            appendNumber(out, c.clip->max.y);
            out += ']';
        }
        switch (c.kind) {
            case DrawCommand::Kind::Sprite:
                out += ",\"k\":\"s\",\"set\":";
                appendString(out, c.sprite_set);
                fmt::format_to(std::back_inserter(out), ",\"id\":{}", c.sprite_id);
                if (c.flip_x) out += ",\"fx\":true";
                break;
            case DrawCommand::Kind::Fill:
                out += ",\"k\":\"f\"";
                if (c.corner_px > 0.0f) {
                    out += ",\"rr\":";
                    appendNumber(out, c.corner_px);
                }
                break;
            case DrawCommand::Kind::Text:
                out += ",\"k\":\"t\",\"px\":";
                appendNumber(out, c.font_px);
                if (c.face == DrawCommand::Face::Display) out += ",\"f\":\"d\"";
                out += c.align == TextAlign::Left ? ",\"a\":\"l\"" : (c.align == TextAlign::Right ? ",\"a\":\"r\"" : ",\"a\":\"c\"");
                if (c.wrap_px > 0.0f) {
                    out += ",\"ww\":";
                    appendNumber(out, c.wrap_px);
                }
                out += ",\"runs\":[";
                for (std::size_t i = 0; i < c.runs.size(); ++i) {
                    const TextRun& r = c.runs[i];
                    if (i) out += ',';
                    if (r.kind == TextRun::Kind::Sprite) {
                        out += "{\"set\":";
                        appendString(out, r.sprite_set);
                        fmt::format_to(std::back_inserter(out), ",\"id\":{},\"c\":", r.sprite_index);
                        appendString(out, cssColor(r.color));
                        out += '}';
                    } else {
                        out += "{\"t\":";
                        appendString(out, r.text);
                        out += ",\"c\":";
                        appendString(out, cssColor(r.color));
                        out += '}';
                    }
                }
                out += ']';
                break;
        }
        out += '}';
    }
    out += ']';
    return out;
}

}  // namespace clutch
