/*
 * Runs one tournament at a time through a cycle: a tap assigns an entry, a one-second tick counts
 * it down, the entry then offers its results, and a second tap draws and frees the slot.
 * assignedObjIndex (-1 for none) and timeLeft carry that state and are written to the prefs as
 * they change, so a pause or restart resumes from the saved seconds less the time away. A separate
 * one-second refresh keeps team strength and the chances on the other entries current. After a
 * draw the new entry texts are held back for a moment, and hiding the list releases them early.
 */
#include "tournaments/tournaments.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "core/statistics.h"
#include "core/time_away.h"
#include "platform/animation_controller.h"
#include "platform/clock.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/random_source.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/timed_routine.h"
#include "platform/touch_button.h"
#include "services/push_manager.h"
#include "tournaments/odds.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

// The shared ceiling for win and loss counts, bubble strength and the team's sum; sums are formed
// in 64 bits or checked first, so they stop here rather than wrap to a negative number.
constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::string Tournaments::term(const std::string& name) const {
    return clutch::term(scene().services().localizer, name);
}

// Doubles as the test for whether a tournament is assigned at all, since the -1 that stands for
// none fails it.
bool Tournaments::validIndex(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < arrayOfTournaments.size();
}

// A missing battle screen counts as a hidden arena.
bool Tournaments::arenaShown() const { return battleScreenObj && battleScreenObj->activeInHierarchy(); }

// These texts are copies, so they have to be fetched again whenever the language changes, before
// anything writes them to a label.
void Tournaments::cacheTerms() {
    tournamentLocalized = term("Tournament");
    assignTextLocalized = term("Assign Team");
    seeTheResultsLocalized = term("See the results");
}

void Tournaments::onLanguageChanged() {
    cacheTerms();
    // Held-back texts come in the new language when their wait ends.
    if (!isDelayedWaitingResults) {
        // The assigned entry is left out because its status label shows the countdown.
        for (std::size_t i = 0; i < arrayOfTournaments.size(); ++i)
            if (static_cast<std::int32_t>(i) != assignedObjIndex)
                setEntryText(static_cast<std::int32_t>(i), &Tournament::statusText, tournamentLocalized);
    }
    // This leaves the assigned entry's button text alone too, so the lines below set it according
    // to whether its results are ready.
    UpdateAllButtonText(false);
    if (!validIndex(assignedObjIndex)) return;
    if (arrayOfTournaments[static_cast<std::size_t>(assignedObjIndex)].b_EarningsReadyToBeCollected)
        setEntryText(assignedObjIndex, &Tournament::assignText, seeTheResultsLocalized);
    else
        UpdateTournamentTextActive();
}

void Tournaments::onCreated() {
    cacheTerms();
    PrefStore& prefs = *scene().services().prefs;

    for (std::size_t i = 0; i < arrayOfTournaments.size(); ++i) {
        Tournament& t = arrayOfTournaments[i];
        const auto index = static_cast<std::int32_t>(i);
        // A damaged count is brought back into range before the chance of unlocking or counting on
        // it arises.
        t.wins = keys::tournamentWins(index).getWithin(prefs, 0, kMaxCount);
        t.loses = keys::tournamentLoses(index).getWithin(prefs, 0, kMaxCount);
        t.coinValuePerTappedBattleArenaCoin = coinValuePerTap(t.earn, t.timeTillEarningsInSeconds);
    }

    assignedObjIndex = keys::tournamentAsigned.get(prefs);
    // Covers other negative numbers as well as an index past the end. The corrected -1 is saved,
    // so the next start does not meet the same value again.
    if (assignedObjIndex != -1 && !validIndex(assignedObjIndex)) {
        // A save from a longer table (or damage): nothing to resume.
        Log::write(fmt::format("Saved tournament {} does not exist; none is assigned", assignedObjIndex));
        assignedObjIndex = -1;
        keys::tournamentAsigned.set(prefs, -1);
    }
    // The bonuses must be back in the table before the countdown resumes: each tick saves them
    // from the table, and would otherwise overwrite the stored values with the table's own.
    if (validIndex(assignedObjIndex)) {
        Tournament& assigned = arrayOfTournaments[static_cast<std::size_t>(assignedObjIndex)];
        assigned.bonusPercent =
            keys::bonusPercentActiveTournament.getWithin(prefs, 0.0f, std::numeric_limits<float>::max());
        assigned.bubbleStrength = keys::bubbleStrengthActiveTournament.getWithin(prefs, 0, kMaxCount);
    }
    numberFormat = NumberText();
    if (validIndex(assignedObjIndex)) SetupTournamentAssigned();
    UpdateAllButtonText(false);

    // Subscribing once is enough; a second set of handlers would run each click twice, so one tap
    // could assign an entry and then open the arena.
    if (!wired_) {
        wired_ = true;
        for (Tournament& t : arrayOfTournaments) {
            TouchButton* button = t.button;
            if (!button) {
                Log::write("Couldn't setup UI touch events for all tournaments");
                continue;
            }
            button->subscribe(ButtonEvent::Pressed, [this](TouchButton& b) { OnDownUIItem(b); });
            button->subscribe(ButtonEvent::Clicked, [this](TouchButton& b) { OnClickUIItem(b); });
            button->subscribe(ButtonEvent::Released, [this](TouchButton& b) { OnReleaseUIItem(b); });
        }
    }
    // Cancelled first so that a repeated onCreated leaves a single refresh running.
    cancelScheduled("UpdatePlayerStrengthEverySecond");
    schedule("UpdatePlayerStrengthEverySecond", 0.0, 1.0, [this] { UpdatePlayerStrengthEverySecond(); });
}

