/*
 * Translates the outcome of an import into the answer a front-end shows, and converts answers to
 * and from their text names. Both name lookups walk the same table, so a name written by one is
 * read back by the other.
 */
#include "platform/save_transfer.h"

namespace clutch {

SaveTransferAnswer transferAnswerFor(const ImportResult& result) {
    SaveTransferAnswer a;
    a.detail = result.message;
    switch (result.outcome) {
        case ImportResult::Outcome::Imported: a.result = SaveTransferResult::Imported; break;
        case ImportResult::Outcome::BackupFailed: a.result = SaveTransferResult::BackupFailed; break;
        case ImportResult::Outcome::WriteFailed: a.result = SaveTransferResult::WriteFailed; break;
        // Only a refused code needs its status consulted; the other outcomes decide the answer by
        // themselves.
        case ImportResult::Outcome::Refused:
            switch (result.code_status) {
                case SaveCodeStatus::NewerVersion: a.result = SaveTransferResult::NewerVersion; break;
                case SaveCodeStatus::Truncated: a.result = SaveTransferResult::Truncated; break;
                case SaveCodeStatus::Damaged: a.result = SaveTransferResult::Damaged; break;
                // importSave does not pair Ok with Refused; the case shares the NotASave answer so
                // the switch covers every status.
                case SaveCodeStatus::Ok:
                case SaveCodeStatus::NotASave: a.result = SaveTransferResult::NotASave; break;
            }
            break;
    }
    return a;
}

namespace {
// A new result needs a row here, otherwise it is named "not-a-save" and cannot be found by name.
constexpr struct {
    SaveTransferResult result;
    const char* name;
} kNames[] = {
    {SaveTransferResult::Copied, "copied"},
    {SaveTransferResult::CopyFailed, "copy-failed"},
    {SaveTransferResult::Downloaded, "downloaded"},
    {SaveTransferResult::Imported, "imported"},
    {SaveTransferResult::NotASave, "not-a-save"},
    {SaveTransferResult::NewerVersion, "newer-version"},
    {SaveTransferResult::Truncated, "truncated"},
    {SaveTransferResult::Damaged, "damaged"},
    {SaveTransferResult::BackupFailed, "backup-failed"},
    {SaveTransferResult::WriteFailed, "write-failed"},
    {SaveTransferResult::ClipboardRefused, "clipboard-refused"},
    {SaveTransferResult::NoFile, "no-file"},
    {SaveTransferResult::FileTooLarge, "file-too-large"},
};
}  // namespace

const char* saveTransferResultName(SaveTransferResult result) {
    for (const auto& n : kNames)
        if (n.result == result) return n.name;
    return "not-a-save";
}

std::optional<SaveTransferResult> saveTransferResultNamed(std::string_view name) {
    // Compares the whole text, case included; an unknown name gives nullopt rather than a default
    // result.
    for (const auto& n : kNames)
        if (name == n.name) return n.result;
    return std::nullopt;
}

}  // namespace clutch
