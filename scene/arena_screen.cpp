/*
 * Builds the battle arena's whole element tree, hidden, and connects its components to one
 * another. buildLiveMatch makes the match view first, because the battle, the skill bar and the
 * bubbles take a pointer to it. buildArenaScreen then works group by group: it creates elements,
 * adds components and stores their addresses in BattleScreen, SkillsBattleArena and Consumables,
 * which share these elements at run time. Groups hang from the screen's top or bottom edge, or
 * stretch between them, so the same numbers serve taller phones. Links back to parts built later,
 * and the hooks for the tournaments, the skill store and the popups, are set at the end.
 */
#include "scene/arena_screen.h"

#include <fmt/format.h>

#include "arena/arena_effects.h"
#include "arena/arena_labels.h"
#include "arena/battle_screen.h"
#include "arena/bubbles.h"
#include "arena/live_match.h"
#include "arena/skills_battle_arena.h"
#include "platform/animation_controller.h"
#include "platform/hit_test.h"
#include "platform/particle_effect.h"
#include "platform/physics_body.h"
#include "platform/screen_layout.h"
#include "scene/layout.h"
#include "scene/sprite_ids.h"
#include "store/store_skills.h"
#include "store/store_upgrades.h"
#include "team/team.h"
#include "tournaments/result_popups.h"
#include "tournaments/tournaments.h"
#include "ui/effects.h"
#include "ui/play_animations.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

using namespace layout;

// Arena world layout (27 x 48 units, y up).
constexpr float kTopStripY = 21.9f;
constexpr float kTimeY = 17.6f;
// The zone runs from 12.0 down to -9.5, so it is 21.5 high about y 1.25. Coins start from its top,
// so moving this moves them too.
constexpr float kTapZoneTop = 12.0f;
constexpr float kTapZoneBottom = -9.5f;
constexpr float kHeadsY = -6.6f;
constexpr float kEnergyY = -12.3f;
constexpr float kSkillsY = -18.2f;
// Centre of the first segment. At 0.46 wide its left edge is at -12.53, inside the track, which
// begins at -13.2.
constexpr float kFirstSegmentX = -12.3f;
// Five columns centred on the bar stand at -10.4, -5.2, 0, 5.2 and 10.4. The slots are 0.4 wider
// than a column, 5.0 in all, which leaves 0.2 between neighbours.
constexpr float kColumnStep = 5.2f;
constexpr float kColumnSize = 4.6f;
// The frame is 7.6 wide, so a full bar leaves 0.3 free at both ends.
constexpr float kWhiteBarWidth = 7.0f;
// Draw orders within the arena layer: what falls and floats goes over the bar
// and the columns, and the value labels over the coins.
// The view's edges on a 9:16 screen; taller phones show more beyond them.
constexpr float kViewTop = 24.0f;
constexpr float kViewBottom = -24.0f;

// Held at its 9:16 distance from the top or bottom edge of the screen.
void toTop(SceneElement& e) {
    // The distance comes from the element's local y, so place the element first, under a parent
    // that stands at the arena's origin. The top strip at 21.9 is held 2.1 below the edge.
    e.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Top, kViewTop - e.localPosition().y);
}
void toBottom(SceneElement& e) {
    // The same rule from below: the skills bar at -18.2 is held 5.8 above the bottom edge.
    e.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Bottom, e.localPosition().y - kViewBottom);
}

// A higher order draws over a lower one: tap rings, then bubbles, then coins, then labels. The
// spark effects built below use the label order too.
constexpr int kRingOrder = 3;
constexpr int kBubbleOrder = 4;
constexpr int kCoinOrder = 5;
constexpr int kLabelOrder = 6;

// The arena's sparks, `count` of them at `speed`, and `emission_rate` more
// a second through `duration_s`.
ParticleEffect& sparkBurst(SceneElement& e, int count, float duration_s, float speed, float emission_rate = 0.0f) {
    // The slowest sparks leave at half of `speed`. A rate of 0 gives the opening burst alone; 18
    // sparks with a rate of 12 over 1 s come to about 30.
    return burst(e, {.count = count,
                     .duration_s = duration_s,
                     .emission_rate = emission_rate,
                     .lifetime_min_s = 0.4f,
                     .lifetime_max_s = 0.8f,
                     .speed_min = speed * 0.5f,
                     .speed_max = speed,
                     .spread_deg = 360.0f,
                     .gravity = -6.0f,
                     .sprite_set = sprites::kArena,
                     .sprite_id = sprites::kSpark,
                     .particle_size = 0.8f});
}

