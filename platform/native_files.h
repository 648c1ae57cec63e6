#pragma once
// The desktop's files for the outside services: the settings file, the
// services' own small records and the local event log.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/event_pipeline.h"
#include "platform/service_settings.h"
#include "platform/service_storage.h"

namespace clutch {

// $XDG_CONFIG_HOME/clutch-club/settings.json, else
// $HOME/.config/clutch-club/settings.json, else clutch-club/settings.json.
std::string defaultSettingsPath();
// $XDG_DATA_HOME/clutch-club, else $HOME/.local/share/clutch-club, else
// clutch-club (the save's folder).
std::string defaultDataDir();

// The most a settings file may hold (the one written with its defaults is
// under 1 KiB), and the most one of the services' records may (the analytics
// queue, at its 500 events, some 200 KiB).
constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxServiceRecordBytes = std::size_t{4} << 20;

// Reads the settings file, writing it with its empty defaults first when
// there is none. A file that cannot be read or written, or one over
// kMaxSettingsFileBytes, turns every service off with one line; the extra
// CA file must be a readable regular file holding PEM certificates, or it
// is dropped with one line.
ServiceSettings loadSettingsFile(const std::string& path, std::vector<std::string>* problems);

// Replaces `path` with `text` so that a crash leaves the old or the new text
// (a side file, flushed, then renamed over). Empty on success, else why not.
std::string writeFileAtomically(const std::string& path, const std::string& text);

// One file per name in a folder (made when first written). A record over
// kMaxServiceRecordBytes reads as missing, with one line in the log.
class DirectoryServiceStorage final : public ServiceStorage {
public:
    explicit DirectoryServiceStorage(std::string dir) : dir_(std::move(dir)) {}
    std::optional<std::string> read(const std::string& name) override;
    std::string write(const std::string& name, const std::string& text) override;

private:
    std::string dir_;
};

// JSON lines appended to a file; past `max_bytes` the file becomes
// `<path>.1` (replacing the one before) and a new one starts, so the log
// never holds more than about twice that.
class JsonLinesFileSink final : public EventSink {
public:
    JsonLinesFileSink(std::string path, std::uintmax_t max_bytes = 1 << 20)
        : path_(std::move(path)), max_bytes_(max_bytes) {}
    void record(const std::string& json_line) override;

private:
    std::string path_;
    std::uintmax_t max_bytes_;
    bool told_failure_ = false;
};

}  // namespace clutch
