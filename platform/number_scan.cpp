/*
 * Converts text to the nearest double or float in the manner of strtod, with ties going to the
 * even significand and '.' as the decimal point. scan() handles spaces, sign, inf and nan, then
 * collects hexadecimal digits for roundBinary() or decimal ones for roundDecimal(); short decimals
 * take a direct path. Both rounders return m * 2^k, which scan() turns into the signed result.
 * Overflow gives infinity, and errno becomes ERANGE for that and for nonzero input whose result is
 * subnormal or zero. Success leaves errno untouched, so a caller that tests it must clear it
 * first.
 */
#include "platform/number_scan.h"

#include <cerrno>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace clutch {
namespace {

// An unsigned integer of any size in 32-bit words, lowest first, for the
// exact comparisons that decide the last bit.
class Big {
public:
    // Zero is an empty list and the highest word is never zero. compare() relies on this when it
    // decides by length first, so mulAdd() must not be given a multiplier of 0.
    explicit Big(std::uint64_t v = 0) {
        for (; v != 0; v >>= 32) words_.push_back(static_cast<std::uint32_t>(v));
    }
    void mulAdd(std::uint32_t m, std::uint32_t add) {
        std::uint64_t carry = add;
        for (auto& w : words_) {
            // Cannot overflow: the largest product plus the largest carry is (2^32 - 1) * 2^32,
            // below 2^64.
            const std::uint64_t t = std::uint64_t{w} * m + carry;
            w = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0) words_.push_back(static_cast<std::uint32_t>(carry));
    }
    void mulPow5(long n) {
        static constexpr std::uint32_t kPow5[] = {1,       5,        25,        125,       625,
                                                  3125,    15625,    78125,     390625,    1953125,
                                                  9765625, 48828125, 244140625, 1220703125};
        // 5^13 is the largest power of five that fits 32 bits. For n = 30 this multiplies by 5^13
        // twice, and the line below by 5^4 = 625.
        for (; n >= 13; n -= 13) mulAdd(kPow5[13], 0);
        if (n > 0) mulAdd(kPow5[n], 0);
    }
    void shiftLeft(long bits) {
        if (words_.empty() || bits <= 0) return;
        const int rest = static_cast<int>(bits % 32);
        // Skipped for whole words, since shifting a 32-bit word by 32 is undefined. A shift of 70
        // moves the bits by 6 here and then inserts two zero words at the low end.
        if (rest != 0) {
            std::uint32_t carry = 0;
            for (auto& w : words_) {
                const std::uint32_t out = w >> (32 - rest);
                w = (w << rest) | carry;
                carry = out;
            }
            if (carry != 0) words_.push_back(carry);
        }
        words_.insert(words_.begin(), static_cast<std::size_t>(bits / 32), 0u);
    }
    friend int compare(const Big& a, const Big& b) {
        if (a.words_.size() != b.words_.size()) return a.words_.size() < b.words_.size() ? -1 : 1;
        for (std::size_t i = a.words_.size(); i-- > 0;)
            if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
        return 0;
    }

private:
    std::vector<std::uint32_t> words_;
};

// A binary format: `bits` of significand; a finite value is m * 2^k with m
// below 2^bits and k from min_k to max_k.
struct Format {
    int bits;
    int min_k;
    int max_k;
    int max_decimal_exp;  // 10^this and above overflow
    int min_decimal_exp;  // below 10^this rounds to zero
};
// The largest finite double is (2^53 - 1) * 2^971 and the least subnormal is 2^-1074. Values below
// 10^-324 are under half of that subnormal, so they round to zero.
constexpr Format kDouble{53, -1074, 971, 309, -324};
constexpr Format kFloat{24, -149, 104, 39, -46};

// Any midpoint between two doubles has at most 767 significant digits, so
// digits past these only say the number is a little more than those kept.
constexpr std::size_t kMaxDigits = 800;
// Stops a long exponent from overflowing: 1e999999999 is read with exponent 100000, still far
// beyond the range of both formats.
constexpr long kExponentCap = 100000;

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
bool startsWithNoCase(const char* p, const char* word) {
    for (; *word != 0; ++p, ++word)
        if ((*p | 0x20) != *word) return false;
    return true;
}

// An exponent's digits after 'e' or 'p', if a digit follows its sign.
const char* readExponent(const char* p, long& exponent) {
    const char* q = p + 1;
    const bool minus = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    // Without a digit the 'e' is not part of the number: "1e+" gives 1 with the end left at the
    // 'e'. Otherwise the value is added, because exponent already holds the shift from the decimal
    // point.
    if (!isDigit(*q)) return p;
    long value = 0;
    for (; isDigit(*q); ++q) value = std::min(value * 10 + (*q - '0'), kExponentCap);
    exponent += minus ? -value : value;
    return q;
}

struct Scanned {
    std::uint64_t m = 0;
    int k = 0;
    bool overflow = false;
};

// A binary number mant * 2^exp2 (a little more when sticky) to the format.
Scanned roundBinary(std::uint64_t mant, long exp2, bool sticky, const Format& f) {
    Scanned out;
    out.k = f.min_k;
    if (mant == 0) return out;
    int length = 0;
    while (length < 64 && (mant >> length) != 0) ++length;
    // The number of low bits to drop; negative when mant is shorter than the significand and has
    // to be moved up.
    long shift = length - f.bits;
    long k = exp2 + shift;
    // Below the normal range k stays at its minimum and more bits are dropped instead, which
    // yields a subnormal. Past a shift of 64 nothing can reach half a unit, so m stays 0.
    if (k < f.min_k) {
        shift += f.min_k - k;
        k = f.min_k;
    }
    if (k > f.max_k) {
        out.overflow = true;
        return out;
    }
    std::uint64_t m = 0;
    if (shift <= 0) {
        m = mant << -shift;
    } else if (shift == 64) {
        // Below the least subnormal: up to it only from beyond its half.
        const std::uint64_t half = std::uint64_t{1} << 63;
        if (mant > half || (mant == half && sticky)) m = 1;
    } else if (shift < 64) {
        m = mant >> shift;
        const std::uint64_t rest = mant & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        // With 4 bits dropped, half is 8: a rest of 9 goes up, 7 goes down, and exactly 8 goes up
        // only if m is odd or sticky says the number is a little larger.
        if (rest > half || (rest == half && (sticky || (m & 1) != 0))) ++m;
        // Rounding up carried into a new bit, as 2^53 does for a double. Halving m and raising k
        // keeps the value, but may pass the largest exponent.
        if (m == std::uint64_t{1} << f.bits) {
            m >>= 1;
            if (++k > f.max_k) {
                out.overflow = true;
                return out;
            }
        }
    }
    out.m = m;
    out.k = static_cast<int>(k);
    return out;
}

// digits * 10^exp10 (a little more when sticky), digits without leading zeros.
Scanned roundDecimal(const std::string& digits, long exp10, bool sticky, const Format& f) {
    Scanned out;
    out.k = f.min_k;
    const long n = static_cast<long>(digits.size());
    // Compares the power of ten of the leading digit. 2.5e308 passes with 308 although it is too
    // large, and is caught by the exact loop below.
    if (n - 1 + exp10 >= f.max_decimal_exp) {
        out.overflow = true;
        return out;
    }
    if (n + exp10 <= f.min_decimal_exp) return out;

    // A first guess within a few units of the last place.
    const std::size_t lead = std::min<std::size_t>(digits.size(), 19);
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < lead; ++i) w = w * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    const long e = exp10 + (n - static_cast<long>(lead));
    // The power is split because 10^e alone can leave the double range while the product does not:
    // for 1234567890123456789e-340, 10^-340 is zero, but two factors of 10^-170 give about
    // 1.2e-322.
    double guess = static_cast<double>(w) * std::pow(10.0, static_cast<double>(e / 2)) *
                   std::pow(10.0, static_cast<double>(e - e / 2));
    if (f.bits == kFloat.bits) guess = static_cast<float>(guess);
    const std::uint64_t top = std::uint64_t{1} << f.bits;
    // The starting point when the guess is infinite: the largest finite value, from which the loop
    // either steps down or reports overflow.
    std::uint64_t m = top - 1;
    int k = f.max_k;
    if (!std::isinf(guess) && guess > 0) {
        int ex = 0;
        const double frac = std::frexp(guess, &ex);
        m = static_cast<std::uint64_t>(std::ldexp(frac, f.bits));
        k = ex - f.bits;
        if (k < f.min_k) {
            m >>= (f.min_k - k);
            k = f.min_k;
        }
    } else if (guess == 0) {
        m = 0;
        k = f.min_k;
    }

