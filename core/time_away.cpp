#include "core/time_away.h"

#include <optional>

#include "core/save_keys.h"
#include "platform/log.h"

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
    if (keys::TimeAway.exists(prefs)) {
        const std::string text = keys::TimeAway.get(prefs, "");
        if (const auto stamp = parseDateTimeText(text)) {
            start = *stamp;
        } else {
            // It counts as now, for every reader of this start: saving now in
            // its place reports it once, not once per reader.
            if (text.empty()) {
                Log::write(
                    "YOU might have messed up saving the wrong time_last_saved variable, & TimeAway player pref, "
                    "check into that.");
            } else {
                readDateTimeTextOr(text, now, keys::TimeAway.name());
            }
            keys::TimeAway.writeTime(prefs, now);
        }
    }
    const std::string kept_text = keys::LatestTimeSeen.get(prefs);
    if (!kept_text.empty()) {
        if (const auto kept = parseDateTimeText(kept_text)) {
            if (*kept > start) start = *kept;
        } else {
            // Without it TimeAway alone measures, as in a save from before it.
            readDateTimeTextOr(kept_text, now, keys::LatestTimeSeen.name());
            keys::LatestTimeSeen.erase(prefs);
        }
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
