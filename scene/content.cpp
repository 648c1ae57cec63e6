/*
 * Turns the game's JSON content into checked records, and stops at the first fault with a
 * ContentError that says where it is. Text comes from readContentFile, either out of a map handed
 * over beforehand or from disk. Each parser wraps its text in a Document, walks the entries in
 * file order and pulls fields through small checking helpers, so later code can rely on the ranges
 * and counts tested here. Goals need the income rows, tournaments and roster parsed first, because
 * their targets are checked against a GoalWorld made from those. Font metrics are the exception: a
 * fault there is logged and gives null.
 */
#include "scene/content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/save_keys.h"
#include "platform/file_text.h"
#include "platform/log.h"
#include "scene/sprite_ids.h"

namespace clutch {
namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& source, const std::string& entry, const std::string& field,
                       const std::string& problem) {
    // A skill without a title would read: skills.json: skills[2] (Focus): field "title" is
    // missing. Callers count on the throw, since they go straight on to use the value they have
    // just checked.
    throw ContentError(fmt::format("{}: {}: field \"{}\" {}", source, entry, field, problem));
}

// The reference points into obj, so it lasts only as long as the parsed document. A JSON null
// counts as present here and is left to the caller's type check.
const json& field(const json& obj, const std::string& source, const std::string& entry, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end()) fail(source, entry, name, "is missing");
    return *it;
}

std::int32_t wholeNumber(const json& obj, const std::string& source, const std::string& entry, const char* name,
                         std::int64_t min) {
    const json& v = field(obj, source, entry, name);
    // Tests the JSON type, not the value: 3 passes, but 3.0 is held as a floating-point number and
    // fails.
    if (!v.is_number_integer()) fail(source, entry, name, "must be a whole number");
    // Read in 64 bits so that the range is checked before narrowing. An unsigned value beyond the
    // signed 64-bit range wraps to a negative one, which the callers' minimum of 0 or 1 then
    // rejects.
    const auto n = v.get<std::int64_t>();
    if (n < min || n > std::numeric_limits<std::int32_t>::max())
        fail(source, entry, name, fmt::format("must be from {} to {}, not {}", min,
                                              std::numeric_limits<std::int32_t>::max(), n));
    return static_cast<std::int32_t>(n);
}

float positiveNumber(const json& obj, const std::string& source, const std::string& entry, const char* name) {
    const json& v = field(obj, source, entry, name);
    if (!v.is_number()) fail(source, entry, name, "must be a number");
    const double d = v.get<double>();
    // Narrowed before the check, because the float is what the game keeps: 1e39 turns into
    // infinity and 1e-50 into 0, and both are refused although the double was a finite number
    // above 0.
    const auto f = static_cast<float>(d);
    if (!std::isfinite(f) || f <= 0.0f) fail(source, entry, name, "must be a number above 0");
    return f;
}

std::string text(const json& obj, const std::string& source, const std::string& entry, const char* name) {
    const json& v = field(obj, source, entry, name);
    // The type test comes first, as get<std::string> throws the JSON library's own error on other
    // types. A text of spaces only still passes.
    if (!v.is_string() || v.get<std::string>().empty()) fail(source, entry, name, "must be a non-empty text");
    return v.get<std::string>();
}

const json& entryObject(const json& list, std::size_t i, const std::string& source, const std::string& entry) {
    const json& e = list[i];
    // Without this check a number or string in the list would be reported field by field as
    // lacking its first field, which hides the real mistake.
    if (!e.is_object()) throw ContentError(fmt::format("{}: {}: must be an object", source, entry));
    return e;
}

// One entry of a content list: the object, and where it is for messages
// ("upgrades[2]"; nameOf adds the entry's name once it is read).
struct Entry {
    // Refers into the Document's parsed tree, so an Entry must not outlive the Document it came
    // from.
    const json& obj;
    std::string where;
};

