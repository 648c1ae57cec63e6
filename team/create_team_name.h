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
    // The own element's label: from the scene, and taken again at the first frame.
    TextLabel* setupYourTeamText = nullptr;

    void onFirstFrame() override;
    void onFrame(float dt_s) override;

    void OnClick();
    // The saved name on the label and in the popup's field, when there is one.
    void ShowSavedName();
    // Takes a name the keyboard we opened confirmed. Called each frame by
    // this label and, while it is open, by the naming popup: the player may
    // name the team with the team menu never shown.
    void CheckKeyboard();
    // What the label shows for a name.
    static std::string LabelText(const std::string& name);

private:
    void showName(const std::string& name);
    bool wired_ = false;
    // The keyboard this component opened (its session), 0: none. A result
    // belongs to us only while the keyboard is still on that session.
    std::uint64_t keyboard_ = 0;
};

// On the naming popup: it shows the saved name when it opens and takes the
// keyboard's answer while it is open, through the title's CreateTeamName.
class TeamNameField : public ComponentBase<TeamNameField> {
public:
    // The team menu's title, which keeps the name.
    explicit TeamNameField(CreateTeamName& keeper) : naming(keeper) {}
    CreateTeamName& naming;

    void onShown() override { naming.ShowSavedName(); }
    void onFrame(float) override { naming.CheckKeyboard(); }
};

}  // namespace clutch
