#include "scene/main_scene.h"

#include <fmt/format.h>

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/main_menus.h"
#include "income/clock_count_down.h"
#include "income/residual_income_row.h"
#include "income/unlock_rows.h"
#include "income/timer_popup.h"
#include "platform/camera.h"
#include "platform/hit_test.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/particle_effect.h"
#include "platform/progress_bar.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/arena_screen.h"
#include "scene/content.h"
#include "scene/layout.h"
#include "scene/sprite_ids.h"
#include "scene/team_screens.h"
#include "services/ad_manager.h"
#include "services/analytics_manager.h"
#include "services/push_manager.h"
#include "store/store_skills.h"
#include "store/store_upgrades.h"
#include "team/player_lists.h"
#include "team/team.h"
#include "tournaments/result_popups.h"
#include "tournaments/tournament_list.h"
#include "tournaments/tournaments.h"
#include "ui/basic_animation.h"
#include "ui/close_popup.h"
#include "ui/play_animations.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

// Every layer shows 27 x 48 world units: x from -13.5 to 13.5, y from -24 to 24.
constexpr float kViewHalfHeight = 24.0f;
// The menu body between the header (above 19.75) and the bottom bar (below -18.5).
constexpr float kIncomeViewport = 38.0f;

// Builders and palette shared with the other screens.
using namespace layout;

// Holds the translations for the builders below.
class Builder {
public:
    explicit Builder(const Localizer* localizer) : localizer_(localizer) {}
    std::string term(const std::string& t) const { return clutch::term(localizer_, t); }

private:
    const Localizer* localizer_;
};

void loadTranslations(const Services& services) {
    Localizer* loc = services.localizer;
    if (!loc || !loc->languages().empty()) return;
    std::string error;
    if (!loc->loadLanguage("English", readContentFile("lang/en.json"), contentDir() + "/lang/en.json", &error))
        throw ContentError(error);
}

// A burst of coins that fall away, copied at a bought row's button.
void addCoinBurstTemplate(Scene& scene) {
    SceneElement& burst = scene.addTemplate("coin_burst");
    auto& particles = burst.addComponent<ParticleEffect>();
    particles.burst_count = 14;
    particles.emission_rate = 0.0f;
    particles.duration_s = 0.6f;
    particles.lifetime_min_s = 0.6f;
    particles.lifetime_max_s = 1.2f;
    particles.speed_min = 7.5f;
    particles.speed_max = 15.0f;
    particles.spread_deg = 120.0f;
    particles.gravity = -35.0f;
    particles.play_on_show = true;
    burst.setDrawOrder(2);
    for (int i = 0; i < 3; ++i) {
        SceneElement& coin = node(burst, fmt::format("coin{}", i), {-0.875f + 0.875f * static_cast<float>(i), 0.5f * static_cast<float>(i % 2), 0.0f});
        sprite(coin, sprites::kUi, sprites::kCoin, {1.125f, 1.125f});
        coin.addComponent<MoveCoin>();
        // Over the rows they fall past (the list's clip still holds them).
        coin.setDrawOrder(2);
    }
}

// "+1s" rising from a tapped icon.
void addTimeSkipTemplate(Scene& scene) {
    SceneElement& skip = scene.addTemplate("time_skip");
    skip.setLocalPosition({0.0f, 2.25f, 0.0f});
    label(skip, "<sprite=\"ui\" index=7>+1s", 30.0f, kMint);
}

struct Header {
    TextLabel* earnings = nullptr;
    TextLabel* per_second = nullptr;
    TextLabel* gems = nullptr;
    SceneElement* gem_icon = nullptr;
    SpriteView* multiplier_sprite = nullptr;
    TextLabel* countdown = nullptr;
    ClockCountDown* multiplier = nullptr;
};

