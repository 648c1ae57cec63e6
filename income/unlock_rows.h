#pragma once
// Which income rows are open: three on a new game, two more with each
// prestige purchase. The "expand" element sits just above the last open row
// while more can be opened.
#include <cstdint>

#include "platform/component.h"

namespace clutch {

class UnlockResidualIncomeContent : public ComponentBase<UnlockResidualIncomeContent> {
public:
    SceneElement* mainContent = nullptr;  // the rows in order, then one other child
    SceneElement* expandTeamObj = nullptr;
    std::int32_t amtOfResidualIncomeRows = 0;
    std::int32_t amtOfResidualIncomeRowsActive = 3;

    void onCreated() override;

    bool RowsAvailableToUnlock() const { return amtOfResidualIncomeRowsActive < amtOfResidualIncomeRows; }
    void SetupNewRowsUnlocked();
    void UnlockRows();
    void SetPosExpandTeamRow();
    void UpdateScrollAreaContentLength();
};

}  // namespace clutch
