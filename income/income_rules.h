#pragma once
// An income row's content-set numbers, and the row's rules as plain
// functions of them, so they are tested as tables without a scene.
#include <cstdint>

namespace clutch {

// Filled by the content reader (content/income_rows.json) and copied whole.
struct IncomeRowTuning {
    std::int32_t unique_indicator = 0;  // the row's saved keys
    float earnings_after_time = 20.0f;  // what a cycle pays at level 1, before the rate
    std::int32_t time_to_earn = 25;     // seconds a cycle takes
    float upgrade_cost = 100.0f;        // the price of the first level
    std::int32_t amount_of_levels_needed_to_upgrade = 20;  // the maximum level
    float precent_increase_earnings = 1.2f;
    float precent_increase_upgrade_cost = 1.1f;
};

}  // namespace clutch
