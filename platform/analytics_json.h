#pragma once
// Analytics parameters as JSON, for the recording service and the event
// pipeline: one writer, so a recorded line and a sent one never differ.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/analytics.h"

namespace clutch {

// The parameters in their order: {"earnings":5000.0,"where":"store"}.
nlohmann::ordered_json paramsObject(const AnalyticsParams& params);
// One line of JSON; a text that is not UTF-8 is written with U+FFFD.
std::string dumpSafe(const nlohmann::ordered_json& j);

}  // namespace clutch
