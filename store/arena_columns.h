#pragma once
// The store's skills section ends with the arena's five columns as they are
// now (the skill placed in each, an empty column, the ultimate) and how a
// column is opened, so the section fills its height with what the player
// buys the skills for.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/component.h"

namespace clutch {

class SpriteView;
class StoreSkills;

class ArenaColumnsPreview : public ComponentBase<ArenaColumnsPreview> {
public:
    explicit ArenaColumnsPreview(const StoreSkills& store) : skills(store) {}

    const StoreSkills& skills;
    // The four regular columns' icons (the fifth is the ultimate's, fixed).
    std::array<SpriteView*, 4> columnIcons{};
    std::vector<int> skillIcons;  // by skill id: its icon in the "skills" set
    int emptyIcon = 10;

    void onShown() override;
    void onHidden() override { cancelScheduled("RefreshEverySecond"); }
    void Refresh();
};

}  // namespace clutch