void Tournaments::onHidden() {
    // Hiding ends our routines: whatever they still held back is done now,
    // or the list would stay frozen and the income lock closed.
    if (isDelayedWaitingResults) showDelayedTexts();
    // Still set only if the lock's closing animation was cut short, as the routine started in
    // FindIfWonOrLost clears it at the end. Its last step is done here instead.
    if (lock_pending_) {
        lock_pending_ = false;
        if (residualIncomeLock) residualIncomeLock->setActive(false);
    }
}

void Tournaments::onAppPause(bool paused) {
    if (!validIndex(assignedObjIndex)) return;
    if (paused) {
        // Coming back reads the seconds from the prefs, not from timeLeft, so they have to be
        // stored before the app sleeps.
        SaveAssignment(assignedObjIndex);
        // A countdown already at 0 has nothing left to remind the player of.
        if (timeLeft > 0) PushManager::PM(scene()).SendTournamentPush(timeLeft);
    } else {
        // Takes the time away off the countdown and restarts the ticks, or goes straight to the
        // results if the time ran out meanwhile.
        SetupTournamentAssigned();
    }
}

// Leaves its result in strengthCounter, which the chance calculation reads. The focus upgrade is
// asked for only while the arena is shown, so the same team can be stronger there than in the
// list.
void Tournaments::FindCollectivePlayerStrength() {
    const bool arena = arenaShown();
    const std::int32_t focus = arena ? hooks.FocusStrength() : 0;
    strengthCounter = collectiveStrength(hooks.TeamStrength(), focus, arena);
}

void Tournaments::UpdateTournamentProbability(std::int32_t tournamentIndex) {
    // Done before the index check, so strengthCounter is refreshed even when no tournament is
    // assigned and -1 is passed.
    FindCollectivePlayerStrength();
    if (!validIndex(tournamentIndex)) return;
    Tournament& t = arrayOfTournaments[static_cast<std::size_t>(tournamentIndex)];
    // What the strength bubbles added counts for the tournament they were
    // touched in.
    const std::int64_t team = static_cast<std::int64_t>(strengthCounter) +
                              (tournamentIndex == assignedObjIndex ? t.bubbleStrength : 0);
    // The sum is capped before narrowing: a strength of 2147483000 plus 1000 from bubbles becomes
    // 2147483647. The chance is then the team's share of both strengths, so 300 against 100 gives
    // 75.
    t.probabilityOfWinning = winChance(static_cast<std::int32_t>(std::min<std::int64_t>(team, kMaxCount)), t.strength);
}

