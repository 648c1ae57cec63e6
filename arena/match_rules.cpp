/*
 * These functions turn a tournament's clock and win chance into a score that can be shown. They
 * keep no state and draw nothing at random, so equal arguments give equal results. The clock path
 * runs from progress to pointsDue, the chance path from winShare to chanceOfOurPoint, which asks
 * targetLead where to lean.
 */
#include "arena/match_rules.h"

#include <algorithm>
#include <cmath>

#include "platform/utf8.h"

namespace clutch::arena::match {

float progress(std::int32_t timeLeft, std::int32_t duration) {
    if (duration <= 0) return 1.0f;
    const float left = static_cast<float>(std::clamp(timeLeft, 0, duration));
    return 1.0f - left / static_cast<float>(duration);
}

std::int32_t pointsPerMatch(std::int32_t duration, std::int32_t secondsPerPoint, std::int32_t fewest,
                            std::int32_t most) {
    const std::int32_t per = std::max(1, secondsPerPoint);
    // The upper bound is raised to at least fewest because std::clamp needs ordered bounds. With 6
    // seconds a point, 180 seconds give 30 points.
    return std::clamp(std::max(0, duration) / per, fewest, std::max(fewest, most));
}

std::int32_t pointsDue(float progress, std::int32_t points) {
    // Written as a negated comparison so that NaN also ends here and never reaches the integer
    // cast.
    if (!(progress > 0.0f)) return 0;
    if (progress >= 1.0f) return points;
    return static_cast<std::int32_t>(std::floor(progress * static_cast<float>(points)));
}

float winShare(float probabilityOfWinning, float bonusPercent, bool gemBonus) {
    const float p = probabilityOfWinning + bonusPercent + (gemBonus ? 10.0f : 0.0f);
    if (!(p > 0.0f)) return 0.0f;
    return std::min(1.0f, p / 100.0f);
}

std::int32_t targetLead(float share, std::int32_t maxLead) {
    // A share of 0.75 with maxLead 4 gives 0.25 * 2 * 4, a lead of 2.
    const float lead = std::round((share - 0.5f) * 2.0f * static_cast<float>(maxLead));
    return std::clamp(static_cast<std::int32_t>(lead), -maxLead, maxLead);
}

float chanceOfOurPoint(float share, std::int32_t lead, std::int32_t maxLead) {
    if (lead >= maxLead) return 0.0f;
    if (lead <= -maxLead) return 1.0f;
    // A gentle pull towards the lead the share stands for.
    const float pulled = share + 0.15f * static_cast<float>(targetLead(share, maxLead) - lead);
    // At share 0.6, level score and maxLead 4, the target lead is 1, so the chance is 0.6 + 0.15 =
    // 0.75. The clamp keeps both sides able to score.
    return std::clamp(pulled, 0.05f, 0.95f);
}

// A win from 7 to 10 adds max(1, 4) and ends 11 to 10.
Score settle(Score before, bool won) {
    Score s = before;
    if (won)
        s.ours += std::max(1, s.theirs - s.ours + 1);
    else
        s.theirs += std::max(1, s.ours - s.theirs + 1);
    return s;
}

std::string fitName(std::string_view name, std::size_t maxCodePoints) {
    const std::string clean = sanitizeUtf8(name);
    if (maxCodePoints == 0 || countCodePoints(clean) <= maxCodePoints) return clean;
    return firstCodePoints(clean, maxCodePoints - 1) + "\xE2\x80\xA6";
}

std::string initialOf(std::string_view name) {
    const std::string clean = sanitizeUtf8(name);
    std::size_t at = 0;
    while (at < clean.size() && clean[at] == ' ') ++at;
    if (at >= clean.size()) return {};
    const char c = clean[at];
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
    const std::size_t n = utf8SequenceLength(clean, at);
    return clean.substr(at, n == 0 ? 1 : n);
}

}  // namespace clutch::arena::match
