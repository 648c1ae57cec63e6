#pragma once
// The game's state in one JSON object, for the driver's `state` command and
// the browser test hook.
#include <nlohmann/json.hpp>

namespace clutch {

class Scene;

nlohmann::json describeState(Scene& scene);

// The statistics screen's figures as saved, for the driver's `statistics`
// command and the browser test hook.
nlohmann::json describeStatistics(Scene& scene);

// Every goal in content order: id, progress, target, reached, collected and
// reward (gems), for the driver's `goals` command, the browser test hook
// and the economy simulator. Counts are whole numbers, money is a number.
nlohmann::json describeGoals(Scene& scene);

}  // namespace clutch