// Draws the tournament, pays or counts the loss, shows the popup and then clears the assignment.
// The index is a parameter because a retry comes after the first draw has already set
// assignedObjIndex to -1.
void Tournaments::FindIfWonOrLost(std::int32_t tournamentIndex) {
    if (!validIndex(tournamentIndex)) {
        Log::write(fmt::format("FindIfWonOrLost: no tournament {}", tournamentIndex));
        return;
    }
    const Services& services = scene().services();
    PrefStore& prefs = *services.prefs;
    Tournament& t = arrayOfTournaments[static_cast<std::size_t>(tournamentIndex)];
    // Read once up front, so the popup is told whether the arena was open when the draw began,
    // whatever the popup calls change later.
    const bool arena = arenaShown();

    // Happens on the first draw of the first entry and, through the saved flag, once per save. It
    // removes the residual income lock whether that draw is won or lost.
    if (tournamentIndex == 0 && keys::unlockTournamentOnce.get(prefs) == 0) {
        keys::unlockTournamentOnce.set(prefs, 1);
        // A hidden list runs no routines, so the wait below would never end; the lock simply goes
        // at once.
        if (residualIncomeLock && !element().activeInHierarchy()) {
            residualIncomeLock->setActive(false);
        } else if (residualIncomeLock) {
            if (auto* anim = residualIncomeLock->getComponent<AnimationController>()) anim->setBool("playAnimation", true);
            // Tells onHidden that the lock still has to be removed if the list is hidden during
            // the wait.
            lock_pending_ = true;
            startRoutine(TimedRoutine().wait(animationResidualLockClip).then([this] {
                lock_pending_ = false;
                if (residualIncomeLock) residualIncomeLock->setActive(false);
            }));
        }
        hooks.MoveFingerToResidualIncome();
    }

    // Brings the assigned tournament's chance up to date right before it is used. On a retry
    // nothing is assigned any more, so this refreshes only the strength and the chance last stored
    // in the entry is used.
    UpdateTournamentProbability(assignedObjIndex);
    // Bonuses are percentage points added on top: a chance of 40 with a bonus of 5 draws at 45,
    // not at 42.
    float chance = t.probabilityOfWinning + t.bonusPercent;
    if (keys::isBonusPercentChanceToWinPremiumPurchaseActive.get(prefs) == 1) {
        // The purchased bonus serves one draw. It is switched off before the result is known, so a
        // loss uses it up as well.
        SetBonusPercentChancePremiumGemPurchase(0);
        chance += kGemBonusPercent;
    }
    // The chance has to exceed the roll, so 50 wins on rolls 0 to 49, which is half of the
    // hundred, while 100 wins on every roll and 0 on none. Without a random source the roll is 0,
    // and a chance above 0 wins.
    const std::int32_t roll = services.random ? services.random->range(0, 100) : 0;
    PopupsControl& pc = PopupsControl::PC(scene());
    const bool won = drawWins(chance, roll);
    if (won) {
        keys::tournamentSuccessEarnings.set(prefs, static_cast<float>(t.earn));
        pc.TurnOnPopupTournamentResults(true, chance, t.earn, tournamentIndex, arena);
        GameManager::GM(scene()).AddOrSubtractToEarnings(static_cast<float>(t.earn));
        // Counts stop at their limit rather than wrap.
        if (t.wins < kMaxCount) ++t.wins;
        PrefBatch batch(prefs);
        keys::tournamentWins(tournamentIndex).set(prefs, t.wins);
        statistics::CountTournament(prefs, tournamentIndex, true);
        // Equality makes the next entry open on exactly one win: with a count of 3 the third win
        // opens it and the fourth does not open another.
        if (t.wins == t.amtOfTournamentsToWinToUnlockNextTournament) hooks.TurnOnNextTournament(tournamentIndex);
        hooks.ResetRetriedUsingGems();
    } else {
        if (t.loses < kMaxCount) ++t.loses;
        {
            // The inner braces end the batch before the popup is turned on.
            PrefBatch batch(prefs);
            keys::tournamentLoses(tournamentIndex).set(prefs, t.loses);
            statistics::CountTournament(prefs, tournamentIndex, false);
        }
        pc.TurnOnPopupTournamentResults(false, chance, t.earn, tournamentIndex, arena);
    }
    Log::write(fmt::format("Tournament {} drawn: chance {} against {}, {}", tournamentIndex, chance, roll,
                           won ? "won" : "lost"));

    hooks.ResetTournamentResultsShown();
    // Bonus and bubble strength belong to the draw just made, so they go whether it was won or
    // lost, and a retry starts without them.
    ResetBonusProbability(tournamentIndex);
    t.b_EarningsReadyToBeCollected = false;
    // Has to come after the draw and its popup, because it forgets which tournament was assigned.
    ResetTournamentVariables();
    ChangeButtonsBasedOnType(0);
    keys::assignIndexPushNotifications.set(prefs, -1);
    // The reminder ended with its assignment; the next one gets a key of its own.
    keys::pendingPushNotification.erase(prefs);
}

