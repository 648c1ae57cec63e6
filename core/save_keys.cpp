#include "core/save_keys.h"

#include <algorithm>

namespace clutch::keys {

namespace {

std::string numberFirst(std::int32_t number, std::string_view text) {
    std::string key = std::to_string(number);
    key.append(text);
    return key;
}

std::string numberLast(std::string_view text, std::int32_t number) {
    std::string key(text);
    key.append(std::to_string(number));
    return key;
}

std::string nameFirst(std::string_view name, std::string_view text) {
    std::string key(name);
    key.append(text);
    return key;
}

template <typename T>
constexpr PrefType prefTypeOf() {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return PrefType::Int;
    } else if constexpr (std::is_same_v<T, float>) {
        return PrefType::Float;
    } else {
        return PrefType::String;
    }
}

template <typename T>
FixedKeyInfo info(const SavedKey<T>& key) {
    return {key.name(), prefTypeOf<T>()};
}

template <typename T>
FixedKeyInfo info(const CallerDefaultKey<T>& key) {
    return {key.name(), prefTypeOf<T>()};
}

}  // namespace

IntKey timesPurchased(std::int32_t unique_indicator) {
    return detail::F::intKey(numberFirst(unique_indicator, "_times_purchased"), 0);
}

IntKey timeRemaining(std::int32_t unique_indicator) {
    return detail::F::intKey(numberFirst(unique_indicator, "Time_Remaining"), 0);
}

IntKey playerStatus(std::int32_t player_id) { return detail::F::intKey(numberFirst(player_id, "player_status"), 0); }

IntKey activeIndexPlayer(std::int32_t slot) { return detail::F::intKey(numberFirst(slot, "activeIndexPlayer"), -1); }

FloatKey tournamentTimeLeft(std::int32_t tournament) {
    return detail::F::floatKey(numberFirst(tournament, "tournament"));
}

IntKey tournamentWins(std::int32_t tournament) { return detail::F::intKey(numberLast("tournamentWins-", tournament), 0); }

IntKey tournamentLoses(std::int32_t tournament) {
    return detail::F::intKey(numberLast("tournamentLoses-", tournament), 0);
}

IntKey upgradeIndex(std::string_view upgrade_name) { return detail::F::intKey(nameFirst(upgrade_name, "Index"), 0); }

CallerDefaultIntKey skillTimesPurchased(std::string_view skill_name) {
    return detail::F::callerDefaultIntKey(nameFirst(skill_name, "AmtOfTimesPurchased"));
}

IntKey activeSkillsIndex(std::int32_t column, std::int32_t scene_value) {
    return detail::F::intKey(numberLast("activeSkillsIndex", column), column == 0 ? scene_value : -1);
}

IntKey gemItemPurchases(std::string_view button_parent_name) {
    return detail::F::intKey(std::string(button_parent_name), 0);
}

const std::vector<FixedKeyInfo>& fixedKeys() {
    static const std::vector<FixedKeyInfo> all = {
        info(SessionCount),
        info(FirstTimePlayer),
        info(Earnings),
        info(EarningsPerSecond),
        info(Gems),
        info(LastMenuSelected),
        info(GDPRComplete),
        info(RemoveLock),
        info(TimeAway),
        info(earningsSinceAway),
        info(AmtOfResidualIncomeRowsUnlocked),
        info(ClockEndMultiplier),
        info(TeamDataSavedYet),
        info(ActivePlayerSelected),
        info(ActivePlayerRow),
        info(TeamName),
        info(tournamentAsigned),
        info(bonusPercentActiveTournament),
        info(tournamentSuccessEarnings),
        info(unlockTournamentOnce),
        info(isBonusPercentChanceToWinPremiumPurchaseActive),
        info(unlockedTournamentId),
        info(assignIndexPushNotifications),
        info(FirstTimeBattleScreen),
        info(amtOfTimesPrestigedPurchased),
        info(PlaySound),
        info(TabsBgMusic),
        info(TabsBgSound),
        info(TabsBgNotification),
        info(tutIndex),
        info(ResidualIncomeTutorial),
        info(TutorialCompleted),
    };
    return all;
}

bool isFixedKeyName(std::string_view key) {
    const auto& all = fixedKeys();
    return std::any_of(all.begin(), all.end(), [&](const FixedKeyInfo& k) { return k.name == key; });
}

}  // namespace clutch::keys
