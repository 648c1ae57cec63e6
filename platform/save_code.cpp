/*
 * Turns a list of saved values into a line of text and back, and replaces a store's contents from
 * such a line. Encoding serialises the entries, frames them with a length and a checksum, then
 * applies base64. Decoding undoes those layers from the outside in and gives each failure a
 * status, which becomes the player's message. An import touches the store only after the whole
 * code has decoded and a backup has been kept. The byte layout made by putEntry() must match what
 * decodeSaveCode() reads, and prefEntryCheck() depends on it too.
 */
#include "platform/save_code.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include <fmt/format.h>

#include "platform/crc32.h"

namespace clutch {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Far above any real save; keeps a hostile code from asking for gigabytes.
constexpr std::uint64_t kMaxBody = 64u << 20;

// Writes seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes
// 0xAC 0x02. Zero still takes one byte.
void putVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out += static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void putEntry(std::string& out, const PrefEntry& e) {
    putVarint(out, e.key.size());
    out += e.key;
    switch (e.type) {
        case PrefType::Int: {
            out += '\0';
            const auto v = static_cast<std::uint32_t>(e.int_value);
            // Zigzag keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3. The shift
            // is done on the unsigned copy, so no signed value overflows.
            putVarint(out, (v << 1) ^ (e.int_value < 0 ? 0xFFFFFFFFu : 0u));
            break;
        }
        case PrefType::Float: {
            out += '\1';
            std::uint32_t bits = 0;
            // The float's bits are copied as they are, so the value comes back exactly, with no
            // rounding through text.
            std::memcpy(&bits, &e.float_value, sizeof bits);
            putU32(out, bits);
            break;
        }
        case PrefType::String:
            out += '\2';
            putVarint(out, e.string_value.size());
            out += e.string_value;
            break;
    }
}

// Reads the body of a code; false when it does not parse.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool varint(std::uint64_t* v) {
        *v = 0;
        // Ten bytes at most, with shifts 0 to 63. A tenth byte that still asks for more makes the
        // number invalid.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= bytes_.size()) return false;
            const auto b = static_cast<unsigned char>(bytes_[at_++]);
            *v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }
    bool u32(std::uint32_t* v) {
        // `at_` never passes the end, so this subtraction cannot wrap.
        if (bytes_.size() - at_ < 4) return false;
        *v = 0;
        for (int i = 0; i < 4; ++i) *v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at_++])) << (8 * i);
        return true;
    }
    bool text(std::string* out) {
        std::uint64_t n = 0;
        // The length is compared with the bytes left, not added to `at_`, so a huge value cannot
        // overflow its way past the check.
        if (!varint(&n) || n > bytes_.size() - at_) return false;
        out->assign(bytes_.substr(at_, static_cast<std::size_t>(n)));
        at_ += static_cast<std::size_t>(n);
        return true;
    }
    bool byte(unsigned char* b) {
        if (at_ >= bytes_.size()) return false;
        *b = static_cast<unsigned char>(bytes_[at_++]);
        return true;
    }
    std::size_t offset() const { return at_; }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (const char ch : bytes) {
        acc = (acc << 8) | static_cast<unsigned char>(ch);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kBase64[(acc >> bits) & 0x3F];
        }
    }
    // Leftover bits are filled with zeros on the right and no '=' padding is written: the single
    // byte 0xFF becomes "_w".
    if (bits > 0) out += kBase64[(acc << (6 - bits)) & 0x3F];
    return out;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Runs over the very bytes a save code would hold for this entry, so a change to putEntry() also
// changes the check of values already stored.
std::uint32_t prefEntryCheck(const PrefEntry& entry) {
    std::string bytes;
    bytes.reserve(entry.key.size() + entry.string_value.size() + 16);
    putEntry(bytes, entry);
    return crc32(bytes);
}

