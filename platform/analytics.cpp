/*
 * Writes analytics parameters as JSON text and keeps a line for each analytics or attribution
 * call, handing the call on when a service is set. The line is added before the hand-over, so it
 * stays even if the service then fails.
 */
#include "platform/analytics.h"

#include "platform/analytics_json.h"

namespace clutch {

const char* attributionEventName(AttributionEvent event) {
    switch (event) {
        case AttributionEvent::TutorialCompletion: return "tutorial_completion";
    }
    // Reached only by a value outside the listed events. Leaving out a default case lets compilers
    // that check enum switches warn about a new event without a name.
    return "unknown";
}

nlohmann::ordered_json paramsObject(const AnalyticsParams& params) {
    // nlohmann keeps insertion order only in ordered_json.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // A repeated name keeps its first position but takes the last value: a=1, b=2, a=3 gives
    // {"a":3.0,"b":2.0}.
    for (const auto& [name, value] : params) {
        if (const double* d = std::get_if<double>(&value))
            j[name] = *d;
        else
            j[name] = std::get<std::string>(value);
    }
    return j;
}

std::string dumpSafe(const nlohmann::ordered_json& j) {
    // Indent -1 keeps the text on one line, and the replace handler swaps invalid UTF-8 for a
    // replacement character, where the default would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string paramsJson(const AnalyticsParams& params) { return dumpSafe(paramsObject(params)); }

void RecordingAnalytics::sendEvent(const std::string& name, const AnalyticsParams& params) {
    lines_.add(name + " " + paramsJson(params));
    if (forward_) forward_->sendEvent(name, params);
}

// Gives the answer used when no service is set; a set service's own answer takes its place. In
// Throw mode the exception leaves before the hand-over.
bool RecordingAttribution::outcome(std::string line) {
    if (failure == Failure::Throw) {
        lines_.add(line + " (threw)");
        throw std::runtime_error("the attribution service failed");
    }
    lines_.add(failure == Failure::Refuse ? line + " (refused)" : line);
    return failure == Failure::None;
}

bool RecordingAttribution::setDeveloperKey(const std::string& key) {
    const bool ok = outcome(key.empty() ? "developer-key none" : "developer-key set");
    return forward_ ? forward_->setDeveloperKey(key) : ok;
}

bool RecordingAttribution::setAppId(const std::string& app_id) {
    const bool ok = outcome("app-id " + app_id);
    return forward_ ? forward_->setAppId(app_id) : ok;
}

bool RecordingAttribution::initialise(const std::string& developer_key, const std::string& callback_element) {
    const bool ok = outcome("initialise " + callback_element);
    return forward_ ? forward_->initialise(developer_key, callback_element) : ok;
}

bool RecordingAttribution::trackEvent(AttributionEvent event, const std::map<std::string, std::string>& params) {
    // A plain json object sorts by key, as the map does; no parameters give "event
    // tutorial_completion {}".
    nlohmann::json j(params);
    const bool ok = outcome(std::string("event ") + attributionEventName(event) + " " + j.dump());
    return forward_ ? forward_->trackEvent(event, params) : ok;
}

}  // namespace clutch