// The live match in the arena's middle: the scoreboard under the win chance,
// the field taking the height between, and the lines at its foot, above the
// players seen from behind.
constexpr float kMatchWidth = 24.8f;
// The board is 5.0 high, so it spans 7.9 to 12.9 and leaves 0.4 above the field's top at 7.5.
constexpr float kBoardY = 10.4f;
constexpr float kFieldTop = 7.5f;
constexpr float kFieldBottom = -2.7f;
// The lines lie over the field's lower end rather than below it, so this height is not taken off
// the field.
constexpr float kFeedHeight = 3.2f;
constexpr float kProgressWidth = 22.6f;
constexpr float kFigureSize = 1.8f;
const Color kFigureInk = Color::fromBytes(30, 33, 71);

// The returned reference is to a component on the "liveMatch" element, so it is valid as long as
// that element is. The view is filled with empty texts and unplaced figures; LiveMatch gets
// pointers to the parts that change.
LiveMatch& buildLiveMatch(SceneElement& arena, const SkillTable& table, Tournaments& tournaments) {
    SceneElement& root = node(arena, "liveMatch");
    auto& match = root.addComponent<LiveMatch>(tournaments);
    match.ourColour = kGold;
    // Titles go in table order, the order in which buildArenaScreen fills sba.skillsIdOnOff, so a
    // position means the same skill in both lists.
    for (const SkillContent& c : table.skills) match.skillTitles.push_back(c.title);

    SceneElement& board = node(root, "match_board", {0.0f, kBoardY, 0.0f});
    toTop(board);
    sprite(board, sprites::kMatch, sprites::kMatchBoard, {kMatchWidth, 5.0f});
    sprite(node(board, "match_our_stripe", {-11.95f, 0.0f, 0.0f}), sprites::kMatch, sprites::kMatchStripe, {0.4f, 4.0f},
           kGold);
    // Our stripe is gold for good and its pointer is not kept. This one is built without a colour
    // and handed to the match.
    match.theirStripe = &sprite(node(board, "match_their_stripe", {11.95f, 0.0f, 0.0f}), sprites::kMatch,
                                sprites::kMatchStripe, {0.4f, 4.0f});
    // Each name has its half of the board, short of the middle.
    match.ourName = &labelNode(board, "match_our_name", {-11.3f, 1.3f, 0.0f}, "", 56.0f, kGold, TextAlign::Left);
    // From -11.3 the name may reach -0.7. The other name stops at 0.7, so two long names still
    // keep 1.4 between them.
    match.ourName->setRoom(10.6f);
    match.theirName = &labelNode(board, "match_their_name", {11.3f, 1.3f, 0.0f}, "", 56.0f, kInk, TextAlign::Right);
    match.theirName->setRoom(10.6f);
    match.scoreText = &labelNode(board, "match_score", {0.0f, -0.5f, 0.0f}, "0  :  0", 88.0f, kInk);
    SceneElement& progress = node(board, "match_progress", {0.0f, -1.85f, 0.0f});
    sprite(progress, sprites::kMatch, sprites::kMatchTrack, {kProgressWidth, 0.42f});
    // The fill and its two caps start as 0.42 squares at the middle of the track. The match learns
    // the track's full length from progressWidth, so that must stay equal to the track sprite's
    // width.
    match.progressFill =
        &sprite(node(progress, "match_progress_fill"), sprites::kMatch, sprites::kMatchProgressFill, {0.42f, 0.42f});
    match.progressStart =
        &sprite(node(progress, "match_progress_start"), sprites::kMatch, sprites::kMatchProgressCap, {0.42f, 0.42f});
    match.progressEnd =
        &sprite(node(progress, "match_progress_end"), sprites::kMatch, sprites::kMatchProgressCap, {0.42f, 0.42f});
    match.progressWidth = kProgressWidth;

    // Centre 2.4 and height 10.2 on a 9:16 screen. The fill component keeps the field's edges 16.5
    // below the top and 21.3 above the bottom.
    SceneElement& field = node(root, "match_field", {0.0f, (kFieldTop + kFieldBottom) * 0.5f, 0.0f});
    match.field = &sprite(field, sprites::kMatch, sprites::kMatchField, {kMatchWidth, kFieldTop - kFieldBottom});
    // A taller phone gives the field the height between the board and the lines.
    field.addComponent<ScreenFill>(kViewTop - kFieldTop, kFieldBottom - kViewBottom);
    // Bases and figures get no position here and start at the field's centre. They are children of
    // the field, so their positions are relative to it.
    match.ourBase = &sprite(node(field, "match_our_base"), sprites::kMatch, sprites::kMatchBase, {2.0f, 2.8f}, kGold);
    match.theirBase = &sprite(node(field, "match_their_base"), sprites::kMatch, sprites::kMatchBase, {2.0f, 2.8f});
    for (int i = 0; i < LiveMatch::kFigures; ++i) {
        const auto s = static_cast<std::size_t>(i);
        SceneElement& ours = node(field, fmt::format("match_our_player{}", i));
        match.ourFigures[s] =
            &sprite(ours, sprites::kMatch, sprites::kMatchOurFigure, {kFigureSize, kFigureSize}, kGold);
        // The initials hang from the figure and so move with it. Only our figures have them; the
        // room of 1.3 keeps the letters inside the 1.8 wide figure.
        match.ourInitials[s] = &labelNode(ours, "match_initial", {0.0f, 0.05f, 0.0f}, "", 40.0f, kFigureInk);
        match.ourInitials[s]->setRoom(1.3f);
        SceneElement& theirs = node(field, fmt::format("match_their_player{}", i));
        match.theirFigures[s] = &sprite(theirs, sprites::kMatch, sprites::kMatchTheirFigure, {kFigureSize, kFigureSize});
    }
    // One hidden clash mark serves the whole match. The match gets both the element and its fade.
    SceneElement& clash = node(field, "match_clash", {}, false);
    sprite(clash, sprites::kMatch, sprites::kMatchClash, {1.9f, 1.9f});
    auto& spark = clash.addComponent<ShowThenFade>();
    spark.duration_s = 0.45f;
    spark.scale_from = 0.5f;
    spark.scale_to = 1.5f;
    // The mark stays solid for 0.1 s of its 0.45 s, which leaves 0.35 s for the fade while it
    // grows from half to one and a half times its size.
    spark.fade_delay_s = 0.1f;
    match.clash = &clash;
    match.clashFade = &spark;

    // The centre is -2.7 + 1.6 + 0.2 = -0.9. Anchored to the bottom like the field's lower edge,
    // the lines keep their place on it when the field grows.
    SceneElement& feed = node(root, "match_feed", {0.0f, kFieldBottom + kFeedHeight * 0.5f + 0.2f, 0.0f});
    toBottom(feed);
    match.feedBand =
        &sprite(node(feed, "match_feed_band"), sprites::kMatch, sprites::kMatchFeedBand, {kMatchWidth - 0.8f, kFeedHeight - 0.4f});
    for (int k = 0; k < LiveMatch::kLines; ++k) {
        // The first line is one step above the centre, the second on it and the third one step
        // below. lineStep is read here, so a new step must be set before this loop.
        const float y = match.lineStep * (1.0f - static_cast<float>(k));
        TextLabel& line = labelNode(feed, fmt::format("match_line{}", k), {0.0f, y, 0.0f}, "", 34.0f, kInk);
        // 23.2 of the band's 24.0, so a full line keeps 0.4 clear at both ends.
        line.setRoom(kMatchWidth - 1.6f);
        match.lines[static_cast<std::size_t>(k)] = &line;
    }
    match.feedHeight = kFeedHeight;
    return match;
}

}  // namespace