// Entries are written in the order given. Keys must be unique, since the decoder refuses a code
// that repeats one.
std::string encodeSaveCode(const std::vector<PrefEntry>& entries) {
    std::string body;
    putVarint(body, entries.size());
    for (const PrefEntry& e : entries) putEntry(body, e);
    std::string payload;
    putVarint(payload, body.size());
    payload += body;
    putU32(payload, crc32(body));
    return fmt::format("{}{}:{}", kSaveCodePrefix, kSaveCodeVersion, base64Encode(payload));
}

DecodedSaveCode decodeSaveCode(std::string_view text) {
    DecodedSaveCode out;
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text)
        if (!isBlank(c)) compact += c;
    const std::string_view prefix = kSaveCodePrefix;
    if (compact.compare(0, prefix.size(), prefix) != 0) return out;  // NotASave
    std::size_t at = prefix.size();
    std::int64_t version = 0;
    const std::size_t digits_start = at;
    // Twelve digits at most, so `version` cannot overflow. A thirteenth digit fails the colon test
    // below, and the text counts as no save code.
    while (at < compact.size() && compact[at] >= '0' && compact[at] <= '9' && at - digits_start < 12)
        version = version * 10 + (compact[at++] - '0');
    if (at == digits_start || at >= compact.size() || compact[at] != ':') return out;
    out.version = version;
    // Tested before the payload is touched, because a later format need not follow the layout read
    // below.
    if (version > kSaveCodeVersion) {
        out.status = SaveCodeStatus::NewerVersion;
        return out;
    }
    // From here on a plain return means Damaged; the other results set their status explicitly.
    out.status = SaveCodeStatus::Damaged;
    if (version < 1) return out;

    std::string payload;
    std::uint32_t acc = 0;
    int bits = 0;
    for (++at; at < compact.size(); ++at) {
        const int v = base64Value(compact[at]);
        if (v < 0) return out;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        // Each character adds six bits, so at most one byte is ready at a time. Fewer than eight
        // bits left at the end are dropped; they are the encoder's zero filling.
        if (bits >= 8) {
            bits -= 8;
            payload += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    Reader head(payload);
    std::uint64_t body_size = 0;
    if (!head.varint(&body_size)) {
        out.status = SaveCodeStatus::Truncated;
        return out;
    }
    // With the size bounded first, adding 4 for the checksum below cannot wrap.
    if (body_size > kMaxBody) return out;
    const std::size_t body_start = head.offset();
    // Too few bytes suggests an incomplete copy and gets its own status, while extra bytes count
    // as damage.
    if (payload.size() - body_start < body_size + 4) {
        out.status = SaveCodeStatus::Truncated;
        return out;
    }
    if (payload.size() - body_start > body_size + 4) return out;
    const std::string_view body = std::string_view(payload).substr(body_start, static_cast<std::size_t>(body_size));
    Reader tail(std::string_view(payload).substr(body_start + static_cast<std::size_t>(body_size)));
    std::uint32_t check = 0;
    // The checksum is compared before any entry is parsed. The parsing below still checks its
    // bounds, as a matching checksum says nothing about the structure.
    if (!tail.u32(&check) || check != crc32(body)) return out;

    Reader r(body);
    std::uint64_t count = 0;
    // An entry takes at least three bytes (key length, type, value), so a count above the body's
    // size is impossible. This also limits the reserve below.
    if (!r.varint(&count) || count > body.size()) return out;
    std::vector<PrefEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        PrefEntry e;
        unsigned char type = 0;
        if (!r.text(&e.key) || !r.byte(&type)) return out;
        if (type == 0) {
            std::uint64_t z = 0;
            if (!r.varint(&z) || z > 0xFFFFFFFFu) return out;
            const auto u = static_cast<std::uint32_t>(z);
            e.type = PrefType::Int;
            // Undoes the zigzag: the low bit picks an all-ones or all-zero mask. For 3, 1 ^
            // 0xFFFFFFFF gives -2; for 4, 2 ^ 0 gives 2.
            e.int_value = static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1u)));
        } else if (type == 1) {
            std::uint32_t bitsv = 0;
            if (!r.u32(&bitsv)) return out;
            e.type = PrefType::Float;
            std::memcpy(&e.float_value, &bitsv, sizeof bitsv);
        } else if (type == 2) {
            e.type = PrefType::String;
            if (!r.text(&e.string_value)) return out;
        } else {
            return out;
        }
        entries.push_back(std::move(e));
    }
    if (!r.atEnd()) return out;
    // Sorting puts equal keys side by side, so one pass over neighbours finds a duplicate.
    std::sort(entries.begin(), entries.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i].key == entries[i - 1].key) return out;
    // Handed over only after the last check, so a refused code carries no partial entries.
    out.entries = std::move(entries);
    out.status = SaveCodeStatus::Ok;
    return out;
}

