/*
 * Parses a table of terms for each language, looks terms up with a fallback, and fills numbered
 * placeholders. loadLanguage() reads the JSON through TableReader into a fresh table and installs
 * it only when the whole text was accepted. setLanguage() and startLanguage() both end in
 * switchTo(), but only setLanguage() writes the choice to memory_. format() passes the result of
 * translate() to substitute(), and both report problems through logOnce(), whose logged_ set is
 * emptied by each successful load. current_ is empty until the first load and afterwards names a
 * loaded table.
 */
#include "platform/localizer.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/service_storage.h"

namespace clutch {

namespace {

using json = nlohmann::json;

// Reads { "term": "text", ... } straight from the parser's events. Going
// through the SAX interface means a syntax error is reported, never thrown
// (the web build has no exceptions to catch it with), and a wrong value can
// name the term it belongs to.
class TableReader {
public:
    explicit TableReader(std::map<std::string, std::string, std::less<>>* table) : table_(table) {}

    const std::string& error() const { return error_; }

    // Returning false from an event stops the parse, so the first problem found is the one
    // reported.
    bool null() { return wrongValue("null"); }
    bool boolean(bool) { return wrongValue("a true/false value"); }
    bool number_integer(json::number_integer_t) { return wrongValue("a number"); }
    bool number_unsigned(json::number_unsigned_t) { return wrongValue("a number"); }
    bool number_float(json::number_float_t, const json::string_t&) { return wrongValue("a number"); }
    bool binary(json::binary_t&) { return wrongValue("binary data"); }

    bool string(json::string_t& value) {
        if (depth_ != 1) return wrongValue("a text");
        (*table_)[term_] = std::move(value);
        return true;
    }

    bool start_object(std::size_t) {
        // Nested objects are refused, so depth_ is only ever 0 (outside) or 1 (inside the one
        // object), and at 1 term_ is the term whose value is being read.
        if (depth_ != 0) return wrongValue("an object");
        depth_ = 1;
        return true;
    }
    bool end_object() {
        depth_ = 0;
        return true;
    }
    bool start_array(std::size_t) { return wrongValue("a list"); }
    bool end_array() { return true; }

    bool key(json::string_t& term) {
        // The table starts empty for each load, so a hit means a repeat within this text. Without
        // the check the later value would silently replace the earlier one.
        if (table_->count(term) != 0) {
            error_ = fmt::format("the term \"{}\" is given twice", term);
            return false;
        }
        term_ = std::move(term);
        has_term_ = true;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const json::exception& ex) {
        // what() reads "[json.exception.parse_error.101] parse error at line 3, column 7: ...";
        // the bracketed id means nothing to a translator.
        std::string what = ex.what();
        const std::size_t close = what.find("] ");
        if (what.rfind("[json.exception.", 0) == 0 && close != std::string::npos) what.erase(0, close + 2);
        // term_ is the last key read, which helps locate the error; has_term_ is false when the
        // text broke before the first key.
        error_ = has_term_ ? fmt::format("{} (after the term \"{}\")", what, term_) : what;
        return false;
    }

private:
    bool wrongValue(const char* found) {
        if (depth_ == 0) {
            error_ = fmt::format("expected an object of terms, found {}", found);
        } else {
            error_ = fmt::format("the term \"{}\" should have a text, found {}", term_, found);
        }
        return false;
    }

