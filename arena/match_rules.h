#pragma once
// The live match's arithmetic as plain functions: how far the match has gone,
// how many points have come due, who is likely to take the next one and how
// the drawn outcome settles the score. They only shape what the arena shows;
// the outcome itself is the tournament's draw.
#include <cstdint>
#include <string>
#include <string_view>

namespace clutch::arena::match {

// How far the match has gone, 0 to 1, from the tournament's time left and
// its length. A length of 0 is a match that is over.
float progress(std::int32_t timeLeft, std::int32_t duration);

// The points a whole match brings: one for each `secondsPerPoint` of its
// length, kept from `fewest` to `most`.
std::int32_t pointsPerMatch(std::int32_t duration, std::int32_t secondsPerPoint, std::int32_t fewest,
                            std::int32_t most);

// The points due by `progress` (0 to 1) of a match of `points`.
std::int32_t pointsDue(float progress, std::int32_t points);

// The share of points the team can expect: the chance the draw compares,
// the tournament's chance plus its arena bonus (plus the gem item's ten),
// as a fraction from 0 to 1.
float winShare(float probabilityOfWinning, float bonusPercent, bool gemBonus);

// The lead (ours minus theirs) the score leans towards for that share,
// from -maxLead to maxLead: level at one half.
std::int32_t targetLead(float share, std::int32_t maxLead);

// The chance that the next point is ours, from the share and the lead now:
// it leans towards the target lead and never lets either side get more than
// `maxLead` ahead (0 or 1 there), so the outcome can always be shown by the
// last fight.
float chanceOfOurPoint(float share, std::int32_t lead, std::int32_t maxLead);

struct Score {
    std::int32_t ours = 0;
    std::int32_t theirs = 0;
    friend bool operator==(const Score&, const Score&) = default;
};

// The score once the drawn outcome is shown: the winner takes the last
// fight, enough points to lead by one at least, and one if it already led.
Score settle(Score before, bool won);

// A name cut to `maxCodePoints` code points: a longer one keeps one fewer
// and ends in an ellipsis, so it never needs more room than the longest
// uncut name.
std::string fitName(std::string_view name, std::size_t maxCodePoints);

// The first letter of a name, as the badge on the field shows it: an ASCII
// letter in capitals, any other first code point as it is.
std::string initialOf(std::string_view name);

}  // namespace clutch::arena::match