// Shortens the running countdown, never below 0: with 30 seconds left, taking off 60 gives 0. It
// does not finish the tournament itself; the next tick finds 0 and does that. Zero or negative
// amounts are ignored, so it cannot lengthen a wait.
void Tournaments::SubtractFromTimeLeft(std::int32_t amountToSubtract) {
    if (!validIndex(assignedObjIndex) || amountToSubtract <= 0) return;
    timeLeft = std::max(0, timeLeft - amountToSubtract);
    // Saved at once: a skip paid for must outlast a kill before the next tick.
    SaveAssignment(assignedObjIndex);
}

void Tournaments::UpdateBonusProbability(std::int32_t tournamentIndex, float bonusIncrease) {
    // A NaN or infinity added once would stay in the sum and spoil every later comparison with the
    // roll.
    if (!validIndex(tournamentIndex) || !std::isfinite(bonusIncrease)) return;
    // Changes only the table; the value reaches the prefs with the next SaveAssignment, and only
    // for the assigned entry.
    arrayOfTournaments[static_cast<std::size_t>(tournamentIndex)].bonusPercent += bonusIncrease;
}

void Tournaments::AddBubbleStrength(std::int32_t tournamentIndex, std::int32_t strength) {
    if (!validIndex(tournamentIndex) || strength <= 0) return;
    std::int32_t& kept = arrayOfTournaments[static_cast<std::size_t>(tournamentIndex)].bubbleStrength;
    // Added in 64 bits and then capped, so repeated bubbles stop at the limit.
    kept = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(kept) + strength, kMaxCount));
}

void Tournaments::ResetBonusProbability(std::int32_t tournamentIndex) {
    if (!validIndex(tournamentIndex)) return;
    Tournament& t = arrayOfTournaments[static_cast<std::size_t>(tournamentIndex)];
    t.bonusPercent = 0.0f;
    t.bubbleStrength = 0;
}

float Tournaments::GetBonusPercentageForActiveIndex() const {
    if (!validIndex(assignedObjIndex)) return 0.0f;
    return arrayOfTournaments[static_cast<std::size_t>(assignedObjIndex)].bonusPercent;
}

// 1 marks the bonus as bought and 0 as used. Only buying it with the arena open refreshes the
// chance shown there, since that text would otherwise lag behind.
void Tournaments::SetBonusPercentChancePremiumGemPurchase(std::int32_t tmpVal) {
    keys::isBonusPercentChanceToWinPremiumPurchaseActive.set(*scene().services().prefs, tmpVal);
    if (tmpVal == 1 && arenaShown()) hooks.UpdateArenaProbabilityText();
}

std::int32_t Tournaments::GetCoinValueBattleArena() const {
    if (!validIndex(assignedObjIndex)) return 0;
    return arrayOfTournaments[static_cast<std::size_t>(assignedObjIndex)].coinValuePerTappedBattleArenaCoin;
}

// Returns the first entry without a win: wins of 4, 1, 0, 0 give 2. It looks at wins alone, and
// gives 0 when every entry has one.
std::int32_t Tournaments::GetLastUnlockedTournament() const {
    std::int32_t found = 0;
    for (std::size_t i = 0; i < arrayOfTournaments.size(); ++i) {
        if (arrayOfTournaments[i].wins == 0) {
            found = static_cast<std::int32_t>(i);
            break;
        }
    }
    Log::write(fmt::format("RETURNING: {}", found));
    return found;
}

std::int32_t Tournaments::LastUnlockedTournamentPrize() const {
    const std::int32_t i = GetLastUnlockedTournament();
    // An empty table still yields index 0 from the search, so the check is needed before reading
    // the prize.
    return validIndex(i) ? arrayOfTournaments[static_cast<std::size_t>(i)].earn : 0;
}

// Buttons are matched by address, which ties an event back to its table entry; an unknown button
// gives null and the press looks are skipped.
SpriteView* Tournaments::backgroundOf(const TouchButton& button) const {
    for (const Tournament& t : arrayOfTournaments)
        if (t.button == &button) return t.buttonBackground;
    return nullptr;
}

