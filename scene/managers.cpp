/*
 * Builds the elements that hold the game's managers and the cameras of the draw layers, then
 * connects the managers to each other. buildManagers has to run first, because buildCameras needs
 * the popup controller it creates in order to hand over the cameras that controller switches.
 * Calls from one manager to another go through hooks, callbacks that are set here once both ends
 * exist.
 */
#include "scene/managers.h"

#include "audio/audio_manager.h"
#include "audio/settings.h"
#include "core/diagnostics.h"
#include "core/game_manager.h"
#include "platform/camera.h"
#include "services/ad_manager.h"
#include "services/analytics_manager.h"
#include "services/push_manager.h"
#include "ui/basic_animation.h"
#include "ui/play_animations.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

// Every layer shows 27 x 48 world units: x from -13.5 to 13.5, y from -24 to 24.
constexpr float kViewHalfHeight = 24.0f;

}  // namespace

using namespace layout;

Managers buildManagers(SceneElement& root) {
    Managers m;
    m.element = &node(root, "Managers");
    SceneElement& game = node(*m.element, "GameManager");
    m.game = &game.addComponent<GameManager>();
    m.game->isTesting = kTestingBuild;
    game.addComponent<BasicAnimation>();
    SceneElement& audio = node(*m.element, "AudioManager");
    // The music source first, the effects source second.
    node(audio, "Music").addComponent<AudioSource>().volume = 0.6f;
    node(audio, "SFX").addComponent<AudioSource>();
    m.audio = &audio.addComponent<AudioManager>();
    m.popups = &node(*m.element, "PopupsControl").addComponent<PopupsControl>();
    m.effects = &node(*m.element, "PlayAnimations").addComponent<PlayAnimations>();
    m.ads = &node(*m.element, "AdManager").addComponent<AdManager>();
    m.push = &node(*m.element, "PushManager").addComponent<PushManager>();
    m.analytics = &node(*m.element, "AnalyticsManager").addComponent<AnalyticsManager>();
    m.attribution = &node(*m.element, "AttributionSetup").addComponent<AttributionSetup>();

    // Set after the components are added, since each callback needs its target. am and pc refer to
    // components in the tree, not to locals of this function, so the callbacks stay usable after
    // it returns, but they must not run once the tree is gone.
    GameManagerHooks& gm = m.game->hooks;
    AudioManager& am = *m.audio;
    PopupsControl& pc = *m.popups;
    gm.PurchasedSomethingWithGold = [&am] { am.PurchasedSomethingWithGold(); };
    gm.ButtonPressedSound = [&am] { am.ButtonPressedSound(); };
    gm.CloseBattleArena = [&pc] { pc.TurnOnOffBattleArena(false); };
    RewardHooks& rewards = m.ads->hooks;
    rewards.ShowSuccess = [&pc](const std::string& gained) { pc.TurnOnPopupAd("success", true, gained); };
    rewards.CloseArenaAndPopups = [&pc] {
        pc.TurnOnOffBattleArena(false);
        pc.SetAllPopUpsToInactive();
    };
    // The answer of a save's import waits for the settings popup.
    auto& notice = m.element->addComponent<SaveTransferNotice>();
    // True only at a count of zero: a single open popup of whatever kind makes the notice wait.
    notice.hooks.NoPopupOpen = [&pc] { return pc.GetAmtOfPopupsActive() == 0; };
    notice.hooks.OpenSettings = [&pc] { pc.TurnOnSettingsPopup(); };
    return m;
}

Cameras buildCameras(SceneElement& root, PopupsControl& popups) {
    Cameras c;
    SceneElement& cameras = node(root, "Cameras");
    c.menus = &node(cameras, "MenuCamera");
    c.menus->addComponent<Camera>(DrawLayer::Menus, kViewHalfHeight);
    // The false starts the element hidden. The menus' and the notices' cameras leave it out and
    // are on from the start.
    c.arena = &node(cameras, "battleArenaBotCamera", {}, false);
    c.arena->addComponent<Camera>(DrawLayer::Arena, kViewHalfHeight);
    c.popups = &node(cameras, "PopupCamera", {}, false);
    c.popups->addComponent<Camera>(DrawLayer::Popups, kViewHalfHeight);
    // Gets no Camera component here; the controller is given a plain element to switch.
    c.blur = &node(cameras, "blurCamera", {}, false);
    c.notices = &node(cameras, "NoticeCamera");
    c.notices->addComponent<Camera>(DrawLayer::Notices, kViewHalfHeight);
    // The controller receives the elements, not their Camera components. popupCameras is a list,
    // here with a single entry.
    popups.battleArenaBotCamera = c.arena;
    popups.blurCamera = c.blur;
    popups.popupCameras = {c.popups};
    return c;
}

}  // namespace clutch
