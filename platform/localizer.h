#pragma once
// The translation table: term -> text for each language.
//
// Each language comes from one JSON object of strings, { "term": "text" }.
// A lookup tries the current language, then English, then gives the term
// itself, so a missing translation shows something readable instead of a
// blank; each miss is logged once so translators can find it.
//
// The language the player picks is remembered outside the save (the game
// keeps no key for it), in the device storage given to rememberIn(); a
// launch starts in it, or else in the device's language when we have it.
// Every change of language is told once to the listeners (the scene passes
// it on to its labels and components).
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace clutch {

class ServiceStorage;

class Localizer {
public:
    static constexpr const char* kFallbackLanguage = "English";
    // The record in the device storage that holds the chosen language.
    static constexpr const char* kChosenLanguageRecord = "language";

    // Adds `language_name`, or replaces its table when it is already loaded
    // (its place in languages() stays). Bad JSON, a top level that is not an
    // object, a value that is not a string or a term given twice refuses the
    // whole text: the previous data is kept, false is returned and *error
    // (may be null) and the log get one line naming `source_name` and the
    // term or position. The first language loaded becomes the current one.
    bool loadLanguage(const std::string& language_name, std::string_view json_text, const std::string& source_name,
                      std::string* error);

    // False, with nothing changed, for a language that is not loaded. A
    // change is remembered (see rememberIn) and told to the listeners once;
    // choosing the current language again tells nobody.
    bool setLanguage(const std::string& name);
    // Where the chosen language is kept between launches; null: nowhere.
    // The storage must outlive the localizer or the next rememberIn().
    void rememberIn(ServiceStorage* storage) { memory_ = storage; }
    // The language a launch starts in: the remembered one when it is loaded,
    // else `device_language` when it is loaded, else English, else the first
    // loaded. Not remembered itself: until the player picks one, a launch
    // follows the device. A remembered name that is not loaded is logged.
    void startLanguage(const std::string& device_language);
    // Empty until a language is loaded.
    const std::string& currentLanguage() const { return current_; }
    // Loaded languages in the order they were first loaded.
    const std::vector<std::string>& languages() const { return order_; }

    // Called after every change of the current language. The id is for
    // removeListener; removing an unknown id is harmless.
    int addListener(std::function<void()> on_change);
    void removeListener(int id);

    // The current language's text, else the English text, else the term.
    std::string translate(const std::string& term) const;
    // True when translate() finds a text for the term in either language.
    bool hasTerm(const std::string& term) const;

    // The translation with {0}, {1}, ... replaced by the arguments, each
    // written as fmt's "{}" writes it. The translation is data, so it is
    // never used as a format string: a placeholder that names no argument,
    // or any other '{', is kept as written and logged once.
    template <class... Args>
    std::string format(const std::string& term, const Args&... args) const {
        const std::vector<std::string> texts{fmt::format("{}", args)...};
        return substitute(term, translate(term), texts);
    }

private:
    using Table = std::map<std::string, std::string, std::less<>>;

    const std::string* find(const std::string& language, const std::string& term) const;
    std::string substitute(const std::string& term, const std::string& pattern,
                           const std::vector<std::string>& args) const;
    // Logs `line` unless a line with the same `key` was logged before.
    void logOnce(const std::string& key, const std::string& line) const;

    // Makes `name` (loaded) current and tells the listeners if it changed.
    void switchTo(const std::string& name);

    std::map<std::string, Table> tables_;
    std::vector<std::string> order_;
    std::string current_;
    mutable std::set<std::string> logged_;
    ServiceStorage* memory_ = nullptr;
    std::map<int, std::function<void()>> listeners_;
    int next_listener_ = 1;
};

// What the game shows for a term: its translation, or the term itself when
// there is no localizer (tests and tools) or the translation is empty.
std::string term(const Localizer* localizer, const std::string& t);

}  // namespace clutch