void Tournaments::OnDownUIItem(TouchButton& button) {
    if (SpriteView* s = backgroundOf(button)) {
        Color c = s->color();
        c.a = kPressedAlpha;
        s->setColor(c);
    }
}

void Tournaments::OnReleaseUIItem(TouchButton& button) {
    if (SpriteView* s = backgroundOf(button)) s->setColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
}

// The tap's meaning depends on the state: with nothing assigned it starts this entry, with another
// entry assigned it does nothing, and on the assigned entry it draws the results or opens the
// arena.
void Tournaments::OnClickUIItem(TouchButton& button) {
    std::int32_t index = -1;
    for (std::size_t i = 0; i < arrayOfTournaments.size(); ++i)
        if (arrayOfTournaments[i].button == &button) index = static_cast<std::int32_t>(i);
    if (index < 0) return;

    if (assignedObjIndex == -1) {
        timeLeft = arrayOfTournaments[static_cast<std::size_t>(index)].timeTillEarningsInSeconds;
        assignedObjIndex = index;
        // SetupTournamentAssigned reads the countdown back from the prefs, so the full length has
        // to be saved before it runs.
        SaveAssignment(index);
        // Makes the setup count no time away. The countdown began with this tap, and time measured
        // from an earlier moment would be taken off it.
        just_assigned_ = true;
        SetupTournamentAssigned();
        just_assigned_ = false;
        ChangeButtonsBasedOnType(2);
        return;
    }
    if (index != assignedObjIndex) return;
    Tournament& t = arrayOfTournaments[static_cast<std::size_t>(index)];
    if (t.b_EarningsReadyToBeCollected) {
        FindCollectivePlayerStrength();
        FindIfWonOrLost(assignedObjIndex);
    } else if (timeLeft <= 0 && !isScheduled("EverySecond")) {
        // The time ran out while the arena was shown and the arena closed
        // before drawing: offer the results rather than an arena that no
        // longer counts down.
        FinishedTournament();
    } else {
        PopupsControl::PC(scene()).TurnOnOffBattleArena(true);
    }
}

// Only the seconds go under the given index; the assignment and its bonuses come from
// assignedObjIndex. With none assigned this stores -1 and zeros.
void Tournaments::SaveAssignment(std::int32_t index) {
    PrefStore& prefs = *scene().services().prefs;
    if (validIndex(index)) keys::tournamentTimeLeft(index).set(prefs, static_cast<float>(timeLeft));
    keys::tournamentAsigned.set(prefs, assignedObjIndex);
    keys::bonusPercentActiveTournament.set(prefs, GetBonusPercentageForActiveIndex());
    keys::bubbleStrengthActiveTournament.set(
        prefs, validIndex(assignedObjIndex) ? arrayOfTournaments[static_cast<std::size_t>(assignedObjIndex)].bubbleStrength : 0);
}

// Starts or resumes the countdown from the saved seconds. It also runs on each return from a
// pause, when the old ticks may still be scheduled, hence the cancel first.
void Tournaments::SetupTournamentAssigned() {
    cancelScheduled("EverySecond");
    SetupTimeSinceAway(assignedObjIndex);
    UpdateTournamentTextActive();
    if (timeLeft <= 0) {
        // Ends here without scheduling ticks. A time of 0 with no EverySecond scheduled is how the
        // other methods recognise a countdown that is over.
        FinishedTournament();
        return;
    }
    if (validIndex(assignedObjIndex))
        arrayOfTournaments[static_cast<std::size_t>(assignedObjIndex)].b_EarningsReadyToBeCollected = false;
    schedule("EverySecond", 0.0, 1.0, [this] { EverySecond(); });
    ChangeButtonsBasedOnType(2);
}

// Sets timeLeft from the saved seconds and the time away: 600 saved and 250 away leave 350, while
// 700 away leave 0 and the caller moves on to the results.
void Tournaments::SetupTimeSinceAway(std::int32_t index) {
    if (!validIndex(index)) return;
    const Services& services = scene().services();
    PrefStore& prefs = *services.prefs;
    const std::int32_t duration = arrayOfTournaments[static_cast<std::size_t>(index)].timeTillEarningsInSeconds;
    std::int64_t away = 0;
    if (!just_assigned_) {
        const DateTime now = services.clock->localNow();
        away = secondsBetween(awayMeasureStart(prefs, *services.clock), now);
    }
    const FloatKey time_left = keys::tournamentTimeLeft(index);
    const float saved = time_left.get(prefs);
    // A damaged value restarts the countdown rather than poison it, and one
    // beyond the tournament's length is cut to it.
    const float read_as = save_detail::within(saved, 0.0f, static_cast<float>(duration), static_cast<float>(duration));
    // NaN equals nothing, itself included, so a damaged value is reported as well as one cut to
    // the range.
    if (!(read_as == saved)) save_detail::reportReadWithin(time_left.name(), saved, read_as);
    timeLeft = countdownAfterAway(read_as, away, duration);
}