Header buildHeader(Builder& b, SceneElement& canvas) {
    SceneElement& header = node(canvas, "Header", {0.0f, 21.875f, 0.0f});
    sprite(header, sprites::kUi, sprites::kHeaderBar, {27.0f, 4.25f});
    Header h;
    SceneElement& money = node(header, "money", {-4.0f, 0.0f, 0.0f});
    sprite(node(money, "coin_icon", {-7.25f, 0.0f, 0.0f}), sprites::kUi, sprites::kCoin, {2.0f, 2.0f});
    h.earnings = &labelNode(money, "earnings_text", {-1.5f, 0.125f, 0.0f}, "$0", 60.0f, kGold);
    h.per_second = &labelNode(money, "earnings_per_second_text", {-1.5f, -1.375f, 0.0f}, "", 26.0f, kMuted);
    SceneElement& gems = node(header, "gems", {9.5f, 0.0f, 0.0f});
    h.gem_icon = &node(gems, "gem_icon", {-3.0f, 0.0f, 0.0f});
    sprite(*h.gem_icon, sprites::kUi, sprites::kGem, {1.875f, 1.875f});
    h.gems = &labelNode(gems, "gems_text", {0.75f, 0.125f, 0.0f}, "0", 56.0f, kInk);

    // The 2x button: its countdown sits on its right half.
    SceneElement& timer_bar = node(header, "TimerBar", {1.75f, 0.55f, 0.0f});
    h.multiplier_sprite = &sprite(timer_bar, sprites::kMultiplier, ClockCountDown::kOfferSprite, {5.6f, 2.4f});
    button(timer_bar, {5.6f, 2.6f});
    h.countdown = &labelNode(timer_bar, "textCountDown", {0.0f, -2.0f, 0.0f}, "00:00:00", 24.0f, kMuted);
    h.multiplier = &timer_bar.addComponent<ClockCountDown>();
    return h;
}

// One income row; its component goes on the shared folder.
void buildIncomeRow(Builder& b, SceneElement& folder, const IncomeRowContent& c, int index, float y) {
    SceneElement& row = node(folder, fmt::format("Row{}", index), {0.0f, y, 0.0f});
    sprite(node(row, "row_bg"), sprites::kUi, sprites::kRowPanel, {25.5f, 5.125f});

    SceneElement& icon = node(row, "icon", {-10.375f, 0.375f, 0.0f});
    sprite(icon, sprites::kIncomeIcons, c.icon, {3.625f, 3.625f});
    button(icon, {3.75f, 3.75f});
    SceneElement& level_bar = node(row, "progressbar_current_level", {-10.375f, -1.95f, 0.0f});
    sprite(level_bar, sprites::kUi, sprites::kLevelBar, {3.75f, 0.75f});
    auto& level = level_bar.addComponent<ProgressBar>();
    level.fill_color = Color::fromBytes(176, 108, 255);
    TextLabel& level_text = labelNode(level_bar, "level_up_progress_bar_text", {0.0f, 0.0f, 0.0f}, "0", 22.0f, kInk);

    labelNode(row, "name_text", {-7.75f, 1.55f, 0.0f}, b.term(c.name), 34.0f, kInk, TextAlign::Left);
    SceneElement& bar = node(row, "timer_progress_bar", {-1.375f, -0.25f, 0.0f});
    sprite(bar, sprites::kUi, sprites::kCycleBar, {12.5f, 1.55f});
    auto& timer = bar.addComponent<ProgressBar>();
    timer.fill_color = Color::fromBytes(4, 253, 140);
    TextLabel& payout = labelNode(bar, "timer_progress_bar_earnings_text", {0.0f, 0.0f, 0.0f}, "", 32.0f, kInk);
    TextLabel& clock =
        labelNode(row, "timer_progress_bar_clock_text", {-1.375f, -1.75f, 0.0f}, "", 26.0f, kMuted, TextAlign::Left);

    SceneElement& buy = node(row, "buy_button", {9.375f, -0.125f, 0.0f});
    sprite(buy, sprites::kUi, sprites::kBuyButton, {6.0f, 3.25f});
    button(buy, {6.0f, 3.25f});
    labelNode(buy, "buy_text", {0.0f, 0.8f, 0.0f}, b.term("buy"), 24.0f, kOnYellow);
    TextLabel& price = labelNode(buy, "buy_button_upgrade_cost_text", {0.0f, -0.2f, 0.0f}, "", 32.0f, kOnYellow);

    auto& r = folder.addComponent<ResidualIncomeRow>();
    r.buy_button = &buy;
    r.icon = &icon;
    r.buy_button_upgrade_cost_text = &price;
    r.timer_progress_bar = &bar;
    r.timer_progress_bar_earnings_text = &payout;
    r.timer_progress_bar_clock_text = &clock;
    r.level_up_progress_bar_text = &level_text;
    r.unique_indicator = c.unique_indicator;
    r.earnings_after_time = c.earnings_after_time;
    r.time_to_earn = c.time_to_earn;
    r.upgrade_cost = c.upgrade_cost;
    r.amount_of_levels_needed_to_upgrade = c.amount_of_levels_needed_to_upgrade;
    r.precent_increase_earnings = c.precent_increase_earnings;
    r.precent_increase_upgrade_cost = c.precent_increase_upgrade_cost;
    r.progressbar_timer = &timer;
    r.progressbar_current_level = &level;
}

