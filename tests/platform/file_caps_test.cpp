// Every file the game reads whole has a cap: a file past it, or an endless
// device in its place, is refused with a line that names the file and the
// cap, after reading one byte more than the cap at most; a file of exactly
// the cap is read.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_text.h"
#include "platform/log.h"
#include "platform/native_files.h"
#include "platform/save_code.h"
#include "scene/content.h"
#include "sim/driver.h"
#include "tests/platform/store_fixtures.h"

namespace clutch {
namespace {

namespace fs = std::filesystem;
using namespace store_test;

// What a reader made of the file at `path`: its text's size when it took the
// file, else the line that refused it.
struct Outcome {
    std::optional<std::size_t> taken;
    std::string refusal;
};

// $CLUTCH_CONTENT_DIR pointed at a folder for the length of a case.
class ContentDirAt {
public:
    explicit ContentDirAt(const fs::path& dir) {
        if (const char* old = std::getenv("CLUTCH_CONTENT_DIR")) old_ = old;
        setenv("CLUTCH_CONTENT_DIR", dir.c_str(), 1);
    }
    ~ContentDirAt() {
        if (old_)
            setenv("CLUTCH_CONTENT_DIR", old_->c_str(), 1);
        else
            unsetenv("CLUTCH_CONTENT_DIR");
    }

private:
    std::optional<std::string> old_;
};

Outcome readAsContent(const fs::path& path) {
    ContentDirAt at(path.parent_path());
    try {
        return {readContentFile(path.filename().string()).size(), {}};
    } catch (const ContentError& e) {
        return {std::nullopt, e.what()};
    }
}

Outcome readAsSettings(const fs::path& path) {
    std::vector<std::string> problems;
    loadSettingsFile(path.string(), &problems);
    Outcome out;
    for (const std::string& p : problems) out.refusal += p + "\n";
    if (out.refusal.find("larger than") == std::string::npos) out.taken = fs::file_size(path);
    return out;
}

Outcome readAsServiceRecord(const fs::path& path) {
    DirectoryServiceStorage storage(path.parent_path().string());
    Log::takeNew();
    const std::optional<std::string> text = storage.read(path.filename().string());
    if (text) return {text->size(), {}};
    const auto logged = Log::takeNew();
    return {std::nullopt, logged.empty() ? std::string() : logged.back()};
}

// The driver hands the game what a picker gives: past the cap, no more than
// the game needs to refuse it (its own "too large").
Outcome readAsPickedFile(const fs::path& path) {
    std::ostringstream out;
    std::ostringstream err;
    Driver driver(DriverOptions{}, out, err, [](const Services& s) { return std::make_unique<Scene>("Empty", s); });
    std::istringstream script("pick-file " + path.string() + "\n");
    if (driver.run(script, "script") != 0) return {std::nullopt, err.str()};
    const std::size_t size = driver.host().app().file_to_pick->size();
    if (size > kMaxSaveCodeFileBytes) return {std::nullopt, "handed over as too large"};
    return {size, {}};
}

TEST(FileCaps, EveryReaderRefusesAFilePastItsCapAndAnEndlessDevice) {
    const struct {
        const char* reader;
        std::function<Outcome(const fs::path&)> read;
        const char* name;  // the file's name in its folder
        std::size_t cap;
        const char* says;  // in the refusal
        bool names_the_file;  // the refusal names the file (the game's own "too large" does not)
    } readers[] = {
        {"content and translations", readAsContent, "income_rows.json", kMaxContentFileBytes,
         "is larger than 1 MiB, the most a content or translation file may be", true},
        {"the settings file", readAsSettings, "settings.json", kMaxSettingsFileBytes,
         "larger than 1 MiB, the most a settings file may be); every outside service is off", true},
        {"a service record", readAsServiceRecord, "analytics-queue.jsonl", kMaxServiceRecordBytes,
         "larger than 4 MiB, the most a service record may be", true},
        {"the driver's pick-file", readAsPickedFile, "save.txt", kMaxSaveCodeFileBytes, "handed over as too large",
         false},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.reader);
        TempDir dir;
        const fs::path path = dir.path() / r.name;
        // Sparse files: the sizes cost no disk.
        for (const std::size_t size : {r.cap, r.cap + 1}) {
            SCOPED_TRACE(size);
            fs::remove(path);
            std::ofstream{path};
            fs::resize_file(path, size);
            const Outcome o = r.read(path);
            if (size <= r.cap) {
                EXPECT_EQ(o.taken, std::optional<std::size_t>(size)) << o.refusal;
            } else {
                EXPECT_FALSE(o.taken.has_value());
                EXPECT_NE(o.refusal.find(r.says), std::string::npos) << o.refusal;
                if (r.names_the_file) {
                    EXPECT_NE(o.refusal.find(path.string()), std::string::npos) << o.refusal;
                }
            }
        }
        SCOPED_TRACE("an endless device");
        fs::remove(path);
        fs::create_symlink("/dev/zero", path);
        const Outcome endless = r.read(path);
        EXPECT_FALSE(endless.taken.has_value());
        EXPECT_NE(endless.refusal.find(r.says), std::string::npos) << endless.refusal;
    }
}

// Content handed over in memory (the page's) is held to the same cap.
TEST(FileCaps, ContentHandedOverPastTheCapIsRefused) {
    setContentFiles({{"lang/en.json", std::string(kMaxContentFileBytes + 1, ' ')}});
    std::string refusal;
    try {
        readContentFile("lang/en.json");
    } catch (const ContentError& e) {
        refusal = e.what();
    }
    setContentFiles({});
    EXPECT_NE(refusal.find("lang/en.json: is larger than 1 MiB"), std::string::npos) << refusal;
}

// A script with a line past the cap (an endless device as the script) stops
// at that line, with its number.
TEST(FileCaps, ADriverScriptLinePastTheCapStopsTheRun) {
    std::ostringstream out;
    std::ostringstream err;
    Driver driver(DriverOptions{}, out, err, [](const Services& s) { return std::make_unique<Scene>("Empty", s); });
    std::ifstream endless("/dev/zero", std::ios::binary);
    ASSERT_TRUE(endless);
    std::stringstream script("log\n");
    EXPECT_EQ(driver.run(script, "script"), 0) << err.str();
    EXPECT_EQ(driver.run(endless, "/dev/zero"), Driver::kScriptError);
    EXPECT_EQ(err.str(), "/dev/zero:1: the line is longer than 16 MiB, the most a script line may be\n");
}

}  // namespace
}  // namespace clutch
