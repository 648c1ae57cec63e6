/*
 * Turns the JSON text of the outside-service settings into a ServiceSettings in which a service's
 * keys are either all usable or all empty. One table ties each key to its member and its check,
 * and a second groups the keys by the service that needs them. Parsing first checks values one at
 * a time, then goes through the services, reporting and clearing those that cannot run. The checks
 * look at the form of a text only: no address is contacted and no file opened. The same key table
 * produces the default text, so the template and the parser agree on the keys.
 */
#include "platform/service_settings.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace clutch {
namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Ties a JSON key to the member it fills, through a pointer to member, so one loop can serve all
// settings.
struct Field {
    const char* key;
    std::string ServiceSettings::*value;
    const char* what;  // what the check wants, for the message
    bool (*check)(std::string_view);
};

bool webAddressCheck(std::string_view t) { return isHttpsUrl(t, false) && t.find('#') == std::string_view::npos; }
bool urlCheck(std::string_view t) { return isHttpsUrl(t, true); }

const Field kFields[] = {
    {"push_app_id", &ServiceSettings::push_app_id, "a UUID in the 8-4-4-4-12 form", isUuidText},
    {"push_web_address", &ServiceSettings::push_web_address, "an https:// address without a query",
     webAddressCheck},
    {"attribution_developer_key", &ServiceSettings::attribution_developer_key, "22 letters and digits",
     isDeveloperKey},
    {"attribution_store_id", &ServiceSettings::attribution_store_id, "a reverse domain like com.example.game",
     isReverseDomain},
    {"privacy_policy_url", &ServiceSettings::privacy_policy_url, "an https:// address", urlCheck},
    {"terms_of_use_url", &ServiceSettings::terms_of_use_url, "an https:// address", urlCheck},
    {"analytics_collector_url", &ServiceSettings::analytics_collector_url, "an https:// address", urlCheck},
    {"extra_ca_file", &ServiceSettings::extra_ca_file, "a file path", [](std::string_view t) {
         // A JSON string can carry a NUL through an escape, and a C file API would end the path
         // there.
         return !t.empty() && t.find('\0') == std::string_view::npos;
     }},
};

// Which keys each service needs, and what it is called in messages.
struct Service {
    // Despite its name, this is the consequence put after "; " in a report line.
    const char* name;
    // A service with one key leaves the second slot null, so loops over the keys must skip null.
    const char* keys[2];
    bool optional;  // empty values are normal: no line
};
// Each key here must also stand in kFields, because the parser dereferences fieldNamed's answer
// for it without a null test.
const Service kServices[] = {
    {"push reminders are off", {"push_app_id", "push_web_address"}, false},
    {"install attribution is off", {"attribution_developer_key", "attribution_store_id"}, false},
    {"the privacy-policy link is off", {"privacy_policy_url", nullptr}, false},
    {"the terms-of-use link is off", {"terms_of_use_url", nullptr}, false},
    {"analytics stay on this device", {"analytics_collector_url", nullptr}, true},
    {"only the system's certificate authorities are trusted", {"extra_ca_file", nullptr}, true},
};

// 1 to 65535, in decimal digits.
bool isPort(std::string_view t) {
    // Five digits keep value at 99999 or less, so the sum below cannot overflow. Leading zeros
    // pass: "00080" reads as 80.
    if (t.empty() || t.size() > 5) return false;
    long value = 0;
    for (char c : t) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

// Names read from the file go into a line quoted: short, and escaped.
constexpr std::size_t kShownKeyBytes = 64;

const Field* fieldNamed(std::string_view key) {
    for (const Field& f : kFields)
        if (key == f.key) return &f;
    return nullptr;
}

}  // namespace

bool isUuidText(std::string_view t) {
    if (t.size() != 36) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? t[i] != '-' : !isHex(t[i])) return false;
    }
    return true;
}

bool isHttpsUrl(std::string_view t, bool allow_query) {
    constexpr std::string_view kScheme = "https://";
    // The scheme alone is refused too, so rest below holds at least one character.
    if (t.size() <= kScheme.size() || t.size() > 2048) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(t[i])) != kScheme[i]) return false;
    // Spaces, control characters and bytes outside ASCII are refused, so an international host
    // name has to come in its ASCII form.
    for (char c : t)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F || c == '\\') return false;
    std::string_view rest = t.substr(kScheme.size());
    const auto end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority;
    // An IPv6 host is full of colons, so brackets mark where it ends. For "[::1]:8080", close is 4
    // and after is ":8080", leaving "8080" for isPort. What stands inside the brackets is only
    // required not to be empty.
    if (host.front() == '[') {
        const auto close = host.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && after.front() != ':') return false;
        if (!after.empty() && !isPort(after.substr(1))) return false;
    } else {
        const auto colon = host.find(':');
        if (colon != std::string_view::npos) {
            // A colon with nothing behind it fails here, since isPort refuses empty text.
            if (!isPort(host.substr(colon + 1))) return false;
            host = host.substr(0, colon);
        }
        if (host.empty()) return false;
        for (char c : host)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
    }
    if (end != std::string_view::npos && !allow_query && rest.substr(end).find_first_of("?#") != std::string_view::npos)
        return false;
    return true;
}

