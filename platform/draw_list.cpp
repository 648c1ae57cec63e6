/*
 * Turns the active elements of a scene into a flat list of paint commands, and writes such a list
 * out as JSON or as 32-bit words. One tree walk sorts the elements into a bucket per layer; each
 * layer with a camera is then ordered by draw order, and its elements add their commands in screen
 * pixels. Commands overwrite the caller's vector in place, so passing the same vector each frame
 * reuses its storage. The word encoder keeps a string table and the last frame's records between
 * calls, and the indices it writes refer to the frame encoded just before, so a reader has to take
 * the frames in order.
 */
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
    const SceneElement* scroller;  // the nearest scroll area above it
};

// Walks the tree parent first, so each bucket ends up in tree order, which the stable sort in
// build relies on. An inactive element, or one being removed, hides its whole subtree.
void collect(SceneElement& e, std::vector<Item> (&layers)[kDrawLayerCount], std::size_t& index, const SceneElement* scroller) {
    if (!e.activeSelf() || e.isBeingRemoved()) return;
    const int layer = static_cast<int>(e.layer());
    // An element whose layer is out of range is left out itself, but its children are still
    // visited and may land in a valid layer.
    if (layer >= 0 && layer < kDrawLayerCount) layers[layer].push_back({&e, e.drawOrder(), index++, scroller});
    // Changed only after the element itself is stored: a scroll area is clipped by the area above
    // it, while its descendants are clipped by it.
    if (e.hasRole(Component::kScrollAreaRole) && e.getComponent<ScrollArea>()) scroller = &e;
    for (std::size_t i = 0; i < e.childCount(); ++i) collect(*e.child(i), layers, index, scroller);
}

// The clip of everything under one scroll area, worked out once a frame.
class Clips {
public:
    // Holds a reference to the view, so the view must outlive this object. build makes a new one
    // for each layer, because the clip is worked out with that layer's view.
    explicit Clips(const CameraView& view) : view_(view) {}
    std::optional<Box> under(const SceneElement* scroller) {
        if (!scroller) return std::nullopt;
        // A linear search over the scroll areas met so far. A stored nullopt also counts as known,
        // so an area without a clip is not worked out again.
        for (const auto& [s, clip] : known_)
            if (s == scroller) return clip;
        known_.emplace_back(scroller, scrollClipFrom(scroller, view_));
        return known_.back().second;
    }

private:
    const CameraView& view_;
    std::vector<std::pair<const SceneElement*, std::optional<Box>>> known_;
};

bool hasActiveCamera(Scene& scene, DrawLayer layer) { return cameraForLayer(scene, layer) != nullptr; }

// Bar fills round their ends like the cards they sit on.
constexpr float kBarCornerUnits = 0.35f;

Color faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// The commands of a frame, written over those of the last one: their texts
// keep their room, so a frame like the last allocates next to nothing.
struct Commands {
    std::vector<DrawCommand>& list;
    // Commands in use so far. The list may be longer, with leftovers of the last frame behind this
    // point until build cuts them off.
    std::size_t count = 0;

    // Hands out the next slot, reset to defaults. The reference holds only until the next call,
    // because growing the list can move the commands.
    DrawCommand& next() {
        if (count == list.size()) list.emplace_back();
        DrawCommand& c = list[count++];
        // The slot may still hold a command of the last frame, so each field is reset here; a
        // field added to DrawCommand needs its line too, or old values leak into new frames.
        c.kind = DrawCommand::Kind::Sprite;
        c.centre = {};
        c.size = {};
        c.rotation_deg = 0.0f;
        c.color = Color{};
        c.sprite_set.clear();
        c.sprite_id = 0;
        c.flip_x = false;
        c.corner_px = 0.0f;
        c.runs.clear();
        c.font_px = 0.0f;
        c.face = DrawCommand::Face::Body;
        c.align = TextAlign::Centre;
        c.wrap_px = 0.0f;
        c.clip.reset();
        c.layer = DrawLayer::Menus;
        c.group_count = 0;
        c.group_scale = 1.0f;
        return c;
    }
    // Takes back the command handed out last by lowering the count; the next call of next() reuses
    // its slot. It must run before another command is added, or it would drop the wrong one.
    void keepIf(bool keep) {
        if (!keep) --count;
    }
};

