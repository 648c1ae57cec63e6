/*
 * Finds the desktop's settings and data folders, loads the settings, and stores service records
 * and event lines as files. Settings and records are read under a size cap and replaced through
 * writeFileAtomically(), whereas the event log is appended to and rotated by size. Failures come
 * back as text, go to the caller's problem list or are logged, so the game keeps running on
 * defaults or without the data.
 */
#include "platform/native_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <system_error>

#include "platform/file_text.h"
#include "platform/log.h"

namespace clutch {
namespace fs = std::filesystem;
namespace {

// An absolute XDG value wins, then a non-empty HOME. With neither, the result is relative and so
// depends on the working directory.
std::string xdgDir(const char* variable, const char* home_relative) {
    const char* xdg = std::getenv(variable);
    // Relative values are invalid by the XDG rules and are ignored.
    if (xdg != nullptr && xdg[0] == '/') return (fs::path(xdg) / "clutch-club").string();
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return (fs::path(home) / home_relative / "clutch-club").string();
    return "clutch-club";
}

// The whole file, or nothing with *error saying why (`what` names the kind
// of file a cap is stated for).
std::optional<std::string> readWhole(const std::string& path, std::size_t max_bytes, const char* what,
                                     std::string* error) {
    FileText file = readFileText(path, max_bytes);
    switch (file.status) {
        case FileText::Status::Ok: return std::move(file.text);
        case FileText::Status::TooLarge:
            *error = "larger than " + sizeText(max_bytes) + ", the most " + what + " may be";
            break;
        case FileText::Status::CannotOpen:
        case FileText::Status::ReadError: *error = file.error; break;
    }
    return std::nullopt;
}

// Why `path` cannot serve as the extra certificate authorities, or empty. A
// folder, a pipe or a file of something else would only fail at the first
// request, far from the setting that caused it; a pipe would even hold the
// start up.
std::string caFileProblem(const std::string& path) {
    constexpr std::string_view kPemMarker = "-----BEGIN CERTIFICATE-----";
    // A bundle's first certificate comes long before this.
    constexpr std::size_t kScanBytes = 1 << 20;
    std::error_code ec;
    // Follows symbolic links, so a link to a regular file passes. The type is checked before
    // opening because opening a pipe can block until a writer appears.
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return "extra_ca_file cannot be read";
    if (fs::is_directory(status)) return "extra_ca_file is a folder, not a file";
    if (!fs::is_regular_file(status)) return "extra_ca_file is not a regular file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "extra_ca_file cannot be read";
    std::string head(kScanBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut to what was read, so the search does not run over the zero padding. A file shorter than
    // the buffer sets the stream's eof and fail bits, which is why only bad() counts as an error
    // below.
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return "extra_ca_file cannot be read";
    // Only the marker is looked for; the certificate itself is not parsed here.
    if (head.find(kPemMarker) == std::string::npos) return "extra_ca_file holds no PEM certificate";
    return {};
}

}  // namespace

std::string defaultSettingsPath() { return (fs::path(xdgDir("XDG_CONFIG_HOME", ".config")) / "settings.json").string(); }

std::string defaultDataDir() { return xdgDir("XDG_DATA_HOME", ".local/share"); }

std::string writeFileAtomically(const std::string& path, const std::string& text) {
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) return "cannot make " + target.parent_path().string() + ": " + ec.message();
    }
    // The side file sits in the target's own folder, which normally keeps both on one filesystem,
    // as rename() requires. O_TRUNC below discards what an interrupted run may have left in it.
    const std::string side = path + ".new";
    const int fd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot write " + side + ": " + std::strerror(errno);
    std::size_t done = 0;
    while (done < text.size()) {
        // write() may take only part of the text, so done advances by what it accepted; a call
        // interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, because close() and unlink() may overwrite errno.
            const std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(side.c_str());
            return "cannot write " + side + ": " + why;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(side.c_str());
        return "cannot write " + side + ": " + why;
    }
    // Must come after the flush and close above: the rename swaps the name in one step, so it may
    // only happen once the new text is complete.
    if (std::rename(side.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(side.c_str());
        return "cannot replace " + path + ": " + why;
    }
    return {};
}

ServiceSettings loadSettingsFile(const std::string& path, std::vector<std::string>* problems) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        const std::string error = writeFileAtomically(path, defaultSettingsText());
        if (!error.empty() && problems)
            problems->push_back("settings: " + error + "; the outside services use their empty defaults");
        // Parsed from the built-in text even when the write failed, so an unwritable folder yields
        // the same settings as a normal first start.
        return parseServiceSettings(defaultSettingsText(), path, problems);
    }
    std::string error;
    auto text = readWhole(path, kMaxSettingsFileBytes, "a settings file", &error);
    if (!text) {
        if (problems) problems->push_back(path + ": cannot be read (" + error + "); every outside service is off");
        return {};
    }
    ServiceSettings s = parseServiceSettings(*text, path, problems);
    if (!s.extra_ca_file.empty()) {
        if (const std::string why = caFileProblem(s.extra_ca_file); !why.empty()) {
            if (problems)
                problems->push_back(path + ": " + why + "; only the system's certificate authorities are trusted");
            // Only this setting is dropped; the rest of the parsed file stays in force.
            s.extra_ca_file.clear();
        }
    }
    return s;
}

std::optional<std::string> DirectoryServiceStorage::read(const std::string& name) {
    const std::string path = (fs::path(dir_) / name).string();
    FileText file = readFileText(path, kMaxServiceRecordBytes);
    if (file.status == FileText::Status::Ok) return std::move(file.text);
    if (file.status == FileText::Status::TooLarge) {
        Log::write(path + ": larger than " + sizeText(kMaxServiceRecordBytes) +
                   ", the most a service record may be; it reads as missing and is made again");
    }
    // A record that cannot be opened or read ends here without a log line, just like one that was
    // never written.
    return std::nullopt;
}

std::string DirectoryServiceStorage::write(const std::string& name, const std::string& text) {
    return writeFileAtomically((fs::path(dir_) / name).string(), text);
}

void JsonLinesFileSink::record(const std::string& json_line) {
    std::error_code ec;
    const fs::path path(path_);
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const auto size = fs::file_size(path, ec);
    // The extra 1 is the newline. With a limit of 1048576, a file of 1048500 bytes and a line of
    // 100 make 1048601, so the file moves to .1 first. A missing file sets ec and skips this; if
    // the rename fails, the line is appended to the old file.
    if (!ec && size + json_line.size() + 1 > max_bytes_) fs::rename(path, path_ + ".1", ec);
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    out << json_line << '\n';
    out.flush();
    // The flag is not reset, so a full disk costs one log line per sink rather than one per event.
    // Later events still try to open the file.
    if (!out && !told_failure_) {
        told_failure_ = true;
        Log::write("analytics: cannot write " + path_ + "; events are not kept on this device for now");
    }
}

}  // namespace clutch
