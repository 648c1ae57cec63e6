#pragma once
// Which income rows are open: three on a new game, two more with each
// prestige purchase. The "expand" element sits just above the last open row
// while more can be opened.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/hook.h"

namespace clutch {

class ResidualIncomeRow;
class SpriteView;
class TextLabel;

// The price of the prestige that opens the next rows: the store's, a layer
// above; the income menu's builder fills it.
struct UnlockRowsHooks : HookSet {
    explicit UnlockRowsHooks(Component& owner) : HookSet(owner, "UnlockRowsHooks") {}
    Hook<float()> PrestigePrice{*this, "PrestigePrice"};
};

// Under the expand card, the businesses the next prestige opens, drawn as
// locked cards (icon, name, payout and cycle), and the prestige's price on
// the card, and how many more open after them: the list never ends in
// empty space while more can be opened.
class NextBusinesses : public ComponentBase<NextBusinesses> {
public:
    struct Card {
        SceneElement* card = nullptr;
        SpriteView* icon = nullptr;
        TextLabel* name = nullptr;
        TextLabel* payout = nullptr;
    };
    std::vector<Card> cards;                  // as many as a prestige opens
    std::vector<ResidualIncomeRow*> rows;     // every row, in the menu's order
    std::vector<int> icons;                   // each row's icon id
    TextLabel* prestigePrice = nullptr;       // on the expand card
    // Under the cards, how many more later prestiges open (hidden at none).
    TextLabel* later = nullptr;
    UnlockRowsHooks hooks{*this};

    void onShown() override { Refresh(first_); }
    void onLanguageChanged() override { Refresh(first_); }
    void onNumberNotationChanged() override { Refresh(first_); }
    // The rows from `first` on are the ones still to open.
    void Refresh(std::int32_t first);

private:
    std::int32_t first_ = 0;
};

class UnlockResidualIncomeContent : public ComponentBase<UnlockResidualIncomeContent> {
public:
    SceneElement* mainContent = nullptr;  // the rows in order, then one other child
    SceneElement* expandTeamObj = nullptr;
    // What the next prestige opens, on and under the expand card.
    NextBusinesses* next = nullptr;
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