// Adds an element's commands in the order they are painted: sprite, bar fill, particles, text.
// Position and scale are read from the element at the moment of the call, which emitGroup uses to
// get them at another scale.
void emit(const Item& item, const CameraView& view, Clips& clips, Commands& out) {
    const SceneElement& e = *item.element;
    // Most elements draw nothing (holders, hit areas): they cost a look.
    const auto* sprite = e.getComponent<SpriteView>();
    const auto* bar = e.getComponent<ProgressBar>();
    const auto* particles = e.getComponent<ParticleEffect>();
    const auto* label = e.getComponent<TextLabel>();
    // (A bar fills only the box of a picture shown.)
    if (!(sprite && sprite->isVisible()) && !(particles && !particles->particles().empty()) && !label) return;
    Vec3 world;
    Vec3 scale;
    e.worldPositionAndScale(world, scale);
    const Vec2 centre = view.worldToScreen({world.x, world.y});
    const float ppu = view.pixelsPerUnit();
    const float rotation = e.worldRotationDeg();
    const std::optional<Box> clip = clips.under(item.scroller);
    // Set only by a visible sprite. Without one it stays zero, so a bar draws nothing and a label
    // gets an empty box to align in.
    Vec2 box{};

    if (sprite && sprite->isVisible()) {
        DrawCommand& c = out.next();
        c.kind = sprite->isSolid() ? DrawCommand::Kind::Fill : DrawCommand::Kind::Sprite;
        c.centre = centre;
        // Turning out of the screen's plane narrows the picture.
        const Vec3 euler = e.localEulerDeg();
        const float kDeg = 3.14159265f / 180.0f;
        // Size in pixels is the sprite's size times its own scale, the world scale, the cosine of
        // the turn and the pixels per unit. A sprite 2 units wide at scale 1, turned 60 degrees
        // about y with 100 pixels per unit, is 2 x 0.5 x 100 = 100 pixels wide. The absolute value
        // keeps mirrored elements at a positive size.
        box = {std::fabs(sprite->size().x * sprite->scale().x * scale.x * std::cos(euler.y * kDeg)) * ppu,
               std::fabs(sprite->size().y * sprite->scale().y * scale.y * std::cos(euler.x * kDeg)) * ppu};
        c.size = box;
        c.rotation_deg = rotation;
        c.color = sprite->color();
        if (sprite->isSolid()) {
            c.corner_px = sprite->cornerRadius() * ppu * std::fabs(scale.x);
        } else {
            c.sprite_set = sprite->spriteSet();
            c.sprite_id = sprite->spriteId();
            // A negative x scale mirrors the picture, since the size above has lost its sign.
            // Mirroring a sprite that is already flipped turns it back, hence the "not equal".
            c.flip_x = sprite->flipX() != (scale.x < 0.0f);
        }
        c.clip = clip;
        // A picture with no area or no opacity is dropped, but box keeps its value, so the bar and
        // the label are still placed by it.
        out.keepIf(c.size.x > 0.0f && c.size.y > 0.0f && c.color.a > 0.0f);
    }
    if (bar) {
        const UnitRect f = bar->fillArea();
        if (box.x > 0.0f && f.max.x > f.min.x && f.max.y > f.min.y) {
            DrawCommand& c = out.next();
            c.kind = DrawCommand::Kind::Fill;
            // Unit square (0,0) bottom left; screen y runs down.
            const Vec2 low{centre.x - box.x * 0.5f, centre.y + box.y * 0.5f};
            // The fill area is a part of the sprite's box. With a box of 200 x 20 around (500,
            // 300) and a fill from (0,0) to (0.25,1), low is (400, 310), the centre (425, 300) and
            // the size 50 x 20: the left quarter.
            c.centre = {low.x + box.x * (f.min.x + f.max.x) * 0.5f, low.y - box.y * (f.min.y + f.max.y) * 0.5f};
            c.size = {box.x * (f.max.x - f.min.x), box.y * (f.max.y - f.min.y)};
            c.color = bar->fill_color;
            c.corner_px = kBarCornerUnits * ppu;
            // The bar fades along with the picture it sits on.
            if (sprite) c.color.a *= sprite->color().a;
            c.clip = clip;
        }
    }
    if (particles) {
        // Reduced motion draws one particle in four: the emitter itself runs
        // as ever, so it draws from the random source exactly as before.
        const std::size_t every = e.scene().reducedMotion() ? 4 : 1;
        std::size_t index = 0;
        for (const Particle& p : particles->particles()) {
            // Counts all particles and keeps numbers 0, 4, 8 and so on when every is 4. With every
            // at 1 none is skipped.
            if (index++ % every != 0) continue;
            DrawCommand& c = out.next();
            c.kind = DrawCommand::Kind::Sprite;
            c.centre = view.worldToScreen({world.x + p.position.x * scale.x, world.y + p.position.y * scale.y});
            // A fraction from 0 to 1; a lifetime of zero gives 0 instead of a division by zero. At
            // 1 the particle has full size and is opaque, at 0.5 it has three quarters of the size
            // and is still opaque, at 0.25 it has 0.625 of the size and half the opacity.
            const float life = p.lifetime_s > 0.0f ? std::clamp(p.life_s / p.lifetime_s, 0.0f, 1.0f) : 0.0f;
            const float size = particles->particle_size * std::fabs(scale.x) * ppu * (0.5f + 0.5f * life);
            c.size = {size, size};
            c.color = faded(Color::white(), std::min(1.0f, life * 2.0f));
            c.sprite_set = particles->sprite_set;
            c.sprite_id = particles->sprite_id;
            c.clip = clip;
        }
    }
    if (label) {
        DrawCommand& c = out.next();
        c.kind = DrawCommand::Kind::Text;
        c.centre = centre;
        c.size = box;
        c.rotation_deg = rotation;
        c.runs = label->drawnRuns();
        // The font size is scaled by the element alone, while the wrap width below is also
        // multiplied by the pixels per unit.
        c.font_px = label->fittedFontSize(e.scene().textMetrics()) * std::fabs(scale.y);
        // Chosen by the label's own font size, not the fitted or scaled one, so text that shrinks
        // to fit or is being scaled keeps its face.
        c.face = label->fontSize() >= kDisplayFontSize ? DrawCommand::Face::Display : DrawCommand::Face::Body;
        c.align = label->alignment();
        c.wrap_px = label->wrapWidth() * std::fabs(scale.x) * ppu;
        c.color = label->color();
        c.clip = clip;
        // Text without runs, or no more than half a pixel high, is dropped.
        out.keepIf(!c.runs.empty() && c.font_px > 0.5f);
    }
}

