#pragma once
// CRC-32 (the zlib and PNG polynomial): the check on each saved value and
// on save codes. It finds every burst of flipped bits up to 32 long.
#include <cstdint>
#include <string_view>

namespace clutch {

// `crc` continues an earlier sum; start from 0.
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace clutch
