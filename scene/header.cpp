#include "scene/header.h"

#include "core/diagnostics.h"
#include "core/game_manager.h"
#include "income/clock_count_down.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/sprite_ids.h"
#include "services/ad_manager.h"
#include "ui/play_animations.h"
#include "ui/popups_control.h"

namespace clutch {

using namespace layout;

Header buildHeader(SceneElement& canvas, const Managers& managers) {
    GameManager& gm = *managers.game;
    SceneElement& header = node(canvas, "Header", {0.0f, 21.875f, 0.0f});
    // At the top of any phone, inside the notch's inset.
    header.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Top, 2.125f);
    sprite(header, sprites::kUi, sprites::kHeaderBar, {27.0f, 4.25f});
    Header h;
    h.element = &header;
    // The goals at the top left, as the settings at the top right.
    h.goals.emplace(goalsEntry(header, "goals_button", {-11.4f, 0.0f, 0.0f}, 2.3f));
    SceneElement& money = node(header, "money", {-4.5f, 0.0f, 0.0f});
    sprite(node(money, "coin_icon", {-4.4f, 0.0f, 0.0f}), sprites::kUi, sprites::kCoin, {2.0f, 2.0f});
    // Between the coin and the 2x button.
    gm.earnings_text = &labelNode(money, "earnings_text", {0.0f, 0.125f, 0.0f}, "$0", 60.0f, kGold);
    gm.earnings_text->setRoom(6.4f);
    gm.earnings_per_second_text =
        &labelNode(money, "earnings_per_second_text", {0.0f, -1.375f, 0.0f}, "", 34.0f, kMuted);
    SceneElement& gems = node(header, "gems", {8.7f, 0.0f, 0.0f});
    h.gem_icon = &node(gems, "gem_icon", {-3.0f, 0.0f, 0.0f});
    sprite(*h.gem_icon, sprites::kUi, sprites::kGem, {1.875f, 1.875f});
    gm.gems_text = &labelNode(gems, "gems_text", {0.75f, 0.125f, 0.0f}, "0", 56.0f, kInk);

    // The 2x button: its countdown sits on its right half.
    SceneElement& timer_bar = node(header, "TimerBar", {1.75f, 0.55f, 0.0f});
    SpriteView& multiplier_sprite = sprite(timer_bar, sprites::kMultiplier, ClockCountDown::kOfferSprite, {5.6f, 2.4f});
    // A whole finger tall, like every button.
    button(timer_bar, {5.6f, 3.2f});
    TextLabel& countdown = labelNode(timer_bar, "textCountDown", {0.0f, -2.05f, 0.0f}, "00:00:00", 34.0f, kMuted);
    h.multiplier = &timer_bar.addComponent<ClockCountDown>();
    h.multiplier->textCountDown = &countdown;
    h.multiplier->multiplierBtn = &multiplier_sprite;
    ClockCountDown& clock = *h.multiplier;
    managers.ads->hooks.Multiplier = [&clock] { clock.RewardedVideoWasCompleted(); };
    managers.effects->gemTotalAmtHeader = h.gem_icon;

    // Shown in a testing build only: wipes the save and starts afresh.
    SceneElement& reset = node(header, "ResetGame", {-10.6f, -3.3f, 0.0f});
    secondaryArt(reset, {4.8f, 2.2f});
    button(reset, {4.8f, 3.2f});
    auto& reset_game = reset.addComponent<ResetGame>();
    reset_game.label = &labelNode(reset, "label_text", {0.0f, 0.05f, 0.0f}, "", 34.0f, kInk);
    reset.addComponent<TestClicking>();
    // Settings, always in reach at the top right.
    SceneElement& gear = node(header, "settings_button", {11.4f, 0.0f, 0.0f});
    sprite(gear, sprites::kSettings, sprites::kGear, {2.0f, 2.0f});
    h.settings_button = &button(gear, {3.2f, 3.2f});
    PopupsControl& pc = *managers.popups;
    h.settings_button->subscribe(ButtonEvent::Clicked, [&pc] { pc.TurnOnSettingsPopup(); });
    return h;
}

}  // namespace clutch
