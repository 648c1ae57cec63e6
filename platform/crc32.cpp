/*
 * Computes the CRC-32 one byte at a time through a table built at compile time.
 */
#include "platform/crc32.h"

#include <array>

namespace clutch {
namespace {

constexpr std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Bits are taken lowest first, hence the bit-reversed polynomial.
        for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

}  // namespace

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
    // Undoes an earlier call's final inversion, so crc32(b, crc32(a)) equals the sum of a followed
    // by b; 0 starts from all ones.
    crc = ~crc;
    for (const char ch : bytes) crc = kTable[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

}  // namespace clutch