    // Then the exact comparison with the midpoints to each neighbour.
    Big scaled;
    for (const char c : digits) scaled.mulAdd(10, static_cast<std::uint32_t>(c - '0'));
    // Only the factor 5^exp10 is multiplied in; the matching 2^exp10 is left to the shift in
    // against().
    if (exp10 > 0) scaled.mulPow5(exp10);
    // The sign of digits * 10^exp10 - num * 2^exp2.
    const auto against = [&](std::uint64_t num, long exp2) {
        Big left = scaled;
        Big right(num);
        long twos = exp10 > 0 ? exp10 : 0;
        // A negative power of ten moves to the other side so that both stay integers: for 0.1, 1
        // is compared with num * 2^exp2 * 10, that is num * 5 with exp2 one higher.
        if (exp10 < 0) {
            right.mulPow5(-exp10);
            exp2 -= exp10;
        }
        twos -= exp2;
        if (twos >= 0) left.shiftLeft(twos);
        else right.shiftLeft(-twos);
        return compare(left, right);
    };
    for (;;) {
        // The midpoint between m and m + 1 is (2m + 1) * 2^(k-1). For 9007199254740993 the guess
        // is m = 2^52, k = 1 and the number lies exactly on this midpoint; m is even, so the
        // result stays 9007199254740992.
        const int above = against(2 * m + 1, k - 1);
        if (above > 0 || (above == 0 && (sticky || (m & 1) != 0))) {
            if (m == top - 1 && k == f.max_k) {
                out.overflow = true;
                return out;
            }
            if (++m == top) {
                m = top >> 1;
                ++k;
            }
            continue;
        }
        // Zero has no lower neighbour, and 2 * m - 1 would wrap around.
        if (m == 0) break;
        // At a power of two the next lower value is only half a step away, so the midpoint is (4m
        // - 1) * 2^(k-2). At min_k the spacing does not shrink, so the ordinary midpoint holds.
        const bool edge = m == (top >> 1) && k > f.min_k;
        const int below = edge ? against(4 * m - 1, k - 2) : against(2 * m - 1, k - 1);
        if (below < 0 || (below == 0 && !sticky && (m & 1) != 0)) {
            if (edge) {
                m = top - 1;
                --k;
            } else {
                --m;
            }
            continue;
        }
        break;
    }
    out.m = m;
    out.k = k;
    return out;
}

