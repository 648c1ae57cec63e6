#pragma once

#include <cstdarg>
#include <cstddef>

// vsnprintf as the C library's does it: every conversion (d i u o x X c s p
// n %, e E f F g G a A) with its flags, width, precision and length; at
// most size - 1 characters and a NUL written; returns the length the whole
// text would have. Decimal floats are written by fmt (the same digits: both
// round exactly), hexadecimal floats here, normalised ("0x1.8p+3").
//
// The browser build's snprintf (web/libc_numbers.cpp): its only callers are
// the libraries' few messages, and the C library's printf brings a
// long double formatter of its own.

namespace clutch {

int formatPrintf(char* out, std::size_t size, const char* format, std::va_list args);

}  // namespace clutch