// "#RRGGBB": a colour drawn at full strength.
Color opaqueColour(const json& obj, const std::string& source, const std::string& entry, const char* name) {
    const json& v = field(obj, source, entry, name);
    // A value that is not a string becomes an empty text, which fails the length test below and so
    // gets the same message as a badly written colour.
    const std::string hex = v.is_string() ? v.get<std::string>() : std::string();
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    int bytes[3] = {};
    // The length is settled before the loop, so the indexes 1 to 6 exist whenever a digit is read.
    bool ok = hex.size() == 7 && hex[0] == '#';
    for (int k = 0; ok && k < 3; ++k) {
        // Each pass takes one pair of digits: for "#1A2B3C" the first gives 1 * 16 + 10 = 26, and
        // the others 43 and 60. A bad digit gives -1 and ends the loop.
        const int hi = digit(hex[1 + 2 * k]), lo = digit(hex[2 + 2 * k]);
        ok = hi >= 0 && lo >= 0;
        bytes[k] = hi * 16 + lo;
    }
    if (!ok) fail(source, entry, name, "must be a colour written \"#RRGGBB\"");
    return Color::fromBytes(bytes[0], bytes[1], bytes[2]);
}

// A content file: a top-level object that holds the non-empty list
// `list_name`, and maybe settings beside it. Owns the parsed text, so the
// list stays valid for as long as the document lives.
class Document {
public:
    // The list's entries in order, each checked to be an object when the
    // loop reaches it: a fault is told in the order of the file.
    class Entries {
    public:
        struct Iterator {
            const Document* doc;
            std::size_t i;
            // Builds the Entry by value on each step. In a loop written as "auto [obj, where]" the
            // text is therefore the loop's own copy, which the parsers extend with the entry's
            // name, while the object is still a reference into the document.
            Entry operator*() const {
                std::string where = fmt::format("{}[{}]", doc->list_name_, i);
                const json& obj = entryObject(doc->list(), i, doc->source_, where);
                return {obj, std::move(where)};
            }
            Iterator& operator++() {
                ++i;
                return *this;
            }
            // Compares positions only, which is enough because both iterators of a loop come from
            // the same Document.
            bool operator!=(const Iterator& other) const { return i != other.i; }
        };
        explicit Entries(const Document& doc) : doc_(doc) {}
        Iterator begin() const { return {&doc_, 0}; }
        Iterator end() const { return {&doc_, doc_.list().size()}; }

    private:
        // A view that does not own the document: loop over entries() of a named Document, not of a
        // temporary one.
        const Document& doc_;
    };

    Document(std::string_view json_text, const std::string& source, const char* list_name)
        : source_(source), list_name_(list_name) {
        try {
            // parse_error derives from json::exception, so its handler has to stand first to
            // report the byte position.
            doc_ = json::parse(json_text);
        } catch (const json::parse_error& e) {
            throw ContentError(fmt::format("{}: not valid JSON (byte {}): {}", source, e.byte, e.what()));
        } catch (const json::exception& e) {
            // A number too large for any type, for one.
            throw ContentError(fmt::format("{}: not valid JSON: {}", source, e.what()));
        }
        if (!doc_.is_object())
            throw ContentError(fmt::format("{}: the top level must be an object with \"{}\"", source, list_name));
        // Taken only after doc_ holds its final value, since the pointer leads into that tree.
        list_ = &field(doc_, source, "top level", list_name);
        if (!list_->is_array() || list_->empty()) fail(source, "top level", list_name, "must be a non-empty list");
    }
    // A copy's list_ would still point into the original's tree and dangle once the original is
    // gone.
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const json& top() const { return doc_; }
    const json& list() const { return *list_; }
    Entries entries() const { return Entries(*this); }

private:
    std::string source_;
    // Not copied: the caller's text must outlive the document, as the string literals passed here
    // do.
    const char* list_name_;
    json doc_;
    const json* list_ = nullptr;
};

// The entry's "name" text, which its messages carry from then on:
// "upgrades[2] (Focus)".
std::string nameOf(const json& obj, const std::string& source, std::string& entry) {
    std::string name = text(obj, source, entry, "name");
    // Changes the caller's text in place, and only after the name has been read: a fault in the
    // name itself is still reported by position alone.
    entry += fmt::format(" ({})", name);
    return name;
}

// Other code addresses these entries by position: the list holds exactly
// `count`.
void requireCount(const Document& doc, const std::string& source, const char* list_name, int count,
                  const char* what) {
    // The parsers call this before they read any entry, so a wrong count is reported ahead of
    // faults inside the entries.
    if (doc.list().size() != static_cast<std::size_t>(count))
        fail(source, "top level", list_name,
             fmt::format("must hold exactly {} {} in their fixed order, not {}", count, what, doc.list().size()));
}

