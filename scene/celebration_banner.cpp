#include "scene/celebration_banner.h"

#include "scene/sprite_ids.h"
#include "ui/celebrations.h"
#include "ui/toast.h"

namespace clutch {

using namespace layout;

namespace {

const Vec2 kBannerSize{24.0f, 4.4f};
// From the top edge (inside the safe inset) to the banner's middle: just
// under the header.
constexpr float kBelowTop = 6.7f;
constexpr float kIconX = -9.7f;
constexpr float kTextX = -7.6f;
constexpr float kTextRoom = 18.6f;

// A short notice's plate: from the bottom edge (inside the safe inset) to
// its middle, just above the bottom bar.
const Vec2 kNoticeSize{24.6f, 3.0f};
constexpr float kNoticeAboveBottom = 8.4f;
constexpr float kNoticeEdge = 0.06f;

// Always there, so a notice can be asked for from the start; its view comes
// and goes.
Toast& buildToast(SceneElement& layer) {
    SceneElement& holder = node(layer, "notice_toast");
    auto& toast = holder.addComponent<Toast>();
    SceneElement& view = node(holder, "toast_view", {}, false);
    SceneElement& plate = node(view, "toast_plate");
    plate.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Bottom, kNoticeAboveBottom);
    SpriteView& edge = solid(plate, kNoticeSize, Color::fromBytes(74, 79, 154));
    edge.setCornerRadius(0.35f);
    SpriteView& face = solid(node(plate, "toast_face"),
                             {kNoticeSize.x - 2.0f * kNoticeEdge, kNoticeSize.y - 2.0f * kNoticeEdge},
                             Color::fromBytes(18, 20, 43));
    face.setCornerRadius(0.29f);
    TextLabel& line = labelNode(plate, "toast_text", {0.0f, 0.05f, 0.0f}, "", 38.0f, kInk);
    line.setRoom(kNoticeSize.x - 1.0f);
    toast.view = &view;
    toast.plate_edge = &edge;
    toast.plate = &face;
    toast.text = &line;
    return toast;
}

}  // namespace

CelebrationBanner buildCelebrationBanner(const BuildContext& ctx, SceneElement& root,
                                         const std::vector<IncomeRowContent>& rows) {
    CelebrationBanner out;
    SceneElement& layer = node(root, "NoticeLayer");
    out.layer = &layer;
    SceneElement& holder = node(layer, "CelebrationBanner");
    holder.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Top, kBelowTop);
    SceneElement& banner = node(holder, "banner", {}, false);
    sprite(banner, sprites::kGoals, sprites::kMilestoneBanner, kBannerSize);
    SpriteView& icon = sprite(node(banner, "icon", {kIconX, 0.0f, 0.0f}), sprites::kGoals, sprites::kMedalFirst,
                              {3.2f, 3.2f});
    TextLabel& title = labelNode(banner, "title_text", {kTextX, 0.8f, 0.0f}, "", 44.0f, kGold, TextAlign::Left);
    title.setRoom(kTextRoom);
    TextLabel& detail = labelNode(banner, "detail_text", {kTextX, -0.95f, 0.0f}, "", 34.0f, kInk, TextAlign::Left);
    detail.setRoom(kTextRoom);
    (void)ctx;

    auto& c = holder.addComponent<Celebrations>();
    c.banner = &banner;
    c.titleText = &title;
    c.detailText = &detail;
    c.iconView = &icon;
    c.icons[CelebrationKind::Prestige][-1] = {sprites::kStore, sprites::kPrestigeIcon};
    // The tournaments' trophy, lit as on the bottom bar.
    c.icons[CelebrationKind::TournamentOpened][-1] = {sprites::kTabIcons, 1};
    for (const IncomeRowContent& r : rows)
        c.icons[CelebrationKind::BusinessMaxed][r.unique_indicator] = {sprites::kIncomeIcons, r.icon};
    for (std::int32_t tier = 1; tier <= kGoalTiers; ++tier)
        c.icons[CelebrationKind::GoalReached][tier] = {sprites::kGoals, sprites::kMedalFirst + tier - 1};
    out.toast = &buildToast(layer);
    layer.setLayer(DrawLayer::Notices);
    out.celebrations = &c;
    return out;
}

}  // namespace clutch
