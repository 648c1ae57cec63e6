// The save's transfers as the headless host carries them out for the game:
// copy and download give the save code, paste and file imports replace the
// save and start the game again, and every refusal leaves the save as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "platform/save_code.h"

namespace clutch {
namespace {

// A fixture whose host runs on a memory store holding 10 gems, while a second store with 99 gems
// exists just long enough to be exported as a code. The tests put their input in the app's
// clipboard or file to pick, request a transfer, run one frame and take the answer. Each run of
// the scene factory raises the launch count, so a restart shows as 2 and a refusal leaves it at 1.
class SaveTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = std::make_unique<MemoryPrefStore>();
        store->setInt("Gems", 10);
        // The store is filled before it is moved in; from here on the tests reach it through the
        // host's prefs. The factory captures the fixture so that it counts the restart as well as
        // the first launch.
        host = std::make_unique<HeadlessHost>(HeadlessHost::Config{}, std::move(store), [this](const Services& s) {
            ++launches;
            return std::make_unique<Scene>("main", s);
        });
        host->launch();
        MemoryPrefStore other;
        other.setInt("Gems", 99);
        other.setString("TeamName", "Rockets");
        other_code = exportSave(other);
    }

    // Takes the answer as well as reading it, so none is left over for the next call. With no
    // answer the expectation fails and a default one is returned, which avoids reading an empty
    // optional.
    SaveTransferAnswer answerAfter(SaveTransfer what) {
        host->app().transferSave(what);
        host->frame();
        auto a = host->app().takeSaveTransferAnswer();
        EXPECT_TRUE(a.has_value());
        return a.value_or(SaveTransferAnswer{});
    }

    std::unique_ptr<HeadlessHost> host;
    int launches = 0;
    std::string other_code;
};

TEST_F(SaveTransferTest, CopyAndDownloadGiveTheWholeSaveAsACode) {
    EXPECT_EQ(answerAfter(SaveTransfer::CopyCode).result, SaveTransferResult::Copied);
    ASSERT_TRUE(host->app().clipboard.has_value());
    EXPECT_EQ(*host->app().clipboard, exportSave(*host->prefs()));
    EXPECT_EQ(answerAfter(SaveTransfer::DownloadFile).result, SaveTransferResult::Downloaded);
    ASSERT_EQ(host->app().downloads.size(), 1u);
    EXPECT_EQ(host->app().downloads[0], exportSave(*host->prefs()));
    EXPECT_EQ(launches, 1) << "nothing is imported, nothing restarts";
}

TEST_F(SaveTransferTest, APastedCodeReplacesTheSaveAndTheGameStartsAgainOnIt) {
    host->app().clipboard = other_code;
    EXPECT_EQ(answerAfter(SaveTransfer::PasteCode).result, SaveTransferResult::Imported);
    EXPECT_EQ(launches, 2);
    // The fallbacks 0 and the empty text differ from the imported values, so a missing key fails
    // here too.
    EXPECT_EQ(host->prefs()->getInt("Gems", 0), 99);
    EXPECT_EQ(host->prefs()->getString("TeamName", ""), "Rockets");
}

TEST_F(SaveTransferTest, TheAnswerWaitsForTheGameAcrossTheRestart) {
    // Hands the code over directly, with neither clipboard nor file involved.
    host->app().importSaveCode(other_code);
    host->frame();
    EXPECT_EQ(launches, 2);
    EXPECT_TRUE(host->app().hasSaveTransferAnswer()) << "the restarted game would never know";
    EXPECT_EQ(host->app().takeSaveTransferAnswer()->result, SaveTransferResult::Imported);
    EXPECT_FALSE(host->app().hasSaveTransferAnswer()) << "taken once";
}

TEST_F(SaveTransferTest, EveryRefusalSaysWhyAndChangesNothing) {
    const std::string cut = other_code.substr(0, other_code.size() - 6);
    std::string flipped = other_code;
    // Swaps one character for a different one whatever it was: an A becomes B, anything else
    // becomes A. The length stays the same, which separates this case from the cut code.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
    const struct {
        const char* why;
        SaveTransfer what;
        // No value means the clipboard could not be read; an empty string means it was read and
        // held nothing. The two expect different results.
        std::optional<std::string> clipboard;
        std::optional<std::string> file;
        SaveTransferResult expected;
    } cases[] = {
        {"empty clipboard", SaveTransfer::PasteCode, std::string(), std::nullopt, SaveTransferResult::NotASave},
        {"clipboard with other text", SaveTransfer::PasteCode, std::string("hello"), std::nullopt,
         SaveTransferResult::NotASave},
        {"the system refuses the clipboard", SaveTransfer::PasteCode, std::nullopt, std::nullopt,
         SaveTransferResult::ClipboardRefused},
        {"a code cut short", SaveTransfer::PasteCode, cut, std::nullopt, SaveTransferResult::Truncated},
        {"a changed character", SaveTransfer::PasteCode, flipped, std::nullopt, SaveTransferResult::Damaged},
        {"a newer format", SaveTransfer::PasteCode, std::string("clutch-save:9:AAAA"), std::nullopt,
         SaveTransferResult::NewerVersion},
        {"the picker cancelled", SaveTransfer::ImportFile, std::string(), std::nullopt, SaveTransferResult::NoFile},
        {"a file far too large", SaveTransfer::ImportFile, std::string(), std::string(kMaxSaveCodeFileBytes + 1, 'x'),
         SaveTransferResult::FileTooLarge},
        {"a file that is no code", SaveTransfer::ImportFile, std::string(), std::string("notes\n"),
         SaveTransferResult::NotASave},
    };
    // One host serves all the cases, so the launch count and the gems also show that no earlier
    // refusal changed anything.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        host->app().clipboard = c.clipboard;
        host->app().file_to_pick = c.file;
        EXPECT_EQ(answerAfter(c.what).result, c.expected);
        EXPECT_EQ(launches, 1);
        EXPECT_EQ(host->prefs()->getInt("Gems", 0), 10);
    }
}

TEST_F(SaveTransferTest, AFileWithACodeIsImportedLikeAPaste) {
    // The line break at the end must not spoil the code, since text files often end with one.
    host->app().file_to_pick = other_code + "\n";
    EXPECT_EQ(answerAfter(SaveTransfer::ImportFile).result, SaveTransferResult::Imported);
    EXPECT_EQ(host->prefs()->getInt("Gems", 0), 99);
}

}  // namespace
}  // namespace clutch