SceneElement& buildIncomeMenu(Builder& b, SceneElement& menus, const std::vector<IncomeRowContent>& rows,
                              SceneElement** folder_out) {
    // The menu sits three levels under its scroll area: area, viewport,
    // content, menu.
    SceneElement& scroll = node(menus, "income_scroll", {0.0f, 0.375f, 0.0f});
    auto& area = scroll.addComponent<ScrollArea>(0.0f, kIncomeViewport);
    // The content's origin is the viewport's top edge: a scroll area
    // measures its content from there down.
    SceneElement& viewport = node(scroll, "income_viewport");
    SceneElement& content = node(viewport, "income_content", {0.0f, kIncomeViewport * 0.5f, 0.0f});
    area.setContent(&content);
    SceneElement& menu = node(content, "residual_income_menu", {0.0f, -kIncomeViewport * 0.5f - 0.375f, 0.0f});
    // Where a drag grabs the list: inside the menu, so it hides with it
    // and never catches touches meant for another menu.
    node(menu, "drag_area", {0.0f, -6.0f, 0.0f}).addComponent<HitBox>(Vec2{27.0f, 64.0f});
    labelNode(menu, "title_text", {0.0f, 17.25f, 0.0f}, b.term("income_title"), 56.0f, kInk);
    SceneElement& folder = node(menu, "residual_income_main_folder");
    const float top = 13.875f;
    const float step = 5.5f;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        buildIncomeRow(b, folder, rows[i], static_cast<int>(i), top - step * static_cast<float>(i));
        // Rows open in order; the unlocker shows the open ones at start.
        folder.child(i)->setActive(false);
    }
    // The one child after the rows: it sits above the last open row's middle.
    SceneElement& expand = node(folder, "expandTeamObj", {0.0f, 0.0f, 0.0f});
    sprite(node(expand, "expand_card", {0.0f, -5.7f, 0.0f}), sprites::kUi, sprites::kExpandRow,
                    {25.5f, 3.0f});
    labelNode(expand, "expand_text", {1.0f, -5.7f, 0.0f}, b.term("more_businesses"), 32.0f, kMuted);
    auto& unlock = viewport.addComponent<UnlockResidualIncomeContent>();
    unlock.mainContent = &folder;
    unlock.expandTeamObj = &expand;
    area.setContentHeight(step * static_cast<float>(rows.size()) + 5.0f);
    *folder_out = &folder;
    return menu;
}

struct Tabs {
    SceneElement* icons[6] = {};  // tournament off/on, team off/on, income off/on
    SceneElement* glow = nullptr;
};

Tabs buildBottomBar(Builder& b, SceneElement& canvas) {
    // Nothing within 2 units of the screen's bottom edge (rounded corners).
    SceneElement& bar = node(canvas, "BottomBar", {0.0f, -21.25f, 0.0f});
    sprite(bar, sprites::kUi, sprites::kBottomBar, {27.0f, 5.5f});
    Tabs t;
    t.glow = &node(bar, "botMenuIconGlow", {0.0f, 1.0f, 0.0f});
    sprite(*t.glow, sprites::kUi, sprites::kGlow, {5.5f, 5.5f});
    struct TabSpec {
        const char* name;
        const char* off;
        const char* on;
        int menu;
        const char* title;
        float x;
    } specs[] = {
        {"tournament_tab", "tournamentIconUnactive", "tournamentIconActive", 0, "menu_tournaments", -8.75f},
        {"team_tab", "teamIconUnactive", "teamIconActive", 1, "menu_team", 0.0f},
        {"income_tab", "incomeIconUnactive", "incomeIconActive", 2, "menu_income", 8.75f},
    };
    for (int i = 0; i < 3; ++i) {
        const TabSpec& s = specs[i];
        SceneElement& tab = node(bar, s.name, {s.x, 0.0f, 0.0f});
        button(tab, {8.5f, 5.5f});
        tab.addComponent<TabMenu>().menu_selected = s.menu;
        SceneElement& off = node(tab, s.off, {0.0f, 1.0f, 0.0f});
        sprite(off, sprites::kTabIcons, s.menu * 2, {2.75f, 2.75f});
        SceneElement& on = node(tab, s.on, {0.0f, 1.0f, 0.0f});
        sprite(on, sprites::kTabIcons, s.menu * 2 + 1, {3.125f, 3.125f});
        labelNode(tab, "tab_text", {0.0f, -0.65f, 0.0f}, b.term(s.title), 26.0f, kInk);
        t.icons[i * 2] = &off;
        t.icons[i * 2 + 1] = &on;
    }
    return t;
}

