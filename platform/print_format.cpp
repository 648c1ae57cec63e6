/*
 * Writes formatted text from a printf format string and its arguments into a bounded buffer.
 * formatPrintf walks the format once, gathers a conversion's flags, width, precision and length
 * into a Conversion, then fetches the argument and hands both to the writer for its kind.
 * Integers, characters, strings, hexadecimal floats and non-finite values end in layOut, which
 * pads them; finite decimal floats are padded by fmt instead. All output goes through one Sink,
 * whose count gives both the return value and the number %n stores. Arguments must be read in
 * format order, as each read moves the shared va_list on.
 */
#include "platform/print_format.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <fmt/format.h>

namespace clutch {
namespace {

// Writes into the caller's buffer as far as it reaches and counts the rest.
class Sink {
public:
    Sink(char* out, std::size_t size) : out_(out), size_(size) {}
    void put(char c) {
        // One byte is kept for the terminator, so a size of 4 stores at most 3 characters. Size 0
        // is tested first because size_ - 1 would wrap round to a huge limit.
        if (size_ > 0 && count_ < size_ - 1) out_[count_] = c;
        ++count_;
    }
    void put(const char* s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) put(s[i]);
    }
    void repeat(char c, long n) {
        for (; n > 0; --n) put(c);
    }
    int finish() {
        // The terminator follows a text that fitted, else it takes the last byte: with size 4,
        // "hello" leaves "hel" and a NUL, and 5 is returned. Size 0 leaves the buffer untouched.
        if (size_ > 0) out_[count_ < size_ ? count_ : size_ - 1] = '\0';
        return static_cast<int>(count_);
    }
    std::size_t count() const { return count_; }

private:
    char* out_;
    std::size_t size_;
    std::size_t count_ = 0;
};

struct Conversion {
    bool minus = false, plus = false, space = false, hash = false, zero = false;
    long width = 0;
    // -1 means none was given, which is not the same as 0: "%.0d" of 0 prints no digits, while
    // "%d" prints "0".
    long precision = -1;
    char length = 0;  // 'H' for hh, 'h', 'l', 'q' for ll, 'j', 'z', 't', 'L'
};

// prefix, then zeros, then body, within the width: how printf lays out a number.
void layOut(Sink& sink, const Conversion& s, const std::string& prefix, long zeros, const char* body, std::size_t n,
            bool zero_fill) {
    // A text longer than the width is not cut; room is then 0. Zero fill goes after the prefix so
    // that a sign or 0x stays in front: "%06d" of -42 has length 3 and room 3, giving "-00042".
    const long length = static_cast<long>(prefix.size()) + zeros + static_cast<long>(n);
    const long room = s.width > length ? s.width - length : 0;
    if (!s.minus && !zero_fill) sink.repeat(' ', room);
    sink.put(prefix.data(), prefix.size());
    if (!s.minus && zero_fill) sink.repeat('0', room);
    sink.repeat('0', zeros);
    sink.put(body, n);
    if (s.minus) sink.repeat(' ', room);
}

std::string signOf(bool negative, const Conversion& s) {
    if (negative) return "-";
    if (s.plus) return "+";
    if (s.space) return " ";
    return "";
}

void integer(Sink& sink, const Conversion& s, char conv, std::uintmax_t value, bool negative) {
    const unsigned base = conv == 'o' ? 8 : (conv == 'x' || conv == 'X') ? 16 : 10;
    const char* digits = conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char buf[32];
    std::size_t n = 0;
    // Digits come out lowest first, so they fill buf from its end backwards and the last n bytes
    // read in order. A 64-bit value needs at most 22 digits, in octal.
    for (std::uintmax_t v = value; v != 0; v /= base) buf[sizeof buf - 1 - n++] = digits[v % base];
    // The loop yields nothing for 0, so its single digit is added here, unless the precision is 0.
    if (value == 0 && s.precision != 0) buf[sizeof buf - 1 - n++] = '0';
    long zeros = s.precision > static_cast<long>(n) ? s.precision - static_cast<long>(n) : 0;
    std::string prefix = (conv == 'd' || conv == 'i') ? signOf(negative, s) : "";
    // The # flag makes octal start with a 0 but adds none if there is one already: 8 gives "010",
    // 0 stays "0". Testing n == 0 first keeps the read inside buf.
    if (s.hash && conv == 'o' && zeros == 0 && (n == 0 || buf[sizeof buf - n] != '0')) zeros = 1;
    if (s.hash && base == 16 && value != 0) prefix = conv == 'X' ? "0X" : "0x";
    // A given precision turns zero fill off: "%06.3d" of 42 gives three spaces and "042".
    layOut(sink, s, prefix, zeros, buf + sizeof buf - n, n, s.zero && s.precision < 0);
}

void nonFinite(Sink& sink, const Conversion& s, bool upper, double v) {
    const char* word = std::isnan(v) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    // The zero flag is ignored here, so the width is made up with spaces.
    layOut(sink, s, signOf(std::signbit(v), s), 0, word, 3, false);
}

// %a: 0x1.hhhp+d, subnormals normalised too, rounded to nearest even.
void hexFloat(Sink& sink, const Conversion& s, bool upper, double v) {
    if (!std::isfinite(v)) return nonFinite(sink, s, upper, v);
    const bool negative = std::signbit(v);
    v = std::fabs(v);
    std::uint64_t m = 0;  // 1 + 52 bits
    int exp = 0;
    if (v != 0) {
        int e = 0;
        // frexp gives f in [0.5, 1), so scaling by 2^53 makes an integer whose top bit is bit 52,
        // the digit before the point. The exponent drops by one to match: 12 is 0.75 * 2^4,
        // written 0x1.8p+3.
        const double f = std::frexp(v, &e);
        m = static_cast<std::uint64_t>(std::ldexp(f, 53));
        exp = e - 1;
    }
    int shown = 13;  // fraction digits
    if (s.precision >= 0 && s.precision < 13) {
        shown = static_cast<int>(s.precision);
        // Each digit shown keeps 4 of the 52 fraction bits. With "%.1a", drop is 48: 0x1.08 is a
        // tie on an even digit and gives 0x1.0, while 0x1.18 is a tie on an odd one and gives
        // 0x1.2.
        const int drop = 52 - 4 * shown;
        const std::uint64_t rest = m & ((std::uint64_t{1} << drop) - 1);
        const std::uint64_t half = std::uint64_t{1} << (drop - 1);
        m >>= drop;
        // A carry can run into the leading digit, and the exponent stays as it is: "%.0a" of 1.5
        // gives "0x2p+0".
        if (rest > half || (rest == half && (m & 1) != 0)) ++m;
        m <<= drop;
    }
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string body(1, digits[m >> 52]);
    std::string fraction;
    for (int i = 0; i < shown; ++i) fraction.push_back(digits[(m >> (48 - 4 * i)) & 0xF]);
    if (s.precision < 0)
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // 13 digits already hold all 52 fraction bits, so further ones are zeros.
    if (s.precision > 13) fraction.append(static_cast<std::size_t>(s.precision - 13), '0');
    if (!fraction.empty() || s.hash) body += '.';
    body += fraction;
    body += upper ? 'P' : 'p';
    body += exp < 0 ? '-' : '+';
    body += std::to_string(exp < 0 ? -exp : exp);
    const std::string prefix = signOf(negative, s) + (upper ? "0X" : "0x");
    layOut(sink, s, prefix, 0, body.data(), body.size(), s.zero && !s.minus);
}

// %e %f %g: fmt's digits are printf's (both exact), with the same flags.
void decimalFloat(Sink& sink, const Conversion& s, char conv, double v) {
    // The parts must follow the order of fmt's grammar: alignment, sign, #, 0, width, precision,
    // type. "%-8.2f" becomes "{:<8.2f}". Numbers align right by default, so only the minus flag
    // needs an alignment.
    std::string pattern = "{:";
    if (s.minus) pattern += '<';
    if (s.plus) pattern += '+';
    else if (s.space) pattern += ' ';
    if (s.hash) pattern += '#';
    if (s.zero && !s.minus && std::isfinite(v)) pattern += '0';
    if (s.width > 0) pattern += std::to_string(s.width);
    pattern += '.';
    pattern += std::to_string(s.precision >= 0 ? s.precision : 6);
    pattern += conv;
    pattern += '}';
    if (!std::isfinite(v)) return nonFinite(sink, s, conv == 'E' || conv == 'F' || conv == 'G', v);
    const std::string text = fmt::format(fmt::runtime(pattern), v);
    sink.put(text.data(), text.size());
}

std::intmax_t signedArgument(char length, std::va_list& args) {
    switch (length) {
        // Variadic arguments narrower than int arrive promoted, so they are read as int and then
        // cut back to the type named: "%hhd" of 257 prints 1.
        case 'H': return static_cast<signed char>(va_arg(args, int));
        case 'h': return static_cast<short>(va_arg(args, int));
        case 'l': return va_arg(args, long);
        case 'q': return va_arg(args, long long);
        case 'j': return va_arg(args, std::intmax_t);
        case 'z':
        case 't': return va_arg(args, std::ptrdiff_t);
        default: return va_arg(args, int);
    }
}

std::uintmax_t unsignedArgument(char length, std::va_list& args) {
    switch (length) {
        case 'H': return static_cast<unsigned char>(va_arg(args, unsigned));
        case 'h': return static_cast<unsigned short>(va_arg(args, unsigned));
        case 'l': return va_arg(args, unsigned long);
        case 'q': return va_arg(args, unsigned long long);
        case 'j': return va_arg(args, std::uintmax_t);
        case 'z':
        case 't': return va_arg(args, std::size_t);
        default: return va_arg(args, unsigned);
    }
}

}  // namespace