bool isReverseDomain(std::string_view t) {
    if (t.empty() || t.size() > 255) return false;
    int parts = 0;
    std::size_t start = 0;
    // The bound includes t.size() so that a trailing dot is caught: after "com." start is 4, the
    // size, and the empty last part fails.
    while (start <= t.size()) {
        auto dot = t.find('.', start);
        if (dot == std::string_view::npos) dot = t.size();
        const std::string_view part = t.substr(start, dot - start);
        if (part.empty() || !std::isalpha(static_cast<unsigned char>(part.front()))) return false;
        for (char c : part)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
        ++parts;
        start = dot + 1;
        if (dot == t.size()) break;
    }
    return parts >= 2;
}

bool isDeveloperKey(std::string_view t) {
    if (t.size() != 22) return false;
    for (char c : t)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string defaultSettingsText() {
    // The ordered variant writes keys in insertion order, so the note comes first and the settings
    // follow in table order; plain json would sort them.
    nlohmann::ordered_json j;
    j["about"] =
        "Settings of Clutch Club's outside services. Every value may stay empty: an empty or bad value turns off "
        "only the service that needs it. See docs/SETTINGS.md.";
    for (const Field& f : kFields) j[f.key] = "";
    return j.dump(2) + "\n";
}

// Doesn't throw on malformed JSON: what cannot be used comes back empty, with a line in problems
// unless that is null.
ServiceSettings parseServiceSettings(std::string_view json_text, const std::string& source,
                                     std::vector<std::string>* problems) {
    auto report = [&](const std::string& line) {
        if (problems) problems->push_back(source + ": " + line);
    };
    ServiceSettings s;
    // With exceptions turned off, a syntax error gives a discarded value, which is not an object,
    // so the next test catches it along with arrays and bare values.
    const auto j = nlohmann::json::parse(json_text, nullptr, false);
    if (!j.is_object()) {
        report("is not a JSON object; every outside service is off");
        return s;
    }
    // What each key's value is worth: "" missing, "bad: ..." failed its check.
    std::vector<std::pair<const Field*, std::string>> failures;
    for (const auto& [key, value] : j.items()) {
        if (key == "about") continue;
        const Field* f = fieldNamed(key);
        if (!f) {
            report("\"" + outsideText(key, kShownKeyBytes) + "\" is not a setting; it is ignored");
            continue;
        }
        if (!value.is_string()) {
            // Held back rather than reported at once, so that the line can also name the service
            // that goes off.
            failures.emplace_back(f, std::string("is not text (it should be ") + f->what + ")");
            continue;
        }
        const std::string v = value.get<std::string>();
        // An empty value is treated just like an absent key; whether that matters is decided per
        // service below.
        if (v.empty()) continue;
        if (!f->check(v)) {
            failures.emplace_back(f, std::string("is not ") + f->what);
            continue;
        }
        s.*(f->value) = v;
    }
    auto failureOf = [&](const char* key) -> const std::string* {
        for (const auto& [f, why] : failures)
            if (std::string_view(f->key) == key) return &why;
        return nullptr;
    };
    for (const Service& svc : kServices) {
        // The first key that is bad, else the first that is missing.
        std::string line;
        for (const char* key : svc.keys) {
            if (!key) continue;
            if (const std::string* why = failureOf(key)) {
                line = std::string(key) + " " + *why;
                break;
            }
        }
        if (line.empty() && !svc.optional) {
            for (const char* key : svc.keys) {
                if (key && (s.*(fieldNamed(key)->value)).empty()) {
                    line = std::string(key) + " is not set";
                    break;
                }
            }
        }
        if (line.empty()) continue;
        report(line + "; " + svc.name);
        // One unusable key clears its partner as well, even a valid one, so callers never see a
        // half-configured service.
        for (const char* key : svc.keys)
            if (key) (s.*(fieldNamed(key)->value)).clear();
    }
    return s;
}

}  // namespace clutch
