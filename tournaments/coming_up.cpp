/*
 * Shows the tournaments that follow the locked one in the table, and tells on the lock how many
 * wins are still needed. Refresh stores the locked index and the lock's height, then rewrites the
 * hint, position, cards and heading from the current table. While the list is shown, a repeating
 * timer calls it again with those stored values.
 */
#include "tournaments/coming_up.h"

#include "core/game_manager.h"
#include "platform/localizer.h"
#include "platform/scene.h"
#include "platform/text_label.h"
#include "tournaments/tournaments.h"

namespace clutch {
namespace {

// Accepts a missing label, and leaves an unchanged one alone so that the repeated refresh does not
// set the same text each time.
void setText(TextLabel* label, const std::string& text) {
    if (label && label->text() != text) label->setText(text);
}

}  // namespace

void ComingUpTournaments::onShown() {
    Refresh(locked_, lock_y_);
    // Wins come in while the list is shown: the lock's count follows them.
    cancelScheduled("RefreshEverySecond");
    // Reads the members at each tick, so a later Refresh with other values is what the timer
    // repeats.
    schedule("RefreshEverySecond", 1.0, 1.0, [this] { Refresh(locked_, lock_y_); });
}

void ComingUpTournaments::Refresh(std::int32_t locked, float lock_y) {
    locked_ = locked;
    lock_y_ = lock_y;
    const std::vector<Tournament>& table = tournaments.arrayOfTournaments;
    const auto count = static_cast<std::int32_t>(table.size());
    const Localizer* localizer = scene().services().localizer;
    // Guards the table lookups. With an index outside the table the hint keeps its old text, and
    // the cards and heading are hidden.
    const bool any = locked >= 0 && locked < count;
    if (lockHint && any) {
        // The entry opens with the next tournament that reaches its wins:
        // the first open one short of them.
        std::int32_t by = std::max(0, locked - 1);
        // With wins 5 of 5 and 2 of 5 before locked index 2, this picks index 1 and the hint asks
        // for 3 more. If none is short, the entry just before the lock stays chosen.
        for (std::int32_t i = 0; i < locked; ++i) {
            if (table[static_cast<std::size_t>(i)].wins < table[static_cast<std::size_t>(i)].amtOfTournamentsToWinToUnlockNextTournament) {
                by = i;
                break;
            }
        }
        const Tournament& t = table[static_cast<std::size_t>(by)];
        // Never asks for fewer than one win, even when the count is already reached.
        const std::int32_t more = std::max(1, t.amtOfTournamentsToWinToUnlockNextTournament - t.wins);
        setText(lockHint, localizer ? localizer->format("tournament_opens_with", term(localizer, t.name), more)
                                    : term(localizer, t.name));
    }
    Vec3 at = element().localPosition();
    at.y = lock_y - lockGap;
    element().setLocalPosition(at);
    bool shown_any = false;
    for (std::size_t k = 0; k < cards.size(); ++k) {
        // With locked 3 in a table of 6, the first two cards show entries 4 and 5 and further
        // cards are hidden.
        const std::int32_t next = locked + 1 + static_cast<std::int32_t>(k);
        const bool shown = any && next < count;
        Card& c = cards[k];
        if (c.card && c.card->activeSelf() != shown) c.card->setActive(shown);
        if (!shown) continue;
        shown_any = true;
        const Tournament& t = table[static_cast<std::size_t>(next)];
        // Always a valid index, since next is at least locked + 1 and locked is not negative here.
        const Tournament& before = table[static_cast<std::size_t>(next - 1)];
        setText(c.name, term(localizer, t.name));
        setText(c.opens, localizer ? localizer->format("tournament_opens_after", term(localizer, before.name),
                                                       before.amtOfTournamentsToWinToUnlockNextTournament)
                                   : std::string());
        setText(c.strength, std::to_string(t.strength));
        setText(c.prize, GameManager::GM(scene()).MoneyText(static_cast<float>(t.earn)));
    }
    if (heading && heading->activeSelf() != shown_any) heading->setActive(shown_any);
}

}  // namespace clutch
