#pragma once
// The organisation's name: a tap on its label opens the on-screen keyboard,
// and a confirmed name other than "" and " " is shown with an edit icon,
// copied into the naming popup's field and saved ("TeamName"). The name is
// shown as typed: markup in it is escaped, never drawn.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/component.h"

namespace clutch {

class TextLabel;
class TouchButton;

class CreateTeamName : public ComponentBase<CreateTeamName> {
public:
    static constexpr std::size_t kNameLimit = 30;
    // Five blanks, then the icon.
    static constexpr const char* kEditIcon = "     <sprite=\"Edit_Icon\" index=0>";

    TextLabel* popupInputCreateTeamText = nullptr;
    TouchButton* uiItem = nullptr;
    TextLabel* setupYourTeamText = nullptr;  // the own element's label, taken at the first frame

    CreateTeamName() = default;
    CreateTeamName(const CreateTeamName& o) : ComponentBase(o), popupInputCreateTeamText(o.popupInputCreateTeamText) {}
    void remapReferences(const CloneMap& map) override;

    void onFirstFrame() override;
    void onFrame(float dt_s) override;

    void OnClick();
    // What the label shows for a name.
    static std::string LabelText(const std::string& name);

private:
    void showName(const std::string& name);
    bool wired_ = false;
    // The keyboard this component opened (its session), 0: none. A result
    // belongs to us only while the keyboard is still on that session.
    std::uint64_t keyboard_ = 0;
};

}  // namespace clutch