// Colours as the canvas wants them.
std::string cssColor(const Color& c) {
    return "rgba(" + std::to_string(Color::toByte(c.r)) + "," + std::to_string(Color::toByte(c.g)) + "," +
           std::to_string(Color::toByte(c.b)) + "," + std::to_string(Color::toByte(c.a)) + ")";
}

// One decimal, halves away from zero: 1.25 becomes 1.3 and -1.25 becomes -1.3.
float round1(float v) { return std::round(v * 10.0f) / 10.0f; }

void appendNumber(std::string& out, float v) {
    // Rounded as drawListJson rounds; the shortest text that reads back.
    fmt::format_to(std::back_inserter(out), "{}", round1(v));
}

void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass the test
        // for control characters below; as unsigned they are 0x80 or more and are copied
        // unchanged.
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

// std::round (halves away from zero) without the library call, for the
// numbers a frame has by the hundred; the same result for every float.
float roundHalfAway(float v) {
    const float a = std::fabs(v);
    // From 2^23 on a float has no bits left for a fraction. The negated test also catches NaN, and
    // it keeps the value within range of the cast below.
    if (!(a < 8388608.0f)) return v;  // already whole (or not a number)
    float r = static_cast<float>(static_cast<std::int32_t>(a));
    // Compares the fraction rather than adding 0.5 first, since the float just below 0.5 plus 0.5
    // rounds up to 1. Here 2.5 gives 2 with 0.5 left over, so 3, and copysign makes -2.5 into -3.
    if (a - r >= 0.5f) r += 1.0f;
    return std::copysign(r, v);
}

// Tenths as drawListJson writes them (round1), as a whole number.
std::int32_t tenths(float v) {
    const float t = roundHalfAway(v * 10.0f);
    // Only NaN differs from itself. It becomes 0, and the clamp below brings infinities and huge
    // values into range, because casting a float that does not fit an int32 is undefined. 12.25
    // gives 122.5, then 123.
    if (!(t == t)) return 0;
    return static_cast<std::int32_t>(std::clamp(t, -2.0e9f, 2.0e9f));
}

