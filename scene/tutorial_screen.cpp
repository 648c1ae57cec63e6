#include "scene/tutorial_screen.h"

#include "core/game_manager.h"
#include "platform/animation_controller.h"
#include "platform/hit_test.h"
#include "platform/screen_layout.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/consent.h"
#include "scene/popups.h"
#include "scene/team_menu.h"
#include "tournaments/tournaments.h"
#include "tutorial/tutorial.h"
#include "ui/lock_opening.h"

namespace clutch {

using namespace layout;

namespace {

constexpr const char* kTutorialArt = "tutorial";
constexpr int kFingerSprite = 0;
constexpr int kCoachPanelSprite = 1;
const Vec2 kFingerSize{3.2f, 3.84f};
// Over everything of its layer.
constexpr int kFingerOrder = 50;
// Under the game's popups and their dimming veil.
constexpr int kCoachOrder = -1;
// The coach's own look, worn by no roster player: dark skin, surprised,
// curly hair, the visor.
constexpr FigureParts kCoachFigure{2, 9, 17, 25};

// A lock over a bottom-bar tab: dimmed, with the padlock, taking its taps.
SceneElement& buildLock(SceneElement& tab, const char* name) {
    SceneElement& lock = node(tab, name);
    // Exactly over the tab: its neighbours keep their touches.
    const Vec2 size = componentAt<TouchButton>(tab, "").hit_size;
    SpriteView& veil = solid(lock, size, Color::fromBytes(18, 20, 43, 200));
    lock.addComponent<Blocker>(size, Vec2{});
    SpriteView& padlock =
        sprite(node(lock, "lock_picture", {0.0f, 0.6f, 0.0f}), sprites::kUi, sprites::kLockIcon, {2.75f, 2.75f});
    auto& controller = lock.addComponent<AnimationController>();
    LockOpening::addClips(controller);
    lock.addComponent<LockOpening>(controller, veil, padlock);
    setDrawOrderDeep(lock, 2);
    return lock;
}

SceneElement& buildFinger(SceneElement& parent, const char* name) {
    SceneElement& finger = node(parent, name, {}, false);
    sprite(finger, kTutorialArt, kFingerSprite, kFingerSize);
    finger.setDrawOrder(kFingerOrder);
    return finger;
}

}  // namespace

TutorialParts buildTutorial(const BuildContext& ctx, SceneElement& root, SceneElement& canvas, SceneElement& bottom_bar,
                            SceneElement& team_menu, SceneElement& tournament_menu, const Popups& popups,
                            Tournaments& tournaments, const Managers& managers) {
    TutorialParts out;
    SceneElement& element = node(root, "Tutorial");
    auto& t = element.addComponent<Tutorial>(*managers.attribution);
    out.element = &element;
    out.tutorial = &t;

    // The locks sit on the tabs they close.
    out.tournamentLock = &buildLock(childAt(bottom_bar, "tournament_tab"), "tournamentLock");
    out.residualIncomeLock = &buildLock(childAt(bottom_bar, "income_tab"), "residualIncomeLock");
    t.tournamentLock = out.tournamentLock;
    t.lockAnimationClip = LockOpening::kOpen_s;
    t.residualIncomeLock = out.residualIncomeLock;

    t.fingerTutObj = &buildFinger(canvas, "fingerTutObj");
    t.fingerPopUp = &buildFinger(*popups.layer, "fingerPopUp");

    // The coach: a panel over the lower part of the screen, clear of the hire
    // list's first line, the tabs and the first tournament.
    SceneElement& popup = node(*popups.layer, "playerPopup", {0.0f, -13.4f, 0.0f}, false);
    // Just above the bottom bar, however tall the phone.
    popup.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Bottom, 24.0f - 13.4f);
    const Vec2 panel{25.5f, 9.7f};
    sprite(popup, kTutorialArt, kCoachPanelSprite, panel);
    popup.addComponent<Blocker>(panel, Vec2{});
    SceneElement& coach = node(popup, "coach_figure", {-8.95f, 0.35f, 0.0f});
    buildFigure(coach, kCoachFigure);
    coach.setLocalScale({0.3f, 0.3f, 1.0f});
    t.coachNameText = &labelNode(popup, "coach_name_text", {-8.95f, -3.75f, 0.0f}, "", 34.0f, kGold);
    TextLabel& talk = labelNode(popup, "playerTalkingText", {2.55f, 1.35f, 0.0f}, "", 38.0f, kInk);
    talk.setWrapWidth(16.0f);
    t.playerTalkingText = &talk;
    SceneElement& go_on = node(popup, "playerPopupContinueBtn", {6.6f, -3.05f, 0.0f});
    sprite(go_on, sprites::kUi, sprites::kBuyButton, {8.0f, 2.9f});
    t.playerPopupContinueBtn = &button(go_on, {8.0f, 3.3f});
    t.continueText = &labelNode(go_on, "label_text", {0.0f, 0.1f, 0.0f}, "", 36.0f, kOnYellow);
    setDrawOrderDeep(popup, kCoachOrder);
    t.playerPopup = &popup;

    // What the steps point at.
    t.hireTab = &childAt(team_menu, "hire_tab");
    t.playersTabBtn = &childAt(team_menu, "players_tab");
    t.hirePlayerObj = &childAt(team_menu, "team_scroll/team_viewport/team_list/HireGroupTab");
    t.activatePlayer = &childAt(team_menu, "team_scroll/team_viewport/team_list/PlayersGroupTab");
    t.purchasePlayerBtn = &childAt(*popups.player.popup, "AddToTeam");
    t.closePlayerBtn = &childAt(*popups.player.popup, "close_btn");
    t.teamPopup = popups.player.popup;
    t.tournamentBtn = &childAt(bottom_bar, "tournament_tab");
    t.residualIncomeBtn = &childAt(bottom_bar, "income_tab");
    t.assignTeamBtn = &childAt(tournament_menu,
                               "tournament_scroll/tournament_viewport/tournament_list/tournamentContent/Tournament0/"
                               "btn/btn-bg-tournaments");

    tournaments.residualIncomeLock = out.residualIncomeLock;
    tournaments.animationResidualLockClip = LockOpening::kOpen_s;
    tournaments.hooks.MoveFingerToResidualIncome = [&t] { t.MoveFingerToResidualIncome(); };
    managers.game->hooks.MayCharge = [&t](float amount) { return t.AllowsCharge(amount); };
    return out;
}

}  // namespace clutch