void Tournaments::EverySecond() {
    if (!validIndex(assignedObjIndex)) {
        cancelScheduled("EverySecond");
        return;
    }
    timeLeft = std::max(0, timeLeft - 1);
    const bool arena = arenaShown();
    if (!arena) UpdateTournamentTextActive();
    // Saved on each tick, the last one at 0 included, so a killed app loses about a second and a
    // finished countdown stays finished.
    SaveAssignment(assignedObjIndex);
    if (timeLeft > 0) return;
    // The ticks stop even with the arena open. The results state is then left for later, and
    // UpdatePlayerStrengthEverySecond sets it if the arena closes without a draw.
    cancelScheduled("EverySecond");
    if (!arena) FinishedTournament();
}

// Keeps the chances on the unassigned entries in step with a team that changes while the list is
// open. While texts are held back after a draw, only the strength is refreshed.
void Tournaments::UpdatePlayerStrengthEverySecond() {
    FindCollectivePlayerStrength();
    UpdateAllButtonText(false);
    // The countdown ended with the arena shown, and the arena closed before
    // its own once-a-second call could draw: every finished tournament must
    // reach the results state, so it does here within a second.
    if (validIndex(assignedObjIndex) && timeLeft <= 0 && !isScheduled("EverySecond") && !arenaShown() &&
        !arrayOfTournaments[static_cast<std::size_t>(assignedObjIndex)].b_EarningsReadyToBeCollected)
        FinishedTournament();
}

// The member pointer picks which of the entry's labels to write. A bad index or a missing label is
// skipped, so callers need no checks of their own.
void Tournaments::setEntryText(std::int32_t index, TextLabel* Tournament::*part, const std::string& text) {
    if (!validIndex(index)) return;
    if (TextLabel* l = arrayOfTournaments[static_cast<std::size_t>(index)].*part) l->setText(text);
}

void Tournaments::UpdateTournamentTextActive() {
    if (!validIndex(assignedObjIndex)) return;
    setEntryText(assignedObjIndex, &Tournament::statusText, numberFormat.SecondsToFormatedTime(timeLeft));
    setEntryText(assignedObjIndex, &Tournament::assignText, term("Go to the battle arena"));
}

// Offers the results without drawing them; the flag set here makes the player's next tap draw.
// Calling it again changes nothing further.
void Tournaments::FinishedTournament() {
    if (!validIndex(assignedObjIndex)) return;
    ChangeButtonsBasedOnType(1);
    setEntryText(assignedObjIndex, &Tournament::assignText, term("See the results"));
    arrayOfTournaments[static_cast<std::size_t>(assignedObjIndex)].b_EarningsReadyToBeCollected = true;
}

std::string Tournaments::AssignText(std::int32_t tournamentIndex) const {
    const float chance =
        validIndex(tournamentIndex) ? arrayOfTournaments[static_cast<std::size_t>(tournamentIndex)].probabilityOfWinning
                                    : 0.0f;
    // The cast drops the decimals rather than rounding, so a chance of 66.67 shows as ~66%.
    return fmt::format("{} (~{}%)", term("Assign Team"), static_cast<std::int32_t>(chance));
}

void Tournaments::onNumberNotationChanged() {
    for (const Tournament& t : arrayOfTournaments)
        if (t.earningsText) t.earningsText->setText(GameManager::GM(scene()).MoneyText(static_cast<float>(t.earn)));
}

