#include "scene/main_scene.h"

#include "platform/app.h"
#include "platform/hit_test.h"
#include "platform/localizer.h"
#include "scene/arena_screen.h"
#include "scene/bottom_bar.h"
#include "scene/celebration_banner.h"
#include "scene/content.h"
#include "scene/effects.h"
#include "scene/goals_popup.h"
#include "scene/header.h"
#include "scene/income_menu.h"
#include "scene/layout.h"
#include "scene/managers.h"
#include "scene/popups.h"
#include "scene/statistics_popup.h"
#include "scene/store_manager.h"
#include "scene/store_popup.h"
#include "scene/team_menu.h"
#include "scene/tournament_menu.h"
#include "scene/tutorial_screen.h"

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

MainContent readMainContent() {
    MainContent c;
    c.rows = parseIncomeRows(readContentFile("income_rows.json"), contentDir() + "/income_rows.json");
    c.upgrades = parseUpgrades(readContentFile("upgrades.json"), contentDir() + "/upgrades.json");
    c.skills = parseSkills(readContentFile("skills.json"), contentDir() + "/skills.json");
    c.roster = parseRoster(readContentFile("roster.json"), contentDir() + "/roster.json");
    c.tournaments = parseTournaments(readContentFile("tournaments.json"), contentDir() + "/tournaments.json");
    c.gemItems = parseGemItems(readContentFile("gem_items.json"), contentDir() + "/gem_items.json");
    c.goalWorld = goalWorldOf(c.rows, c.tournaments.size(), c.roster);
    c.goals = parseGoals(readContentFile("goals.json"), contentDir() + "/goals.json", c.goalWorld);
    c.metrics = readTextMetrics();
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

std::unique_ptr<Scene> buildMainSceneFrom(const Services& services, const MainContent& content) {
    auto scene = std::make_unique<Scene>("main", services);
    scene->setInputRouter(routeTouches);
    scene->setTextMetrics(content.metrics);
    const BuildContext ctx{*scene, services.localizer};
    SceneElement& root = scene->root();

    // The tree's order is the order of every hook. Each builder is handed
    // what it uses of the screens built before it, and fills the hooks by
    // which those call into it.
    const EffectTemplates effects = buildEffectTemplates(ctx);
    // Managers first: they register before anything asks for them.
    const Managers managers = buildManagers(root);
    const StoreManager store =
        buildStoreManager(*managers.element, content.upgrades, content.skills, content.gemItems, effects);
    buildCameras(root, *managers.popups);

    // The menus layer: the three menus, then the header and the bottom bar.
    SceneElement& canvas = node(root, "Canvas");
    SceneElement& background = node(canvas, "background");
    sprite(background, sprites::kUi, sprites::kBackground, {27.0f, 48.0f});
    // To the glass, under the notch and the home bar too.
    background.addComponent<ScreenFill>(0.0f, 0.0f, false);
    SceneElement& menus = node(canvas, "Menus");
    // The team first: the tournaments read its strength when they start.
    const TeamMenu team = buildTeamMenu(ctx, menus, content.roster, managers, store);
    const TournamentMenu tournaments = buildTournamentMenu(ctx, menus, content.tournaments, managers, store, team);
    const IncomeMenu income = buildIncomeMenu(ctx, menus, content.rows, effects, managers, store);
    const Header header = buildHeader(canvas, managers);
    const BottomBar bottom_bar = buildBottomBar(ctx, canvas, *managers.game);
    const CanvasEffects bursts = buildCanvasEffects(canvas, *managers.effects);

    buildArenaScreen(root, services.localizer, content.skills, *tournaments.tournaments, store, managers);
    const Popups popups = buildPopups(ctx, root, managers, content.rows.size(), tournaments, team, header);
    buildStorePopup(ctx, *popups.generalStore, store, content.upgrades, content.skills, content.gemItems, managers);
    buildTutorial(ctx, root, canvas, *bottom_bar.element, *team.menu, *tournaments.menu, popups,
                  *tournaments.tournaments, managers);
    const StatisticsPopup statistics = buildStatisticsPopup(ctx, *popups.popups_parent, content.tournaments,
                                                            *managers.popups, *popups.settings.statistics_button);
    buildGoalsPopup(ctx, *managers.element, *popups.popups_parent, content.goals, content.goalWorld,
                    content.tournaments, *managers.popups,
                    {*header.goals, *statistics.goals});
    // Over everything: the milestones' banner and the short notices.
    buildCelebrationBanner(ctx, root, content.rows);
    buildTimerPopup(root, popups, income, bursts, managers);
    return scene;
}

}  // namespace clutch
