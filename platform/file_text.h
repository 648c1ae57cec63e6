#pragma once
// Reading the whole of a file the game depends on (content, translations,
// settings, a picked save code, the services' records) with a cap on its
// size: a longer file, or an endless device, is refused once one byte past
// the cap has been read, never taken into memory whole.
#include <cstddef>
#include <string>

namespace clutch {

struct FileText {
    enum class Status { Ok, CannotOpen, TooLarge, ReadError };
    Status status = Status::Ok;
    std::string text;   // the file when Ok; when TooLarge, its first max_bytes + 1 bytes
    std::string error;  // the system's words when it could not be opened or read
};

FileText readFileText(const std::string& path, std::size_t max_bytes);

// A cap as the messages state it: "1 MiB", "64 KiB", "700 bytes".
std::string sizeText(std::size_t bytes);

}  // namespace clutch