// An entry's name that also names its saved value: a repeat would share one
// value between two entries, and a fixed key of the game would be
// overwritten by it.
void requireOwnKey(std::set<std::string>& seen, const std::string& name, std::string_view saved_key,
                   const std::string& source, const std::string& entry, const char* repeated, const char* clashing) {
    // The insert both tests and records the name. Pass the same set for every entry of one list,
    // or repeats go unnoticed.
    if (!seen.insert(name).second) fail(source, entry, "name", repeated);
    // saved_key is the key as it would be stored, not the bare name. It may look into a temporary
    // made for the call, so it must not be kept after the return.
    if (keys::isFixedKeyName(saved_key)) fail(source, entry, "name", clashing);
}

// A sprite id of the parts set that must be of one kind.
template <std::size_t N>
std::int32_t partOfKind(const json& obj, const std::string& source, const std::string& entry, const char* name,
                        const std::array<int, N>& kind, const char* what) {
    // The valid ids are an explicit set, not a range, so an id between two valid ones can still be
    // refused.
    const std::int32_t id = wholeNumber(obj, source, entry, name, 0);
    if (std::find(kind.begin(), kind.end(), id) == kind.end())
        fail(source, entry, name, fmt::format("must be {} of the \"{}\" set, not {}", what, sprites::kPlayerParts, id));
    return id;
}

FigureParts figureParts(const json& player, const std::string& source, const std::string& entry) {
    const json& f = field(player, source, entry, "figure");
    if (!f.is_object()) fail(source, entry, "figure", "must be an object with \"skin\", \"face\", \"hair\" and \"look\"");
    // Faults inside the nested object then read like: players[1] (Name) figure: field "skin" must
    // be a whole number.
    const std::string at = entry + " figure";
    FigureParts parts;
    parts.skin = wholeNumber(f, source, at, "skin", 0);
    // Skin is a tone number counted from 0, so a bound is enough here; the other three parts are
    // sprite ids and have to belong to their kind.
    if (parts.skin >= sprites::kSkinTones)
        fail(source, at, "skin", fmt::format("must be a skin tone from 0 to {}", sprites::kSkinTones - 1));
    parts.face = partOfKind(f, source, at, "face", sprites::kFaces, "a face");
    parts.hair = partOfKind(f, source, at, "hair", sprites::kHairs, "a hair style");
    parts.look = partOfKind(f, source, at, "look", sprites::kLooks, "a look");
    return parts;
}

}  // namespace

// The first source that applies wins: a non-empty environment variable, then the directory set at
// build time, then "content" relative to the working directory. An empty variable counts as unset.
// The environment is looked at again on each call.
std::string contentDir() {
#ifndef __EMSCRIPTEN__
    // A page has no environment (reading one would bring the page's copy of it).
    if (const char* dir = std::getenv("CLUTCH_CONTENT_DIR"); dir && *dir) return dir;
#endif
#ifdef CLUTCH_CONTENT_DIR
    return CLUTCH_CONTENT_DIR;
#else
    return "content";
#endif
}

namespace {
// One map for the whole program, created on first use, so it can be filled even while other static
// objects are still being set up.
std::map<std::string, std::string>& contentFiles() {
    static std::map<std::string, std::string> files;
    return files;
}
}  // namespace

// Replaces the whole earlier set instead of adding to it, so hand over all files at once and
// before the first read. An empty map makes readContentFile go back to the disk.
void setContentFiles(std::map<std::string, std::string> files) { contentFiles() = std::move(files); }

std::string readContentFile(const std::string& relative) {
    const std::string path = contentDir() + "/" + relative;
    // Makes the error without throwing it, so that the map and the disk share one message. A file
    // of exactly the limit is accepted.
    const auto too_large = [&] {
        return ContentError(fmt::format("{}: is larger than {}, the most a content or translation file may be", path,
                                        sizeText(kMaxContentFileBytes)));
    };
    // Once anything has been handed over, the map is the only source: a name it lacks is an error,
    // never a fallback to disk, so two sets of content cannot mix.
    if (const auto& files = contentFiles(); !files.empty()) {
        const auto it = files.find(relative);
        if (it == files.end()) throw ContentError(fmt::format("{}: cannot be read (not in the content handed over)", path));
        if (it->second.size() > kMaxContentFileBytes) throw too_large();
        return it->second;
    }
#ifdef __EMSCRIPTEN__
    // The page hands the content over; the browser build has no files of its
    // own, so it carries no C file reading either.
    throw ContentError(fmt::format("{}: cannot be read", path));
#else
    // The limit is passed to the reader as well, and its TooLarge status is tested first, because
    // the general check below would report such a file as merely unreadable.
    FileText file = readFileText(path, kMaxContentFileBytes);
    if (file.status == FileText::Status::TooLarge) throw too_large();
    if (file.status != FileText::Status::Ok) throw ContentError(fmt::format("{}: cannot be read", path));
    return std::move(file.text);
#endif
}

