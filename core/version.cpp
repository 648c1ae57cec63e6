/*
 * Returns the version string the build compiled in; building without it fails.
 */
#include "core/version.h"

#ifndef CLUTCH_VERSION
#error "CLUTCH_VERSION comes from the build (CMakeLists.txt)"
#endif

namespace clutch {

const char* gameVersion() { return CLUTCH_VERSION; }

}  // namespace clutch
