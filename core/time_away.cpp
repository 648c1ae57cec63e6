#include "core/time_away.h"

#include <optional>

#include "core/save_keys.h"

namespace clutch {
namespace {

std::optional<DateTime> saved(const PrefStore& prefs, const std::string& key) {
    if (!prefs.hasKey(key)) return std::nullopt;
    return parseDateTimeText(prefs.getString(key, ""));
}

// The later stamp that reads; nothing when neither does.
std::optional<DateTime> latestSeen(const PrefStore& prefs) {
    std::optional<DateTime> latest = saved(prefs, keys::TimeAway.name());
    const std::optional<DateTime> kept = saved(prefs, keys::LatestTimeSeen.name());
    if (kept && (!latest || *kept > *latest)) latest = kept;
    return latest;
}

}  // namespace

DateTime awayMeasureStart(PrefStore& prefs, const Clock& clock) {
    const DateTime now = keys::TimeAway.now(clock);
    DateTime start = now;
    if (keys::TimeAway.exists(prefs)) start = keys::TimeAway.readTime(prefs, clock);
    const std::string kept_text = keys::LatestTimeSeen.get(prefs);
    if (!kept_text.empty()) {
        const DateTime kept = readDateTimeTextOr(kept_text, now, keys::LatestTimeSeen.name());
        if (kept > start) start = kept;
    }
    return start;
}

void stampTimeAway(PrefStore& prefs, const Clock& clock) {
    const DateTime now = keys::TimeAway.now(clock);
    const std::optional<DateTime> latest = latestSeen(prefs);
    if (latest && now.truncatedToSecond() < *latest) {
        // The clock stands before what the game has seen: keep that first.
        const std::string text = toDateTimeText(*latest);
        if (keys::LatestTimeSeen.get(prefs) != text) keys::LatestTimeSeen.set(prefs, text);
    } else if (keys::LatestTimeSeen.exists(prefs)) {
        keys::LatestTimeSeen.erase(prefs);
    }
    keys::TimeAway.writeTime(prefs, now);
}

}  // namespace clutch