// Null is a normal result that callers must handle: both an unreadable file and one that fromJson
// refuses end in the log line, and no exception of type ContentError leaves this function.
std::shared_ptr<const TextMetrics> readTextMetrics() {
    const std::string path = contentDir() + "/font_metrics.json";
    std::string error;
    try {
        if (auto metrics = TextMetrics::fromJson(readContentFile("font_metrics.json"), &error))
            return std::make_shared<const TextMetrics>(std::move(*metrics));
        // fromJson reports the problem without the path, so it is put in front here; a
        // ContentError from the reader already carries it.
        error = path + ": " + error;
    } catch (const ContentError& e) {
        error = e.what();
    }
    Log::write(error + "; labels are drawn at their own size");
    return nullptr;
}

std::vector<IncomeRowContent> parseIncomeRows(std::string_view json_text, const std::string& source) {
    const Document doc(json_text, source, "rows");
    std::vector<IncomeRowContent> out;
    // Rows are told apart by unique_indicator, not by name or position, so two rows may share a
    // name but not a number.
    std::set<std::int32_t> seen;
    for (auto [r, entry] : doc.entries()) {
        IncomeRowContent c;
        c.unique_indicator = wholeNumber(r, source, entry, "unique_indicator", 0);
        // From here on messages carry the number as well as the position, which helps once rows
        // have been moved around.
        entry += fmt::format(" (unique_indicator {})", c.unique_indicator);
        if (!seen.insert(c.unique_indicator).second)
            fail(source, entry, "unique_indicator", "repeats an earlier row's: each row needs its own saved keys");
        c.name = text(r, source, entry, "name");
        c.icon = wholeNumber(r, source, entry, "icon", 0);
        c.earnings_after_time = positiveNumber(r, source, entry, "earnings_after_time");
        // At least 1, like the number of levels below, while the indicator and the icon may be 0.
        c.time_to_earn = wholeNumber(r, source, entry, "time_to_earn", 1);
        c.upgrade_cost = positiveNumber(r, source, entry, "upgrade_cost");
        c.amount_of_levels_needed_to_upgrade = wholeNumber(r, source, entry, "amount_of_levels_needed_to_upgrade", 1);
        c.precent_increase_earnings = positiveNumber(r, source, entry, "precent_increase_earnings");
        c.precent_increase_upgrade_cost = positiveNumber(r, source, entry, "precent_increase_upgrade_cost");
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<PlayerContent> parseRoster(std::string_view json_text, const std::string& source) {
    const Document doc(json_text, source, "players");
    std::vector<PlayerContent> out;
    // Counts the fielded players over the whole list, so the limit applies to the roster and not
    // to one entry.
    int fielded = 0;
    for (auto [p, entry] : doc.entries()) {
        PlayerContent c;
        c.name = nameOf(p, source, entry);
        c.info = text(p, source, entry, "info");
        const json& strength = field(p, source, entry, "strength");
        // The order matters: the elements are looked at only once the value is known to be a list
        // of exactly two.
        if (!strength.is_array() || strength.size() != 2 || !strength[0].is_number_integer() ||
            !strength[1].is_number_integer())
            fail(source, entry, "strength", "must be a list of two whole numbers, low then high");
        for (int k = 0; k < 2; ++k) {
            const auto v = strength[static_cast<std::size_t>(k)].get<std::int64_t>();
            // The team sums five of them in 32 bits.
            if (v < 0 || v > 1000000) fail(source, entry, "strength", "values must be from 0 to 1000000");
            c.strength[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(v);
        }
        // A high of 0 is a marker, not a bound: [40, 0] and [40, 60] pass, [40, 30] fails.
        if (c.strength[1] != 0 && c.strength[1] < c.strength[0])
            fail(source, entry, "strength", "high must be 0 (no range) or at least low");
        c.cost_to_purchase = wholeNumber(p, source, entry, "cost_to_purchase", 0);
        // May be left out, which means not hired. Only the upper bound is left to test, since
        // wholeNumber has already refused negatives.
        c.status = p.contains("status") ? wholeNumber(p, source, entry, "status", 0) : 0;
        if (c.status > 2) fail(source, entry, "status", "must be 0 (not hired), 1 (bench) or 2 (fielded)");
        // The count goes up only for status 2, because && skips it otherwise. The first player
        // past Team::kSlots is the one reported.
        if (c.status == 2 && ++fielded > Team::kSlots)
            fail(source, entry, "status",
                 fmt::format("fields a sixth player: at most {} players may start fielded", Team::kSlots));
        c.figure = figureParts(p, source, entry);
        c.playerBackOfHead = partOfKind(p, source, entry, "back_of_head", sprites::kBacks, "a back of the head");
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<TournamentContent> parseTournaments(std::string_view json_text, const std::string& source) {
    const Document doc(json_text, source, "tournaments");
    // The order of the file is kept and matters: parseGoals accepts a tournament by its position
    // in this list. Names are not checked for repeats.
    std::vector<TournamentContent> out;
    for (auto [t, entry] : doc.entries()) {
        TournamentContent c;
        c.name = nameOf(t, source, entry);
        // A prize of 0 would be a win that pays nothing; the money grant
        // relies on prizes being positive.
        c.earn = wholeNumber(t, source, entry, "earn", 1);
        c.timeTillEarningsInSeconds = wholeNumber(t, source, entry, "timeTillEarningsInSeconds", 1);
        // May be 0, unlike the prize and the times.
        c.strength = wholeNumber(t, source, entry, "strength", 0);
        c.amtOfTournamentsToWinToUnlockNextTournament =
            wholeNumber(t, source, entry, "amtOfTournamentsToWinToUnlockNextTournament", 1);
        c.opponent = text(t, source, entry, "opponent");
        c.opponentColour = opaqueColour(t, source, entry, "opponentColour");
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<UpgradeContent> parseUpgrades(std::string_view json_text, const std::string& source) {
    const Document doc(json_text, source, "upgrades");
    requireCount(doc, source, "upgrades", kUpgradeCount, "upgrades");
    std::vector<UpgradeContent> out;
    std::set<std::string> seen;
    for (auto [u, entry] : doc.entries()) {
        UpgradeContent c;
        c.name = nameOf(u, source, entry);
        // Checked right after the name is read, against the key built from that name, so a clash
        // is reported before any fault in the other fields.
        requireOwnKey(seen, c.name, keys::upgradeIndex(c.name).name(), source, entry,
                      "repeats an earlier upgrade's: each upgrade needs its own saved level",
                      "would save its level under another key of the game");
        c.title = text(u, source, entry, "title");
        const json& values = field(u, source, entry, "increasedAmountArray");
        if (!values.is_array() || values.empty())
            fail(source, entry, "increasedAmountArray", "must be a non-empty list of numbers, level 0 first");
        // The position in the array is the level. Values may be 0 or negative; they only have to
        // be numbers that stay finite as a float.
        for (const json& v : values) {
            if (!v.is_number()) fail(source, entry, "increasedAmountArray", "must hold numbers only");
            const auto f = static_cast<float>(v.get<double>());
            if (!std::isfinite(f)) fail(source, entry, "increasedAmountArray", "must hold finite numbers");
            c.increasedAmountArray.push_back(f);
        }
        c.costToBuy = positiveNumber(u, source, entry, "costToBuy");
        // Optional: without it the default from UpgradeContent stands.
        if (u.contains("multiplierToIncreaseBy"))
            c.multiplierToIncreaseBy = positiveNumber(u, source, entry, "multiplierToIncreaseBy");
        out.push_back(std::move(c));
    }
    return out;
}

SkillTable parseSkills(std::string_view json_text, const std::string& source) {
    const Document doc(json_text, source, "skills");
    requireCount(doc, source, "skills", kSkillCount, "skills");
    // Column sprites the arena keeps for columns without a skill record.
    const std::set<std::int32_t> reserved_icons = {2, 6, 10};
    SkillTable out;
    std::set<std::string> seen;
    for (auto [e, entry] : doc.entries()) {
        SkillContent c;
        c.name = nameOf(e, source, entry);
        requireOwnKey(seen, c.name, keys::skillTimesPurchased(c.name).name(), source, entry,
                      "repeats an earlier skill's: each skill needs its own saved purchase count",
                      "would save its purchase count under another key of the game");
        c.title = text(e, source, entry, "title");
        c.startingCostAmount = positiveNumber(e, source, entry, "startingCostAmount");
        c.increaseRateForCost = positiveNumber(e, source, entry, "increaseRateForCost");
        c.amountPower = positiveNumber(e, source, entry, "amountPower");
        const json& growth = field(e, source, entry, "increasePowerRateBy");
        // Not positiveNumber, because 0 is allowed here and means a power that does not grow.
        if (!growth.is_number() || !std::isfinite(growth.get<double>()) || growth.get<double>() < 0.0)
            fail(source, entry, "increasePowerRateBy", "must be a number from 0 up");
        c.increasePowerRateBy = static_cast<float>(growth.get<double>());
        c.AmtType = text(e, source, entry, "AmtType");
        c.textLeft = text(e, source, entry, "textLeft");
        c.textRight = text(e, source, entry, "textRight");
        if (e.contains("amtOfTimesPurchased")) c.amtOfTimesPurchased = wholeNumber(e, source, entry, "amtOfTimesPurchased", 0);
        const json& icons = field(e, source, entry, "icons");
        // The unlocked icon comes first, and c.icons keeps that order: index 0 unlocked, index 1
        // locked.
        if (!icons.is_array() || icons.size() != 2 || !icons[0].is_number_integer() || !icons[1].is_number_integer())
            fail(source, entry, "icons", "must be two whole numbers: the unlocked icon, then the locked one");
        for (std::size_t k = 0; k < 2; ++k) {
            // Kept in 64 bits until the range test has passed, so a huge id cannot shrink into a
            // valid one.
            const auto id = icons[k].get<std::int64_t>();
            if (id < 0 || id > 1000) fail(source, entry, "icons", "must be sprite ids from 0 to 1000");
            // Either icon can trip this: [4, 5] passes, while [4, 6] is refused because of its
            // second id.
            if (reserved_icons.count(static_cast<std::int32_t>(id)))
                fail(source, entry, "icons", fmt::format("uses {}, kept for empty columns and the ultimate", id));
            c.icons[k] = static_cast<std::int32_t>(id);
        }
        out.skills.push_back(std::move(c));
    }
    // Beside the list, not in it, and optional: without it the default from SkillTable stands. It
    // is read last, so faults in the skills are reported first.
    if (const json& top = doc.top(); top.contains("starterColumn0")) {
        const json& v = top["starterColumn0"];
        // A skill id is a position in the list, and requireCount has fixed the length at
        // kSkillCount, so the upper bound always names a skill that was read.
        if (!v.is_number_integer() || v.get<std::int64_t>() < -1 || v.get<std::int64_t>() >= kSkillCount)
            fail(source, "top level", "starterColumn0", fmt::format("must be a skill id from 0 to {}, or -1", kSkillCount - 1));
        out.starterColumn0 = static_cast<std::int32_t>(v.get<std::int64_t>());
    }
    return out;
}

std::vector<GemItemContent> parseGemItems(std::string_view json_text, const std::string& source) {
    const Document doc(json_text, source, "items");
    requireCount(doc, source, "items", kGemItemCount, "gem items");
    std::vector<GemItemContent> out;
    std::set<std::string> seen;
    for (auto [e, entry] : doc.entries()) {
        GemItemContent c;
        c.name = nameOf(e, source, entry);
        // The store finds a bought item by its card's name: two alike would
        // make the second unbuyable.
        requireOwnKey(seen, c.name, keys::gemItemPurchases(c.name).name(), source, entry,
                      "repeats an earlier item's: each card needs its own",
                      "would read its purchase count from another key of the game");
        // Tested apart from the key rules above, as a name with a slash could still be unique and
        // free of clashes.
        if (c.name.find('/') != std::string::npos) fail(source, entry, "name", "must not hold \"/\" (it names an element)");
        c.title = text(e, source, entry, "title");
        c.text = text(e, source, entry, "text");
        // A cost of 0 is accepted, so an item may be free.
        c.gemCost = wholeNumber(e, source, entry, "gemCost", 0);
        c.icon = wholeNumber(e, source, entry, "icon", 0);
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace clutch

namespace clutch {

// Sums up how much there is to own, win and hire. Build it from the same parsed lists the game
// will use, or parseGoals measures its targets against the wrong limits.
GoalWorld goalWorldOf(const std::vector<IncomeRowContent>& rows, std::size_t tournaments,
                      const std::vector<PlayerContent>& roster) {
    GoalWorld w;
    for (const IncomeRowContent& r : rows) w.businesses.push_back({r.unique_indicator, r.amount_of_levels_needed_to_upgrade});
    w.tournaments = static_cast<std::int32_t>(tournaments);
    w.players = static_cast<std::int32_t>(roster.size());
    // Status 1 (bench) and 2 (fielded) both count as already hired.
    for (const PlayerContent& p : roster) w.starting_players += p.status > 0 ? 1 : 0;
    return w;
}

std::vector<GoalDefinition> parseGoals(std::string_view json_text, const std::string& source, const GoalWorld& world) {
    const Document doc(json_text, source, "goals");
    const json& list = doc.list();
    std::vector<GoalDefinition> out;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Walks by index instead of through entries(), with the same "goals[2]" form of position;
        // the id takes the place of the name in later messages.
        std::string entry = fmt::format("goals[{}]", i);
        const json& g = entryObject(list, i, source, entry);
        GoalDefinition d;
        d.id = text(g, source, entry, "id");
        entry += fmt::format(" ({})", d.id);
        // The id ends its saved key ("Goal-<id>") and names it to tools.
        if (!std::all_of(d.id.begin(), d.id.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            }))
            fail(source, entry, "id", "must hold only small letters, digits and \"_\"");
        if (!seen.insert(d.id).second) fail(source, entry, "id", "repeats an earlier goal's: each goal needs its own saved state");
        const std::string counter = text(g, source, entry, "counter");
        const std::optional<GoalCounter> c = goalCounterFromName(counter);
        if (!c) {
            // Lists each counter name the code knows, so the message stays right when a counter is
            // added.
            std::string names;
            for (std::size_t k = 0; k < kGoalCounterCount; ++k)
                names += (k ? ", " : "") + std::string(goalCounterName(static_cast<GoalCounter>(k)));
            fail(source, entry, "counter", fmt::format("must be one of {}, not \"{}\"", names, counter));
        }
        d.counter = *c;
        d.tier = wholeNumber(g, source, entry, "tier", 1);
        // The banner picks a goal's medal as the first medal sprite plus tier - 1, filled in for 1
        // to kGoalTiers only, so a higher tier would have no icon.
        if (d.tier > kGoalTiers) fail(source, entry, "tier", fmt::format("must be from 1 to {}", kGoalTiers));
        d.reward = wholeNumber(g, source, entry, "reward", 1);
        // Money targets may have a fraction or exceed 32 bits, so any positive number will do; the
        // other counters count things and need a whole number from 1.
        if (isMoneyCounter(d.counter)) {
            d.target = positiveNumber(g, source, entry, "target");
        } else {
            d.target = wholeNumber(g, source, entry, "target", 1);
        }
        // The field is required for this counter and refused for the others, so a tournament given
        // to the wrong kind of goal is reported instead of ignored.
        const bool names_tournament = d.counter == GoalCounter::TournamentWins;
        if (names_tournament) {
            d.tournament = wholeNumber(g, source, entry, "tournament", 0);
            if (d.tournament >= world.tournaments)
                fail(source, entry, "tournament",
                     fmt::format("must be a tournament's index from 0 to {}", world.tournaments - 1));
        } else if (g.contains("tournament")) {
            fail(source, entry, "tournament", fmt::format("belongs to \"tournament_wins\" goals only"));
        }
        // A goal no game can reach would wait for ever.
        const auto most = [&]() -> double {
            // Gives the highest value the counter can reach, or -1 where the content sets no
            // limit.
            switch (d.counter) {
                case GoalCounter::BusinessesOwned:
                case GoalCounter::BusinessesMaxed: return static_cast<double>(world.businesses.size());
                case GoalCounter::BusinessLevels: {
                    // Summed as a double, since many 32-bit maximums could overflow an integer.
                    // Businesses with 25 and 50 levels allow a target of up to 75.
                    double levels = 0.0;
                    for (const GoalWorld::Business& b : world.businesses) levels += b.max_level;
                    return levels;
                }
                // Only players who can still be hired count: 12 in the roster with 3 already on
                // the team leave 9.
                case GoalCounter::PlayersHired: return world.players - world.starting_players;
                default: return -1.0;
            }
        }();
        // A target equal to the limit passes. A limit of 0 is a real one and refuses every target,
        // for example when the whole roster starts hired.
        if (most >= 0.0 && d.target > most)
            fail(source, entry, "target", fmt::format("must be at most {}: the game holds no more", most));
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace clutch
