#pragma once
// The save code: the whole saved game as one line of text a player can copy
// to another device, and the checks on every saved value.
//
//   clutch-save:<version>:<base64url payload>
//
// The payload is the body's length (varint), the body, and the body's
// CRC-32 (4 bytes, little-endian). The body is the entry count, then per
// entry the key (varint length, bytes), the type (0 int, 1 float, 2 string)
// and the value (int: zigzag varint; float: its 32 bits, little-endian;
// string: varint length, bytes). Blanks and line breaks in a pasted code
// are ignored.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pref_store.h"

namespace clutch {

constexpr std::int64_t kSaveCodeVersion = 1;
constexpr const char* kSaveCodePrefix = "clutch-save:";

// The check of one saved value: CRC-32 of its key, type and value, so a
// flipped byte in any of them is found when the save is read.
std::uint32_t prefEntryCheck(const PrefEntry& entry);

std::string encodeSaveCode(const std::vector<PrefEntry>& entries);

enum class SaveCodeStatus { Ok, NotASave, NewerVersion, Truncated, Damaged };

struct DecodedSaveCode {
    SaveCodeStatus status = SaveCodeStatus::NotASave;
    std::int64_t version = 0;
    std::vector<PrefEntry> entries;  // sorted by key; only when Ok
};

DecodedSaveCode decodeSaveCode(std::string_view text);

// What the player is told for a refused code: one sentence per status.
std::string saveCodeRefusal(const DecodedSaveCode& decoded);

// A file bigger than this cannot be a save code (imports refuse it unread).
constexpr std::size_t kMaxSaveCodeFileBytes = 8u * 1024u * 1024u;

struct ImportResult {
    enum class Outcome { Imported, Refused, BackupFailed, WriteFailed };
    Outcome outcome = Outcome::Refused;
    SaveCodeStatus code_status = SaveCodeStatus::NotASave;  // why a code was refused
    bool ok = false;
    // For the player: why the code was refused, or what was imported.
    std::string message;
    // Where the replaced save was kept (when ok).
    std::string backup;
};

// A time as the player's clock shows it: "2027-01-01 09:30".
std::string localTimeText(std::int64_t utc_seconds);

// The whole store as a code.
std::string exportSave(const PrefStore& store);

// Replaces every key of the store with the code's, after keeping a backup
// of the save it replaces; a refused code, or a save whose backup cannot be
// kept, changes nothing. The caller stops the running game first and
// starts it again on the store when ok.
ImportResult importSave(PrefStore& store, std::string_view text);

// What importSave answers for a code it would refuse unread (not a save, a
// newer version's, cut short, damaged); nothing for a code that decodes.
// Front-ends ask it before they stop the game for an import, so a refused
// code leaves the game playing on its save.
std::optional<ImportResult> importRefusal(std::string_view text);

}  // namespace clutch
