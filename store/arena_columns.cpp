/*
 * Keeps the icons of the four regular columns matched to the active skills, redrawing when shown
 * and every half second until hidden.
 */
#include "store/arena_columns.h"

#include "platform/sprite_view.h"
#include "store/store_skills.h"

namespace clutch {

void ArenaColumnsPreview::onShown() {
    Refresh();
    // A purchase places a skill while the section is shown.
    cancelScheduled("RefreshEverySecond");
    schedule("RefreshEverySecond", 0.5, 0.5, [this] { Refresh(); });
}

void ArenaColumnsPreview::Refresh() {
    for (std::size_t i = 0; i < columnIcons.size(); ++i) {
        SpriteView* icon = columnIcons[i];
        if (!icon) continue;
        const std::int32_t id = skills.activeSkillsArray[i];
        // A negative id, or one past the icon list, counts as an empty column, which also keeps
        // the lookup below in range.
        const bool placed = id >= 0 && static_cast<std::size_t>(id) < skillIcons.size();
        const int wanted = placed ? skillIcons[static_cast<std::size_t>(id)] : emptyIcon;
        if (icon->spriteId() != wanted) icon->setSprite(icon->spriteSet(), wanted);
    }
}

}  // namespace clutch
