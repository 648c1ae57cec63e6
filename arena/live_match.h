#pragma once
// The arena's live match: the team (its name and fielded players) against the
// tournament's opponent on a field, a progress and a running score that follow
// the time left and the win chance, and a few short lines of what happens:
// points, objectives, the skills fired, the bubbles grabbed, the taps.
//
// It only shows. The score leans on the chance the draw will use, never lets
// a side get further ahead than the last fight can turn, and once the
// tournament has drawn its outcome the winner takes that fight. Its own
// draws come from the host's presentation stream, so the game's stream and
// every outcome are the same with or without it. Reduced motion keeps the
// figures in their places: the score, the progress and the lines still tell
// the match.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "arena/match_rules.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/random_source.h"

namespace clutch {

class ShowThenFade;
class SpriteView;
class TextLabel;
class Tournaments;
struct Tournament;

struct LiveMatchTuning {
    // A point for every this many seconds of a tournament, within these.
    std::int32_t secondsPerPoint = 6;
    std::int32_t fewestPoints = 10;
    std::int32_t mostPoints = 40;
    // Neither side gets further ahead: the last fight can always turn it.
    std::int32_t maxLead = 4;
    // Points that come due together (a skipped minute) are shown this far apart.
    double pointGap_s = 0.45;
    // A skirmish that scores nothing, every so often.
    double skirmishMin_s = 2.5;
    double skirmishMax_s = 6.0;
    double lineLifetime_s = 9.0;
    double lineFade_s = 0.8;
    double downFor_s = 1.6;       // a taken-down figure waits at its base this long
    double dashFor_s = 0.3;
    double pulseFor_s = 0.22;
    std::int32_t tapsPerCheer = 40;
    std::int32_t pointsPerObjective = 5;
    // The longest name a side's banner shows whole, and a line.
    std::size_t nameCodePoints = 13;
    std::size_t lineNameCodePoints = 8;
};

class LiveMatch : public ComponentBase<LiveMatch> {
public:
    static constexpr int kFigures = 5;
    static constexpr int kLines = 3;
    enum class Phase { None, Running, Waiting, Won, Lost };

    // The tournament it shows; the team is the scene's.
    explicit LiveMatch(Tournaments& shown) : tournaments(shown) {}

    LiveMatchTuning tuning;
    Tournaments& tournaments;
    // By skill id: the translation term of the skill's name.
    std::vector<std::string> skillTitles;
    Color ourColour = Color::fromBytes(255, 204, 64);

    // Its parts, bound by the builder. The figures and bases are children of
    // the field, whose picture takes the height the screen gives it.
    TextLabel* ourName = nullptr;
    TextLabel* theirName = nullptr;
    SpriteView* theirStripe = nullptr;
    TextLabel* scoreText = nullptr;
    // The time gone: a fill that grows from the track's left end, redrawn
    // once a second. Its body stretches between two round caps, so its ends
    // stay round at every length.
    SpriteView* progressFill = nullptr;
    SpriteView* progressStart = nullptr;
    SpriteView* progressEnd = nullptr;
    float progressWidth = 0.0f;  // the track's
    SpriteView* field = nullptr;
    SpriteView* ourBase = nullptr;
    SpriteView* theirBase = nullptr;
    std::array<SpriteView*, kFigures> ourFigures{};
    std::array<TextLabel*, kFigures> ourInitials{};
    std::array<SpriteView*, kFigures> theirFigures{};
    SceneElement* clash = nullptr;  // a spark where a point is taken
    ShowThenFade* clashFade = nullptr;  // its look, played afresh at each point
    SpriteView* feedBand = nullptr;         // on its own element, sized to the lines shown
    std::array<TextLabel*, kLines> lines{};  // the newest at the bottom
    float lineStep = 0.95f;                  // from one line to the next
    float feedHeight = 3.2f;                 // the field's bottom, kept for the lines

    // What the arena tells it as it happens.
    void OnTap();
    void OnSkill(std::int32_t skillId);
    void OnUltimate();
    // A bubble's kind and what it gave (seconds off, or points of chance).
    void OnBubble(std::int32_t kind, float amount);
    // After every draw (the tournament's outcome, a retry's too).
    void OnOutcome();

    void onShown() override;
    void onFrame(float dt_s) override;
    void onLanguageChanged() override;

    Phase phase() const { return phase_; }
    arena::match::Score score() const { return score_; }
    std::int32_t pointsDealt() const { return dealt_; }
    std::int32_t pointsInMatch() const { return points_; }
    std::int32_t tournamentIndex() const { return index_; }
    float progressShown() const { return progress_shown_; }
    // The lines shown now, oldest first, as laid out (markup removed).
    std::vector<std::string> shownLines() const;

private:
    struct Arg {
        enum class Kind { OurTeam, TheirTeam, Player, Skill, Text };
        Arg(Kind k, std::int32_t i = -1, std::string t = {}) : kind(k), index(i), text(std::move(t)) {}
        Kind kind;
        std::int32_t index;  // Player: roster index; Skill: skill id
        std::string text;
    };
    struct Line {
        std::string term;
        std::vector<Arg> args;
        double born_s = 0.0;
    };
    struct Figure {
        Vec2 at{};
        Vec2 jitter{};
        Vec2 dash_to{};
        double next_jitter_s = 0.0;
        double down_until_s = -1.0;
        double dash_until_s = -1.0;
        double pulse_until_s = -1.0;
        bool down = false;
    };
    struct Field {
        float half_width = 0.0f;
        float lanes_top = 0.0f;
        float lanes_bottom = 0.0f;
        float baseY() const { return (lanes_top + lanes_bottom) * 0.5f; }
        float reach() const { return half_width > 4.5f ? half_width - 4.5f : 0.0f; }
    };

    RandomSource& random();
    const Tournament* current() const;
    bool motion() const;
    void sync();
    void start(std::int32_t index);
    void refreshSides();
    void dealPoint(bool show);
    void skirmish();
    void push(std::string term, std::vector<Arg> args = {});
    std::string render(const Line& line) const;
    std::string argText(const Arg& arg) const;
    std::string ourTeamName(std::size_t codePoints) const;
    void showScore();
    void showLines();
    void showProgress();
    Field fieldNow() const;
    Vec2 home(bool ours, int slot, const Field& f) const;
    Vec2 baseOf(bool ours, const Field& f) const;
    void placeFigures(float dt_s, bool snap);
    std::int32_t randomFigure(bool ours);
    bool fielded(int slot) const;

    Phase phase_ = Phase::None;
    std::int32_t index_ = -1;
    arena::match::Score score_{};
    std::int32_t points_ = 0;
    std::int32_t dealt_ = 0;
    std::int32_t streak_ = 0;  // ours in a row (above 0) or theirs (below)
    std::int32_t wins_seen_ = 0;
    std::int32_t loses_seen_ = 0;
    std::int32_t taps_ = 0;
    bool catching_up_ = false;
    double next_point_s_ = 0.0;
    double next_skirmish_s_ = 0.0;
    float front_ = 0.0f;  // where the sides meet, world units from the middle
    float push_ = 0.0f;   // the team's momentum from taps and skills
    std::array<Figure, kFigures> ours_{};
    std::array<Figure, kFigures> theirs_{};
    std::deque<Line> feed_;
    std::array<std::string, kLines> shown_lines_{};
    bool lines_dirty_ = true;
    std::string shown_score_;
    float progress_shown_ = -1.0f;
    Vec2 laid_out_for_{};
    RandomSource fallback_random_{0x11FEull};
};

}  // namespace clutch
