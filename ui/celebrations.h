#pragma once
// The milestone banner: a prestige, a new tournament, a maxed business and
// a goal reached each get a short banner under the header with its sound,
// one after another. It lies on the notices layer above everything and
// takes no touch, so it never stands in a tap's way; it shows for
// kShow_s, sliding in and out, or standing still with reduced motion.
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "platform/single_instance.h"

namespace clutch {

class SpriteView;
class TextLabel;

enum class CelebrationKind { Prestige, TournamentOpened, BusinessMaxed, GoalReached };

struct Celebration {
    CelebrationKind kind = CelebrationKind::GoalReached;
    std::string title;   // in the player's language
    std::string detail;  // what it was: the business, the tournament, the goal
    // Picks the icon among the kind's: a business's unique_indicator, a
    // goal's tier.
    std::int32_t variant = 0;
    // Goals one banner stands for (more than one once they were joined).
    std::int32_t goals = 1;
};

class Celebrations : public SingleInstance<Celebrations> {
public:
    static constexpr double kSlide_s = 0.25;
    static constexpr double kShow_s = 1.8;  // in, standing and out
    // Banners waiting beyond the one showing; goals past it join one banner.
    static constexpr std::size_t kMostWaiting = 3;

    struct Icon {
        std::string set;
        std::int32_t id = 0;
    };

    // The banner's parts, on the notices layer: `banner` moves, its origin
    // is where it stands.
    SceneElement* banner = nullptr;
    TextLabel* titleText = nullptr;
    TextLabel* detailText = nullptr;
    SpriteView* iconView = nullptr;
    // Each kind's icons by variant; variant -1 is the kind's own when none matches.
    std::map<CelebrationKind, std::map<std::int32_t, Icon>> icons;
    // How far above its place the banner starts and leaves to.
    float slideHeight = 7.0f;

    void onCreated() override;
    void onFrame(float dt_s) override;

    // Shows it after those waiting. A banner for several goals counts them
    // ("3 goals reached!"), and goals that would wait past kMostWaiting
    // join the last such banner waiting.
    void Celebrate(Celebration celebration);

    bool isShowing() const { return showing_; }
    const Celebration& current() const { return current_; }
    std::size_t waiting() const { return queue_.size(); }

private:
    void showNext();
    void sayHowMany(Celebration& goals) const;
    void place(double elapsed_s);

    std::deque<Celebration> queue_;
    Celebration current_;
    bool showing_ = false;
    double elapsed_s_ = 0.0;
};

}  // namespace clutch
