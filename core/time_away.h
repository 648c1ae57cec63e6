#pragma once
// Where every time-away measure of the game starts (the income rows' offline
// cycles, the away popup, a running tournament's countdown).
//
// "TimeAway" is stamped with the local time every second while the game runs
// and on pause. A clock set back would move that stamp back too, and setting
// it forward again would pay the same hours once more; so while the clock
// stands before the latest time the game has seen, "LatestTimeSeen" keeps
// that time, and an absence counts from the later of the two stamps. Moving
// the clock back and forth then pays no more than one absence.
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/pref_store.h"

namespace clutch {

// The later of the two stamps; now when neither is saved. A stamp that does
// not read is reported in one debug-log line naming its key: "TimeAway"
// counts as now and is saved as now, "LatestTimeSeen" is dropped.
DateTime awayMeasureStart(PrefStore& prefs, const Clock& clock);

// Stamps now as "TimeAway", keeping the latest time seen in "LatestTimeSeen"
// while now is before it, and dropping that key once the clock has caught up.
void stampTimeAway(PrefStore& prefs, const Clock& clock);

}  // namespace clutch