// Color::toByte's rounding, as above.
std::uint32_t byteOf(float v) {
    if (!(v == v)) return 0;
    const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    // 0.5 x 255 is 127.5, which rounds to 128.
    return static_cast<std::uint32_t>(roundHalfAway(c * 255.0f));
}

// Red ends up in the top byte and alpha in the lowest: red 1, green 0.5, blue 0, alpha 1 is
// 0xFF8000FF. With red at 128 or more the int32 is negative, so a reader must take the bits as
// unsigned.
std::int32_t packed(const Color& c) {
    return static_cast<std::int32_t>(byteOf(c.r) << 24 | byteOf(c.g) << 16 | byteOf(c.b) << 8 | byteOf(c.a));
}

// These numbers are part of the word format in the header, independent of the order of the enum;
// changing one means changing the readers and kFormatVersion.
std::int32_t kindCode(DrawCommand::Kind k) {
    switch (k) {
        case DrawCommand::Kind::Sprite: return 0;
        case DrawCommand::Kind::Fill: return 1;
        case DrawCommand::Kind::Text: return 2;
        case DrawCommand::Kind::Group: break;
    }
    return 3;
}

std::int32_t alignCode(TextAlign a) {
    return a == TextAlign::Left ? 1 : (a == TextAlign::Right ? 2 : 0);
}

// The outermost element above `e` (or `e`) that a tween is scaling, if any.
const SceneElement* scaledRoot(const SceneElement* e, const std::vector<std::pair<const SceneElement*, Vec3>>& scaling) {
    const SceneElement* root = nullptr;
    // Goes on to the top instead of stopping at the first match, so a later, higher match replaces
    // a lower one and nested tweens fall into the outermost group.
    for (; e; e = e->parent())
        for (const auto& [target, to] : scaling)
            if (target == e) root = e;
    return root;
}

// The items [from, to) of a group's root as a Group command and the
// commands at the scale the root goes to; false (nothing written) when the
// scaling is not one a front-end can draw as a scaled picture, or the group
// is too small to be worth it.
bool emitGroup(SceneElement& root, Vec3 goal, const std::vector<Item>& items, std::size_t from, std::size_t to,
               const CameraView& view, Clips& clips, Commands& out) {
    const Vec3 now = root.localScale();
    // One scale factor can describe only a uniform scaling without mirroring or rotation. The goal
    // must also be above zero because it is the divisor below; a current scale of zero is fine and
    // gives a group scale of 0.
    if (!(goal.x > 0.0f) || goal.x != goal.y || now.x != now.y || !(now.x >= 0.0f) || root.worldRotationDeg() != 0.0f)
        return false;
    // Where the group starts: needed to undo it, and to reach its command again once the list may
    // have moved.
    const std::size_t mark = out.count;
    DrawCommand& group = out.next();
    group.kind = DrawCommand::Kind::Group;
    group.centre = view.worldToScreen({root.worldPosition().x, root.worldPosition().y});
    // What the front-end applies to the picture drawn at the goal scale: now 0.6 and goal 1.2
    // gives 0.5.
    group.group_scale = now.x / goal.x;
    // The scene is changed for the length of the loop only, so that emit measures the subtree at
    // its goal scale. The old scale must be put back before leaving, or drawing a frame would
    // disturb the tween.
    root.setLocalScale({goal.x, goal.y, now.z});
    for (std::size_t i = from; i < to; ++i) emit(items[i], view, clips, out);
    root.setLocalScale(now);
    // Starts inside out, so that a group with nothing but text gives negative extents, an area of
    // 0 and no group.
    float low_x = kScreenWidth, low_y = 1e9f, high_x = 0.0f, high_y = -1e9f;
    for (std::size_t i = mark + 1; i < out.count; ++i) {
        const DrawCommand& c = out.list[i];
        // A text's size is only the box it is aligned in, not the room its letters take, so it
        // says nothing about the area.
        if (c.kind == DrawCommand::Kind::Text) continue;
        low_x = std::min(low_x, c.centre.x - c.size.x * 0.5f);
        high_x = std::max(high_x, c.centre.x + c.size.x * 0.5f);
        low_y = std::min(low_y, c.centre.y - c.size.y * 0.5f);
        high_y = std::max(high_y, c.centre.y + c.size.y * 0.5f);
    }
    // The area of the bounding box, cut to the screen; parts outside the screen do not help a
    // group to qualify.
    const float area = std::max(0.0f, std::min(high_x, kScreenWidth) - std::max(low_x, 0.0f)) *
                       std::max(0.0f, std::min(high_y, view.screen.height) - std::max(low_y, 0.0f));
    // On a screen of 1080 x 1920 the limit is 0.08 x 2073600 = 165888 square pixels, about 407 x
    // 407.
    if (area < kGroupShare * kScreenWidth * view.screen.height) {
        // Drops the group command and its parts together. The caller then emits the same items
        // again at their present scale, over the same slots.
        out.count = mark;
        return false;
    }
    // Reached by index, not through the reference above: the emits may have grown the list and
    // moved it. The group command itself is not counted.
    out.list[mark].group_count = static_cast<int>(out.count - mark - 1);
    return true;
}