std::string saveCodeRefusal(const DecodedSaveCode& decoded) {
    switch (decoded.status) {
        case SaveCodeStatus::Ok: return {};
        case SaveCodeStatus::NotASave: return "This is not a Clutch Club save code.";
        case SaveCodeStatus::NewerVersion:
            return fmt::format(
                "This save code comes from a newer version of the game (code format {}); update the game to import it.",
                decoded.version);
        case SaveCodeStatus::Truncated: return "This save code is cut short; copy the whole code and try again.";
        case SaveCodeStatus::Damaged:
            return "This save code is damaged (its check does not match); copy it again and try again.";
    }
    return {};
}

std::string localTimeText(std::int64_t utc_seconds) {
    const std::time_t tt = static_cast<std::time_t>(utc_seconds);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions below.
    std::tm local{};
    localtime_r(&tt, &local);
    // The fields written out rather than by strftime, which the browser build
    // would take from a few KB of page script.
    return fmt::format("{}-{:02}-{:02} {:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min);
}

std::string exportSave(const PrefStore& store) { return encodeSaveCode(store.entries()); }

namespace {

// `outcome` and `ok` keep their defaults, Refused and false.
ImportResult refusalOf(const DecodedSaveCode& decoded) {
    ImportResult refused;
    refused.code_status = decoded.status;
    refused.message = saveCodeRefusal(decoded);
    return refused;
}

}  // namespace

// Decodes the whole text and drops the entries, so a later importSave() decodes it again.
std::optional<ImportResult> importRefusal(std::string_view text) {
    const DecodedSaveCode decoded = decodeSaveCode(text);
    if (decoded.status == SaveCodeStatus::Ok) return std::nullopt;
    return refusalOf(decoded);
}

ImportResult importSave(PrefStore& store, std::string_view text) {
    DecodedSaveCode decoded = decodeSaveCode(text);
    if (decoded.status != SaveCodeStatus::Ok) return refusalOf(decoded);
    ImportResult result;
    result.code_status = decoded.status;
    std::string where;
    // The backup must come before deleteAll(), which discards the current save. `where` names the
    // backup on success and fills in the reason in the failure message.
    if (!store.keepBackup(&where)) {
        result.outcome = ImportResult::Outcome::BackupFailed;
        result.message = fmt::format("The save was not imported: the current one could not be backed up first ({}).",
                                     where);
        return result;
    }
    {
        // The inner block ends the batch before lastError() is read. Deleting first also removes
        // keys that the code does not contain.
        PrefBatch batch(store);
        store.deleteAll();
        for (const PrefEntry& e : decoded.entries) {
            switch (e.type) {
                case PrefType::Int: store.setInt(e.key, e.int_value); break;
                case PrefType::Float: store.setFloat(e.key, e.float_value); break;
                case PrefType::String: store.setString(e.key, e.string_value); break;
            }
        }
    }
    if (!store.lastError().empty()) {
        result.outcome = ImportResult::Outcome::WriteFailed;
        result.message = fmt::format("The save could not be written: {}", store.lastError());
        return result;
    }
    result.ok = true;
    result.outcome = ImportResult::Outcome::Imported;
    result.backup = where;
    result.message = fmt::format("Save imported ({} values); the game starts again on it. The replaced save was kept as {}.",
                                 decoded.entries.size(), where);
    return result;
}

}  // namespace clutch
