#pragma once
// The player's answer for an import of a save code, shared by the
// front-ends that carry transfers out (the headless host, the page).
#include <optional>
#include <string_view>

#include "platform/app.h"
#include "platform/save_code.h"

namespace clutch {

SaveTransferAnswer transferAnswerFor(const ImportResult& result);

// The results by name, as the page reports them ("copied", "no-file", ...).
const char* saveTransferResultName(SaveTransferResult result);
std::optional<SaveTransferResult> saveTransferResultNamed(std::string_view name);

}  // namespace clutch