template <typename T>
T scan(const char* text, char** end, const Format& f) {
    const char* p = text;
    const auto done = [&](const char* at, T value) {
        if (end != nullptr) *end = const_cast<char*>(at);
        return value;
    };
    while (isSpace(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const T sign = negative ? T(-1) : T(1);

    if (startsWithNoCase(p, "inf")) {
        p += 3;
        if (startsWithNoCase(p, "inity")) p += 5;
        return done(p, sign * std::numeric_limits<T>::infinity());
    }
    if (startsWithNoCase(p, "nan")) {
        p += 3;
        if (*p == '(') {
            const char* q = p + 1;
            while (isDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_') ++q;
            // The bracketed part counts only when it is closed; for "nan(12" the end stays right
            // after "nan".
            if (*q == ')') p = q + 1;
        }
        return done(p, std::copysign(std::numeric_limits<T>::quiet_NaN(), sign));
    }

    Scanned r;
    bool nonzero = false;
    // A hexadecimal digit must follow the prefix. Otherwise "0x" is read as decimal 0 with the end
    // at the 'x'.
    if (p[0] == '0' && (p[1] | 0x20) == 'x' && (hexValue(p[2]) >= 0 || (p[2] == '.' && hexValue(p[3]) >= 0))) {
        p += 2;
        std::uint64_t mant = 0;
        long exp2 = 0;
        bool sticky = false;
        bool point = false;
        for (;; ++p) {
            if (*p == '.' && !point) {
                point = true;
                continue;
            }
            const int d = hexValue(*p);
            if (d < 0) break;
            // Below 2^60 there is room for four more bits. Later digits only feed sticky, and each
            // one before the point still scales by 16. "0x1.8p1" gives mant 24 and exp2 -4 + 1 =
            // -3, which is 3.
            if (mant < (std::uint64_t{1} << 60)) {
                mant = mant * 16 + static_cast<std::uint64_t>(d);
                if (point) exp2 -= 4;
            } else {
                sticky = sticky || d != 0;
                if (!point) exp2 += 4;
            }
        }
        if ((*p | 0x20) == 'p') p = readExponent(p, exp2);
        nonzero = mant != 0;
        r = roundBinary(mant, exp2, sticky, f);
    } else {
        std::string digits;
        long exp10 = 0;
        bool sticky = false;
        bool point = false;
        bool any = false;
        for (;; ++p) {
            if (*p == '.' && !point) {
                point = true;
                continue;
            }
            if (!isDigit(*p)) break;
            any = true;
            // Leading zeros are not stored, but those after the point still lower the exponent:
            // "0.0025" becomes digits "25" with exp10 -4.
            if (digits.empty() && *p == '0') {
                if (point) --exp10;
            } else if (digits.size() < kMaxDigits) {
                digits.push_back(*p);
                if (point) --exp10;
            } else {
                sticky = sticky || *p != '0';
                if (!point) ++exp10;
            }
        }
        // With no digits the end goes back to the very start, before skipped spaces and sign,
        // which tells the caller that nothing was read.
        if (!any) return done(text, T(0));
        if ((*p | 0x20) == 'e') p = readExponent(p, exp10);
        // "1500" becomes "15" with exp10 2, which lets more numbers take the direct path and keeps
        // the big integers short.
        while (!digits.empty() && digits.back() == '0') {
            digits.pop_back();
            ++exp10;
        }
        nonzero = !digits.empty();
        // Multiplying by the sign keeps "-0" a negative zero.
        if (!nonzero) return done(p, sign * T(0));
        const long n = static_cast<long>(digits.size());
        // Fifteen digits stay below 2^53, and 10^22 is the largest power of ten a double holds
        // exactly. "3.14" is 314 / 100, rounded once. Floats are excluded because narrowing the
        // result would round a second time.
        if (!sticky && f.bits == kDouble.bits && n <= 15 && exp10 >= -22 && exp10 <= 22) {
            // Both exact in a double: one rounding, the right one.
            static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            std::uint64_t w = 0;
            for (const char c : digits) w = w * 10 + static_cast<std::uint64_t>(c - '0');
            const double whole = static_cast<double>(w);
            const double scale = kPow10[exp10 < 0 ? -exp10 : exp10];
            return done(p, static_cast<T>(sign * (exp10 < 0 ? whole / scale : whole * scale)));
        }
        r = roundDecimal(digits, exp10, sticky, f);
    }
    if (r.overflow) {
        errno = ERANGE;
        return done(p, sign * std::numeric_limits<T>::infinity());
    }
    // A normal result has its top significand bit set, so a smaller m means subnormal or rounded
    // to zero; 1e-320 sets ERANGE here.
    if (nonzero && r.m < (std::uint64_t{1} << (f.bits - 1))) errno = ERANGE;
    // Exact: m fits the significand of T, and k is no lower than the format's least exponent, so
    // ldexp does not round again.
    return done(p, sign * std::ldexp(static_cast<T>(r.m), r.k));
}

}  // namespace

double scanDouble(const char* text, char** end) { return scan<double>(text, end, kDouble); }
float scanFloat(const char* text, char** end) { return scan<float>(text, end, kFloat); }

}  // namespace clutch
