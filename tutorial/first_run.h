#pragma once
// A save past the first run: consent given and the tutorial done (its first
// part and the income hint), so the game opens as for a player who has
// played before. The one place tests, the driver and the page's test hook
// make such a save; as the first run grows, so does this.
namespace clutch {

class PrefStore;

void seedPastFirstRun(PrefStore& prefs);

}  // namespace clutch
