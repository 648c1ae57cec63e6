#pragma once
// The notices layer and its milestone banner (ui/celebrations.h), over
// everything and under the header's edge.
#include <vector>

#include "scene/content.h"
#include "scene/layout.h"

namespace clutch {

class Celebrations;

struct CelebrationBanner {
    SceneElement* layer = nullptr;  // "NoticeLayer"
    Celebrations* celebrations = nullptr;
};
// Each kind gets its icon: the prestige's, the tournaments' trophy, each
// business's own (by its unique_indicator) and a goal's medal by tier.
CelebrationBanner buildCelebrationBanner(const BuildContext& ctx, SceneElement& root,
                                         const std::vector<IncomeRowContent>& rows);

}  // namespace clutch
