#pragma once
// Builds the game's main scene from the content files.
#include <memory>
#include <vector>

#include "platform/scene.h"
#include "platform/scene_loader.h"
#include "scene/content.h"

namespace clutch {

// The English table, loaded once per localizer; throws ContentError.
void loadTranslations(const Services& services);

// The content files, all read and checked before anything is built.
struct MainContent {
    std::vector<IncomeRowContent> rows;
    std::vector<UpgradeContent> upgrades;
    SkillTable skills;
    std::vector<PlayerContent> roster;
    std::vector<TournamentContent> tournaments;
    std::vector<GemItemContent> gemItems;
    // The goals and what they count against (the rows, tournaments, roster).
    GoalWorld goalWorld;
    std::vector<GoalDefinition> goals;
    std::shared_ptr<const TextMetrics> metrics;  // null: labels at their own size
};
// Throws ContentError naming the file, the entry and the field.
MainContent readMainContent();

std::unique_ptr<Scene> buildMainSceneFrom(const Services& services, const MainContent& content);
// Reads the content and builds, in one go.
std::unique_ptr<Scene> buildMainScene(const Services& services);
// The same in two steps for a background load: the content, then the scene.
SceneBuild mainSceneBuild(const Services& services);

}  // namespace clutch
