// The content readers: any text for any table either reads or is refused
// with a ContentError, never another fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/log.h"
#include "scene/content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // What a run logs must not pile up: kept lines look like a leak.
    clutch::Log::setEcho(false);
    clutch::Log::clear();
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        // 200 and up read the goals (against a small world), so the first
        // byte of every older seed and finding still picks its own reader.
        if (data[0] >= 200) {
            clutch::GoalWorld world;
            world.businesses = {{0, 20}, {1, 25}};
            world.tournaments = 3;
            world.players = 6;
            world.starting_players = 2;
            clutch::parseGoals(text, "goals.json", world);
            return 0;
        }
        switch (data[0] % 4) {
            case 0: clutch::parseIncomeRows(text, "income_rows.json"); break;
            case 1: clutch::parseRoster(text, "roster.json"); break;
            case 2: clutch::parseTournaments(text, "tournaments.json"); break;
            default: clutch::parseUpgrades(text, "upgrades.json"); break;
        }
    } catch (const clutch::ContentError&) {
        // A refusal with its message is the answer to bad content.
    }
    return 0;
}
