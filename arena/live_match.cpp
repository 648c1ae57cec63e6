/*
 * Plays out the assigned tournament as a small match on the arena's field, with a score, a
 * progress bar, moving figures and a feed of lines. Each frame sync() picks the tournament, the
 * points due by its progress are compared with those dealt, and dealPoint() draws the missing ones
 * by chance. The points are for show: the result is read from the tournament's win and loss counts
 * in OnOutcome(), which then settles the score to fit. Events go into the feed as terms with
 * arguments and become text in showLines(), while placeFigures() moves both sides from the shared
 * score, push and phase.
 */
#include "arena/live_match.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "arena/arena_effects.h"
#include "arena/arena_rules.h"
#include "core/save_keys.h"
#include "platform/localizer.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "team/team.h"
#include "tournaments/tournaments.h"

namespace clutch {
namespace {

using arena::match::Score;

std::string hexOf(Color c) {
    return fmt::format("#{:02X}{:02X}{:02X}", Color::toByte(c.r), Color::toByte(c.g), Color::toByte(c.b));
}

// The text goes into the markup as it is, so names have to be escaped before they get here.
std::string coloured(Color c, const std::string& text) {
    return fmt::format("<color={}>{}</color>", hexOf(c), text);
}

// Eases `from` towards `to`, about `rate` of the way each second, and
// arrives once within a fiftieth of a unit (half a pixel): a figure at rest
// leaves the frame unchanged.
Vec2 ease(Vec2 from, Vec2 to, float rate, float dt_s) {
    // The exponential makes the result independent of the frame rate: at rate 4, one step of 0.1 s
    // covers 1 - e^-0.4, about 33% of the way, and two steps of 0.05 s cover the same. A dt of 0
    // moves nothing.
    const float k = 1.0f - std::exp(-rate * dt_s);
    const Vec2 next{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
    if (std::fabs(to.x - next.x) < 0.02f && std::fabs(to.y - next.y) < 0.02f) return to;
    return next;
}

}  // namespace

RandomSource& LiveMatch::random() {
    RandomSource* r = scene().services().presentation_random;
    return r ? *r : fallback_random_;
}

// Null when no tournament is chosen or the index has run past the list, so callers check it before
// use. The sign is tested first because a negative index would turn huge in the cast.
const Tournament* LiveMatch::current() const {
    if (index_ < 0 || static_cast<std::size_t>(index_) >= tournaments.arrayOfTournaments.size()) return nullptr;
    return &tournaments.arrayOfTournaments[static_cast<std::size_t>(index_)];
}

bool LiveMatch::motion() const { return !scene().reducedMotion(); }

// A slot holds an index into the team's players. A negative index, or one past the end of the
// list, counts as an empty slot.
bool LiveMatch::fielded(int slot) const {
    if (slot < 0 || slot >= kFigures) return false;
    const Team& team = Team::TM(scene());
    const std::int32_t p = team.activePlayersArray[static_cast<std::size_t>(slot)];
    return p >= 0 && static_cast<std::size_t>(p) < team.player.size();
}

// --- what the arena tells it ---

void LiveMatch::OnTap() {
    if (phase_ != Phase::Running) return;
    ++taps_;
    if (motion()) {
        // A tap adds 0.08, and placeFigures() takes 0.6 a second away again, so about 7.5 taps a
        // second are needed to hold the front where it is.
        push_ = std::min(push_ + 0.08f, 1.6f);
        const std::int32_t f = randomFigure(true);
        if (f >= 0) ours_[static_cast<std::size_t>(f)].pulse_until_s = scene().time() + tuning.pulseFor_s;
    }
    // Testing for a positive count first lets 0 switch the cheers off without a division by zero.
    // Taps are counted under reduced motion too.
    if (tuning.tapsPerCheer > 0 && taps_ % tuning.tapsPerCheer == 0) push("match_cheer", {{Arg::Kind::OurTeam}});
}

void LiveMatch::OnSkill(std::int32_t skillId) {
    // The id indexes skillTitles. argText() checks it again, because the line can be rendered anew
    // long after this call.
    if (phase_ != Phase::Running || skillId < 0 || static_cast<std::size_t>(skillId) >= skillTitles.size()) return;
    push("match_skill", {{Arg::Kind::Skill, skillId}});
    if (!motion()) return;
    push_ = std::min(push_ + 1.2f, 2.4f);
    // All five are marked, fielded or not; placeFigures() skips the hidden ones.
    for (Figure& f : ours_) f.pulse_until_s = scene().time() + tuning.pulseFor_s * 2.0;
}

void LiveMatch::OnUltimate() {
    if (phase_ == Phase::Running) push("match_ultimate");
}

// The kinds are the values of Consumables::Kind. The amount is seconds for a clock bubble and the
// bonus for a strength bubble, where 0.5 is printed as "0.5"; the other two ignore it.
void LiveMatch::OnBubble(std::int32_t kind, float amount) {
    if (phase_ != Phase::Running) return;
    switch (kind) {
        case 0: push("match_bubble_energy"); break;
        case 1: push("match_bubble_clock", {{Arg::Kind::Text, -1, fmt::format("{}", arena::wholeSeconds(amount))}}); break;
        case 2: push("match_bubble_gem"); break;
        case 3: push("match_bubble_strength", {{Arg::Kind::Text, -1, fmt::format("{}", amount)}}); break;
        default: break;
    }
}

// Finds the result by comparing the tournament's counts with those noted at the start, so the
// counts must be updated before this is called. With 3 wins seen and 4 now, the match is won; with
// neither count higher, nothing changes.
void LiveMatch::OnOutcome() {
    const Tournament* t = current();
    if (!t || phase_ == Phase::None) return;
    bool won;
    if (t->wins > wins_seen_)
        won = true;
    else if (t->loses > loses_seen_)
        won = false;
    else
        return;  // another tournament's draw: not this match
    // Noted at once, so that a second call for the same result finds no difference and returns.
    wins_seen_ = t->wins;
    loses_seen_ = t->loses;
    // The match is over: whatever was still to come has been played.
    if (phase_ == Phase::Running || phase_ == Phase::Waiting)
        while (dealt_ < points_) dealPoint(false);
    // Points drawn by chance need not agree with the real result, so the score is adjusted to it;
    // the phase comes from the result, not from the score.
    score_ = arena::match::settle(score_, won);
    phase_ = won ? Phase::Won : Phase::Lost;
    push(won ? "match_won" : "match_lost", {{won ? Arg::Kind::OurTeam : Arg::Kind::TheirTeam}});
    // The losers go down where they stand; the winners take the field.
    std::array<Figure, kFigures>& losers = won ? theirs_ : ours_;
    for (Figure& f : losers) {
        f.down = true;
        // A negative time means down for good: placeFigures() gets a figure up again only when its
        // time is 0 or more.
        f.down_until_s = -1.0;
    }
    for (Figure& f : won ? ours_ : theirs_) f.down = false;
    showScore();
    showProgress();
    showLines();
    // With a dt of 0 the figures do not glide yet, but their fading shows at once. Under reduced
    // motion they jump straight to their final places.
    if (element().activeInHierarchy()) placeFigures(0.0f, !motion());
}

// --- the match ---

void LiveMatch::onShown() {
    // Comes first, since it may start another match, and everything below shows the match that is
    // then current.
    sync();
    if (phase_ == Phase::Running || phase_ == Phase::Waiting) {
        // What came due while the arena was closed has been played.
        catching_up_ = true;
        if (tournaments.timeLeft <= 0 && phase_ == Phase::Running) {
            // Opened after the time ran out: the list draws it, not the arena.
            phase_ = Phase::Waiting;
            push("match_waiting");
        }
    }
    refreshSides();
    showScore();
    showProgress();
    showLines();
    // Snapped, so the figures stand in place at once instead of gliding from where they were when
    // the arena closed.
    placeFigures(0.0f, true);
}

// A finished match gives way as soon as any tournament is assigned, even the same one again. A
// running or waiting match is replaced only when the index changes. With nothing assigned the last
// match stays on show, result included.
void LiveMatch::sync() {
    const std::int32_t assigned = tournaments.assignedObjIndex;
    if (assigned < 0) return;
    const bool over = phase_ == Phase::None || phase_ == Phase::Won || phase_ == Phase::Lost;
    if (over || assigned != index_) start(assigned);
}

void LiveMatch::start(std::int32_t index) {
    index_ = index;
    const Tournament* t = current();
    phase_ = Phase::Running;
    score_ = {};
    dealt_ = 0;
    streak_ = 0;
    taps_ = 0;
    push_ = 0.0f;
    front_ = 0.0f;
    // The baseline against which OnOutcome() tells a win from a loss.
    wins_seen_ = t ? t->wins : 0;
    loses_seen_ = t ? t->loses : 0;
    points_ = arena::match::pointsPerMatch(t ? t->timeTillEarningsInSeconds : 0, tuning.secondsPerPoint,
                                           tuning.fewestPoints, tuning.mostPoints);
    // The tournament may be well under way already. What is due by now is dealt in one go, so the
    // score fits the progress bar without a burst of old lines.
    catching_up_ = true;
    next_point_s_ = scene().time();
    next_skirmish_s_ = scene().time() + random().range(static_cast<float>(tuning.skirmishMin_s),
                                                      static_cast<float>(tuning.skirmishMax_s));
    ours_ = {};
    theirs_ = {};
    // Emptied before the opening line is pushed, so no line of the last match is left to be
    // rendered with the new opponent's name.
    feed_.clear();
    refreshSides();
    push("match_start", {{Arg::Kind::TheirTeam}});
    showScore();
    showProgress();
}

// Brings names, colours and the line-up up to date. Without a tournament only our side is
// refreshed and the opponent's parts keep their look.
void LiveMatch::refreshSides() {
    const Tournament* t = current();
    if (ourName) ourName->setText(escapeMarkup(ourTeamName(tuning.nameCodePoints)));
    if (theirName && t) {
        theirName->setText(escapeMarkup(term(scene().services().localizer, t->opponent)));
        theirName->setColor(t->opponentColour);
    }
    if (theirStripe && t) theirStripe->setColor(t->opponentColour);
    if (theirBase && t) theirBase->setColor(t->opponentColour);
    for (int i = 0; i < kFigures; ++i) {
        const auto s = static_cast<std::size_t>(i);
        const bool on = fielded(i);
        // An unfielded figure is hidden, and placeFigures() leaves hidden figures alone.
        if (ourFigures[s]) ourFigures[s]->element().setActive(on);
        if (ourInitials[s] && on) {
            const Team& team = Team::TM(scene());
            const Player& p = team.player[static_cast<std::size_t>(team.activePlayersArray[s])];
            ourInitials[s]->setText(escapeMarkup(arena::match::initialOf(p.GetPlayerName(scene().services().localizer))));
        }
        if (theirFigures[s] && t) theirFigures[s]->setColor(t->opponentColour);
    }
}

std::string LiveMatch::ourTeamName(std::size_t codePoints) const {
    const PrefStore* prefs = scene().services().prefs;
    const std::string typed = prefs ? keys::TeamName.get(*prefs) : std::string();
    // A name that is empty or only spaces counts as not given. The translated default is returned
    // whole; only a typed name is cut to length.
    if (typed.find_first_not_of(' ') == std::string::npos) return term(scene().services().localizer, "match_our_team");
    return arena::match::fitName(typed, codePoints);
}

void LiveMatch::onFrame(float dt_s) {
    sync();
    const double now = scene().time();
    if (phase_ == Phase::Running || phase_ == Phase::Waiting) {
        showProgress();
        const Tournament* t = current();
        const float p = t ? arena::match::progress(tournaments.timeLeft, t->timeTillEarningsInSeconds) : 0.0f;
        const std::int32_t due = arena::match::pointsDue(p, points_);
        // Three ways to deal: normally one point per pointGap_s, so a backlog trickles out; when
        // catching up, everything at once in silence; under reduced motion, everything at once but
        // with its lines.
        const bool all_at_once = catching_up_ || !motion();
        while (dealt_ < due && (all_at_once || now >= next_point_s_)) {
            dealPoint(!catching_up_);
            next_point_s_ = now + tuning.pointGap_s;
            if (!all_at_once) break;
        }
        // Holds for a single frame: later points are shown as they fall due.
        catching_up_ = false;
        if (phase_ == Phase::Running && motion() && now >= next_skirmish_s_) {
            skirmish();
            next_skirmish_s_ = now + random().range(static_cast<float>(tuning.skirmishMin_s),
                                                    static_cast<float>(tuning.skirmishMax_s));
        }
    }
    // Lines leave once they are old.
    bool changed = false;
    // The feed is ordered by age, so the first line that is young enough ends the search.
    while (!feed_.empty() && now - feed_.front().born_s >= tuning.lineLifetime_s) {
        feed_.pop_front();
        changed = true;
    }
    if (changed) lines_dirty_ = true;
    // With motion the fade changes from frame to frame; without it the labels need work only after
    // a change.
    if (lines_dirty_ || motion()) showLines();
    // Runs after the points and skirmishes, so a dash begun in this frame already shows.
    placeFigures(dt_s, !motion());
}

void LiveMatch::onLanguageChanged() {
    refreshSides();
    // The feed stores terms, not finished text, so marking it dirty is enough to have its lines
    // made again in the new language.
    lines_dirty_ = true;
    showLines();
}

// Draws who takes the next point, updates score and streak, and, if show is set, adds one line and
// sends two figures at each other. Without a tournament it does nothing and dealt_ stays as it is.
void LiveMatch::dealPoint(bool show) {
    const Tournament* t = current();
    if (!t) return;
    const bool gem = keys::isBonusPercentChanceToWinPremiumPurchaseActive.get(*scene().services().prefs) == 1;
    const float share = arena::match::winShare(t->probabilityOfWinning, t->bonusPercent, gem);
    // The current lead goes in as well, so the chance can change from point to point although the
    // share stays the same.
    const float chance = arena::match::chanceOfOurPoint(share, score_.ours - score_.theirs, tuning.maxLead);
    bool ours = randomFigure(true) >= 0;  // a team that fields nobody scores nothing
    // Chances of 0 and 1 are decided without a draw, so a value on the edge of the random range
    // cannot overturn a sure result.
    if (ours) ours = chance >= 1.0f || (chance > 0.0f && random().range(0.0f, 1.0f) < chance);
    ++dealt_;
    if (ours) {
        ++score_.ours;
        // The streak is signed: above 0 for our points in a row, below 0 for theirs. From -3 our
        // point gives 1, and from 2 their point gives -1.
        streak_ = std::max(streak_, 0) + 1;
    } else {
        ++score_.theirs;
        streak_ = std::min(streak_, 0) - 1;
    }
    if (!show) {
        showScore();
        return;
    }
    const std::int32_t scorer = randomFigure(ours);
    const std::int32_t victim = randomFigure(!ours);
    const std::int32_t our_slot = ours ? scorer : victim;
    // The line keeps the player's index, not the slot, so it still names the same player if the
    // line-up changes while it is on show.
    const std::int32_t our_player =
        our_slot >= 0 ? Team::TM(scene()).activePlayersArray[static_cast<std::size_t>(our_slot)] : -1;
    // The first match wins: an objective hides a streak. With 5 points per objective, the 5th and
    // 10th points are objectives, whoever takes them, as dealt_ already includes this point.
    if (tuning.pointsPerObjective > 0 && dealt_ % tuning.pointsPerObjective == 0)
        push("match_objective", {{ours ? Arg::Kind::OurTeam : Arg::Kind::TheirTeam}});
    else if (ours && streak_ >= 3)
        push("match_streak", {{Arg::Kind::Player, our_player}, {Arg::Kind::Text, -1, std::to_string(streak_)}});
    else if (ours && streak_ == 2)
        push("match_double", {{Arg::Kind::Player, our_player}});
    else if (ours)
        push("match_takedown", {{Arg::Kind::Player, our_player}});
    else if (our_player >= 0)
        push("match_taken_down", {{Arg::Kind::TheirTeam}, {Arg::Kind::Player, our_player}});
    else
        push("match_their_point", {{Arg::Kind::TheirTeam}});
    showScore();
    // There is no victim when their side scores against a team that fields nobody.
    if (!motion() || scorer < 0 || victim < 0) return;
    const double now = scene().time();
    Figure& a = (ours ? ours_ : theirs_)[static_cast<std::size_t>(scorer)];
    Figure& b = (ours ? theirs_ : ours_)[static_cast<std::size_t>(victim)];
    // A copy of where the victim stands now; it stays down on that spot, so the dash ends there.
    a.dash_to = b.at;
    a.dash_until_s = now + tuning.dashFor_s;
    b.down = true;
    b.down_until_s = now + tuning.downFor_s;
    if (clash) {
        // Played afresh from its resting look where the point was taken.
        if (clashFade) clashFade->rewind();
        clash->setLocalPosition({b.at.x, b.at.y, clash->localPosition().z});
        // Switched off and on again because a clash that is still active would not start over.
        clash->setActive(false);
        clash->setActive(true);
    }
}

// For show only: the score is untouched. Both run to the midpoint and stop half a unit either side
// of it; from x -2 and 4 the midpoint is 1, and they stop at 0.5 and 1.5.
void LiveMatch::skirmish() {
    const std::int32_t a = randomFigure(true);
    const std::int32_t b = randomFigure(false);
    if (a < 0 || b < 0) return;
    Figure& ours = ours_[static_cast<std::size_t>(a)];
    Figure& theirs = theirs_[static_cast<std::size_t>(b)];
    const Vec2 mid{(ours.at.x + theirs.at.x) * 0.5f, (ours.at.y + theirs.at.y) * 0.5f};
    const double until = scene().time() + tuning.dashFor_s;
    ours.dash_to = {mid.x - 0.5f, mid.y};
    theirs.dash_to = {mid.x + 0.5f, mid.y};
    ours.dash_until_s = until;
    theirs.dash_until_s = until;
}

// Collects the slots that qualify, then draws one of them. With slots 0, 2 and 4 fielded and 2
// down, the list is 0 and 4 and the draw gives position 0 or 1, as the upper bound is exclusive.
// The opponents have all five present, so -1 can come back only for our side.
std::int32_t LiveMatch::randomFigure(bool ours) {
    std::array<std::int32_t, kFigures> up{};
    std::int32_t n = 0;
    for (int i = 0; i < kFigures; ++i) {
        const bool present = ours ? fielded(i) : true;
        const Figure& f = (ours ? ours_ : theirs_)[static_cast<std::size_t>(i)];
        if (present && !f.down) up[static_cast<std::size_t>(n++)] = i;
    }
    if (n == 0) {
        // Everyone is down for a moment: anyone present may still play.
        for (int i = 0; i < kFigures; ++i)
            if (ours ? fielded(i) : true) up[static_cast<std::size_t>(n++)] = i;
    }
    if (n == 0) return -1;
    return up[static_cast<std::size_t>(random().range(0, n))];
}

// --- lines ---

void LiveMatch::push(std::string line_term, std::vector<Arg> args) {
    // Stamped with the current time, from which both the fade and the removal are counted.
    feed_.push_back({std::move(line_term), std::move(args), scene().time()});
    while (feed_.size() > static_cast<std::size_t>(kLines)) feed_.pop_front();
    lines_dirty_ = true;
    showLines();
}

// Looks names up when the line is rendered, not when it is pushed, so they come out in the current
// language. Names and free text are escaped here, before the colour tags go round them.
std::string LiveMatch::argText(const Arg& arg) const {
    const Localizer* loc = scene().services().localizer;
    const Tournament* t = current();
    switch (arg.kind) {
        case Arg::Kind::OurTeam: return coloured(ourColour, escapeMarkup(ourTeamName(tuning.lineNameCodePoints)));
        case Arg::Kind::TheirTeam:
            return t ? coloured(t->opponentColour, escapeMarkup(term(loc, t->opponent))) : std::string();
        case Arg::Kind::Player: {
            const Team& team = Team::TM(scene());
            if (arg.index < 0 || static_cast<std::size_t>(arg.index) >= team.player.size()) return {};
            return coloured(ourColour, escapeMarkup(team.player[static_cast<std::size_t>(arg.index)].GetPlayerName(loc)));
        }
        case Arg::Kind::Skill:
            if (arg.index < 0 || static_cast<std::size_t>(arg.index) >= skillTitles.size()) return {};
            return escapeMarkup(term(loc, skillTitles[static_cast<std::size_t>(arg.index)]));
        case Arg::Kind::Text: return escapeMarkup(arg.text);
    }
    return {};
}

std::string LiveMatch::render(const Line& line) const {
    const Localizer* loc = scene().services().localizer;
    std::vector<std::string> a;
    for (const Arg& arg : line.args) a.push_back(argText(arg));
    if (!loc) return line.term;
    // At most two arguments reach the translation; a line given more would lose the rest.
    switch (a.size()) {
        case 0: return loc->translate(line.term);
        case 1: return loc->format(line.term, a[0]);
        default: return loc->format(line.term, a[0], a[1]);
    }
}

void LiveMatch::showLines() {
    const double now = scene().time();
    const std::size_t n = feed_.size();
    for (int slot = 0; slot < kLines; ++slot) {
        TextLabel* label = lines[static_cast<std::size_t>(slot)];
        if (!label) continue;
        // The newest line is at the bottom slot.
        const int from_bottom = kLines - 1 - slot;
        float alpha = 1.0f;
        // The feed is filled in from the bottom: with two lines the bottom slot shows feed_[1],
        // the one above it feed_[0], and slots higher up stay empty.
        const Line* line = static_cast<std::size_t>(from_bottom) < n
                               ? &feed_[n - 1 - static_cast<std::size_t>(from_bottom)]
                               : nullptr;
        if (line) {
            alpha = from_bottom == 0 ? 1.0f : 0.8f;
            const double left = tuning.lineLifetime_s - (now - line->born_s);
            // The fade multiplies the line's own strength: an older line halfway through
            // lineFade_s is at 0.8 * 0.5 = 0.4.
            if (motion() && left < tuning.lineFade_s)
                alpha *= static_cast<float>(std::max(0.0, left / tuning.lineFade_s));
        }
        if (lines_dirty_) {
            // Made again only when the feed or the language changed.
            std::string text = line ? render(*line) : std::string();
            std::string& shown = shown_lines_[static_cast<std::size_t>(slot)];
            if (text != shown) {
                label->setText(text);
                shown = std::move(text);
            }
        }
        Color c = label->color();
        if (c.a != alpha) {
            c.a = alpha;
            label->setColor(c);
        }
    }
    // Cleared after the loop, because each slot reads it.
    lines_dirty_ = false;
    if (feedBand) {
        // The band holds the lines there are, at the foot of the field.
        const std::size_t shown = std::min(n, static_cast<std::size_t>(kLines));
        feedBand->setVisible(shown > 0);
        // The count is tested first: with no lines, kLines - shown would index one past the end of
        // the array.
        if (shown > 0 && lines[kLines - 1] && lines[kLines - shown]) {
            const float top = lines[kLines - shown]->element().localPosition().y;
            const float bottom = lines[kLines - 1]->element().localPosition().y;
            // From the centre of the top line to that of the bottom one, plus one line step for
            // their outer halves and a margin of 0.3.
            const float height = top - bottom + lineStep + 0.3f;
            const Vec2 size = feedBand->size();
            if (size.y != height) feedBand->setSize({size.x, height});
            Vec3 at = feedBand->element().localPosition();
            at.y = (top + bottom) * 0.5f;
            feedBand->element().setLocalPosition(at);
        }
    }
}

// Goes from the top slot down, so the oldest line comes first.
std::vector<std::string> LiveMatch::shownLines() const {
    std::vector<std::string> out;
    for (const TextLabel* l : lines)
        if (l && !l->text().empty()) out.push_back(l->visibleText());
    return out;
}

// --- score, progress, field ---

void LiveMatch::showScore() {
    if (!scoreText) return;
    const Tournament* t = current();
    const Color theirs = t ? t->opponentColour : Color::white();
    const std::string text = fmt::format("{}  :  {}", coloured(ourColour, std::to_string(score_.ours)),
                                         coloured(theirs, std::to_string(score_.theirs)));
    // The compared text includes the colour tags, so a new opponent colour refreshes the label
    // even when the score is the same.
    if (text == shown_score_) return;
    scoreText->setText(text);
    shown_score_ = text;
}

void LiveMatch::showProgress() {
    const Tournament* t = current();
    float p = 0.0f;
    if (phase_ == Phase::Won || phase_ == Phase::Lost || phase_ == Phase::Waiting)
        p = 1.0f;
    else if (t)
        p = arena::match::progress(tournaments.timeLeft, t->timeTillEarningsInSeconds);
    if (p == progress_shown_) return;
    progress_shown_ = p;
    if (!progressFill || !progressStart || !progressEnd) return;
    // A sliver too short to be round is not drawn.
    const float height = progressFill->size().y;
    // The bar is a rectangle with a round cap at either end, and the caps take up one height of
    // the width. With a full width of 10, a height of 0.5 and p at 0.5, the bar is 5 wide from -5:
    // the fill is 4.5 wide at -2.5, the caps sit at -4.75 and -0.25.
    const float width = progressWidth * p;
    const bool shown = width >= height;
    for (SpriteView* part : {progressFill, progressStart, progressEnd}) part->setVisible(shown);
    if (!shown) return;
    const float left = -progressWidth * 0.5f;
    const float r = height * 0.5f;
    progressFill->setSize({width - height, height});
    Vec3 at = progressFill->element().localPosition();
    at.x = left + width * 0.5f;
    progressFill->element().setLocalPosition(at);
    at.x = left + r;
    progressStart->element().setLocalPosition(at);
    at.x = left + width - r;
    progressEnd->element().setLocalPosition(at);
}

LiveMatch::Field LiveMatch::fieldNow() const {
    Field f;
    if (!field) return f;
    const Vec2 size = field->size();
    f.half_width = size.x * 0.5f;
    f.lanes_top = size.y * 0.5f - 1.0f;
    f.lanes_bottom = -size.y * 0.5f + feedHeight + 0.9f;
    // On a field too low for lanes above the feed, the lanes shrink to one height, which keeps the
    // span in home() from going negative.
    if (f.lanes_bottom > f.lanes_top) f.lanes_bottom = f.lanes_top;
    return f;
}

Vec2 LiveMatch::baseOf(bool ours, const Field& f) const {
    return {(ours ? -1.0f : 1.0f) * (f.half_width - 1.3f), f.baseY()};
}

Vec2 LiveMatch::home(bool ours, int slot, const Field& f) const {
    // The side's players share the lanes between them, front and back in
    // turn; the opponents always field five.
    int rank = slot;
    int count = kFigures;
    // Gaps in our line-up are closed: with slots 0, 2 and 4 fielded, slot 4 has rank 2 of 3.
    if (ours) {
        rank = 0;
        count = 0;
        for (int i = 0; i < kFigures; ++i) {
            if (!fielded(i)) continue;
            if (i < slot) ++rank;
            ++count;
        }
    }
    static constexpr float kDepth[kFigures] = {2.0f, 3.6f, 2.5f, 4.1f, 3.0f};
    const float side = ours ? -1.0f : 1.0f;
    const float centre = f.baseY();
    // Neighbours stand at most 2.8 apart, less if the lanes are too low. For three players with
    // room enough the span is 5.6, so ranks 0, 1 and 2 stand 2.8 above the centre, on it and 2.8
    // below. A lone player takes the centre, which also avoids dividing by zero.
    const float span = std::min(f.lanes_top - f.lanes_bottom, 2.8f * static_cast<float>(std::max(0, count - 1)));
    const float y = count <= 1 ? centre : centre + span * 0.5f - span * static_cast<float>(rank) / static_cast<float>(count - 1);
    return {front_ + side * kDepth[rank], y};
}

void LiveMatch::placeFigures(float dt_s, bool snap) {
    const Field f = fieldNow();
    if (f.half_width <= 0.0f) return;
    const double now = scene().time();
    const bool moving = motion();
    // Where the sides meet: the lead and the team's momentum move it, the
    // outcome sends the winners to the other base.
    float target = 0.0f;
    if (phase_ == Phase::Won)
        target = f.reach();
    else if (phase_ == Phase::Lost)
        target = -f.reach();
    else {
        const float lead = static_cast<float>(score_.ours - score_.theirs) / static_cast<float>(std::max(1, tuning.maxLead));
        // Half the reach is for the lead, the rest for the push: a lead of 2 with maxLead 4 and a
        // reach of 5 puts the front at 1.25 before the push is added.
        target = std::clamp(0.5f * lead * f.reach() + push_, -f.reach(), f.reach());
    }
    if (moving && !snap) {
        push_ = std::max(0.0f, push_ - dt_s * 0.6f);
        front_ += (target - front_) * (1.0f - std::exp(-1.5f * dt_s));
        if (std::fabs(target - front_) < 0.02f) front_ = target;
    } else {
        push_ = 0.0f;
        front_ = target;
    }
    const Vec2 size = field ? field->size() : Vec2{};
    // When the field changes size the old positions mean nothing, so the figures jump to their new
    // places instead of gliding there.
    const bool relaid = size.x != laid_out_for_.x || size.y != laid_out_for_.y;
    laid_out_for_ = size;
    for (int side = 0; side < 2; ++side) {
        const bool ours = side == 0;
        std::array<Figure, kFigures>& figures = ours ? ours_ : theirs_;
        const std::array<SpriteView*, kFigures>& views = ours ? ourFigures : theirFigures;
        for (int i = 0; i < kFigures; ++i) {
            Figure& fig = figures[static_cast<std::size_t>(i)];
            SpriteView* view = views[static_cast<std::size_t>(i)];
            if (!view || !view->element().activeSelf()) continue;
            if (fig.down && fig.down_until_s >= 0.0 && now >= fig.down_until_s) {
                // Back from the base.
                fig.down = false;
                fig.down_until_s = -1.0;
                // Put at its base, from where the easing below brings it back into line.
                if (moving) fig.at = baseOf(ours, f);
            }
            Vec2 to = home(ours, i, f);
            // Once it is over, the side that lost falls back to its base, in
            // two staggered columns before it so that no two overlap.
            const bool beaten = (phase_ == Phase::Won && !ours) || (phase_ == Phase::Lost && ours);
            if (beaten) {
                const Vec2 base = baseOf(ours, f);
                // Even slots stand 2.0 from the base and odd ones 3.9, each 1.1 above the last:
                // slot 0 is 2.2 below the base's height, slot 2 level with it.
                const float out = 2.0f + 1.9f * static_cast<float>(i % 2);
                to = {base.x + (ours ? out : -out), base.y + 1.1f * static_cast<float>(i - kFigures / 2)};
            }
            if (moving && !beaten) {
                if (now >= fig.next_jitter_s) {
                    fig.jitter = {random().range(-0.6f, 0.6f), random().range(-0.25f, 0.25f)};
                    fig.next_jitter_s = now + random().range(2.0f, 4.5f);
                }
                to = {to.x + fig.jitter.x, to.y + fig.jitter.y};
                // A dash overrides both the home place and the jitter until its time is up.
                if (now < fig.dash_until_s) to = fig.dash_to;
            }
            if (snap || relaid || !moving)
                fig.at = to;
            else if (!fig.down || beaten)  // a figure that is down stays where it fell
                fig.at = ease(fig.at, to, now < fig.dash_until_s ? 14.0f : (beaten ? 2.0f : 4.0f), dt_s);
            SceneElement& e = view->element();
            const Vec3 was = e.localPosition();
            // Position, alpha and scale are written only when they differ, so figures at rest
            // leave the scene unchanged.
            if (was.x != fig.at.x || was.y != fig.at.y) e.setLocalPosition({fig.at.x, fig.at.y, was.z});
            const float alpha = fig.down ? 0.35f : 1.0f;
            if (view->color().a != alpha) view->setAlpha(alpha);
            if (ours && ourInitials[static_cast<std::size_t>(i)]) {
                TextLabel& initial = *ourInitials[static_cast<std::size_t>(i)];
                Color c = initial.color();
                if (c.a != alpha) {
                    c.a = alpha;
                    initial.setColor(c);
                }
            }
            const float scale = moving && now < fig.pulse_until_s ? 1.25f : 1.0f;
            if (e.localScale().x != scale) e.setLocalScale({scale, scale, 1.0f});
        }
    }
    if (ourBase) ourBase->setAlpha(phase_ == Phase::Lost ? 0.35f : 1.0f);
    if (theirBase) theirBase->setAlpha(phase_ == Phase::Won ? 0.35f : 1.0f);
    // The bases' places depend on the field's size alone, so they are set only when that has
    // changed.
    if (ourBase && relaid) ourBase->element().setLocalPosition({baseOf(true, f).x, baseOf(true, f).y, 0.0f});
    if (theirBase && relaid) theirBase->element().setLocalPosition({baseOf(false, f).x, baseOf(false, f).y, 0.0f});
}

}  // namespace clutch
