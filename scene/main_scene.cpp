/*
 * Puts the main scene together: the translations and content tables are read, the tree of
 * managers, cameras, menus, arena and popups is built under one root, and then the parts are
 * linked to each other. Building comes before linking because many links run both ways, so neither
 * side could receive the other when it was made. The builders hand back structs of pointers and
 * references into the tree, and the links are fields and lambdas set on those components. The
 * content is needed only while building here; the links refer to live components and hold as long
 * as the scene's elements do.
 */
#include "scene/main_scene.h"

#include "audio/audio_manager.h"
#include "audio/settings.h"
#include "core/game_manager.h"
#include "core/main_menus.h"
#include "income/clock_count_down.h"
#include "income/timer_popup.h"
#include "income/unlock_rows.h"
#include "platform/app.h"
#include "platform/hit_test.h"
#include "platform/localizer.h"
#include "platform/sprite_view.h"
#include "platform/touch_button.h"
#include "scene/arena_screen.h"
#include "scene/bottom_bar.h"
#include "scene/content.h"
#include "platform/touch_button.h"
#include "scene/statistics_popup.h"
#include "scene/effects.h"
#include "scene/header.h"
#include "scene/income_menu.h"
#include "scene/layout.h"
#include "scene/managers.h"
#include "scene/popups.h"
#include "scene/store_manager.h"
#include "scene/store_popup.h"
#include "scene/team_menu.h"
#include "scene/tutorial_screen.h"
#include "scene/tournament_menu.h"
#include "services/ad_manager.h"
#include "services/analytics_manager.h"
#include "services/push_manager.h"
#include "store/gem_items.h"
#include "store/general_store.h"
#include "store/store_skills.h"
#include "store/store_upgrades.h"
#include "team/create_team_name.h"
#include "team/player_lists.h"
#include "team/team.h"
#include "tournaments/result_popups.h"
#include "tournaments/tournament_list.h"
#include "tournaments/tournaments.h"
#include "tutorial/tutorial.h"
#include "ui/lock_opening.h"
#include "ui/play_animations.h"
#include "ui/popups_control.h"