// A yellow button with a dark label (the primary look).
SceneElement& primaryButton(Builder& b, SceneElement& parent, const std::string& name, Vec3 at, Vec2 size,
                            const std::string& text) {
    SceneElement& btn = node(parent, name, at);
    sprite(btn, sprites::kUi, size.x > 8.0f ? sprites::kWideButton : sprites::kBuyButton, size);
    button(btn, size);
    labelNode(btn, "label_text", {0.0f, 0.1f, 0.0f}, text, 36.0f, kOnYellow);
    return btn;
}

SceneElement& placeholderPopup(Builder& b, SceneElement& parent, const std::string& name,
                               const char* title = "coming_soon") {
    SceneElement& popup = node(parent, name, {}, false);
    sprite(popup, sprites::kUi, sprites::kSmallPanel, {22.0f, 15.0f});
    labelNode(popup, "title_text", {0.0f, 2.0f, 0.0f}, b.term(title), 48.0f, kInk);
    primaryButton(b, popup, "close_btn", {0.0f, -4.5f, 0.0f}, {6.0f, 3.25f}, b.term("ok")).addComponent<ClosePopup>();
    return popup;
}

// The won popup: the prize, double it for gems or free, close to the list.
SceneElement& buildWonPopup(Builder& b, SceneElement& parent) {
    SceneElement& popup = node(parent, "tournamentResultsSuccess", {}, false);
    sprite(popup, sprites::kUi, sprites::kPopupPanel, {23.0f, 21.5f});
    labelNode(popup, "title_text", {0.0f, 8.6f, 0.0f}, b.term("won_title"), 64.0f, kGold);
    labelNode(popup, "prize_text", {0.0f, 4.6f, 0.0f}, b.term("won_prize"), 36.0f, kMuted);
    TextLabel& amount = labelNode(popup, "earnedAmtText", {0.0f, 2.2f, 0.0f}, "$0", 80.0f, kGold);
    SceneElement& gem_btn = node(popup, "btn", {-3.25f, -2.5f, 0.0f});
    sprite(gem_btn, sprites::kUi, sprites::kGemButton, {6.0f, 2.75f});
    button(gem_btn, {6.0f, 2.75f});
    SpriteView& light = sprite(node(gem_btn, "gemLight", {-2.0f, 0.0f, 0.0f}), sprites::kUi,
                                        sprites::kGlow, {2.25f, 2.25f});
    SpriteView& gem = sprite(node(gem_btn, "gemIcon", {-2.0f, 0.0f, 0.0f}), sprites::kUi,
                                      sprites::kGem, {1.25f, 1.25f});
    TextLabel& gem_text = labelNode(gem_btn, "gemBtnText", {0.6f, 0.0f, 0.0f}, b.term("double_for_gems"), 30.0f, kInk);
    SceneElement& free = node(popup, "double_free_btn", {3.25f, -2.5f, 0.0f});
    sprite(free, sprites::kUi, sprites::kRewardButton, {6.0f, 2.75f});
    button(free, {6.0f, 2.75f});
    labelNode(free, "label_text", {0.5f, 0.0f, 0.0f}, "", 32.0f, kInk);
    free.addComponent<OnClickWatchAd>().typeOfAd = "DoubleTournamentEarnings";
    primaryButton(b, popup, "close_btn", {0.0f, -7.0f, 0.0f}, {6.0f, 3.25f}, b.term("ok"))
        .addComponent<ClosePopup>()
        .isTournamentResultsPopup = true;
    auto& won = popup.addComponent<TournamentsResultsSuccessPopup>();
    won.btn = &gem_btn;
    won.earnedAmtText = &amount;
    won.gemIcon = &gem;
    won.gemLight = &light;
    won.gemBtnText = &gem_text;
    return popup;
}