// Builds the frame layer by layer, back to front. Without groups the scaling list stays empty, all
// roots stay null and each item is emitted on its own.
void build(Scene& scene, std::vector<DrawCommand>& out, bool groups) {
    std::vector<Item> layers[kDrawLayerCount];
    std::size_t index = 0;
    collect(scene.root(), layers, index, nullptr);
    Commands commands{out};
    std::vector<std::pair<const SceneElement*, Vec3>> scaling;
    if (groups) scene.tweens().scalingNow(scaling);
    std::vector<const SceneElement*> roots;
    for (int layer = 0; layer < kDrawLayerCount; ++layer) {
        const auto which = static_cast<DrawLayer>(layer);
        // Elements of a layer without an active camera were collected but add no commands.
        if (!hasActiveCamera(scene, which)) continue;
        const CameraView view = viewForLayer(scene, which);
        Clips clips(view);
        auto& items = layers[layer];
        // Stable, so elements with the same draw order stay in the tree order of collect.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
        const std::size_t first = commands.count;
        roots.assign(items.size(), nullptr);
        if (!scaling.empty())
            for (std::size_t i = 0; i < items.size(); ++i) roots[i] = scaledRoot(items[i].element, scaling);
        // Takes the items in runs that share the same scaled root. Items under no tween have a
        // null root and also form runs, which are emitted singly.
        for (std::size_t i = 0; i < items.size();) {
            const SceneElement* root = roots[i];
            std::size_t end = i + 1;
            while (end < items.size() && roots[end] == root) ++end;
            // A group is drawn as one picture only when nothing else is
            // drawn between its parts.
            const bool whole = root && std::count(roots.begin(), roots.end(), root) ==
                                           static_cast<std::ptrdiff_t>(end - i);
            Vec3 goal{};
            for (const auto& [target, to] : scaling)
                if (target == root) goal = to;
            // emitGroup needs to set the root's scale for a moment. The const comes only from the
            // walk up through the parents; the elements were reached through a non-const scene.
            if (!whole || !emitGroup(*const_cast<SceneElement*>(root), goal, items, i, end, view, clips, commands))
                for (std::size_t k = i; k < end; ++k) emit(items[k], view, clips, commands);
            i = end;
        }
        // Done once the layer is complete, and it covers group commands as well as plain ones.
        for (std::size_t k = first; k < commands.count; ++k) out[k].layer = which;
    }
    // Cuts off what a longer last frame left behind.
    out.resize(commands.count);
}

}  // namespace

// Affects only the matching in the next encode, which then clears the flag. The string table
// stays, so ids already handed out remain valid and their texts are not sent again.
void DrawListWords::forget() { forget_ = true; }

// Gives the id of a string, which is its position in strings_. A string not seen before is added
// to the table and noted in fresh_, so that this frame sends its bytes. Both ways out add exactly
// one id to slots_, which keeps the places of two frames comparable.
std::int32_t DrawListWords::intern(const std::string& s) {
    // Most frames use the strings of the last one in the same order: the
    // one in the same place is tried before the table.
    const std::size_t slot = slots_.size();
    if (slot < last_slots_.size()) {
        const std::int32_t id = last_slots_[slot];
        if (strings_[static_cast<std::size_t>(id)] == s) {
            slots_.push_back(id);
            return id;
        }
    }
    const auto [it, added] = ids_.try_emplace(s, static_cast<std::int32_t>(strings_.size()));
    if (added) {
        strings_.push_back(s);
        fresh_.push_back(it->second);
    }
    slots_.push_back(it->second);
    return it->second;
}

