/*
 * Reads a file in blocks of up to 4096 bytes and stops one byte past the cap, which tells a file
 * that just fits from one that is too long.
 */
#include "platform/file_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fmt/format.h>

namespace clutch {

// C stdio rather than streams: the browser build carries no stream library.
FileText readFileText(const std::string& path, std::size_t max_bytes) {
    FileText out;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) {
        out.status = FileText::Status::CannotOpen;
        out.error = std::strerror(errno);
        return out;
    }
    char buffer[4096];
    while (out.text.size() <= max_bytes) {
        // With a cap of 10000 the reads ask for 4096, 4096 and 1809 bytes. A file of exactly 10000
        // gives 1808 on the last, a short read that ends the loop with Ok.
        const std::size_t want = std::min(sizeof buffer, max_bytes + 1 - out.text.size());
        const std::size_t n = std::fread(buffer, 1, want, in.get());
        out.text.append(buffer, n);
        if (n < want) break;
    }
    // A short read means either the end of the file or a failure; only ferror tells them apart.
    if (std::ferror(in.get())) {
        out.status = FileText::Status::ReadError;
        out.error = std::strerror(errno);
        out.text.clear();
    } else if (out.text.size() > max_bytes) {
        out.status = FileText::Status::TooLarge;
    }
    return out;
}

std::string sizeText(std::size_t bytes) {
    // Only whole multiples get the larger unit, so no size is rounded: 1536 stays "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return fmt::format("{} MiB", bytes >> 20);
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return fmt::format("{} KiB", bytes >> 10);
    return fmt::format("{} bytes", bytes);
}

}  // namespace clutch