namespace clutch {

using namespace layout;

// The languages the game ships, in the order the settings step through
// them; each name is the one the platform gives a device's language.
struct ShippedLanguage {
    // The key under which the localizer stores the table.
    const char* name;
    // Relative to the content directory: "lang/en.json" is read as it stands, and joined to
    // contentDir() where a full path is wanted.
    const char* file;
};
constexpr ShippedLanguage kLanguages[] = {
    {"English", "lang/en.json"},
    {"Spanish", "lang/es.json"},
    {"German", "lang/de.json"},
};

// Loads the tables once (the localizer outlives a relaunch), then starts in
// the remembered language or the device's.
void loadTranslations(const Services& services) {
    // Without a localizer there is nothing to fill, so this returns quietly and no table is read.
    Localizer* loc = services.localizer;
    if (!loc) return;
    // A single language already present skips the whole loop, so building the scene again reads no
    // files.
    if (loc->languages().empty()) {
        for (const ShippedLanguage& l : kLanguages) {
            std::string error;
            // A table that fails to load becomes a ContentError carrying the localizer's own
            // message, which ends the build before any element exists.
            if (!loc->loadLanguage(l.name, readContentFile(l.file), contentDir() + "/" + l.file, &error))
                throw ContentError(error);
        }
    }
    // Runs on every call, also when the tables were already there. Without an app the device
    // language is passed as an empty string.
    loc->startLanguage(services.app ? services.app->deviceLanguage() : std::string());
}

// Each file is read whole and parsed at once, with its full path passed along so that an error can
// name it. The first failure throws, so a caller gets all six tables or none.
MainContent readMainContent() {
    MainContent c;
    c.rows = parseIncomeRows(readContentFile("income_rows.json"), contentDir() + "/income_rows.json");
    c.upgrades = parseUpgrades(readContentFile("upgrades.json"), contentDir() + "/upgrades.json");
    c.skills = parseSkills(readContentFile("skills.json"), contentDir() + "/skills.json");
    c.roster = parseRoster(readContentFile("roster.json"), contentDir() + "/roster.json");
    c.tournaments = parseTournaments(readContentFile("tournaments.json"), contentDir() + "/tournaments.json");
    c.gemItems = parseGemItems(readContentFile("gem_items.json"), contentDir() + "/gem_items.json");
    return c;
}

// The language must be started before the build, because the builders look up their terms while
// they create the labels.
std::unique_ptr<Scene> buildMainScene(const Services& services) {
    loadTranslations(services);
    return buildMainSceneFrom(services, readMainContent());
}

// The stage and the final build are separate closures that run after this function has returned.
// They share the content through a shared_ptr, which keeps it alive until both are gone, and each
// holds its own copy of the services.
SceneBuild mainSceneBuild(const Services& services) {
    auto content = std::make_shared<MainContent>();
    SceneBuild b;
    // This stage must finish before build runs; otherwise the scene would be made from empty
    // tables. It touches the localizer and the files but no scene elements.
    b.stages.push_back([services, content] {
        loadTranslations(services);
        *content = readMainContent();
    });
    b.build = [services, content] { return buildMainSceneFrom(services, *content); };
    return b;
}

// Gives the finished scene to the caller. Each builder takes the results of earlier ones as
// arguments, so moving a call means checking both what it needs and the place its elements get in
// the tree.
std::unique_ptr<Scene> buildMainSceneFrom(const Services& services, const MainContent& content) {
    auto scene = std::make_unique<Scene>("main", services);
    scene->setInputRouter(routeTouches);
    const BuildContext ctx{*scene, services.localizer};
    SceneElement& root = scene->root();

    // --- build order: the tree's order is the order of every hook ---
    const EffectTemplates effects = buildEffectTemplates(ctx);
    // Managers first: they register before anything asks for them.
    const Managers managers = buildManagers(root);
    // Joins the managers' element and so comes before the menus. The arena and the store popup
    // below both take parts of its result.
    const StoreManager store =
        buildStoreManager(*managers.element, content.upgrades, content.skills, content.gemItems, *managers.game, effects);
    StoreSkills& skills = *store.skills;
    const Cameras cameras = buildCameras(root);

    // The menus layer: the three menus, then the header and the bottom bar.
    SceneElement& canvas = node(root, "Canvas");
    SceneElement& background = node(canvas, "background");
    sprite(background, sprites::kUi, sprites::kBackground, {27.0f, 48.0f});
    // To the glass, under the notch and the home bar too.
    background.addComponent<ScreenFill>(0.0f, 0.0f, false);
    // Made after the background and before the header and the bottom bar, which keeps the three
    // menus between them in the canvas's order.
    SceneElement& menus = node(canvas, "Menus");
    // The team first: the tournaments read its strength when they start.
    const TeamMenu team = buildTeamMenu(ctx, menus, content.roster);
    const TournamentMenu tournaments = buildTournamentMenu(ctx, menus, content.tournaments);
    const IncomeMenu income = buildIncomeMenu(ctx, menus, content.rows, effects);
    const Header header = buildHeader(canvas, *managers.game);
    const BottomBar bottom_bar = buildBottomBar(ctx, canvas, *managers.game);
    const CanvasEffects bursts = buildCanvasEffects(canvas);

    // Takes references to the tournaments, the upgrades, the skills and the team, so it can only
    // follow the builders of all four.
    buildArenaScreen(root, services.localizer, content.skills, *tournaments.tournaments, *store.upgrades, skills,
                     *team.team, ArenaManagers{*managers.game, *managers.audio, *managers.effects, *managers.popups});
    // The row count decides how many lines the away popup's details get: ten income rows give ten
    // lines.
    const Popups popups = buildPopups(ctx, root, *managers.popups, content.rows.size());
    // Fills the empty "generalStore" element that buildPopups has just made, so it can't move
    // above that call. It also needs the income menu's unlocker.
    const StorePopup store_popup = buildStorePopup(ctx, *popups.generalStore, store, content.upgrades, content.skills,
                                                   content.gemItems, *income.unlocker);
    const TutorialParts guide =
        buildTutorial(ctx, root, canvas, *bottom_bar.element, *team.menu, *tournaments.menu, popups);
    // Copied in content order, so a position in this list is also the tournament's index in the
    // content table.
    std::vector<std::string> tournament_names;
    for (const TournamentContent& t : content.tournaments) tournament_names.push_back(t.name);
    const StatisticsPopup statistics = buildStatisticsPopup(ctx, *popups.popups_parent, tournament_names);
    TimerPopup& timer = buildTimerPopup(root, popups, income, bursts);

    // --- cross-wiring: what one screen calls on another ---
    GameManager& gm = *managers.game;
    // The lambdas below capture names like this one by reference. Since the name is itself a
    // reference, they bind to the component and not to a local variable, and stay usable after
    // this function returns.
    AudioManager& am = *managers.audio;
    PopupsControl& pc = *managers.popups;
    // The controller needs this pointer before the settings button can ask it to open the
    // statistics.
    pc.statistics_popup = statistics.popup;
    popups.settings.statistics_button->subscribe(ButtonEvent::Clicked, [&pc] { pc.TurnOnStatisticsPopup(); });
    gm.residual_income_menu = income.menu;
    gm.residual_income_scroll = income.scroll;
    gm.team_menu = team.menu;
    gm.tournament_menu = tournaments.menu;
    gm.hooks.PurchasedSomethingWithGold = [&am] { am.PurchasedSomethingWithGold(); };
    gm.hooks.ButtonPressedSound = [&am] { am.ButtonPressedSound(); };
    gm.hooks.CloseBattleArena = [&pc] { pc.TurnOnOffBattleArena(false); };
    team.tabs->ChangeTabsSound = [&am] { am.ChangeTabsSound(); };
    ShowHideTournaments& list = *tournaments.list;
    gm.hooks.UpdateTournamentListScrollLength = [&list] { list.UpdateScrollableAreaContentLength(); };

    // The arena and popup cameras are built hidden; the controller holds them so that it can show
    // them along with what they draw.
    pc.battleArenaBotCamera = cameras.arena;
    pc.blurCamera = cameras.blur;
    pc.popupCameras = {cameras.popups};
    managers.effects->gemTotalAmtHeader = header.gem_icon;
    managers.effects->earnedCoinsExplosionParticle = bursts.earnedCoinsExplosionParticle;

    // The store's values feed the team and the tournaments; prestige opens rows.
    Team& roster = *team.team;
    // The team and the tournaments both get the store's element, not one of its components.
    team.team->GeneralStore = store.element;
    tournaments.tournaments->generalStoreObj = store.element;
    store.upgrades->unlockResidualIncomeScript = income.unlocker;
    // The store was built before the team existed, so its upgrades reach the roster's locks
    // through a hook set here.
    store.upgrades->hooks.UpdateLocks = [&roster] { roster.UpdateLocks(); };

    // The store popup: sections chosen by the controller's openings, the
    // gem items acting on the tournaments, the boost card and gem buttons.
    GeneralStore& general = *store_popup.store;
    pc.hooks.SelectUpgradesSection = [&general] { general.OnClickUpgradesTab(); };
    pc.hooks.SelectSkillsSectionQuietly = [&general] { general.OnClickSkillsTab(false); };
    store_popup.boost_btn->subscribe(ButtonEvent::Clicked, [&pc] { pc.TurnOnMultiplierPopup(); });
    managers.effects->gemsSpentParticle = store_popup.gemsSpentParticle;
    Tournaments& matches = *tournaments.tournaments;
    // The gem items know the tournaments only through these hooks. The lambdas read
    // assignedObjIndex and timeLeft when called, so they give the current values and not those at
    // build time.
    GemItemHooks& gem_hooks = store.gems->hooks;
    gem_hooks.SetBonusPercentChancePremiumGemPurchase = [&matches] { matches.SetBonusPercentChancePremiumGemPurchase(1); };
    gem_hooks.AssignedTournament = [&matches] { return matches.assignedObjIndex; };
    gem_hooks.TournamentTimeLeft = [&matches] { return matches.timeLeft; };
    gem_hooks.SubtractFromTimeLeft = [&matches](std::int32_t s) { matches.SubtractFromTimeLeft(s); };
    // The index is checked at both ends before it is used. With five tournaments, 4 gives the
    // fifth one's earn, while -1 or 5 gives 0.
    gem_hooks.LastUnlockedTournamentPrize = [&matches] {
        const std::int32_t i = matches.GetLastUnlockedTournament();
        return i >= 0 && static_cast<std::size_t>(i) < matches.arrayOfTournaments.size()
                   ? matches.arrayOfTournaments[static_cast<std::size_t>(i)].earn
                   : 0;
    };

    // The same object as `matches` above, under a second name.
    Tournaments& engine = *tournaments.tournaments;
    // A link in both directions: the lost popup acts on the tournaments through this pointer, and
    // they reset its retry counter through the hook below.
    popups.lost.lost->tournamentsScript = &engine;
    TournamentFailPopup& lost = *popups.lost.lost;
    engine.hooks.ResetRetriedUsingGems = [&lost] { lost.ResetCounter(); };
    popups.player.details->hireButton->NewPlayerPurchasedNotification = team.NewPlayerPurchasedNotification;

    // Reminders: the engine asks at a pause, the reminder reads the assignment.
    PushManager& push = *managers.push;
    // The tournaments supply the seconds, and the push manager asks back for the assigned index
    // when it needs it, so neither keeps a copy of the other's state.
    engine.hooks.SendTournamentPush = [&push](std::int32_t seconds) { push.SendTournamentPush(seconds); };
    push.hooks.AssignedTournament = [&engine] { return engine.assignedObjIndex; };
    // Before the popup's own handler collects: the money as the player saw it.
    AnalyticsManager& analytics = *managers.analytics;
    popups.away.tk_continue_btn->subscribe(ButtonEvent::Clicked, [&analytics] { analytics.SelectedContinueInAfkPopup(); });

    // The first run: the income lock opens at the first outcome, which also
    // starts the income hint; the tutorial keeps the money its next step needs.
    Tutorial& tutorial = *guide.tutorial;
    engine.residualIncomeLock = guide.residualIncomeLock;
    // The clip's length comes from LockOpening itself, so a change of that constant reaches the
    // tournaments too.
    engine.animationResidualLockClip = LockOpening::kOpen_s;
    engine.hooks.MoveFingerToResidualIncome = [&tutorial] { tutorial.MoveFingerToResidualIncome(); };
    // Unlike the notices around it, this hook returns an answer: the tutorial says whether the
    // amount may be charged.
    gm.hooks.MayCharge = [&tutorial](float amount) { return tutorial.AllowsCharge(amount); };
    tutorial.attribution = managers.attribution;
    // Settings: the header's button, the reminders switch, the team's name.
    header.settings_button->subscribe(ButtonEvent::Clicked, [&pc] { pc.TurnOnSettingsPopup(); });
    popups.settings.team_name_button->subscribe(ButtonEvent::Clicked, [&pc] { pc.TurnOnTeamCreate(); });
    Settings& settings = *popups.settings.settings;
    // The settings read the reminders' state from the push manager on each call, with pending as
    // an answer of its own beside on and off.
    settings.hooks.RemindersOn = [&push] { return push.RemindersOn(); };
    settings.hooks.RemindersPending = [&push] { return push.RemindersPending(); };
    settings.hooks.SetRemindersOn = [&push](bool on) { push.SetRemindersOn(on); };
    CreateTeamName& naming = *team.team_name;
    // The name's owner sits in the team menu and its field in the popup, so each is pointed at the
    // other here, before a tap can start a rename.
    naming.popupInputCreateTeamText = popups.team_name.field;
    popups.team_name.keeper->naming = &naming;
    // Both buttons start the same rename. The lambda captures `naming` and not the loop's `b`,
    // which ends with each pass.
    for (TouchButton* b : {popups.team_name.field_button, popups.team_name.edit_button})
        b->subscribe(ButtonEvent::Clicked, [&naming] { naming.OnClick(); });
    auto& notice = managers.element->addComponent<SaveTransferNotice>();
    // Counted at the moment of asking: no active popups answers true, one or more answers false.
    notice.NoPopupOpen = [&pc] { return pc.GetAmtOfPopupsActive() == 0; };
    notice.OpenSettings = [&pc] { pc.TurnOnSettingsPopup(); };

    ClockCountDown& multiplier = *header.multiplier;
    // The gem button and the rewarded video both act on the header's one clock, so the two ways of
    // paying share the same countdown.
    popups.multiplier.gem_button->clockDownScript = &multiplier;
    // Passes the timer popup's return value back to the ad manager, unlike the multiplier hook
    // below, which returns nothing.
    managers.ads->hooks.DoubleEarningsAFK = [&timer] { return timer.EarningsSinceAwayResetAd(); };
    managers.ads->hooks.Multiplier = [&multiplier] { multiplier.RewardedVideoWasCompleted(); };
    // Works from the popup it is handed and captures nothing. A null popup, or one without a
    // TournamentFailPopup, is ignored.
    managers.ads->hooks.RetryTournament = [](SceneElement* popup) {
        if (auto* fail = popup ? popup->getComponent<TournamentFailPopup>() : nullptr) fail->WatchedAdCompleted();
    };
    return scene;
}

}  // namespace clutch