const std::vector<std::int32_t>& DrawListWords::encode(const std::vector<DrawCommand>& commands) {
    // The last frame's buffers become the comparison side for match, and the older ones are
    // overwritten, so two sets of buffers serve all frames.
    std::swap(words_, last_words_);
    std::swap(records_, last_records_);
    std::swap(slots_, last_slots_);
    slots_.clear();
    bool fresh_table = false;
    // Checked only between frames, so ids do not change meaning within one; a single frame may
    // take the table past the limit.
    if (strings_.size() > kMaxStrings) {
        ids_.clear();
        strings_.clear();
        // Its ids point into the table just emptied, and intern would use them as indices.
        last_slots_.clear();
        ++generation_;
        fresh_table = true;
    }
    fresh_.clear();
    const std::size_t n = commands.size();
    // Room for the longest records; what is not used is cut off below.
    std::size_t most = kHeaderWords + 2 * n;
    // The longest fixed part is that of a text: 13 words common to all kinds plus 5. The loop
    // below writes through a raw pointer without checks, so a longer record needs a larger number
    // here.
    for (const DrawCommand& c : commands) most += 18 + 4 * c.runs.size();
    words_.resize(most);
    std::int32_t* const w = words_.data();
    // The reused buffer still holds words of an earlier frame. Records are written in full, but
    // the header and the index are cleared first.
    std::fill(w, w + kHeaderWords + 2 * n, 0);
    std::size_t end = kHeaderWords + 2 * n;
    records_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const DrawCommand& c = commands[i];
        const std::size_t at = end;
        std::int32_t* r = w + at;
        r[1] = kindCode(c.kind) + 256 * static_cast<std::int32_t>(c.layer);
        r[2] = tenths(c.centre.x);
        r[3] = tenths(c.centre.y);
        r[4] = tenths(c.size.x);
        r[5] = tenths(c.size.y);
        r[6] = c.rotation_deg != 0.0f ? tenths(c.rotation_deg) : 0;
        r[7] = packed(c.color);
        // The flag tells no clip at all from a clip whose corners happen to be zero.
        r[8] = c.clip ? 1 : 0;
        r[9] = c.clip ? tenths(c.clip->min.x) : 0;
        r[10] = c.clip ? tenths(c.clip->min.y) : 0;
        r[11] = c.clip ? tenths(c.clip->max.x) : 0;
        r[12] = c.clip ? tenths(c.clip->max.y) : 0;
        std::size_t k = 13;
        switch (c.kind) {
            case DrawCommand::Kind::Sprite:
                r[k++] = intern(c.sprite_set);
                r[k++] = c.sprite_id;
                r[k++] = c.flip_x ? 1 : 0;
                break;
            case DrawCommand::Kind::Fill: r[k++] = c.corner_px > 0.0f ? tenths(c.corner_px) : 0; break;
            case DrawCommand::Kind::Group:
                r[k++] = c.group_count;
                // Kept much finer than tenths, since it multiplies whole sizes: a scale of 0.5 is
                // written as 500000.
                r[k++] = static_cast<std::int32_t>(std::clamp(roundHalfAway(c.group_scale * 1.0e6f), 0.0f, 2.0e9f));
                break;
            case DrawCommand::Kind::Text:
                r[k++] = tenths(c.font_px);
                r[k++] = c.face == DrawCommand::Face::Display ? 1 : 0;
                r[k++] = alignCode(c.align);
                r[k++] = c.wrap_px > 0.0f ? tenths(c.wrap_px) : 0;
                r[k++] = static_cast<std::int32_t>(c.runs.size());
                for (const TextRun& run : c.runs) {
                    const bool sprite = run.kind == TextRun::Kind::Sprite;
                    r[k++] = sprite ? 1 : 0;
                    r[k++] = intern(sprite ? run.sprite_set : run.text);
                    r[k++] = sprite ? run.sprite_index : 0;
                    r[k++] = packed(run.color);
                }
                break;
        }
        // The length is known only now. It lets a reader step over a record, and match compares it
        // first.
        r[0] = static_cast<std::int32_t>(k);
        end += k;
        // Kept outside the words as well, so that match can find the records of this frame after
        // the buffers are swapped in the next one.
        records_[i] = static_cast<std::int32_t>(at);
        w[kHeaderWords + 2 * i] = static_cast<std::int32_t>(at);
    }
    words_.resize(end);
    // After a restart an id stands for another string, so records with equal words could show
    // different texts. Nothing may be matched with the last frame.
    if (fresh_table) forget_ = true;
    match(n);
    forget_ = false;

    text_.clear();
    words_[kStringsAt] = static_cast<std::int32_t>(words_.size());
    // Three words per new string: with "ab" and "cde" the offsets are 0 and 2 and the lengths 2
    // and 3. The offset is read before the bytes are added.
    for (const std::int32_t id : fresh_) {
        const std::string& str = strings_[static_cast<std::size_t>(id)];
        words_.push_back(id);
        words_.push_back(static_cast<std::int32_t>(text_.size()));
        words_.push_back(static_cast<std::int32_t>(str.size()));
        text_ += str;
    }
    // The header is written through words_, not w, because the additions above may have moved the
    // buffer. The total is taken here, when the strings are in.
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
    // Points at the second word of the first index pair, so the steps of two go from command to
    // command.
    std::int32_t* same = words_.data() + kHeaderWords + 1;
    for (std::size_t i = 0; i < n; ++i) same[2 * i] = -1;
    const std::size_t m = last_records_.size();
    const auto equal = [&](std::size_t i, std::size_t j) {
        const std::int32_t* a = words_.data() + records_[i];
        const std::int32_t* b = last_words_.data() + last_records_[j];
        // Equal lengths are checked first, which keeps the comparison inside both records.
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
        // The shorter jump wins, and a tie goes to dropped. If A B C becomes A X B C, X finds no
        // partner ahead, but B is found one further on in this frame, so X is skipped and the
        // result is 0, -1, 1, 2.
        if (dropped && (!added || dropped <= added)) {
            j += dropped;
        } else if (added) {
            i += added;
        } else {
            // Neither list meets the other nearby, so the pair counts as one command replaced by
            // another.
            ++i;
            ++j;
        }
    }
    // Set only if both frames have the same number of commands and each matched at its own index;
    // two empty frames count as unchanged too.
    words_[kUnchanged] = all && i == n ? 1 : 0;
}