    std::map<std::string, std::string, std::less<>>* table_;
    int depth_ = 0;
    std::string term_;
    bool has_term_ = false;
    std::string error_;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool Localizer::loadLanguage(const std::string& language_name, std::string_view json_text,
                             const std::string& source_name, std::string* error) {
    auto refuse = [&](const std::string& what) {
        const std::string line = fmt::format("Translations {} ({}): {}; the text was not loaded.", source_name,
                                             language_name.empty() ? "no language name" : language_name, what);
        Log::write(line);
        if (error != nullptr) *error = line;
        return false;
    };
    if (language_name.empty()) return refuse("the language has no name");

    // Filled apart from tables_, so a refusal halfway leaves the loaded data untouched.
    Table table;
    TableReader reader(&table);
    if (!json::sax_parse(json_text.begin(), json_text.end(), &reader)) {
        return refuse(reader.error().empty() ? "the text could not be read" : reader.error());
    }

    if (tables_.count(language_name) == 0) order_.push_back(language_name);
    tables_[language_name] = std::move(table);
    // Set directly rather than through switchTo(), so the first load does not call the listeners.
    if (current_.empty()) current_ = language_name;
    // The new table may fill a gap that was reported: report again if not.
    logged_.clear();
    if (error != nullptr) error->clear();
    return true;
}

bool Localizer::setLanguage(const std::string& name) {
    if (tables_.count(name) == 0) {
        Log::write(fmt::format("Language \"{}\" is not loaded; the language stays \"{}\".", name, current_));
        return false;
    }
    // Compared before switchTo(), which makes name the current language; choosing the current one
    // again writes nothing.
    if (memory_ && name != current_) {
        const std::string failed = memory_->write(kChosenLanguageRecord, name);
        // The switch still holds for this session.
        if (!failed.empty())
            Log::write(fmt::format("The chosen language {} could not be kept for the next launch: {}", name, failed));
    }
    switchTo(name);
    return true;
}

void Localizer::startLanguage(const std::string& device_language) {
    // With nothing loaded there is nothing to switch to, and order_.front() below would be
    // undefined.
    if (order_.empty()) return;
    if (memory_) {
        if (const auto chosen = memory_->read(kChosenLanguageRecord); chosen && !chosen->empty()) {
            if (tables_.count(*chosen) != 0) {
                switchTo(*chosen);
                return;
            }
            Log::write(fmt::format("The remembered language \"{}\" is not loaded; the device's language applies.",
                                   chosen->substr(0, 40)));
        }
    }
    if (tables_.count(device_language) != 0) {
        switchTo(device_language);
    } else if (tables_.count(kFallbackLanguage) != 0) {
        switchTo(kFallbackLanguage);
    } else {
        switchTo(order_.front());
    }
}

void Localizer::switchTo(const std::string& name) {
    if (name == current_) return;
    current_ = name;
    // A copy: a listener may add or remove listeners.
    const auto listeners = listeners_;
    // The lookup in the live map skips a listener that an earlier one removed in this round; one
    // added during the round waits for the next change.
    for (const auto& [id, fn] : listeners)
        if (listeners_.count(id) != 0 && fn) fn();
}

int Localizer::addListener(std::function<void()> on_change) {
    // Ids only go up, so the id of a removed listener is not handed out again.
    const int id = next_listener_++;
    listeners_[id] = std::move(on_change);
    return id;
}

void Localizer::removeListener(int id) { listeners_.erase(id); }

// The pointer goes into the stored table and dangles once that language is loaded again. An empty
// text counts as found.
const std::string* Localizer::find(const std::string& language, const std::string& term) const {
    auto table = tables_.find(language);
    if (table == tables_.end()) return nullptr;
    auto it = table->second.find(term);
    return it == table->second.end() ? nullptr : &it->second;
}

bool Localizer::hasTerm(const std::string& term) const {
    return find(current_, term) != nullptr || find(kFallbackLanguage, term) != nullptr;
}

std::string Localizer::translate(const std::string& term) const {
    if (const std::string* text = find(current_, term)) return *text;
    // The language is part of the key, so a term missing in two languages is logged for each.
    const std::string key = current_ + '\n' + term;
    if (current_ != kFallbackLanguage) {
        if (const std::string* text = find(kFallbackLanguage, term)) {
            logOnce(key, fmt::format("Translation missing: the term \"{}\" has no {} text; showing the {} text.", term,
                                     current_, kFallbackLanguage));
            return *text;
        }
    }
    if (current_.empty()) {
        logOnce(key, fmt::format("Translation missing: no language is loaded; showing the term \"{}\" itself.", term));
    } else {
        logOnce(key, fmt::format("Translation missing: the term \"{}\" has no {} text; showing the term itself.", term,
                                 current_));
    }
    return term;
}

std::string term(const Localizer* localizer, const std::string& t) {
    if (!localizer) return t;
    std::string text = localizer->translate(t);
    // translate() returns an empty text as it is, without logging a miss; here it turns into the
    // term.
    return text.empty() ? t : text;
}

// Copies the pattern in one pass and does not scan inserted arguments again: "{0} of {1}" with 3
// and 10 gives "3 of 10", and an argument that itself reads "{1}" appears as is.
std::string Localizer::substitute(const std::string& term, const std::string& pattern,
                                  const std::vector<std::string>& args) const {
    std::string out;
    out.reserve(pattern.size());
    bool kept_bad = false;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const std::size_t open = pattern.find('{', pos);
        if (open == std::string::npos) {
            out.append(pattern, pos, std::string::npos);
            break;
        }
        out.append(pattern, pos, open - pos);
        // Up to 9 digits: more cannot name an argument and could overflow.
        std::size_t end = open + 1;
        std::size_t index = 0;
        // The largest index is 999999999, which fits 32 bits. In "{1234567890}" the tenth digit
        // stands where '}' is expected, so the text is kept.
        while (end < pattern.size() && isDigit(pattern[end]) && end - open <= 9) {
            index = index * 10 + static_cast<std::size_t>(pattern[end] - '0');
            ++end;
        }
        const bool has_digits = end > open + 1;
        if (has_digits && end < pattern.size() && pattern[end] == '}' && index < args.size()) {
            out += args[index];
            pos = end + 1;
        } else {
            // Only the brace is copied and scanning resumes right after it, so a valid placeholder
            // behind it still works: "{{0}" with 5 gives "{5".
            out += '{';
            pos = open + 1;
            kept_bad = true;
        }
    }
    if (kept_bad) {
        // The extra "{}" keeps this key apart from the missing-text key of the same term.
        logOnce(current_ + "\n{}\n" + term,
                fmt::format("Translation of \"{}\" in {} has a placeholder that names none of its {} values: \"{}\"; "
                            "it is shown as written.",
                            term, current_.empty() ? "no language" : current_, args.size(), pattern));
    }
    return out;
}

void Localizer::logOnce(const std::string& key, const std::string& line) const {
    if (logged_.insert(key).second) Log::write(line);
}

}  // namespace clutch
