#pragma once
// What the game asks of the application around it.
#include <optional>
#include <string>
#include <vector>

namespace clutch {

// The settings popup's ways of moving the save between devices as a save
// code (platform/save_code.h).
enum class SaveTransfer {
    CopyCode,      // the code to the clipboard
    DownloadFile,  // the code as a file
    PasteCode,     // import the code on the clipboard
    ImportFile,    // import the code in a file the player picks
};

// How a transfer ended, for the player's message.
enum class SaveTransferResult {
    Copied,
    CopyFailed,
    Downloaded,
    Imported,  // the game started again on the imported save
    NotASave,  // also an empty clipboard or file
    NewerVersion,
    Truncated,
    Damaged,
    BackupFailed,  // the save it would replace could not be kept first
    WriteFailed,
    ClipboardRefused,  // the system would not let the game read it
    NoFile,
    FileTooLarge,
};

struct SaveTransferAnswer {
    SaveTransferResult result = SaveTransferResult::NotASave;
    // What the platform said beyond the result (a backup's name, an error),
    // for the debug log; the player's message comes from the result.
    std::string detail;
};

class App {
public:
    virtual ~App() = default;
    virtual void quit() = 0;
    virtual void openUrl(const std::string& url) = 0;
    // Wipes the saved game and starts afresh at the first scene. The host does
    // it between frames: the running scene is dropped without a pause, so
    // nothing it holds is written back over the empty save.
    virtual void resetGame() = 0;
    // The device's language name, in English ("English", "Spanish", ...).
    virtual std::string deviceLanguage() const = 0;

    // Starts a transfer of the save; it finishes later, outside the frame
    // that asked (an import stops the running game and starts it again).
    // Its answer waits in takeSaveTransferAnswer() until the game takes it,
    // across that restart too.
    virtual void transferSave(SaveTransfer what) = 0;
    // Imports a code the player typed or pasted into the game's own field.
    virtual void importSaveCode(const std::string& code) = 0;
    std::optional<SaveTransferAnswer> takeSaveTransferAnswer() {
        auto a = std::move(answer_);
        answer_.reset();
        return a;
    }
    bool hasSaveTransferAnswer() const { return answer_.has_value(); }
    // For the front-end: how the last transfer ended.
    void answerSaveTransfer(SaveTransferAnswer answer) { answer_ = std::move(answer); }

private:
    std::optional<SaveTransferAnswer> answer_;
};

// Records what was asked, for the headless host and tests. The host carries
// the transfers out between frames (HeadlessHost::frame).
class HeadlessApp : public App {
public:
    void quit() override { quit_requested = true; }
    void openUrl(const std::string& url) override { opened_urls.push_back(url); }
    void resetGame() override { reset_requested = true; }
    std::string deviceLanguage() const override { return language; }
    void transferSave(SaveTransfer what) override { pending_transfers.push_back({what, {}}); }
    void importSaveCode(const std::string& code) override {
        pending_transfers.push_back({SaveTransfer::PasteCode, code});
    }

    bool quit_requested = false;
    bool reset_requested = false;
    std::vector<std::string> opened_urls;
    std::string language = "English";

    struct PendingTransfer {
        SaveTransfer what;
        // A code typed into the game's field (imported as it stands).
        std::optional<std::string> code;
    };
    std::vector<PendingTransfer> pending_transfers;
    // The device's clipboard; none: the system refuses to read it.
    std::optional<std::string> clipboard = std::string();
    // The files the player downloaded, and the text of the one the next
    // file import picks (none: the player cancels the picker).
    std::vector<std::string> downloads;
    std::optional<std::string> file_to_pick;
};

}  // namespace clutch
