#pragma once
// The few settings of the outside services, read from one JSON file
// (native: $XDG_CONFIG_HOME/clutch-club/settings.json; the page: the
// settings.json served beside it). Every value is optional. A value that is
// missing or does not pass its check turns off just the service that needs
// it, with one line naming the key. Values are never written to a log, a
// save or a message: several are keys.
#include <string>
#include <string_view>
#include <vector>

namespace clutch {

struct ServiceSettings {
    // Push reminders: both or neither.
    std::string push_app_id;       // a UUID, 8-4-4-4-12 hex digits
    std::string push_web_address;  // https://host[:port][/path], no query
    // Install attribution: both or neither.
    std::string attribution_developer_key;  // 22 letters and digits
    std::string attribution_store_id;       // reverse domain: com.example.game
    // The consent screen's two pages (https).
    std::string privacy_policy_url;
    std::string terms_of_use_url;
    // Where analytics batches go (https); empty keeps events on the device.
    std::string analytics_collector_url;
    // A PEM file of extra certificate authorities for a private server,
    // trusted besides the system's own.
    std::string extra_ca_file;

    bool pushEnabled() const { return !push_app_id.empty() && !push_web_address.empty(); }
    bool attributionEnabled() const { return !attribution_developer_key.empty() && !attribution_store_id.empty(); }
};

// The file a first run writes: every key with its empty default.
std::string defaultSettingsText();

// Checks every value. `source` names the file in the lines added to
// *problems (may be null). Keys not known are reported and ignored.
ServiceSettings parseServiceSettings(std::string_view json_text, const std::string& source,
                                     std::vector<std::string>* problems);

bool isUuidText(std::string_view text);
// https://, a host, an optional port and path; no user name, no spaces.
// `allow_query`: whether "?..." may follow.
bool isHttpsUrl(std::string_view text, bool allow_query = true);
bool isReverseDomain(std::string_view text);
bool isDeveloperKey(std::string_view text);

}  // namespace clutch
