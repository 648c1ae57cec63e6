/*
 * Keeps the working copy of money, income rate and gems in memory and writes each accepted change
 * through to the save and the header labels. onShown claims the single instance, then loads a
 * returning player's figures or saves the starting ones. onFirstFrame relies on what onShown left
 * behind to pick the opening menu. Changes to the figures are checked first and stored after, so a
 * refused one leaves both the memory and the save as they were.
 */
#include "core/game_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/save_keys.h"
#include "core/statistics.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"

namespace clutch {
namespace {

constexpr std::int32_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();
constexpr float kMaxFloat = std::numeric_limits<float>::max();

void draw(SpriteView* icon, bool drawn) {
    if (icon) icon->setVisible(drawn);
}

}  // namespace

void GameManager::onShown() {
    if (isRegisteredInstance()) return;  // shown again
    // A manager that gets no claim loads and saves nothing here, and onFirstFrame leaves it idle
    // too.
    if (!claimInstance()) return;
    PrefStore& prefs = *scene().services().prefs;
    format = NumberText(
        static_cast<NumberNotation>(keys::NumberNotation.getWithin(prefs, 0, kNumberNotationCount - 1)));

    Log::write("GAME MANAGER REMOVE LOCK: " + std::to_string(keys::RemoveLock.get(prefs)));
    if (keys::SessionCount.get(prefs) != 0) {
        // A returning player (a negative count too, so a damaged count never
        // seeds a new game over a saved one); the count stops at its limit.
        // A save from before the statistics first gets its older figures,
        // then this session counts in both.
        PrefBatch batch(prefs);
        const std::int32_t sessions = keys::SessionCount.getWithin(prefs, 1, kMaxInt32);
        statistics::CopyOlderFigures(prefs, sessions);
        keys::SessionCount.set(prefs, sessions < kMaxInt32 ? sessions + 1 : sessions);
        statistics::CountSession(prefs);
        // A returning player's missing key means 0, not the starting amount.
        earnings = keys::Earnings.getWithin(prefs, 0.0f, kMaxFloat);
        earnings_per_second = keys::EarningsPerSecond.getWithin(prefs, 0.0f, kMaxFloat);
        gems = keys::Gems.getWithin(prefs, 0, kMaxInt32);
    } else {
        Log::write(fmt::format("Users First Session, how much earnings: {}", earnings));
        // One batch: a kill before the first frame must not leave a counted
        // session without its starting money and gems.
        PrefBatch batch(prefs);
        statistics::CopyOlderFigures(prefs, 0);  // nothing to copy: it marks the save
        keys::SessionCount.set(prefs, 1);
        // The grant is whatever the members hold at this point: 5000 and 10 from the header,
        // unless they were set before the manager was shown.
        keys::Earnings.set(prefs, earnings);
        keys::Gems.set(prefs, gems);
        keys::FirstTimePlayer.set(prefs, 1);
        statistics::CountSession(prefs);
        first_session_ = true;
    }
    // Must be loaded before the first payment: AddOrSubtractToEarnings adds to this copy and saves
    // the sum, so starting from 0 would overwrite the player's total.
    money_earned_ = keys::StatsMoneyEarned.getWithin(prefs, 0.0f, kMaxFloat);
    // The player's motion choice, over the device's wish.
    scene().setReducedMotionChoice(keys::ReduceMotion.getWithin(prefs, -1, 1));
    UpdateText();
}

void GameManager::onFirstFrame() {
    if (!isRegisteredInstance()) return;
    PrefStore& prefs = *scene().services().prefs;
    // Tested first because onShown has already set FirstTimePlayer to 1 for a new player, who
    // would otherwise be taken for a returning one and sent to the remembered menu.
    if (first_session_) {
        ChangeMenu(kTeamMenu);
    } else if (keys::FirstTimePlayer.get(prefs) != 0) {
        ChangeMenu(keys::LastMenuSelected.get(prefs));
    } else {
        // A session was counted before but the key reads 0. The figures written below are the ones
        // onShown loaded, so this gives no second starting grant.
        ChangeMenu(kTeamMenu);
        keys::Earnings.set(prefs, earnings);
        keys::Gems.set(prefs, gems);
        keys::FirstTimePlayer.set(prefs, 1);
    }
}

bool GameManager::AddOrSubtractToEarnings(float amount) {
    // Not a number or endless: no amount the game means, and one that would
    // make every later comparison with the balance fail.
    if (!std::isfinite(amount)) {
        Log::write(fmt::format("AddOrSubtractToEarnings: {} refused", amount));
        return false;
    }
    // Two finite floats can still add up to infinity; the cap turns that into the largest float.
    // With 50 in hand, -50 gives 0 and passes, while -80 gives -30 and is refused before any hook
    // is asked.
    const float total = std::min(earnings + amount, kMaxFloat);
    if (total < 0.0f) return false;
    if (amount < 0.0f && !hooks.MayCharge(amount)) {
        Log::write(fmt::format("AddOrSubtractToEarnings: {} refused, that money is kept for now", amount));
        return false;
    }
    // Three charges under one OneChargeSound: the first finds the flag false, plays and sets it;
    // the other two are silent. With no such guard the depth is 0, the flag stays false and each
    // charge plays.
    if (amount < 0.0f && !(one_sound_depth_ > 0 && one_sound_played_)) {
        hooks.PurchasedSomethingWithGold();
        one_sound_played_ = one_sound_depth_ > 0;
    }
    earnings = total;
    PrefStore& prefs = *scene().services().prefs;
    // A payment changes two keys, the balance and the total received, so they go in one batch. A
    // charge, or an amount of 0, writes the balance alone.
    if (amount > 0.0f) {
        PrefBatch batch(prefs);
        keys::Earnings.set(prefs, earnings);
        // Adds the amount itself, not the balance's growth: at 100000000 a float moves in steps of
        // 8, so a payment of 1 leaves the balance unchanged but still counts here.
        money_earned_ += amount;
        statistics::SaveMoneyEarned(prefs, money_earned_);
    } else {
        keys::Earnings.set(prefs, earnings);
    }
    UpdateText();
    return true;
}

bool GameManager::AddOrSubtrackToEarningsPerSecond(float amount) {
    if (!std::isfinite(amount)) {
        Log::write(fmt::format("AddOrSubtrackToEarningsPerSecond: {} refused", amount));
        return false;
    }
    // A rate of 3 with -3 becomes 0 and is kept; with -4 it is refused without a log line.
    const float total = std::min(earnings_per_second + amount, kMaxFloat);
    if (total < 0.0f) return false;
    earnings_per_second = total;
    keys::EarningsPerSecond.set(*scene().services().prefs, earnings_per_second);
    UpdateText();
    return true;
}

void GameManager::AddSubtractGems(std::int32_t amount) {
    // In 64 bits so a huge amount cannot wrap into an accepted total.
    const std::int64_t total = static_cast<std::int64_t>(gems) + amount;
    if (total < 0) {
        Log::write("ERROR, trying to subtract too many gems");
    } else if (total > INT32_MAX) {
        Log::write("ERROR, gem total would overflow");
    } else {
        gems = static_cast<std::int32_t>(total);
        PrefStore& prefs = *scene().services().prefs;
        PrefBatch batch(prefs);
        keys::Gems.set(prefs, gems);
        // The amount keeps its sign, so a spend reaches the statistics as a negative number.
        statistics::CountGems(prefs, amount);
    }
    UpdateText();
}

void GameManager::UpdateText() {
    if (earnings_text) earnings_text->setText(format.FormatNumbertoText(earnings));
    if (gems_text) gems_text->setText(formatN0(gems));
}

void GameManager::SetNumberNotation(NumberNotation notation) {
    if (notation == format.notation()) return;
    // Replaced before the redraw and the scene's notice, because texts written through MoneyText
    // read this object.
    format = NumberText(notation);
    keys::NumberNotation.set(*scene().services().prefs, static_cast<std::int32_t>(notation));
    UpdateText();
    scene().numberNotationChanged();
}

void GameManager::ChangeMenu(std::int32_t menu) {
    hooks.ButtonPressedSound();
    hooks.CloseBattleArena();
    for (SceneElement* m : {residual_income_menu, team_menu, tournament_menu})
        if (m) m->setActive(false);
    // All six icons go dark first, so each branch below only has to name its lit icon and draw the
    // other two menus' unlit ones.
    for (SpriteView* icon : {tournamentIconUnactive, tournamentIconActive, teamIconUnactive, teamIconActive,
                             incomeIconUnactive, incomeIconActive})
        draw(icon, false);

    SceneElement* shown = nullptr;
    SpriteView* lit = nullptr;
    if (menu == kIncomeMenu) {
        shown = residual_income_menu;
        lit = incomeIconActive;
        draw(teamIconUnactive, true);
        draw(tournamentIconUnactive, true);
    } else if (menu == kTeamMenu) {
        shown = team_menu;
        lit = teamIconActive;
        draw(incomeIconUnactive, true);
        draw(tournamentIconUnactive, true);
    } else if (menu == kTournamentMenu) {
        shown = tournament_menu;
        hooks.UpdateTournamentListScrollLength();
        lit = tournamentIconActive;
        draw(teamIconUnactive, true);
        draw(incomeIconUnactive, true);
    } else {
        // A damaged "LastMenuSelected": show the team menu rather than none.
        Log::write(fmt::format("ChangeMenu: no menu {}, showing the team menu", menu));
        // Goes one call deep at most, since the team menu has its own branch. That call also saves
        // 1 over the unknown number, and the return keeps this one from storing it again.
        ChangeMenu(kTeamMenu);
        return;
    }
    if (shown) shown->setActive(true);
    if (lit) {
        // Being visible is not enough if the icon's element is inactive, so both are turned on.
        lit->element().setActive(true);
        draw(lit, true);
    }
    if (menu == kIncomeMenu && residual_income_scroll)
        residual_income_scroll->setContentHeight(residual_income_scroll->measureContentHeight() + 2.0f);
    if (botMenuIconGlow && lit) {
        Vec3 p = botMenuIconGlow->localPosition();
        // World x minus local x is the parent's offset, which turns the icon's world x into a
        // local one. Glow at world 10 and local 4: offset 6, so an icon at world 15 gives local 9.
        // This assumes a parent without scale or rotation.
        p.x = lit->element().worldPosition().x - (botMenuIconGlow->worldPosition().x - p.x);
        botMenuIconGlow->setLocalPosition(p);
    }
    current_menu_ = menu;
    keys::LastMenuSelected.set(*scene().services().prefs, menu);
}

}  // namespace clutch
