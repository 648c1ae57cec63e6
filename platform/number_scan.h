#pragma once

// Text to a floating-point number as the C library's strtod and strtof read
// it (the "C" locale): leading space, a sign, decimal or 0x hexadecimal
// digits with an exponent, "inf", "infinity", "nan" and "nan(...)"; the
// result correctly rounded (to nearest, ties to even); *end after what was
// read, or at `text` when nothing was. ERANGE in errno on an overflow to
// infinity and on a number other than zero that rounds to zero or to a
// subnormal.
//
// The browser build takes its strtod and strtof from here (web/libc_numbers.cpp):
// the C library's reads through 128-bit long doubles, which the browser has
// only as software: 14 KB of the module for JSON's numbers.

namespace clutch {

double scanDouble(const char* text, char** end);
float scanFloat(const char* text, char** end);

}  // namespace clutch