int formatPrintf(char* out, std::size_t size, const char* format, std::va_list va) {
    Sink sink(out, size);
    std::va_list args;
    // The helpers take a va_list by reference and advance it. A local copy is needed for that,
    // since where va_list is an array type the parameter va has decayed to a pointer.
    va_copy(args, va);
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            sink.put(*p);
            continue;
        }
        Conversion s;
        // p stays one character behind the flag being looked at, so the step after the loop lands
        // on the first character that is no flag.
        for (;; ++p) {
            const char c = p[1];
            if (c == '-') s.minus = true;
            else if (c == '+') s.plus = true;
            else if (c == ' ') s.space = true;
            else if (c == '#') s.hash = true;
            else if (c == '0') s.zero = true;
            else break;
        }
        ++p;
        if (*p == '*') {
            const int w = va_arg(args, int);
            // A negative width argument means the minus flag plus its magnitude: -6 acts as
            // "%-6d".
            if (w < 0) s.minus = true;
            s.width = w < 0 ? -static_cast<long>(w) : w;
            ++p;
        } else {
            for (; *p >= '0' && *p <= '9'; ++p) s.width = s.width * 10 + (*p - '0');
        }
        if (*p == '.') {
            ++p;
            s.precision = 0;
            if (*p == '*') {
                const int q = va_arg(args, int);
                // A negative precision argument counts as none given.
                s.precision = q < 0 ? -1 : q;
                ++p;
            } else {
                for (; *p >= '0' && *p <= '9'; ++p) s.precision = s.precision * 10 + (*p - '0');
            }
        }
        // Doubled letters are tried before single ones, or "hh" would be taken as "h" with a
        // conversion of 'h'. strchr also finds the terminating NUL, so the last test keeps p from
        // stepping past the end of the format.
        if (p[0] == 'h' && p[1] == 'h') s.length = 'H', p += 2;
        else if (p[0] == 'l' && p[1] == 'l') s.length = 'q', p += 2;
        else if (std::strchr("hljztL", *p) != nullptr && *p != '\0') s.length = *p++;
        const char conv = *p;
        switch (conv) {
            case 'd':
            case 'i': {
                const std::intmax_t v = signedArgument(s.length, args);
                // Negating after the conversion to unsigned keeps the lowest intmax_t from
                // overflowing.
                const std::uintmax_t magnitude = v < 0 ? 0 - static_cast<std::uintmax_t>(v) : static_cast<std::uintmax_t>(v);
                integer(sink, s, conv, magnitude, v < 0);
                break;
            }
            case 'o':
            case 'u':
            case 'x':
            case 'X': integer(sink, s, conv, unsignedArgument(s.length, args), false); break;
            case 'p': {
                // The # flag supplies the 0x; integer leaves it off for zero, so a null pointer
                // prints as "0".
                Conversion hex = s;
                hex.hash = true;
                integer(sink, hex, 'x', reinterpret_cast<std::uintptr_t>(va_arg(args, void*)), false);
                break;
            }
            case 'c': {
                // The length is passed as 1, so a NUL character is written and counted like
                // another.
                const char c = static_cast<char>(va_arg(args, int));
                layOut(sink, s, "", 0, &c, 1, false);
                break;
            }
            case 's': {
                const char* text = va_arg(args, const char*);
                if (text == nullptr) text = "(null)";
                std::size_t n = 0;
                while (text[n] != '\0' && (s.precision < 0 || n < static_cast<std::size_t>(s.precision))) ++n;
                layOut(sink, s, "", 0, text, n, false);
                break;
            }
            case 'n': {
                // The count includes characters that did not fit in the buffer.
                const std::size_t n = sink.count();
                switch (s.length) {
                    case 'H': *va_arg(args, signed char*) = static_cast<signed char>(n); break;
                    case 'h': *va_arg(args, short*) = static_cast<short>(n); break;
                    case 'l': *va_arg(args, long*) = static_cast<long>(n); break;
                    case 'q': *va_arg(args, long long*) = static_cast<long long>(n); break;
                    case 'j': *va_arg(args, std::intmax_t*) = static_cast<std::intmax_t>(n); break;
                    case 'z':
                    case 't': *va_arg(args, std::ptrdiff_t*) = static_cast<std::ptrdiff_t>(n); break;
                    default: *va_arg(args, int*) = static_cast<int>(n);
                }
                break;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A': {
                // A long double is written as its nearest double: no caller
                // of this build passes one.
                const double v = s.length == 'L' ? static_cast<double>(va_arg(args, long double)) : va_arg(args, double);
                if (conv == 'a' || conv == 'A') hexFloat(sink, s, conv == 'A', v);
                else decimalFloat(sink, s, conv, v);
                break;
            }
            case '%': sink.put('%'); break;
            default:
                // Not a conversion: written as it stands, as far as it went.
                sink.put('%');
                // Stepping back lets the outer loop's increment land on the NUL again and end
                // there, not beyond it.
                if (conv == '\0') --p;
                else sink.put(conv);
        }
    }
    va_end(args);
    return sink.finish();
}

}  // namespace clutch
