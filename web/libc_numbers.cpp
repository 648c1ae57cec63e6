// The browser build's strtod and strtof (JSON's numbers, the saved values,
// std::stod) read by platform/number_scan, not by the C library's, which
// goes through 128-bit long doubles the browser only has in software: the
// link sends every call of strtod and strtof here (web/CMakeLists.txt).
#include "platform/number_scan.h"

extern "C" {

double __wrap_strtod(const char* text, char** end) { return clutch::scanDouble(text, end); }
float __wrap_strtof(const char* text, char** end) { return clutch::scanFloat(text, end); }

}  // extern "C"