std::vector<DrawCommand> buildDrawList(Scene& scene) {
    std::vector<DrawCommand> out;
    buildDrawList(scene, out);
    return out;
}

void buildDrawList(Scene& scene, std::vector<DrawCommand>& out) { build(scene, out, false); }

void buildDrawFrame(Scene& scene, std::vector<DrawCommand>& out) { build(scene, out, true); }

nlohmann::json drawListJson(const std::vector<DrawCommand>& commands) {
    // Made an array from the start, because a default json value is null and an empty frame has to
    // come out as [].
    nlohmann::json out = nlohmann::json::array();
    for (const DrawCommand& c : commands) {
        nlohmann::json j;
        j["x"] = round1(c.centre.x);
        j["y"] = round1(c.centre.y);
        j["w"] = round1(c.size.x);
        j["h"] = round1(c.size.y);
        // Keys at their default are left out, here and below for clip, fx, rr, f and ww, so a
        // reader has to supply the defaults itself.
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
            case DrawCommand::Kind::Group:
                j["k"] = "g";
                j["n"] = c.group_count;
                // Not rounded: at one decimal a tween would move in visible steps.
                j["s"] = c.group_scale;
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

// Must be kept in step with drawListJson, key by key and condition by condition. The texts need
// not be equal byte for byte: keys come in the order written here, while nlohmann sorts them, and
// numbers are printed as floats, 0.1, where nlohmann holds the float widened to a double.
std::string drawListText(const std::vector<DrawCommand>& commands) {
    std::string out;
    // A rough size per command, to avoid repeated growth; longer output still fits, as the string
    // grows.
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
            case DrawCommand::Kind::Group:
                fmt::format_to(std::back_inserter(out), ",\"k\":\"g\",\"n\":{},\"s\":{}", c.group_count, c.group_scale);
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