// Rewrites the labels of each entry. With selectedSeeResults set, as after a draw, the new chances
// wait for kDelayedTextSeconds; until then this method returns at once, so the one-second refresh
// cannot show them early.
void Tournaments::UpdateAllButtonText(bool selectedSeeResults) {
    if (isDelayedWaitingResults) return;
    // A hidden list runs no routines: nothing to hold back for, and a held
    // flag would never be cleared.
    if (!element().activeInHierarchy()) selectedSeeResults = false;
    FindCollectivePlayerStrength();
    for (std::size_t i = 0; i < arrayOfTournaments.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        Tournament& t = arrayOfTournaments[i];
        TextLabel* refresh = t.refreshText;
        TextLabel* sword = t.swordText;
        TextLabel* earnings = t.earningsText;
        TextLabel* assign = t.assignText;
        if (!refresh || !sword || !earnings || !assign) {
            Log::write("ERROR with assigning Text for tournaments");
            continue;
        }
        refresh->setText(
            numberFormat.SecondsToSimpleTime(t.timeTillEarningsInSeconds, term("hours_short"), term("minutes_short")));
        sword->setText(std::to_string(t.strength));
        earnings->setText(GameManager::GM(scene()).MoneyText(static_cast<float>(t.earn)));
        // The assigned entry's button leads to the arena or the results, so its text must not be
        // replaced by an assign offer.
        if (index == assignedObjIndex) continue;
        UpdateTournamentProbability(index);
        if (!selectedSeeResults) {
            assign->setText(AssignText(index));
            continue;
        }
        // Each entry gets its own routine with its index copied, as the loop variable is gone when
        // the wait ends. The chance is read after the wait, not now.
        startRoutine(TimedRoutine()
                         .then([this] { isDelayedWaitingResults = true; })
                         .wait(kDelayedTextSeconds)
                         .then([this, index] {
                             isDelayedWaitingResults = false;
                             setEntryText(index, &Tournament::assignText, AssignText(index));
                             setEntryText(index, &Tournament::statusText, tournamentLocalized);
                         }));
    }
}

// Does at once what the waiting routines would have done at their end. The flag is cleared first,
// so normal refreshes work again from here on.
void Tournaments::showDelayedTexts() {
    isDelayedWaitingResults = false;
    for (std::size_t i = 0; i < arrayOfTournaments.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        if (index == assignedObjIndex) continue;
        UpdateTournamentProbability(index);
        setEntryText(index, &Tournament::assignText, AssignText(index));
        setEntryText(index, &Tournament::statusText, tournamentLocalized);
    }
}

// Type 0 makes every button actionable. Type 1 does so for the assigned one alone and fades the
// rest, for results waiting to be seen. Type 2 makes all inactive, with the running entry's text
// in green and the others faded.
void Tournaments::ChangeButtonsBasedOnType(int type) {
    const Color white = Color::fromBytes(255, 255, 255, 255);
    const Color faded = Color::fromBytes(255, 255, 255, 100);
    const Color running = Color::fromBytes(4, 253, 140, 255);
    for (std::size_t i = 0; i < arrayOfTournaments.size(); ++i) {
        const bool assigned = static_cast<std::int32_t>(i) == assignedObjIndex;
        SpriteView* bg = arrayOfTournaments[i].buttonBackground;
        TextLabel* text = arrayOfTournaments[i].assignText;
        if (!bg || !text) {
            Log::write(type == 2 ? "Couldn't change color of sprite223344" : "Couldn't change color of sprite");
            continue;
        }
        int sprite = actionableButtonSprite;
        Color colour = white;
        if (type == 1 && !assigned) {
            sprite = inactiveButtonSprite;
            colour = faded;
        } else if (type == 2) {
            sprite = inactiveButtonSprite;
            colour = assigned ? running : faded;
        }
        bg->setSprite(bg->spriteSet(), sprite);
        text->setColor(colour);
    }
}

// Frees the slot and is ordered around assignedObjIndex: the saved time is erased while the index
// still names the entry, and the index is cleared before the texts are rewritten, so the drawn
// entry gets its assign text like the rest.
void Tournaments::ResetTournamentVariables() {
    PrefStore& prefs = *scene().services().prefs;
    cancelScheduled("EverySecond");
    if (validIndex(assignedObjIndex)) keys::tournamentTimeLeft(assignedObjIndex).erase(prefs);
    keys::bonusPercentActiveTournament.set(prefs, 0.0f);
    keys::bubbleStrengthActiveTournament.set(prefs, 0);
    keys::tournamentAsigned.set(prefs, -1);
    assignedObjIndex = -1;
    UpdateAllButtonText(true);
    ChangeButtonsBasedOnType(0);
}

}  // namespace clutch