// The player details popup: the figure, name, description and strength of a
// player for hire, and the hire button with his price.
SceneElement& buildTeamPopup(Builder& b, SceneElement& parent, SceneElement* badge) {
    SceneElement& popup = node(parent, "team_popup", {}, false);
    sprite(popup, sprites::kUi, sprites::kPopupPanel, {23.0f, 21.5f});
    auto& details = popup.addComponent<PlayerDetailsPopup>();
    details.nameText = &labelNode(popup, "text-name", {0.0f, 8.6f, 0.0f}, "", 56.0f, kGold);
    // The figure's copy stands here, drawn over the panel.
    SceneElement& frame = node(popup, "frameTeamPopup", {0.0f, 2.4f, 0.0f});
    sprite(frame, sprites::kUi, sprites::kSlotFrameOccupied, {9.0f, 9.0f});
    details.frameTeamPopup = &frame;
    details.descriptionText = &labelNode(popup, "text-plr-description", {0.0f, -3.4f, 0.0f}, "", 34.0f, kMuted);
    details.descriptionText->setWrapWidth(20.0f);
    details.strengthText = &labelNode(popup, "text-strength", {0.0f, -5.0f, 0.0f}, "", 40.0f, kGold);
    SceneElement& add = node(popup, "AddToTeam", {-3.0f, -8.0f, 0.0f});
    sprite(add, sprites::kUi, sprites::kWideButton, {10.5f, 3.0f});
    button(add, {10.5f, 3.0f});
    details.hireText = &labelNode(add, "text-btn", {0.0f, 0.1f, 0.0f}, "", 32.0f, kOnYellow);
    details.hireButton = &add.addComponent<TeamPopupButton>();
    details.hireButton->NewPlayerPurchasedNotification = badge;
    SceneElement& close = node(popup, "close_btn", {6.75f, -8.0f, 0.0f});
    // A flat, quiet button: the yellow one is the offer.
    sprite(close, sprites::kUi, sprites::kDim, {5.5f, 3.0f}, Color::fromBytes(54, 58, 115));
    button(close, {5.5f, 3.0f});
    labelNode(close, "label_text", {0.0f, 0.1f, 0.0f}, b.term("close"), 32.0f, kInk);
    close.addComponent<ClosePopup>();
    return popup;
}

// The lost popup: the chance, one retry for gems or free.
SceneElement& buildLostPopup(Builder& b, SceneElement& parent, Tournaments& tournaments) {
    SceneElement& popup = node(parent, "tournamentResultsFail", {}, false);
    sprite(popup, sprites::kUi, sprites::kPopupPanel, {23.0f, 21.5f});
    labelNode(popup, "title_text", {0.0f, 8.6f, 0.0f}, b.term("lost_title"), 64.0f, kInk);
    TextLabel& message = labelNode(popup, "percentChangeOfWinningText", {0.0f, 3.5f, 0.0f}, "", 34.0f, kInk);
    message.setWrapWidth(20.0f);
    // The retry buttons sit one level down: the free one finds the popup as
    // its grandparent.
    SceneElement& buttons = node(popup, "retry_buttons", {0.0f, -1.5f, 0.0f});
    SceneElement& gem_btn = node(buttons, "retry_gems_btn", {-3.25f, 0.0f, 0.0f});
    sprite(gem_btn, sprites::kUi, sprites::kGemButton, {6.0f, 2.75f});
    auto& gem_button = button(gem_btn, {6.0f, 2.75f});
    SpriteView& light = sprite(node(gem_btn, "gemLight", {-2.0f, 0.0f, 0.0f}), sprites::kUi,
                                        sprites::kGlow, {2.25f, 2.25f});
    SpriteView& gem = sprite(node(gem_btn, "gemIcon", {-2.0f, 0.0f, 0.0f}), sprites::kUi,
                                      sprites::kGem, {1.25f, 1.25f});
    TextLabel& gem_text = labelNode(gem_btn, "gemBtnText", {0.6f, 0.0f, 0.0f}, b.term("retry_for_gems"), 28.0f, kInk);
    SceneElement& free = node(buttons, "retry_free_btn", {3.25f, 0.0f, 0.0f});
    sprite(free, sprites::kUi, sprites::kRewardButton, {6.0f, 2.75f});
    auto& free_button = button(free, {6.0f, 2.75f});
    TextLabel& free_text = labelNode(free, "label_text", {0.5f, 0.0f, 0.0f}, "", 32.0f, kInk);
    auto& retry_free = free.addComponent<OnClickWatchAd>();
    retry_free.typeOfAd = "RetryTournament";
    auto& close = primaryButton(b, popup, "close_btn", {0.0f, -7.0f, 0.0f}, {6.0f, 3.25f}, b.term("ok"))
                      .addComponent<ClosePopup>();
    close.isTournamentResultsPopupFail = true;
    auto& fail = popup.addComponent<TournamentFailPopup>();
    TournamentFailPopup* fail_ptr = &fail;
    retry_free.rewardFor = &popup;
    retry_free.CanWatchAd = [fail_ptr] { return fail_ptr->CanWatchAd(); };
    close.ResetRetryCounter = [fail_ptr] { fail_ptr->ResetCounter(); };
    tournaments.hooks.ResetRetriedUsingGems = [fail_ptr] { fail_ptr->ResetCounter(); };
    fail.tournamentsScript = &tournaments;
    fail.percentChangeOfWinningText = &message;
    fail.uiItemGemBtn = &gem_button;
    fail.adBtn = &free_button;
    fail.adBtnText = &free_text;
    fail.gemBtnText = &gem_text;
    fail.gemIcon = &gem;
    fail.gemLight = &light;
    return popup;
}

}  // namespace

