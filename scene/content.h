#pragma once
// Reading and checking the content files the main scene is built from. A
// bad file stops start-up with one line naming the file, the entry and the
// field: a game built from half a table would be worse than no game.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace clutch {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The content folder: $CLUTCH_CONTENT_DIR when set, else the build's own.
std::string contentDir();
// The whole file `relative` under contentDir(); throws ContentError.
std::string readContentFile(const std::string& relative);

struct IncomeRowContent {
    std::int32_t unique_indicator = 0;
    std::string name;  // translation term of the business's name
    std::int32_t icon = 0;
    float earnings_after_time = 0.0f;
    std::int32_t time_to_earn = 0;
    float upgrade_cost = 0.0f;
    std::int32_t amount_of_levels_needed_to_upgrade = 0;
    float precent_increase_earnings = 0.0f;
    float precent_increase_upgrade_cost = 0.0f;
};

// `source` names the file in messages. Throws ContentError.
std::vector<IncomeRowContent> parseIncomeRows(std::string_view json_text, const std::string& source);

}  // namespace clutch
