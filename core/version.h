#pragma once
// The game's version, as the build names it (CMake's project version).

namespace clutch {

const char* gameVersion();

}  // namespace clutch
