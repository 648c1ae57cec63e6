#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/native_files.h"
#include "platform/service_settings.h"

namespace clutch {
namespace {

constexpr const char* kAppId = "5b2f7c1e-9a3d-4e8b-b1c2-0d9e8f7a6b5c";
// 22 characters, all letters and digits. The bad value ending in "-s" in the table below has the
// same length, so it can be refused only for its dash.
constexpr const char* kDevKey = "Ab3dEf6hIj9kLm2nOp5qRs";

// Every value has to pass on its own, because tests change one key and then expect exactly one
// problem line. The CA path need not exist: parsing a text is expected to report nothing about it,
// unlike loading a file.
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
    // The streamed part of a gtest check runs only when the check fails, so front() is never
    // called on an empty vector.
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
    // Pointers to members let one loop check different fields through s.*c.cleared. The push id
    // and address form a pair, and so do the developer key and store id: one bad half clears the
    // valid other half too. The links and the collector address stand alone.
    struct Case {
        const char* key;
        nlohmann::json value;
        std::string ServiceSettings::*cleared;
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
        nlohmann::json j = good();
        j[c.key] = c.value;
        std::vector<std::string> problems;
        const ServiceSettings s = parseServiceSettings(j.dump(), "settings.json", &problems);
        // A string is taken without its JSON quotes. dump() would give the word short with quotes
        // around it, and the search below would then miss a line that shows the bare word. The
        // number 42 has no string to get, so it is dumped.
        const std::string shown = c.value.is_string() ? c.value.get<std::string>() : c.value.dump();
        // One line is expected even where two fields are cleared. The assert also guards the reads
        // of problems[0] below.
        ASSERT_EQ(problems.size(), 1u) << c.key << " = " << shown;
        // rfind from position 0 can match only at the very start, so this is a starts-with test.
        // The space after the key keeps a longer key with the same beginning from passing.
        EXPECT_EQ(problems[0].rfind(std::string("settings.json: ") + c.key + " ", 0), 0u) << problems[0];
        EXPECT_EQ(problems[0].find(shown), std::string::npos) << "the value is in the message: " << problems[0];
        EXPECT_TRUE((s.*c.cleared).empty()) << c.key;
        if (c.partner) {
            EXPECT_TRUE((s.*c.partner).empty()) << c.key;
        }
        // Everything else stays.
        const ServiceSettings all = parseServiceSettings(good().dump(), "x", nullptr);
        // Comparing member pointers skips the one case that clears this field itself; in every
        // other case the field must equal that of an unchanged parse.
        if (c.cleared != &ServiceSettings::privacy_policy_url) {
            EXPECT_EQ(s.privacy_policy_url, all.privacy_policy_url) << c.key;
        }
        if (c.cleared != &ServiceSettings::analytics_collector_url) {
            EXPECT_EQ(s.analytics_collector_url, all.analytics_collector_url) << c.key;
        }
    }
}

TEST(ServiceSettings, SecretValuesNeverAppearInAnyLine) {
    // A damaged file that still holds the keys somewhere.
    nlohmann::json j = good();
    // The http scheme makes this address bad while the id sits inside it, so a line that quoted
    // the address would show the id. The next value does the same for the store id, which is bad
    // for having no dot.
    j["push_web_address"] = std::string("http://") + kAppId;
    j["attribution_store_id"] = kDevKey;
    j[kDevKey] = kAppId;  // an unknown key named like a secret is still reported by name only
    std::vector<std::string> problems;
    parseServiceSettings(j.dump(), "settings.json", &problems);
    ASSERT_FALSE(problems.empty());
    // Only the app id is searched for. The developer key's text is also the name of the unknown
    // key here, and names may be shown.
    for (const std::string& p : problems) EXPECT_EQ(p.find(kAppId), std::string::npos) << p;
}

// The defaults hold eight empty settings but give four lines. A pair that is not set is reported
// once, under its first key, and an empty collector address or CA file is passed over in silence.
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
    EXPECT_EQ(problems, expected);
}

// Covers empty text, valid JSON of the wrong type (an array and null) and JSON that is cut off.
// All give the same single line, and a parse error must not leave the call as an exception, which
// would fail the test.
TEST(ServiceSettings, NotAnObjectTurnsEverythingOff) {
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
        // The test's name is part of the folder name, so the tests of this fixture do not share a
        // folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("clutch-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by a run that was cut short would hold a settings file already, and the
        // first-run test would not see a first run.
        std::filesystem::remove_all(dir_);
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied before setenv runs, because the pointer from getenv may stop being valid once the
        // variable changes.
        old_ = old ? old : "";
        // Keeps a variable that was unset apart from one set to an empty string, so TearDown can
        // restore either.
        had_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (had_)
            setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::string old_;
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
        // Must stop the test on a missing key: j is const, and operator[] on a const object needs
        // the key to exist.
        ASSERT_TRUE(j.contains(key)) << key;
        EXPECT_EQ(j[key], "") << key;
    }
    EXPECT_TRUE(j["about"].is_string());
    // A second run reads it back, unchanged.
    problems.clear();
    loadSettingsFile(path, &problems);
    // The same four lines as for the built-in defaults, which shows that the written file reads
    // back as those defaults.
    EXPECT_EQ(problems.size(), 4u);
}

TEST_F(SettingsFileTest, AnUnreadableCaFileIsDroppedWithOneLine) {
    const std::string path = defaultSettingsPath();
    // An ofstream does not create folders, so the write below would fail without this.
    std::filesystem::create_directories(dir_ / "clutch-club");
    nlohmann::json j = good();
    j["extra_ca_file"] = (dir_ / "missing.pem").string();
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before it is loaded.
    std::ofstream(path) << j.dump();
    std::vector<std::string> problems;
    const ServiceSettings s = loadSettingsFile(path, &problems);
    EXPECT_TRUE(s.extra_ca_file.empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("extra_ca_file cannot be read"), std::string::npos) << problems[0];
    // A CA file that cannot be read costs only that setting; the services stay on.
    EXPECT_TRUE(s.pushEnabled());
}

}  // namespace
}  // namespace clutch

namespace clutch {
namespace {

// The page ships its own copy of the defaults; both must say the same.
TEST(ServiceSettings, ThePagesSettingsFileHoldsTheSameDefaults) {
    std::ifstream in(std::string(CLUTCH_TESTS_DIR) + "/../web/www/settings.json");
    ASSERT_TRUE(in);
    // Comparing parsed values lets the two texts differ in spacing and key order.
    EXPECT_EQ(nlohmann::json::parse(in), nlohmann::json::parse(defaultSettingsText()));
}

}  // namespace
}  // namespace clutch
