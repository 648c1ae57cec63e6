/*
 * Checks how settings text becomes a ServiceSettings: which values are kept, which services go
 * off, and the exact lines that report why. Most tests start from the valid object of good(),
 * change a key or two, dump it and hand it to parseServiceSettings, then read the returned fields
 * beside the collected problems. The fixture tests go through loadSettingsFile instead, which
 * works on a real file and also looks at the certificate file that the settings name. They point
 * XDG_CONFIG_HOME at a temp folder before asking for the default path, so that order matters. The
 * last test compares the web page's settings file with the built-in defaults.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/native_files.h"
#include "platform/service_settings.h"

namespace clutch {
namespace {

// The accepted shape is hex digits grouped by dashes. The table of bad values drops the dashes in
// one case and ends in "g" in another, and both are refused.
constexpr const char* kAppId = "5b2f7c1e-9a3d-4e8b-b1c2-0d9e8f7a6b5c";
// 22 letters and digits. The bad twin further down has the same length but holds a dash, so it
// tests the character rule and not the length.
constexpr const char* kDevKey = "Ab3dEf6hIj9kLm2nOp5qRs";

// Builds a new object on each call, so a test may overwrite keys without touching the next case.
// Every value here must stay acceptable to the parser: the tests count problem lines, and a bad
// one would add its own.
nlohmann::json good() {
    return {{"push_app_id", kAppId},
            {"push_web_address", "https://push.example.org/base"},
            {"attribution_developer_key", kDevKey},
            {"attribution_store_id", "org.clutchclub.game"},
            {"privacy_policy_url", "https://example.org/privacy"},
            {"terms_of_use_url", "https://example.org/terms?lang=en"},
            {"analytics_collector_url", "https://collect.example.org:8443/v1/batch"},
            {"extra_ca_file", "/etc/clutch/ca.pem"}};
}

TEST(ServiceSettings, GoodValuesAreAllKeptWithoutALine) {
    std::vector<std::string> problems;
    const ServiceSettings s = parseServiceSettings(good().dump(), "settings.json", &problems);
    // The streamed part runs only when the check fails, so front() is not reached on an empty
    // vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(s.pushEnabled());
    EXPECT_TRUE(s.attributionEnabled());
    EXPECT_EQ(s.push_app_id, kAppId);
    EXPECT_EQ(s.terms_of_use_url, "https://example.org/terms?lang=en");
    EXPECT_EQ(s.analytics_collector_url, "https://collect.example.org:8443/v1/batch");
}

// One bad value turns off only its own service, with one line that names the
// key and never shows the value.
TEST(ServiceSettings, ABadValueTurnsOffOnlyItsServiceWithOneLineNamingTheKey) {
    struct Case {
        const char* key;
        nlohmann::json value;
        // A pointer to member lets one loop read whichever field the case is about, as
        // s.*c.cleared.
        std::string ServiceSettings::*cleared;
        // The push pair and the attribution pair work only together, so a bad half empties the
        // good half too. The links and the collector stand alone and have null here.
        std::string ServiceSettings::*partner;  // cleared with it, or null
    } cases[] = {
        {"push_app_id", "5b2f7c1e9a3d4e8bb1c20d9e8f7a6b5c", &ServiceSettings::push_app_id,
         &ServiceSettings::push_web_address},
        {"push_app_id", "5b2f7c1e-9a3d-4e8b-b1c2-0d9e8f7a6b5g", &ServiceSettings::push_app_id,
         &ServiceSettings::push_web_address},
        {"push_app_id", 42, &ServiceSettings::push_app_id, &ServiceSettings::push_web_address},
        {"push_web_address", "http://push.example.org", &ServiceSettings::push_web_address,
         &ServiceSettings::push_app_id},
        {"push_web_address", "https://push.example.org/?x=1", &ServiceSettings::push_web_address,
         &ServiceSettings::push_app_id},
        {"push_web_address", "https://user:pw@push.example.org", &ServiceSettings::push_web_address,
         &ServiceSettings::push_app_id},
        {"attribution_developer_key", "short", &ServiceSettings::attribution_developer_key,
         &ServiceSettings::attribution_store_id},
        {"attribution_developer_key", "Ab3dEf6hIj9kLm2nOp5q-s", &ServiceSettings::attribution_developer_key,
         &ServiceSettings::attribution_store_id},
        {"attribution_store_id", "clutchclub", &ServiceSettings::attribution_store_id,
         &ServiceSettings::attribution_developer_key},
        {"attribution_store_id", "org..game", &ServiceSettings::attribution_store_id,
         &ServiceSettings::attribution_developer_key},
        {"privacy_policy_url", "javascript:alert(1)", &ServiceSettings::privacy_policy_url, nullptr},
        {"terms_of_use_url", "https://exa mple.org", &ServiceSettings::terms_of_use_url, nullptr},
        {"analytics_collector_url", "ftp://collect.example.org", &ServiceSettings::analytics_collector_url,
         nullptr},
    };
    for (const Case& c : cases) {
        // Starts from valid settings again, so the single line expected below can come only from
        // this case's value.
        nlohmann::json j = good();
        j[c.key] = c.value;
        std::vector<std::string> problems;
        const ServiceSettings s = parseServiceSettings(j.dump(), "settings.json", &problems);
        // dump() would put quotes around a string, and the search below would then miss a value
        // leaked without them. A number has no such form, so 42 is searched for as "42".
        const std::string shown = c.value.is_string() ? c.value.get<std::string>() : c.value.dump();
        // Stops the test when the count is off, since problems[0] is read next. One line is right
        // even where two fields are emptied: the partner gets none of its own.
        ASSERT_EQ(problems.size(), 1u) << c.key << " = " << shown;
        // rfind with position 0 tests for a prefix, such as "settings.json: push_app_id ". The
        // space after the key keeps a longer key with the same start from matching.
        EXPECT_EQ(problems[0].rfind(std::string("settings.json: ") + c.key + " ", 0), 0u) << problems[0];
        // This also limits the wording of the messages: for the value "short", a line that said
        // "too short" would fail.
        EXPECT_EQ(problems[0].find(shown), std::string::npos) << "the value is in the message: " << problems[0];
        EXPECT_TRUE((s.*c.cleared).empty()) << c.key;
        if (c.partner) {
            EXPECT_TRUE((s.*c.partner).empty()) << c.key;
        }
        // Everything else stays.
        const ServiceSettings all = parseServiceSettings(good().dump(), "x", nullptr);
        // Skipped when this field is the one under test, because it is then empty while the valid
        // settings hold an address.
        if (c.cleared != &ServiceSettings::privacy_policy_url) {
            EXPECT_EQ(s.privacy_policy_url, all.privacy_policy_url) << c.key;
        }
        if (c.cleared != &ServiceSettings::analytics_collector_url) {
            EXPECT_EQ(s.analytics_collector_url, all.analytics_collector_url) << c.key;
        }
    }
}

// Covers both edges of the range, 1 and 65535, and the first values outside it, 0 and 65536. The
// bracketed hosts contain colons themselves, so the port must be looked for after the "]"; a colon
// with nothing behind it is refused as well.
TEST(ServiceSettings, APortIsANumberFrom1To65535) {
    struct Case {
        const char* address;
        bool kept;
    } cases[] = {
        {"https://push.example.org:1", true},
        {"https://push.example.org:443/base", true},
        {"https://push.example.org:65535", true},
        {"https://[::1]:65535", true},
        {"https://push.example.org:65536", false},
        {"https://push.example.org:99999/base", false},
        {"https://[::1]:70000", false},
        {"https://push.example.org:0", false},
        {"https://[::1]:0", false},
        {"https://[::1]:", false},
    };
    for (const Case& c : cases) {
        nlohmann::json j = good();
        // The same address goes into two keys, so both are held to one port rule. The addresses
        // carry no query, which the push address would refuse for a reason other than the port.
        j["push_web_address"] = c.address;
        j["analytics_collector_url"] = c.address;
        std::vector<std::string> problems;
        const ServiceSettings s = parseServiceSettings(j.dump(), "settings.json", &problems);
        EXPECT_EQ(!s.push_web_address.empty(), c.kept) << c.address;
        EXPECT_EQ(!s.analytics_collector_url.empty(), c.kept) << c.address;
        // A refused address gives two lines, one for each key that holds it.
        EXPECT_EQ(problems.size(), c.kept ? 0u : 2u) << c.address;
    }
}

// A key the game does not know is named in its line, but that name comes
// from the file: it is escaped and cut, so it can never start a line of its own.
TEST(ServiceSettings, AnUnknownKeyIsNamedEscapedAndCut) {
    struct Case {
        std::string key;
        // Cut names leave this empty because the test does not fix where the cut falls.
        std::string shown;  // as the line quotes it; "" when cut
    } cases[] = {
        {"push_app", "push_app"},
        {"x\nsettings.json: push reminders are on", "x\\nsettings.json: push reminders are on"},
        {"tab\there\r", "tab\\there\\r"},
        {"quote\"d", "quote\\\"d"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"bell\x07", "bell\\x07"},
        {std::string(5000, 'k'), ""},
    };
    for (const Case& c : cases) {
        nlohmann::json j = good();
        j[c.key] = "";
        std::vector<std::string> problems;
        // dump() writes a line break in the key as an escape and the parser turns it back, so the
        // code under test meets the real control character.
        parseServiceSettings(j.dump(), "settings.json", &problems);
        // Prints at most 40 characters of the key, or the 5000-character one would flood the
        // failure message.
        ASSERT_EQ(problems.size(), 1u) << c.key.substr(0, 40);
        const std::string& line = problems[0];
        EXPECT_EQ(line.find_first_of("\n\r\t"), std::string::npos) << line;
        EXPECT_LT(line.size(), 200u) << line.substr(0, 200);
        if (!c.shown.empty()) {
            EXPECT_EQ(line, "settings.json: \"" + c.shown + "\" is not a setting; it is ignored");
        } else {
            // A cut name must still show its beginning, so that the player can find the key in the
            // file.
            EXPECT_NE(line.find("kkkk"), std::string::npos) << line;
        }
    }
}

TEST(ServiceSettings, SecretValuesNeverAppearInAnyLine) {
    // A damaged file that still holds the keys somewhere.
    nlohmann::json j = good();
    // Refused for its http scheme, which gives the parser a reason to write a line about a value
    // that contains the id.
    j["push_web_address"] = std::string("http://") + kAppId;
    j["attribution_store_id"] = kDevKey;
    j[kDevKey] = kAppId;  // an unknown key named like a secret is still reported by name only
    std::vector<std::string> problems;
    parseServiceSettings(j.dump(), "settings.json", &problems);
    // Without a line to look at, the loop below would pass having checked nothing.
    ASSERT_FALSE(problems.empty());
    // Only the id is searched for. The developer key is also the name of an unknown key here, and
    // such names are meant to be shown.
    for (const std::string& p : problems) EXPECT_EQ(p.find(kAppId), std::string::npos) << p;
}

TEST(ServiceSettings, TheDefaultsParseToEveryServiceOffWithOneLineEach) {
    std::vector<std::string> problems;
    const ServiceSettings s = parseServiceSettings(defaultSettingsText(), "settings.json", &problems);
    EXPECT_FALSE(s.pushEnabled());
    EXPECT_FALSE(s.attributionEnabled());
    const std::vector<std::string> expected = {
        "settings.json: push_app_id is not set; push reminders are off",
        "settings.json: attribution_developer_key is not set; install attribution is off",
        "settings.json: privacy_policy_url is not set; the privacy-policy link is off",
        "settings.json: terms_of_use_url is not set; the terms-of-use link is off",
    };
    // Compares the order of the lines as well as their text. Each pair is reported once, under its
    // first key, and an unset collector or extra_ca_file gives no line.
    EXPECT_EQ(problems, expected);
}

TEST(ServiceSettings, NotAnObjectTurnsEverythingOff) {
    // Empty text, valid JSON of another type, an object that breaks off and a bare null must all
    // end in the same single line.
    for (const char* text : {"", "[1,2]", "{\"push_app_id\":", "null"}) {
        std::vector<std::string> problems;
        const ServiceSettings s = parseServiceSettings(text, "settings.json", &problems);
        EXPECT_FALSE(s.pushEnabled()) << text;
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_EQ(problems[0], "settings.json: is not a JSON object; every outside service is off");
    }
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps the fixture's tests out of each other's folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("clutch-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left. The folder is not created again here, so a
        // first run really finds nothing.
        std::filesystem::remove_all(dir_);
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied at once, because the pointer from getenv may not survive the setenv below.
        old_ = old ? old : "";
        had_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    // Runs even after a failed ASSERT in the test body, so the changed variable does not leak into
    // later tests.
    void TearDown() override {
        if (had_)
            setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::string old_;
    // Tells a variable that was unset from one that was set but empty; old_ is "" for both.
    bool had_ = false;
};

TEST_F(SettingsFileTest, AFirstRunWritesEveryKeyWithItsEmptyDefault) {
    const std::string path = defaultSettingsPath();
    EXPECT_EQ(path, (dir_ / "clutch-club" / "settings.json").string());
    std::vector<std::string> problems;
    loadSettingsFile(path, &problems);
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no settings file was written";
    const auto j = nlohmann::json::parse(in);
    for (const char* key : {"push_app_id", "push_web_address", "attribution_developer_key", "attribution_store_id",
                            "privacy_policy_url", "terms_of_use_url", "analytics_collector_url", "extra_ca_file"}) {
        // Must stop the test on a missing key: j is const, and reading an absent key from a const
        // object is undefined.
        ASSERT_TRUE(j.contains(key)) << key;
        EXPECT_EQ(j[key], "") << key;
    }
    EXPECT_TRUE(j["about"].is_string());
    // A second run reads it back, unchanged.
    problems.clear();
    loadSettingsFile(path, &problems);
    // The same four lines that the defaults give when parsed directly, so "about" is not reported
    // as an unknown key.
    EXPECT_EQ(problems.size(), 4u);
}

TEST_F(SettingsFileTest, AnUnreadableCaFileIsDroppedWithOneLine) {
    const std::string path = defaultSettingsPath();
    // An ofstream creates a file but not its folder.
    std::filesystem::create_directories(dir_ / "clutch-club");
    nlohmann::json j = good();
    j["extra_ca_file"] = (dir_ / "missing.pem").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(path) << j.dump();
    std::vector<std::string> problems;
    const ServiceSettings s = loadSettingsFile(path, &problems);
    EXPECT_TRUE(s.extra_ca_file.empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("extra_ca_file cannot be read"), std::string::npos) << problems[0];
    // A bad certificate file costs only itself; the services stay on.
    EXPECT_TRUE(s.pushEnabled());
}

// The extra authorities must be a file of PEM certificates: a folder, a
// file of something else or a pipe would only fail at the first request, far
// from the setting that caused it.
TEST_F(SettingsFileTest, TheCaFileMustBeARegularFileOfPemCertificates) {
    namespace fs = std::filesystem;
    const std::string path = defaultSettingsPath();
    fs::create_directories(dir_ / "clutch-club");
    fs::create_directories(dir_ / "a-folder");
    std::ofstream(dir_ / "not.pem") << "just some text, no certificate here\n";
    std::ofstream(dir_ / "empty.pem");
    // The body is no complete certificate, yet the file is expected to be kept: the marker lines
    // are enough, even after a comment line.
    std::ofstream(dir_ / "good.pem") << "# our CA\n-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
    // An ordinary open for reading waits until a pipe has a writer, and none comes here. A loader
    // that opened the file before checking its type would hang.
    ASSERT_EQ(mkfifo((dir_ / "a-pipe").c_str(), 0600), 0);
    struct Case {
        const char* file;
        const char* says;  // null: kept
    } cases[] = {
        {"a-folder", "extra_ca_file is a folder, not a file"},
        {"not.pem", "extra_ca_file holds no PEM certificate"},
        {"empty.pem", "extra_ca_file holds no PEM certificate"},
        {"a-pipe", "extra_ca_file is not a regular file"},
        {"good.pem", nullptr},
    };
    for (const Case& c : cases) {
        nlohmann::json j = good();
        j["extra_ca_file"] = (dir_ / c.file).string();
        std::ofstream(path, std::ios::trunc) << j.dump();
        std::vector<std::string> problems;
        const ServiceSettings s = loadSettingsFile(path, &problems);
        if (!c.says) {
            EXPECT_TRUE(problems.empty()) << c.file << ": " << problems.front();
            EXPECT_EQ(s.extra_ca_file, (dir_ / c.file).string());
            continue;
        }
        EXPECT_TRUE(s.extra_ca_file.empty()) << c.file;
        ASSERT_EQ(problems.size(), 1u) << c.file;
        // loadSettingsFile starts its lines with the full path it was given, not with the bare
        // file name.
        EXPECT_EQ(problems[0], path + ": " + c.says + "; only the system's certificate authorities are trusted");
        // The dash in "a-folder" matters: the message itself says "a folder", which must not count
        // as a match.
        EXPECT_EQ(problems[0].find(c.file), std::string::npos) << "the value is in the message";
        EXPECT_TRUE(s.pushEnabled());
    }
}

}  // namespace
}  // namespace clutch

namespace clutch {
namespace {

// The page ships its own copy of the defaults; both must say the same.
TEST(ServiceSettings, ThePagesSettingsFileHoldsTheSameDefaults) {
    std::ifstream in(std::string(CLUTCH_TESTS_DIR) + "/../web/www/settings.json");
    ASSERT_TRUE(in);
    // Compares parsed values, so spacing and the order of keys may differ between the two copies.
    EXPECT_EQ(nlohmann::json::parse(in), nlohmann::json::parse(defaultSettingsText()));
}

}  // namespace
}  // namespace clutch
