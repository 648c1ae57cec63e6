// The browser build's strtod and strtof (JSON's numbers, the saved values,
// std::stod) read by platform/number_scan, and its snprintf and vsnprintf
// (the libraries' few messages) written by platform/print_format: the C
// library's go through 128-bit long doubles, which the browser has only in
// software. The link sends every call of these here (web/CMakeLists.txt).
#include <cstdarg>
#include <cstddef>

#include "platform/number_scan.h"
#include "platform/print_format.h"

extern "C" {

double __wrap_strtod(const char* text, char** end) { return clutch::scanDouble(text, end); }
float __wrap_strtof(const char* text, char** end) { return clutch::scanFloat(text, end); }

int __wrap_vsnprintf(char* out, std::size_t size, const char* format, std::va_list args) {
    return clutch::formatPrintf(out, size, format, args);
}

int __wrap_snprintf(char* out, std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int n = clutch::formatPrintf(out, size, format, args);
    va_end(args);
    return n;
}

}  // extern "C"