std::unique_ptr<Scene> buildMainScene(const Services& services) {
    loadTranslations(services);
    const std::string rows_path = contentDir() + "/income_rows.json";
    const auto rows = parseIncomeRows(readContentFile("income_rows.json"), rows_path);

    auto scene = std::make_unique<Scene>("main", services);
    scene->setInputRouter(routeTouches);
    Builder b(services.localizer);
    addCoinBurstTemplate(*scene);
    addTimeSkipTemplate(*scene);
    SceneElement& root = scene->root();

    // Managers first: they register before anything asks for them.
    SceneElement& managers = node(root, "Managers");
    SceneElement& gm_element = node(managers, "GameManager");
    auto& gm = gm_element.addComponent<GameManager>();
    gm_element.addComponent<BasicAnimation>();
    SceneElement& audio = node(managers, "AudioManager");
    node(audio, "Music").addComponent<AudioSource>().volume = 0.6f;
    node(audio, "SFX").addComponent<AudioSource>();
    auto& am = audio.addComponent<AudioManager>();
    AudioManager& audio_manager = am;
    auto& pc = node(managers, "PopupsControl").addComponent<PopupsControl>();
    SceneElement& effects = node(managers, "PlayAnimations");
    auto& pa = effects.addComponent<PlayAnimations>();
    auto& ads = node(managers, "AdManager").addComponent<AdManager>();
    auto& push_manager = node(managers, "PushManager").addComponent<PushManager>();
    auto& analytics = node(managers, "AnalyticsManager").addComponent<AnalyticsManager>();
    node(managers, "AttributionSetup").addComponent<AttributionSetup>();
    StoreUpgrades& store_upgrades = buildStoreManager(managers, services.localizer);
    const SkillTable skill_table = parseSkills(readContentFile("skills.json"), contentDir() + "/skills.json");
    StoreSkills& store_skills = buildSkillStore(store_upgrades.element(), services.localizer, skill_table, gm);

    SceneElement& cameras = node(root, "Cameras");
    node(cameras, "MenuCamera").addComponent<Camera>(DrawLayer::Menus, kViewHalfHeight);
    SceneElement& arena_camera = node(cameras, "battleArenaBotCamera", {}, false);
    arena_camera.addComponent<Camera>(DrawLayer::Arena, kViewHalfHeight);
    SceneElement& popup_camera = node(cameras, "PopupCamera", {}, false);
    popup_camera.addComponent<Camera>(DrawLayer::Popups, kViewHalfHeight);
    SceneElement& blur_camera = node(cameras, "blurCamera", {}, false);

    // --- the menus layer ---
    SceneElement& canvas = node(root, "Canvas");
    sprite(node(canvas, "background"), sprites::kUi, sprites::kBackground, {27.0f, 48.0f});
    SceneElement& menus = node(canvas, "Menus");
    // The team first: the tournaments read its strength when they start.
    Team& team = buildTeamMenu(*scene, menus, services.localizer, store_upgrades.element());
    SceneElement& team_menu = team.element();
    Tournaments& tournaments = buildTournamentMenu(menus, services.localizer, store_upgrades.element());
    SceneElement& tournament_menu = tournaments.element();
    SceneElement* folder = nullptr;
    SceneElement& income_menu = buildIncomeMenu(b, menus, rows, &folder);
    ScrollArea* income_scroll = menus.findChild("income_scroll")->getComponent<ScrollArea>();
    const Header header = buildHeader(b, canvas);
    const Tabs tabs = buildBottomBar(b, canvas);

    // Coin bursts play over the menus: they go on after the popups close.
    SceneElement& coin_blast = node(canvas, "coinBlastParticleSystem", {0.0f, 1.75f, 0.0f});
    auto& blast = coin_blast.addComponent<ParticleEffect>();
    blast.burst_count = 40;
    blast.emission_rate = 0.0f;
    blast.speed_min = 10.0f;
    blast.speed_max = 22.5f;
    blast.spread_deg = 360.0f;
    blast.gravity = -30.0f;
    SceneElement& header_coins = node(canvas, "earnedCoinsExplosionParticle", {-8.5f, 21.875f, 0.0f});
    auto& header_burst = header_coins.addComponent<ParticleEffect>();
    header_burst.burst_count = 20;
    header_burst.emission_rate = 0.0f;
    header_burst.spread_deg = 360.0f;
    coin_blast.setDrawOrder(10);
    header_coins.setDrawOrder(10);

    // The battle arena lives on its own layer (a screen, not a popup).
    buildArenaScreen(root, services.localizer, skill_table, tournaments, store_upgrades, store_skills, team,
                     ArenaManagers{gm, audio_manager, pa, pc});

    // --- the popup layer ---
    SceneElement& popups = node(root, "PopupLayer");
    SceneElement& container = node(popups, "main_popups_container", {}, false);
    sprite(container, sprites::kUi, sprites::kDim, {27.0f, 48.0f}, Color::fromBytes(8, 10, 30, 190));
    container.addComponent<Blocker>();
    SceneElement& middle = node(container, "main_popups_container_middle_content");
    SceneElement& parent = node(popups, "popups_parent", {}, false);

    SceneElement& afk = node(parent, "popup_afk", {}, false);
    SceneElement& afk_dim = node(afk, "afk_backdrop");
    sprite(afk_dim, sprites::kUi, sprites::kDim, {27.0f, 48.0f}, Color::fromBytes(8, 10, 30, 190));
    afk_dim.addComponent<Blocker>();
    sprite(node(afk, "afk_panel"), sprites::kUi, sprites::kPopupPanel, {23.0f, 21.5f});
    labelNode(afk, "title_text", {0.0f, 8.625f, 0.0f}, b.term("afk_title"), 58.0f, kGold);
    SceneElement& away_for = node(afk, "away_for_text", {0.0f, 5.0f, 0.0f});
    label(away_for, "", 38.0f, kInk).setWrapWidth(20.0f);
    TextLabel& away_amount = labelNode(afk, "earnings__away_text", {0.0f, 1.75f, 0.0f}, "$0", 72.0f, kGold);
    SceneElement& cont = node(afk, "tk_continue_btn", {0.0f, -2.5f, 0.0f});
    sprite(cont, sprites::kUi, sprites::kWideButton, {12.5f, 3.0f});
    auto& cont_button = button(cont, {12.5f, 3.0f});
    labelNode(cont, "label_text", {0.0f, 0.1f, 0.0f}, b.term("afk_continue"), 44.0f, kOnYellow);
    SceneElement& free = node(afk, "double_free_btn", {-3.25f, -6.25f, 0.0f});
    sprite(free, sprites::kUi, sprites::kRewardButton, {6.0f, 2.75f});
    auto& free_button = button(free, {6.0f, 2.75f});
    TextLabel& free_text = labelNode(free, "doubleEarningsAdText", {0.0f, 0.0f, 0.0f}, "", 34.0f, kInk);
    SceneElement& gems_double = node(afk, "double_gems_btn", {3.25f, -6.25f, 0.0f});
    sprite(gems_double, sprites::kUi, sprites::kGemButton, {6.0f, 2.75f});
    auto& gems_button = button(gems_double, {6.0f, 2.75f});
    labelNode(gems_double, "label_text", {0.0f, 0.0f, 0.0f},
                b.term("afk_double_gems") + " <sprite=\"ui\" index=" + std::to_string(sprites::kGem) + ">", 34.0f,
                kInk);

    SceneElement& success = placeholderPopup(b, parent, "success_popup", "success_title");
    SceneElement& error = placeholderPopup(b, parent, "error_popup", "failure_title");
    SceneElement& success_multiplier = placeholderPopup(b, parent, "success_multiplier_popup", "multiplier_started");
    auto* player_tabs = team_menu.getComponent<PlayerMenuTabs>();
    SceneElement& team_popup = buildTeamPopup(b, parent, player_tabs ? player_tabs->NewPlayerPurchasedNotification : nullptr);
    SceneElement& confirmation = placeholderPopup(b, parent, "confirmation_multiplier_popup");
    SceneElement& not_enough = placeholderPopup(b, parent, "not_enough_gems_popup", "not_enough_gems");
    SceneElement& store = placeholderPopup(b, parent, "generalStore");
    SceneElement& settings = placeholderPopup(b, parent, "settings_menu_popup");
    SceneElement& won = buildWonPopup(b, parent);
    SceneElement& lost = buildLostPopup(b, parent, tournaments);
    SceneElement& gdpr = placeholderPopup(b, parent, "gdprPopup");
    SceneElement& team_create = placeholderPopup(b, parent, "teamCreate");

    popups.setLayer(DrawLayer::Popups);

    // Last in the tree: on resume the rows hear it before the away popup.
    SceneElement& timer = node(root, "TimerPopup");
    auto& tp = timer.addComponent<TimerPopup>();

    // --- wiring ---
    push_manager.hooks.AssignedTournament = [&tournaments] { return tournaments.assignedObjIndex; };
    PushManager* pm_ptr = &push_manager;
    tournaments.hooks.SendTournamentPush = [pm_ptr](std::int32_t seconds) { pm_ptr->SendTournamentPush(seconds); };
    // Before the popup's own handler collects: the money as the player saw it.
    AnalyticsManager* am_ptr = &analytics;
    cont_button.subscribe(ButtonEvent::Clicked, [am_ptr] { am_ptr->SelectedContinueInAfkPopup(); });
    gm.residual_income_menu = &income_menu;
    gm.team_menu = &team_menu;
    gm.tournament_menu = &tournament_menu;
    gm.tournamentIconUnactive = tabs.icons[0];
    gm.tournamentIconActive = tabs.icons[1];
    gm.teamIconUnactive = tabs.icons[2];
    gm.teamIconActive = tabs.icons[3];
    gm.incomeIconUnactive = tabs.icons[4];
    gm.incomeIconActive = tabs.icons[5];
    gm.botMenuIconGlow = tabs.glow;
    gm.residual_income_scroll = income_scroll;
    gm.hooks.PurchasedSomethingWithGold = [&am] { am.PurchasedSomethingWithGold(); };
    gm.hooks.ButtonPressedSound = [&am] { am.ButtonPressedSound(); };
    gm.hooks.CloseBattleArena = [&pc] { pc.TurnOnOffBattleArena(false); };
    if (auto* tabs = team_menu.getComponent<PlayerMenuTabs>()) tabs->ChangeTabsSound = [&am] { am.ChangeTabsSound(); };
    store_upgrades.hooks.UpdateLocks = [&team] { team.UpdateLocks(); };
    gm.earnings_text = header.earnings;
    gm.earnings_per_second_text = header.per_second;
    gm.gems_text = header.gems;
    if (auto* list = tournament_menu.getComponent<ShowHideTournaments>())
        gm.hooks.UpdateTournamentListScrollLength = [list] { list->UpdateScrollableAreaContentLength(); };
    header.multiplier->textCountDown = header.countdown;
    header.multiplier->multiplierBtn = header.multiplier_sprite;

    pc.main_popups_container = &container;
    pc.popups_parent = &parent;
    pc.success_popup = &success;
    pc.error_popup = &error;
    pc.success_multiplier_popup = &success_multiplier;
    pc.team_popup = &team_popup;
    pc.confirmation_multiplier_popup = &confirmation;
    pc.not_enough_gems_popup = &not_enough;
    pc.generalStore = &store;
    pc.settings_menu_popup = &settings;
    pc.tournamentResultsSuccess = &won;
    pc.tournamentResultsFail = &lost;
    pc.gdprPopup = &gdpr;
    pc.teamCreate = &team_create;
    pc.battleArenaBotCamera = &arena_camera;
    pc.blurCamera = &blur_camera;
    pc.popupCameras = {&popup_camera};
    auto* details = team_popup.getComponent<PlayerDetailsPopup>();
    pc.hooks.FillTeamPopup = [details](int plrNum, SceneElement* figure) { return details->Fill(plrNum, figure); };
    auto* won_popup = won.getComponent<TournamentsResultsSuccessPopup>();
    pc.hooks.ShowWonAmount = [won_popup](float amount) { won_popup->UpdateText(amount); };
    auto* lost_popup = lost.getComponent<TournamentFailPopup>();
    pc.hooks.ShowLostChance = [lost_popup](float chance, int index) { lost_popup->UpdateText(chance, index); };

    pa.gemTotalAmtHeader = header.gem_icon;
    pa.earnedCoinsExplosionParticle = &header_coins;

    tp.popup_afk = &afk;
    tp.main_popups_container_middle_content = &middle;
    tp.away_for_text = &away_for;
    tp.residual_income_main_folder = folder;
    tp.tk_continue_btn = &cont_button;
    tp.doubleEarningsAdText = &free_text;
    tp.earnings__away_text = &away_amount;
    tp.coinBlastParticleSystem = &coin_blast;
    tp.gdpr = &gdpr;
    TimerPopup* tp_ptr = &tp;
    ClockCountDown* multiplier = header.multiplier;
    ads.hooks.DoubleEarningsAFK = [tp_ptr] { tp_ptr->EarningsSinceAwayResetAd(); };
    ads.hooks.Multiplier = [multiplier] { multiplier->RewardedVideoWasCompleted(); };
    ads.hooks.RetryTournament = [](SceneElement* popup) {
        if (auto* fail = popup ? popup->getComponent<TournamentFailPopup>() : nullptr) fail->WatchedAdCompleted();
    };
    free_button.subscribe(ButtonEvent::Clicked, [tp_ptr] { tp_ptr->OnClickWatchAdToDoubleEarningsAfk(); });
    gems_button.subscribe(ButtonEvent::Clicked, [tp_ptr] { tp_ptr->GemsDoubleEarnings(); });
    return scene;
}

}  // namespace clutch
