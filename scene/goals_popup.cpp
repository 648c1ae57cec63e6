/*
 * Builds the goals' tracker and the popup that lists the goals as cards under group headings. The
 * tracker is made first, since the screen component is constructed on it. The list is then laid
 * out from the top down, one running height placing headings and cards, and its final value gives
 * the scroll area its content height. Cards are stored by the goal's index in the content,
 * whatever their place on screen, so headings, collect buttons and cards share that one index.
 * Labels whose words change are created empty and handed over as pointers to the screen.
 */
#include "scene/goals_popup.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/hit_test.h"
#include "platform/progress_bar.h"
#include "platform/scroll_area.h"
#include "ui/goal_tracker.h"
#include "ui/goals_screen.h"
#include "ui/popups_control.h"

namespace clutch {

using namespace layout;

namespace {

constexpr float kPanelWidth = 24.0f;
constexpr float kPanelHeight = 42.0f;
constexpr float kTitleY = 19.0f;
constexpr float kSummaryY = 16.1f;
// The list runs from under the summary to the panel's bottom margin.
constexpr float kListTop = 14.7f;
constexpr float kListBottom = -20.4f;
constexpr float kListWidth = 23.0f;
// A group's heading, then its cards.
constexpr float kHeadingHeight = 2.3f;
// A card: the goal's words across the top, its bar and what it pays below.
const Vec2 kCardSize{23.0f, 4.6f};
constexpr float kCardStep = 4.9f;
// Mirrored to 10.9 for the heading's count, which is also the collect button's right edge (7.6 +
// 3.3).
constexpr float kLeft = -10.9f;
constexpr float kMedalX = -9.95f;
constexpr float kTextX = -8.45f;
constexpr float kCardTitleY = 1.2f;
constexpr float kTitleRoom = 19.4f;
constexpr float kLowerY = -0.8f;
// From the words' left edge at -8.45 the bar ends at 3.15, clear of the collect button, which
// starts at 4.3.
constexpr float kBarRoom = 11.6f;
constexpr float kRightX = 7.6f;
// Drawn a little lower than a finger's height; it takes a whole finger.
const Vec2 kCollectSize{6.6f, 2.6f};
const Vec2 kCollectHit{6.6f, 3.2f};

// Indexed by the number groupOf gives a goal's counter, so the order here must follow that
// numbering. It also sets the order of the groups in the list.
const std::array<const char*, 7> kGroupTerms = {"goal_group_money",       "goal_group_businesses", "goal_group_team",
                                                "goal_group_tournaments", "goal_group_arena",      "goal_group_prestige",
                                                "goal_group_days"};

// The gem after an amount: "+2" and the gem, right-aligned on `x`.
SceneElement& gemAmount(SceneElement& parent, const char* name, float x, float y, Color color, TextLabel** text) {
    // The text takes from 2.05 left of `x` to 0.35 right of it; the gem starts at 0.475 right, so
    // a longer amount grows away from it.
    SceneElement& at = node(parent, name, {x, y, 0.0f});
    *text = &labelNode(at, "amount_text", {0.35f, 0.0f, 0.0f}, "", 34.0f, color, TextAlign::Right);
    (*text)->setRoom(2.4f);
    sprite(node(at, "gem_icon", {1.05f, 0.0f, 0.0f}), sprites::kUi, sprites::kGem, {1.15f, 1.15f});
    return at;
}

// `y` is the card's middle in the list, and `index` only names the element. Reward, collect button
// and done mark share the card's right side; the last two start hidden.
GoalsScreen::Card buildCard(const BuildContext& ctx, SceneElement& list, std::size_t index, float y,
                            const GoalDefinition& goal) {
    GoalsScreen::Card c;
    SceneElement& card = node(list, fmt::format("Goal{}", index), {0.0f, y, 0.0f});
    c.element = &card;
    c.background = &sprite(card, sprites::kGoals, sprites::kGoalCard, kCardSize);
    // Tiers count from 1: tier 1 takes the first medal sprite, tier 3 the one two ids on.
    sprite(node(card, "medal", {kMedalX, 0.0f, 0.0f}), sprites::kGoals, sprites::kMedalFirst + goal.tier - 1,
           {2.5f, 2.5f});
    c.title = &labelNode(card, "title_text", {kTextX, kCardTitleY, 0.0f}, "", 36.0f, kInk, TextAlign::Left);
    c.title->setRoom(kTitleRoom);
    SceneElement& bar = node(card, "bar", {kTextX + kBarRoom * 0.5f, kLowerY, 0.0f});
    sprite(bar, sprites::kUi, sprites::kCycleBar, {kBarRoom, 1.1f});
    c.bar = &bar.addComponent<ProgressBar>();
    c.progress = &labelNode(bar, "progress_text", {0.0f, -0.02f, 0.0f}, "", 34.0f, kInk);
    c.progress->setRoom(kBarRoom - 0.4f);
    c.progress->element().setDrawOrder(1);

    // Not reached: what it pays.
    c.reward = &gemAmount(card, "reward", kRightX - 0.4f, kLowerY, kMuted, &c.rewardText);
    // Reached: the house's primary button, the reward under its word.
    SceneElement& collect = node(card, "collect_btn", {kRightX, kLowerY, 0.0f}, false);
    sprite(collect, sprites::kUi, sprites::kBuyButton, kCollectSize);
    button(collect, kCollectHit);
    labelNode(collect, "label_text", {0.0f, 0.5f, 0.0f}, ctx.term("goals_collect"), 34.0f, kOnYellow)
        .setRoom(kCollectSize.x - 0.6f);
    SceneElement& pays = gemAmount(collect, "reward", -0.45f, -0.5f, kOnYellow, &c.collectReward);
    // Found by the name gemAmount gives it, so the two must change together.
    c.collectGem = &childAt(pays, "gem_icon");
    c.collect = &collect;
    // Collected: done, with no button.
    SceneElement& done = node(card, "done", {kRightX, kLowerY, 0.0f}, false);
    sprite(node(done, "check", {-2.35f, 0.0f, 0.0f}), sprites::kGoals, sprites::kDoneCheck, {1.6f, 1.6f});
    labelNode(done, "done_text", {-1.35f, 0.0f, 0.0f}, ctx.term("goals_collected"), 34.0f, kMint, TextAlign::Left)
        .setRoom(5.0f);
    c.done = &done;
    return c;
}

}  // namespace

GoalsPopup buildGoalsPopup(const BuildContext& ctx, SceneElement& keeper_parent, SceneElement& popups_parent,
                           const std::vector<GoalDefinition>& goals, const GoalWorld& world,
                           const std::vector<TournamentContent>& tournaments, PopupsControl& pc,
                           const std::vector<GoalsEntry>& entries) {
    GoalsPopup out;
    std::vector<std::string> tournament_names;
    for (const TournamentContent& t : tournaments) tournament_names.push_back(t.name);
    auto& tracker = node(keeper_parent, "GoalTracker").addComponent<GoalTracker>(goals, world, tournament_names);
    out.tracker = &tracker;
    // An entry holds references, so these are the addresses of the badge and label themselves; the
    // entries may go, but those elements must outlive the tracker.
    for (const GoalsEntry& e : entries) tracker.badges.push_back({&e.badge, &e.badge_count});

    SceneElement& popup =
        titledPanelPopup(ctx, popups_parent, "goals_popup", {kPanelWidth, kPanelHeight}, kTitleY, "goals_title");
    out.popup = &popup;
    TextLabel& summary = labelNode(popup, "summary_text", {0.0f, kSummaryY, 0.0f}, "", 34.0f, kMuted);
    summary.setRoom(kPanelWidth - 2.0f);

    auto& screen = popup.addComponent<GoalsScreen>(tracker);
    out.screen = &screen;
    screen.summaryText = &summary;
    screen.cardSprite = sprites::kGoalCard;
    screen.readyCardSprite = sprites::kGoalCardReady;

    const float viewport = kListTop - kListBottom;
    SceneElement& scroll = node(popup, "goals_scroll", {0.0f, (kListTop + kListBottom) * 0.5f, 0.0f});
    auto& area = scroll.addComponent<ScrollArea>(0.0f, viewport);
    scroll.addComponent<HitBox>(Vec2{kListWidth, viewport});
    // The list's origin is the viewport's top edge: the scroll's middle at -2.85 plus half of 35.1
    // gives 14.7, and heights run negative from there.
    SceneElement& list = node(node(scroll, "goals_viewport"), "goals_list", {0.0f, viewport * 0.5f, 0.0f});
    area.setContent(&list);
    screen.scroll = &area;
    screen.listTop = 0.0f;

    // Each group's goals in content order, the groups in the screen's order.
    screen.cards.resize(goals.size());
    float y = 0.0f;
    // Every goal's group must be below the number of terms: cards are built only in this loop, and
    // the button loop further down dereferences the element of each.
    for (std::size_t group = 0; group < kGroupTerms.size(); ++group) {
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < goals.size(); ++i)
            if (static_cast<std::size_t>(groupOf(goals[i].counter)) == group) members.push_back(i);
        // A group without goals gets no heading and takes no height.
        if (members.empty()) continue;
        SceneElement& heading =
            node(list, fmt::format("GoalGroup{}", group), {0.0f, y - kHeadingHeight * 0.55f, 0.0f});
        labelNode(heading, "name_text", {kLeft, 0.0f, 0.0f}, ctx.term(kGroupTerms[group]), 40.0f, kInk,
                  TextAlign::Left)
            .setRoom(15.0f);
        GoalsScreen::Heading h;
        h.count = &labelNode(heading, "count_text", {-kLeft, 0.0f, 0.0f}, "", 34.0f, kMuted, TextAlign::Right);
        h.count->setRoom(5.0f);
        const float heading_top = y;
        y -= kHeadingHeight;
        for (std::size_t i : members) {
            // `y` is the card's top edge here. In a first group the heading takes 0 to -2.3, the
            // first card is centred at -4.6, and the second has its top at -7.2 and comes into
            // view from -7.05, half the gap above it.
            screen.cards[i] = buildCard(ctx, list, i, y - kCardSize.y * 0.5f, goals[i]);
            // A group's first card comes into view with its heading.
            screen.cards[i].viewFrom = i == members.front() ? heading_top : y + (kCardStep - kCardSize.y) * 0.5f;
            y -= kCardStep;
            h.goals.push_back(i);
        }
        screen.headings.push_back(std::move(h));
    }
    // `y` has gone negative, so its opposite is the height used: one group of three goals ends at
    // -17.0 and gives 17.6, with a little room under the last card.
    area.setContentHeight(-y + 0.6f);

    for (std::size_t i = 0; i < goals.size(); ++i) {
        // Looked up by the name buildCard gives the button. The handler keeps the goal's index by
        // value and the screen by reference.
        TouchButton& collect = componentAt<TouchButton>(*screen.cards[i].element, "collect_btn");
        collect.subscribe(ButtonEvent::Clicked, [&screen, i] { screen.OnClickCollect(i); });
    }
    pc.goals_popup = &popup;
    for (const GoalsEntry& e : entries) e.button.subscribe(ButtonEvent::Clicked, [&pc] { pc.TurnOnGoalsPopup(); });
    return out;
}

}  // namespace clutch
