#pragma once
// The notices layer, over everything: its milestone banner
// (ui/celebrations.h) under the header's edge and its short notices
// (ui/toast.h) above the bottom bar.
#include <vector>

#include "scene/content.h"
#include "scene/layout.h"

namespace clutch {

class Celebrations;
class Toast;

struct CelebrationBanner {
    SceneElement* layer = nullptr;  // "NoticeLayer"
    Celebrations* celebrations = nullptr;
    Toast* toast = nullptr;
};
// Each kind gets its icon: the prestige's, the tournaments' trophy, each
// business's own (by its unique_indicator) and a goal's medal by tier.
CelebrationBanner buildCelebrationBanner(const BuildContext& ctx, SceneElement& root,
                                         const std::vector<IncomeRowContent>& rows);

}  // namespace clutch
