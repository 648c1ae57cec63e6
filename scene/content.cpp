#include "scene/content.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace clutch {
namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& source, const std::string& entry, const std::string& field,
                       const std::string& problem) {
    throw ContentError(fmt::format("{}: {}: field \"{}\" {}", source, entry, field, problem));
}

const json& field(const json& obj, const std::string& source, const std::string& entry, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end()) fail(source, entry, name, "is missing");
    return *it;
}

std::int32_t wholeNumber(const json& obj, const std::string& source, const std::string& entry, const char* name,
                         std::int64_t min) {
    const json& v = field(obj, source, entry, name);
    if (!v.is_number_integer()) fail(source, entry, name, "must be a whole number");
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
    const auto f = static_cast<float>(d);
    if (!std::isfinite(f) || f <= 0.0f) fail(source, entry, name, "must be a number above 0");
    return f;
}

std::string text(const json& obj, const std::string& source, const std::string& entry, const char* name) {
    const json& v = field(obj, source, entry, name);
    if (!v.is_string() || v.get<std::string>().empty()) fail(source, entry, name, "must be a non-empty text");
    return v.get<std::string>();
}

}  // namespace

std::string contentDir() {
    if (const char* dir = std::getenv("CLUTCH_CONTENT_DIR"); dir && *dir) return dir;
#ifdef CLUTCH_CONTENT_DIR
    return CLUTCH_CONTENT_DIR;
#else
    return "content";
#endif
}

std::string readContentFile(const std::string& relative) {
    const std::string path = contentDir() + "/" + relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(fmt::format("{}: cannot be read", path));
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw ContentError(fmt::format("{}: cannot be read", path));
    return buffer.str();
}

std::vector<IncomeRowContent> parseIncomeRows(std::string_view json_text, const std::string& source) {
    json doc;
    try {
        doc = json::parse(json_text);
    } catch (const json::parse_error& e) {
        throw ContentError(fmt::format("{}: not valid JSON (byte {}): {}", source, e.byte, e.what()));
    }
    if (!doc.is_object()) throw ContentError(fmt::format("{}: the top level must be an object with \"rows\"", source));
    const json& rows = field(doc, source, "top level", "rows");
    if (!rows.is_array() || rows.empty()) fail(source, "top level", "rows", "must be a non-empty list");

    std::vector<IncomeRowContent> out;
    std::set<std::int32_t> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const json& r = rows[i];
        std::string entry = fmt::format("rows[{}]", i);
        if (!r.is_object()) throw ContentError(fmt::format("{}: {}: must be an object", source, entry));
        IncomeRowContent c;
        c.unique_indicator = wholeNumber(r, source, entry, "unique_indicator", 0);
        entry += fmt::format(" (unique_indicator {})", c.unique_indicator);
        if (!seen.insert(c.unique_indicator).second)
            fail(source, entry, "unique_indicator", "repeats an earlier row's: each row needs its own saved keys");
        c.name = text(r, source, entry, "name");
        c.icon = wholeNumber(r, source, entry, "icon", 0);
        c.earnings_after_time = positiveNumber(r, source, entry, "earnings_after_time");
        c.time_to_earn = wholeNumber(r, source, entry, "time_to_earn", 1);
        c.upgrade_cost = positiveNumber(r, source, entry, "upgrade_cost");
        c.amount_of_levels_needed_to_upgrade = wholeNumber(r, source, entry, "amount_of_levels_needed_to_upgrade", 1);
        c.precent_increase_earnings = positiveNumber(r, source, entry, "precent_increase_earnings");
        c.precent_increase_upgrade_cost = positiveNumber(r, source, entry, "precent_increase_upgrade_cost");
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace clutch