// Call it with the store's upgrades and skills and the popups and effects managers already set, as
// their pointers are dereferenced without a check. Components and hooks keep references to these
// objects and to the tournaments, so they must outlive the arena's use.
ArenaScreen buildArenaScreen(SceneElement& parent, const Localizer* localizer, const SkillTable& table,
                             Tournaments& tournaments, const StoreManager& store, const Managers& managers) {
    StoreUpgrades& upgrades = *store.upgrades;
    StoreSkills& skills = *store.skills;
    PopupsControl& pc = *managers.popups;
    ArenaScreen out;
    SceneElement& arena = node(parent, "battleArena", {}, false);
    out.root = &arena;
    sprite(arena, sprites::kArena, sprites::kArenaBackground, {27.0f, 48.0f});
    arena.addComponent<ScreenFill>(0.0f, 0.0f, false);
    // The arena covers the menus: no touch goes through to them.
    arena.addComponent<Blocker>();
    // --- the live match, in the middle; the arena's parts tell it what happens ---
    LiveMatch& match = buildLiveMatch(arena, table, tournaments);
    out.match = &match;
    auto& battle = arena.addComponent<BattleScreen>(upgrades, skills, tournaments);
    // Takes the battle by reference, so the battle has to be added first. The link the other way,
    // battle.sbaScript, is set at the end.
    auto& sba = arena.addComponent<SkillsBattleArena>(skills, battle);
    battle.liveMatch = &match;
    sba.liveMatch = &match;
    out.battle = &battle;
    out.skills = &sba;

    // --- the tap zone, under everything that can be touched ---
    SceneElement& zone = node(arena, "battleScreenBoxColliderTouchZone",
                              {0.0f, (kTapZoneTop + kTapZoneBottom) * 0.5f, 0.0f});
    // 27 by 21.5 on a 9:16 screen. The fill below keeps its edges 12.0 from the top and 14.5 from
    // the bottom, clear of the groups held there.
    zone.addComponent<HitBox>(Vec2{27.0f, kTapZoneTop - kTapZoneBottom});
    // On a taller phone the zone grows between the top and bottom groups,
    // which keep to the screen's edges.
    zone.addComponent<ScreenFill>(kViewTop - kTapZoneTop, kTapZoneBottom - kViewBottom);

    // --- the fielded players from behind, watching the match ---
    SceneElement& heads = node(arena, "backOfHeads", {0.0f, kHeadsY, 0.0f});
    toBottom(heads);
    auto& heads_setup = heads.addComponent<SetupBackOfHeadsBattleArena>();
    heads_setup.spriteSet = sprites::kPlayerBacks;
    // Heads stand 5.4 apart from x -10.8, and the odd ones 0.5 lower. The pictures are 7.2 wide,
    // so neighbours overlap by 1.8.
    for (int i = 0; i < Team::kSlots; ++i) {
        SceneElement& head = node(heads, fmt::format("backOfPlayersHead{}", i),
                                  {-10.8f + 5.4f * static_cast<float>(i), (i % 2) * -0.5f, 0.0f});
        // The first back is a starting picture. SetupBackOfHeadsBattleArena holds the sprite set
        // and these pointers, one per team slot.
        heads_setup.backOfPlayersHead[static_cast<std::size_t>(i)] =
            &sprite(head, sprites::kPlayerBacks, sprites::kBacks[0], {7.2f, 7.2f});
    }

    // --- top strip: back, money, gems ---
    SceneElement& strip = node(arena, "arena_top_strip", {0.0f, kTopStripY, 0.0f});
    toTop(strip);
    sprite(strip, sprites::kUi, sprites::kHeaderBar, {27.0f, 4.25f});
    SceneElement& back = node(strip, "BackBtnBattleScreen", {-11.2f, 0.0f, 0.0f});
    sprite(back, sprites::kArena, sprites::kBackButton, {3.8f, 3.2f});
    // The touch area is a little larger than the 3.8 by 3.2 picture, and its left edge at -13.2
    // still lies within the 27 wide view.
    button(back, {4.0f, 3.6f});
    back.addComponent<BackBtnBattleScreen>();
    SceneElement& money_icon = node(strip, "arena_coin_icon", {-7.6f, 0.0f, 0.0f});
    sprite(money_icon, sprites::kUi, sprites::kCoin, {1.9f, 1.9f});
    battle.moneyText = &labelNode(strip, "arena_money_text", {-6.3f, 0.1f, 0.0f}, "$0", 52.0f, kGold, TextAlign::Left);
    // Where the header's gem total is, so a bubble's gem flies to the same spot.
    SceneElement& gem_icon = node(strip, "arena_gem_icon", {6.5f, 0.0f, 0.0f});
    sprite(gem_icon, sprites::kUi, sprites::kGem, {1.875f, 1.875f});
    battle.gemsText = &labelNode(strip, "arena_gems_text", {7.9f, 0.1f, 0.0f}, "0", 52.0f, kInk, TextAlign::Left);
    // The sparks share the icon's parent, so the icon's local position can be used as it is. Move
    // one to another parent and the two no longer coincide.
    SceneElement& spark = node(strip, "sparkParticleSystem", money_icon.localPosition());
    battle.sparkParticleSystem = &sparkBurst(spark, 10, 0.3f, 6.0f);
    spark.setDrawOrder(kLabelOrder);
    SceneElement& gem_spark = node(strip, "gemSparkExplosion", gem_icon.localPosition());
    // Built here for its place in the strip, but it belongs to the effects manager's work, which
    // receives it near the end of this function.
    ParticleEffect& gem_sparks = sparkBurst(gem_spark, 14, 0.3f, 7.0f);
    gem_spark.setDrawOrder(kLabelOrder);

    // --- time, win chance and the score ---
    SceneElement& plate = node(arena, "time_plate", {0.0f, kTimeY, 0.0f});
    toTop(plate);
    sprite(plate, sprites::kArena, sprites::kTimePlate, {13.0f, 3.4f});
    battle.timeText = &labelNode(plate, "timeText", {0.0f, 0.1f, 0.0f}, "", 110.0f, kInk);
    // Not a child of the plate, but also anchored to the top: 10.1 below the edge against the
    // plate's 6.4, so the gap between them is the same on taller phones.
    SceneElement& chance = node(arena, "win_chance", {0.0f, 13.9f, 0.0f});
    toTop(chance);
    labelNode(chance, "win_chance_caption", {0.0f, 1.25f, 0.0f}, termText(localizer, "arena_win_chance"), 34.0f, kMuted);
    SceneElement& chance_text = node(chance, "probabilityTextBattleArena");
    TextLabel& chance_label = label(chance_text, "", 56.0f, kInk);
    // Reads the tournaments and writes to the label on its own element. The battle and the
    // probability hook below both get this component.
    auto& win_chance = chance_text.addComponent<ProbabilityTextBattleArena>(tournaments);
    win_chance.label = &chance_label;
    out.winChance = &win_chance;

    // Shares the plate's height. The two counts stand at 10.3 on either side, clear of the plate,
    // which ends at 6.5.
    SceneElement& score = node(arena, "score_board", {0.0f, kTimeY, 0.0f});
    toTop(score);
    auto& score_text = score.addComponent<UpdateWinLoseText>(tournaments);
    labelNode(score, "wins_caption", {-10.3f, 1.0f, 0.0f}, termText(localizer, "arena_wins"), 34.0f, kMuted);
    score_text.ourTeamScore = &labelNode(score, "ourTeamScore", {-10.3f, -0.7f, 0.0f}, "0", 64.0f, kGold);
    labelNode(score, "losses_caption", {10.3f, 1.0f, 0.0f}, termText(localizer, "arena_losses"), 34.0f, kMuted);
    score_text.otherTeamScore = &labelNode(score, "otherTeamScore", {10.3f, -0.7f, 0.0f}, "0", 64.0f, kInk);

    // --- the energy bar: 30 segments from the first, then the white bar ---
    SceneElement& energy = node(arena, "energy_bar", {0.0f, kEnergyY, 0.0f});
    toBottom(energy);
    labelNode(energy, "energy_caption", {-12.6f, 1.65f, 0.0f}, termText(localizer, "arena_energy"), 34.0f, kMuted,
              TextAlign::Left);
    sprite(node(energy, "energy_track", {0.0f, 0.0f, 0.0f}), sprites::kArena, sprites::kEnergyTrack, {26.4f, 1.9f});
    SceneElement& segments = node(energy, "energy_segments");
    // A single hidden segment is built; the battle gets it as the model and starting place for the
    // row.
    SceneElement& first = node(segments, "yellowBarEnergy", {kFirstSegmentX, 0.0f, 0.0f}, false);
    sprite(first, sprites::kArena, sprites::kEnergySegment, {0.46f, 1.45f});
    battle.yellowBarEnergy = &first;
    // Spans 5.25 to 12.85, the right end of the track. The bar is its child, so hiding the frame
    // hides both.
    SceneElement& white_frame = node(energy, "whiteBarFrame", {9.05f, 0.0f, 0.0f}, false);
    sprite(white_frame, sprites::kArena, sprites::kWhiteBarFrame, {7.6f, 1.9f});
    SceneElement& white = node(white_frame, "whiteBarMaxEnergy");
    battle.whiteBarMaxEnergy = &sprite(white, sprites::kArena, sprites::kWhiteBar, {kWhiteBarWidth, 1.2f});
    // With the left edge held at -3.5, a bar of width w has its centre at -3.5 + w / 2: 0 at the
    // full 7.0, -1.75 at half. Derived from the width so that the two cannot drift apart.
    battle.whiteBarLeftX = -kWhiteBarWidth * 0.5f;  // centred in its frame when full

    // --- the skill columns ---
    SceneElement& bar = node(arena, "skills_bar", {0.0f, kSkillsY, 0.0f});
    toBottom(bar);
    labelNode(bar, "skills_caption", {-12.6f, 3.15f, 0.0f}, termText(localizer, "arena_skills"), 34.0f, kMuted,
              TextAlign::Left);
    // Columns 0 to 3 are the regular ones and column 4 is the ult; the starting picture and the
    // tap handler below depend on that split.
    for (int i = 0; i < 5; ++i) {
        const float x = -2.0f * kColumnStep + kColumnStep * static_cast<float>(i);
        // The slot is the column's sibling, not its child, so it stays still when the column is
        // turned or moved.
        sprite(node(bar, fmt::format("skill_slot{}", i), {x, 0.0f, 0.0f}), sprites::kArena, sprites::kSkillSlot,
               {kColumnSize + 0.4f, kColumnSize + 0.4f});
        SceneElement& column = node(bar, fmt::format("skillColumn{}", i), {x, 0.0f, 0.0f});
        // The lock mark is the column's first child.
        SceneElement& lock = node(column, "lock_mark", {1.45f, 1.45f, 0.0f});
        sprite(lock, sprites::kUi, sprites::kLockIcon, {1.9f, 1.9f});
        SpriteView& column_art =
            sprite(column, sprites::kSkills,
                   i == 4 ? SkillsBattleArena::kUltLockedSprite : SkillsBattleArena::kEmptyColumnSprite,
                   {kColumnSize, kColumnSize});
        // Covers the slot's full 5.0, so a tap on its rim counts, yet stops 0.2 short of the next
        // column.
        TouchButton& column_button = button(column, {kColumnSize + 0.4f, kColumnSize + 0.4f});
        // An empty regular column is where a bought skill will go: a tap
        // opens the store's skills section (no button sound) in the arena's
        // place, and closing it comes back while the tournament runs.
        if (i < 4) {
            // The index is captured by value because the loop variable is gone when the tap comes;
            // the rest are references to objects outside this function.
            column_button.subscribe(ButtonEvent::Clicked, [&pc, &skills, i, &tournaments] {
                // Emptiness is checked at the tap, since columns fill up during play. On a filled
                // column this handler does nothing.
                if (!skills.ColumnEmpty(i)) return;
                // The condition is handed over as a function and reads the tournament when it is
                // called, not at the tap. If time runs out while the store is open, timeLeft is 0
                // and it gives false.
                pc.TurnOnSkillsTabInGeneralStoreFromArena(
                    [&tournaments] { return tournaments.assignedObjIndex != -1 && tournaments.timeLeft > 0; });
            });
        }
        // The clips go into the controller before SpinWhilePlaying is added to the same element.
        auto& spin = column.addComponent<AnimationController>();
        SpinWhilePlaying::addClips(spin);
        column.addComponent<SpinWhilePlaying>();
        column.addComponent<SkillSelected>(i, sba);
        const auto c = static_cast<std::size_t>(i);
        // These arrays run in parallel: entry c in each belongs to column c, and so does the
        // activation entry below.
        sba.skillColumn[c] = &column;
        sba.columnArt[c] = &column_art;
        sba.columnSpin[c] = &spin;
        // The skill store also keeps a pointer to the column, so the column must not be destroyed
        // while the store can still use it.
        skills.battleScreenSkills[static_cast<std::size_t>(i)] = &column;

        // The activation effect, with two effects of its own (the vortex
        // stretches all three over its duration).
        SceneElement& holder = node(bar, fmt::format("particleActiveSkill{}", i), {x, 0.0f, 0.0f});
        SceneElement& effect = node(holder, "activation");
        // The ring and the glow are children of the main effect and smaller than it: about 30, 16
        // and 10 sparks in one second.
        sba.activation[c] = {&sparkBurst(effect, 18, 1.0f, 8.0f, 12.0f),
                             {&sparkBurst(node(effect, "activation_ring"), 10, 1.0f, 4.0f, 6.0f),
                              &sparkBurst(node(effect, "activation_glow"), 6, 1.0f, 2.0f, 4.0f)}};
        holder.setDrawOrder(kLabelOrder);
        // Must follow the creation of the ring and glow, as it walks the children that exist now.
        // The holder and the effect get the same order separately.
        for (std::size_t k = 0; k < effect.childCount(); ++k) effect.child(k)->setDrawOrder(kLabelOrder);
        effect.setDrawOrder(kLabelOrder);
    }
    SceneElement& unlock_regular = node(bar, "particleUnlockedRegularSkill");
    sba.particleUnlockedRegularSkill = &sparkBurst(unlock_regular, 16, 0.4f, 7.0f);
    unlock_regular.setDrawOrder(kLabelOrder);
    // 2 x 5.2 = 10.4 is the x of column 4. The regular burst above has no column of its own and
    // starts at the bar's centre.
    SceneElement& unlock_ult = node(bar, "particleUnlockedUltSkill", {2.0f * kColumnStep, 0.0f, 0.0f});
    sba.particleUnlockedUltSkill = &sparkBurst(unlock_ult, 28, 0.5f, 9.0f);
    unlock_ult.setDrawOrder(kLabelOrder);
    sba.spriteSet = sprites::kSkills;
    for (const SkillContent& c : table.skills) sba.skillsIdOnOff.push_back({c.icons});

    // --- coins: the template and the holder of the falling copies ---
    // Coins and bubbles start at the tap zone's top, which follows the top edge.
    SceneElement& coins = node(arena, "gold_coins");
    // The group itself is at y 0, so it is held 24 from the edge and shifts as a whole. The coin
    // at 12.5 thus stays 11.5 below the top on a phone of any height.
    toTop(coins);
    SceneElement& coin = node(coins, "goldCoinObj", {0.0f, kTapZoneTop + 0.5f, 0.0f});
    sprite(coin, sprites::kUi, sprites::kCoin, {2.4f, 2.4f});
    // Larger than the 2.4 coin, so a tap just beside a falling coin still hits it.
    coin.addComponent<HitBox>(Vec2{3.4f, 3.4f});
    coin.setTag(BattleScreen::kCoinTag);
    // Half gravity slows the fall and gives more time to tap.
    coin.addComponent<PhysicsBody>().setGravityScale(0.5f);
    coin.addComponent<Rotate>();
    coin.setDrawOrder(kCoinOrder);
    // Holds the falling copies apart from the coin they are copied from, so the holder starts
    // empty.
    SceneElement& copies = node(coins, "GoldCopies");
    battle.goldCoinObj = &coin;
    battle.goldFolder = &copies;

    SceneElement& value_labels = node(arena, "goldCoinValueTextFolder");
    SceneElement& value = node(value_labels, "goldCoinValueText", {}, false);
    labelNode(value, "value_text", {}, "+0", 60.0f, kGold);
    auto& value_fade = value.addComponent<ShowThenFade>();
    // Copied once from the battle's tuning, so a later change to the tuning does not reach this
    // fade.
    value_fade.duration_s = battle.tuning.goldCoinMainClip;
    value_fade.rise = 2.2f;
    value_fade.fade_delay_s = 0.4f;
    value.setDrawOrder(kLabelOrder);
    // The text is a child of the fading element, and the order is set on both of them.
    value.child(0)->setDrawOrder(kLabelOrder);
    battle.goldCoinValueText = &value;
    battle.goldCoinValueTextFolder = &value_labels;
    // Earned coins head for the money icon, the same point where the strip's sparks sit.
    battle.coinEarnedMoveTo = &money_icon;

    // --- taps: the ring template and its holder ---
    SceneElement& rings = node(arena, "ringTapsFolder");
    // The ring to copy stands beside its folder, not in it, so the folder contains nothing but
    // copies.
    SceneElement& ring = node(arena, "touchedParticle", {}, false);
    sprite(ring, sprites::kArena, sprites::kTapRing, {3.0f, 3.0f});
    auto& ring_fade = ring.addComponent<ShowThenFade>();
    ring_fade.duration_s = 0.35f;
    // The ring grows from about 1.35 to 4.2 units across while it fades.
    ring_fade.scale_from = 0.45f;
    ring_fade.scale_to = 1.4f;
    ring.setDrawOrder(kRingOrder);
    battle.touchedParticle = &ring;
    battle.ringTapsFolder = &rings;
    battle.battleScreenBoxColliderTouchZone = &zone;

    // --- the vortex point ---
    SceneElement& vortex = node(arena, "vortexObjSkillParticle", {0.0f, 3.0f, 0.0f});
    // The swirl is hidden but the point is not, so the point can serve as a place while the swirl
    // does not show.
    SceneElement& swirl = node(vortex, "vortex_swirl", {}, false);
    sprite(swirl, sprites::kArena, sprites::kVortexSwirl, {7.5f, 7.5f});
    swirl.setDrawOrder(kBubbleOrder);
    battle.vortexObjSkillParticle = &vortex;
    battle.vortexSwirl = &swirl;

    // --- bubbles ---
    SceneElement& bubbles = node(arena, "Consumables");
    toTop(bubbles);
    auto& consumables = bubbles.addComponent<Consumables>(battle, upgrades, tournaments);
    consumables.liveMatch = &match;
    // They come in under the match's scoreboard, over its field.
    SceneElement& bubble = node(bubbles, "bubbleObj", {0.0f, kFieldTop - 1.6f, 0.0f}, false);
    SpriteView& bubble_icon = sprite(node(bubble, "bubble_icon"), sprites::kBubbles, 0, {2.1f, 2.1f});
    // The icon is a child of the shell's element, and its order is set separately to the same
    // value.
    bubble_icon.element().setDrawOrder(kBubbleOrder);
    // Starting at y 5.9, the 3.8 high shell reaches up to 7.8, just short of the scoreboard's
    // lower edge at 7.9.
    SpriteView& shell = sprite(bubble, sprites::kArena, sprites::kBubble, {3.8f, 3.8f});
    button(bubble, {4.0f, 4.0f});
    auto& bubble_anim = bubble.addComponent<AnimationController>();
    bubble_anim.addClip("float", 2.0f, true);
    bubble_anim.addClip("explode", 0.3f, false);
    // Both transitions start from any state, so a burst bubble can go back to floating and be used
    // again.
    bubble_anim.addTransition(AnimationController::kAnyState, "explode", BubbleTouched::kExplosion);
    bubble_anim.addTransition(AnimationController::kAnyState, "float", BubbleTouched::kFloat);
    auto& info = bubble.addComponent<BubbleInfo>(consumables);
    info.icon = &bubble_icon;
    // Needs the info, the shell and the icon, so it is set up after all three exist.
    auto& touched = bubble.addComponent<BubbleTouched>(consumables);
    touched.info = &info;
    touched.shell = &shell;
    touched.icon = &bubble_icon;
    // Its push is added before the body integrates the step.
    bubble.addComponent<BubbleMoveRandomly>();
    auto& body = bubble.addComponent<PhysicsBody>(360.0f);
    // With no gravity, the pushes alone move the bubble, and the drag wears them down so that they
    // do not build up speed.
    body.setDrag(2.0f);
    body.setGravityScale(0.0f);
    bubble.setDrawOrder(kBubbleOrder);
    // Indexes into the set named on the next line; the two have to be changed together.
    consumables.spriteRegularConsumables = {0, 1, 2, 3};
    consumables.iconSet = sprites::kBubbles;
    consumables.bubbleObj = &bubble;
    out.bubbles = &consumables;

    // --- the first visit's finger hint ---
    // Over the field, its words on a band so the figures under them do not show through.
    SceneElement& finger = node(arena, "fingerBattleScreenTutorial", {0.0f, 4.4f, 0.0f}, false);
    sprite(node(finger, "finger"), sprites::kArena, sprites::kFingerHint, {3.6f, 4.3f});
    // Added before the words at the same place. It spans 0.5 to 2.1, so on a 9:16 screen it ends
    // where the band of match lines begins.
    sprite(node(finger, "hint_band", {0.0f, -3.1f, 0.0f}), sprites::kMatch, sprites::kMatchHintBand, {23.6f, 1.6f});
    labelNode(finger, "hint_text", {0.0f, -3.1f, 0.0f}, termText(localizer, "arena_tap_hint"), 40.0f, kInk);
    battle.fingerBattleScreenTutorial = &finger;

    // --- the floating time texts the effects manager copies ---
    SceneElement& time_drop = node(arena, "timeDecreaseAnimation", {4.6f, kTimeY - 2.6f, 0.0f}, false);
    // Anchored 9.0 below the top, so it keeps its place by the time plate. The countdown below has
    // no anchor and stays near the middle.
    toTop(time_drop);
    label(time_drop, "-0", 72.0f, kMint);
    auto& drop_fade = time_drop.addComponent<ShowThenFade>();
    drop_fade.duration_s = 1.0f;
    drop_fade.rise = 2.0f;
    drop_fade.fade_delay_s = 0.5f;
    time_drop.setDrawOrder(kLabelOrder);
    SceneElement& countdown = node(arena, "timeRemainingTextAnimation", {0.0f, 4.0f, 0.0f}, false);
    label(countdown, "10", 220.0f, Color::fromBytes(255, 200, 61, 230));
    auto& count_fade = countdown.addComponent<ShowThenFade>();
    count_fade.duration_s = 0.9f;
    // The number swells from 0.6 to 1.3 of its size within 0.9 s, so one is gone before the next
    // second's begins.
    count_fade.scale_from = 0.6f;
    count_fade.scale_to = 1.3f;
    countdown.setDrawOrder(kLabelOrder);
    PlayAnimations& effects = *managers.effects;
    effects.timeDecreaseAnimation = &time_drop;
    effects.timeRemainingTextAnimation = &countdown;
    effects.gemSparkExplosion = &gem_sparks;

    arena.setLayer(DrawLayer::Arena);

    // --- hand-overs: the arena's own parts, and the hooks into it ---
    battle.sbaScript = &sba;
    // The battle was built before the skill bar and the win chance, so its pointers to them are
    // filled here, once both exist.
    battle.probabilityTextBattleArenaScript = &win_chance;

    tournaments.battleScreenObj = &arena;
    // The hooks hold references to components on the arena's elements, so they must not be called
    // once the arena is destroyed. They are plain assignments: building another arena would
    // replace them.
    tournaments.hooks.ResetTournamentResultsShown = [&battle] { battle.ResetTournamentResultsShown(); };
    tournaments.hooks.UpdateArenaProbabilityText = [&win_chance] { win_chance.UpdateText(0.0f); };
    // Icons and lock marks are refreshed in one hook, so a change in the store cannot update the
    // one and leave the other behind.
    skills.hooks.UpdateSkillsIconAndOrder = [&sba] {
        sba.UpdateSkillsIconAndOrder();
        sba.UpdateLockMarks();
    };
    pc.battleArena = &arena;
    // The result holds plain pointers; the elements and components stay with the scene, and the
    // caller must not delete them.
    return out;
}

}  // namespace clutch
