/*
 * Builds two popups as trees of scene elements, the settings and the team's name entry, and
 * returns structs of pointers to the parts that are driven later. The settings popup is a column
 * of evenly spaced rows, followed by the save section, the links and a footer. Each builder makes
 * the drawn parts and hands their pointers to components such as Settings or SaveTransferPanel.
 * Click handlers and hooks hold references to the managers, the scene and the naming object, so
 * those have to outlive the popups. Both popups start switched off.
 */
#include "scene/popups.h"

#include "audio/settings.h"
#include "core/startup.h"
#include "core/notation_picker.h"
#include "core/save_keys.h"
#include "core/version.h"
#include "platform/service_settings.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "services/push_manager.h"
#include "team/create_team_name.h"
#include "ui/close_popup.h"
#include "ui/popups_control.h"
#include "ui/reduced_motion_switch.h"
#include "ui/toast.h"

namespace clutch {

using namespace layout;

namespace {

constexpr float kRowWidth = 22.0f;
constexpr float kRowHeight = 3.25f;
// Seven rows, one under the other.
constexpr float kRowStep = 3.45f;
// Row i sits at 17.15 - 3.45 * i, so the seventh (i = 6) is at -3.55. The save section is placed
// from that same sum, so an added row means changing its multiplier too.
constexpr float kFirstRowY = 17.15f;
// A label starts here and has 13.4 of room, so it ends at 5.8, just short of a switch's picture,
// whose left edge is 8.3 - 2.2 = 6.1.
constexpr float kLabelX = -7.6f;
// The right-hand controls of a row.
constexpr float kSwitchX = 8.3f;
const Vec2 kSwitchSize{4.4f, 2.2f};
// The touch area is larger than the picture, yet its height of 3.2 stays under the bar's 3.25, so
// the switches of neighbouring rows do not overlap.
const Vec2 kSwitchHit{5.2f, 3.2f};
// Room for a row's label: from its left edge to the control at the right.
constexpr float kRowLabelRoom = 13.4f;

// One line of the popup: its bar, icon and label.
SceneElement& row(const BuildContext& ctx, SceneElement& popup, const char* name, float y, int icon,
                  const char* title) {
    SceneElement& r = node(popup, name, {0.0f, y, 0.0f});
    sprite(r, sprites::kSettings, sprites::kSettingsRow, {kRowWidth, kRowHeight});
    sprite(node(r, "icon", {-9.4f, 0.0f, 0.0f}), sprites::kSettings, icon, {1.9f, 1.9f});
    // The language, team and numbers rows look this child up by the name label_text to shrink its
    // room, and use the result without a check, so the name has to stay.
    labelNode(r, "label_text", {kLabelX, 0.05f, 0.0f}, ctx.term(title), 40.0f, kInk, TextAlign::Left)
        .setRoom(kRowLabelRoom);
    return r;
}

// A switch named after its saved key, at the right of its row: its art.
SpriteView& toggle(SceneElement& r, const IntKey& key, TouchButton** button_out) {
    // There are two results: the picture is returned and the touch button goes out through
    // button_out, which must not be null. Callers pass the address of a component's field, so one
    // call fills both.
    SceneElement& s = node(r, key.name(), {kSwitchX, 0.0f, 0.0f});
    // Starts with the on picture whatever is saved: the key gives only the node's name here, and
    // its value is not read.
    SpriteView& art = sprite(s, sprites::kSettings, sprites::kSwitchOn, kSwitchSize);
    *button_out = &button(s, kSwitchHit);
    return art;
}

// A button of the save's section.
TouchButton& saveButton(const BuildContext& ctx, SceneElement& parent, const char* name, Vec3 at, Vec2 size,
                        const char* title) {
    return *secondaryButton(parent, name, at, size, ctx.term(title)).getComponent<TouchButton>();
}

}  // namespace

SettingsPopup buildSettingsPopup(const BuildContext& ctx, SceneElement& parent, const Managers& managers) {
    SettingsPopup out;
    SceneElement& popup = node(parent, "settings_menu_popup", {}, false);
    out.popup = &popup;
    sprite(popup, sprites::kSettings, sprites::kTallPanel, {24.0f, 45.5f});
    labelNode(popup, "title_text", {0.0f, 21.2f, 0.0f}, ctx.term("settings_title"), 64.0f, kInk).setRoom(9.8f);
    SceneElement& close = node(popup, "close_btn", {10.1f, 21.25f, 0.0f});
    // The round close of every popup.
    sprite(close, sprites::kStore, sprites::kCloseButton, {2.7f, 2.7f});
    button(close, {3.2f, 3.2f});
    close.addComponent<ClosePopup>();
    // The statistics, across the title band from the close button.
    SceneElement& stats =
        secondaryButton(popup, "statistics_btn", {-8.3f, 21.25f, 0.0f}, {6.2f, 2.5f}, ctx.term("settings_statistics"), 34.0f);
    out.statistics_button = stats.getComponent<TouchButton>();

    auto& settings = popup.addComponent<Settings>();
    SceneElement& music = row(ctx, popup, "music_row", kFirstRowY, sprites::kMusicIcon, "settings_music");
    settings.musicTab = &toggle(music, keys::TabsBgMusic, &settings.musicUiItem);
    SceneElement& sound = row(ctx, popup, "sound_row", kFirstRowY - kRowStep, sprites::kSoundIcon, "settings_sound");
    settings.soundEffectsTab = &toggle(sound, keys::TabsBgSound, &settings.soundEffectsUiItem);
    SceneElement& reminders = row(ctx, popup, "reminders_row", kFirstRowY - 2 * kRowStep, sprites::kBellIcon, "settings_reminders");
    settings.notificationsTab = &toggle(reminders, keys::TabsBgNotification, &settings.notificationsUiItem);
    // managers.push is dereferenced here and managers.popups further down without a check, so both
    // have to be set before this builder is called. The hooks below hold the PushManager by
    // reference.
    PushManager& push = *managers.push;
    settings.hooks.RemindersOn = [&push] { return push.RemindersOn(); };
    settings.hooks.RemindersPending = [&push] { return push.RemindersPending(); };
    settings.hooks.SetRemindersOn = [&push](bool on) { push.SetRemindersOn(on); };
    Scene& scene = ctx.scene;
    // The message is chosen when the hook is called, not when the popup is built: with reminders
    // available the toast says they are blocked, otherwise that they are unavailable.
    settings.hooks.TellRemindersRefused = [&push, &scene] {
        Toast::In(scene).Show(push.RemindersAvailable() ? "notice_reminders_blocked" : "notice_reminders_unavailable");
    };
    out.settings = &settings;
    // Reduced motion: on while the device asks for it, until the player chooses.
    SceneElement& motion =
        row(ctx, popup, "reduce_motion_row", kFirstRowY - 3 * kRowStep, sprites::kMotionIcon, "settings_reduce_motion");
    auto& motion_switch = motion.addComponent<ReducedMotionSwitch>();
    SceneElement& motion_toggle = node(motion, keys::ReduceMotion.name(), {kSwitchX, 0.0f, 0.0f});
    // Put together by hand with toggle()'s place and sizes, but starting from the off picture; a
    // change to toggle()'s layout has to be repeated here.
    motion_switch.switchSprite = &sprite(motion_toggle, sprites::kSettings, sprites::kSwitchOff, kSwitchSize);
    motion_switch.uiItem = &button(motion_toggle, kSwitchHit);
    motion_switch.onSpriteId = sprites::kSwitchOn;
    motion_switch.offSpriteId = sprites::kSwitchOff;
    out.reduced_motion = &motion_switch;

    // The language: the name between two arrows.
    SceneElement& language = row(ctx, popup, "language_row", kFirstRowY - 4 * kRowStep, sprites::kGlobeIcon, "settings_language");
    childAt(language, "label_text").getComponent<TextLabel>()->setRoom(8.2f);
    SceneElement& picker = node(language, "language_picker", {5.1f, 0.0f, 0.0f});
    // The name is centred with 5.2 of room, so it spans 2.6 each way. An arrow's touch area begins
    // 4.3 - 1.6 = 2.7 from the centre, which leaves the name just outside it.
    labelNode(picker, "language_name", {0.0f, 0.05f, 0.0f}, ctx.term(ChangeLanguageBtn::kLanguageNameTerm), 40.0f,
              kGold)
        .setRoom(5.2f);
    SceneElement& left = node(picker, "arrow_left", {-4.3f, 0.0f, 0.0f});
    sprite(left, sprites::kSettings, sprites::kArrowLeft, {2.4f, 2.4f});
    SceneElement& right = node(picker, "arrow_right", {4.3f, 0.0f, 0.0f});
    sprite(right, sprites::kSettings, sprites::kArrowRight, {2.4f, 2.4f});
    auto& change = picker.addComponent<ChangeLanguageBtn>();
    change.uiItemArrowLeft = &button(left, {3.2f, 3.2f});
    change.uiItemArrowRight = &button(right, {3.2f, 3.2f});
    out.language = &change;

    // The team's name: its own popup, with the keyboard behind it.
    SceneElement& team = row(ctx, popup, "team_name_row", kFirstRowY - 5 * kRowStep, sprites::kTeamIcon, "settings_team_name");
    // The label now ends at -7.6 + 9.6 = 2.0, ahead of the button's left edge at 6.9 - 3.7 = 3.2.
    childAt(team, "label_text").getComponent<TextLabel>()->setRoom(9.6f);
    SceneElement& edit = node(team, "team_name_btn", {6.9f, 0.0f, 0.0f});
    sprite(edit, sprites::kUi, sprites::kBuyButton, {7.4f, 2.7f});
    out.team_name_button = &button(edit, {7.4f, 3.2f});
    PopupsControl& pc = *managers.popups;
    out.team_name_button->subscribe(ButtonEvent::Clicked, [&pc] { pc.TurnOnTeamCreate(); });
    labelNode(edit, "label_text", {0.0f, 0.1f, 0.0f}, ctx.term("settings_change"), 36.0f, kOnYellow).setRoom(6.6f);

    // How large amounts are written: a sample between two arrows, as the
    // language is picked.
    SceneElement& numbers = row(ctx, popup, "numbers_row", kFirstRowY - 6 * kRowStep, sprites::kNumbersIcon, "notation_title");
    // The measures repeat those of the language row, so the two pickers line up; a new spacing has
    // to go into both.
    childAt(numbers, "label_text").getComponent<TextLabel>()->setRoom(8.2f);
    SceneElement& notation = node(numbers, "notation_picker", {5.1f, 0.0f, 0.0f});
    TextLabel& sample = labelNode(notation, "notation_sample", {0.0f, 0.05f, 0.0f}, "", 40.0f, kGold);
    sample.setRoom(5.2f);
    SceneElement& fewer = node(notation, "notation_left", {-4.3f, 0.0f, 0.0f});
    sprite(fewer, sprites::kSettings, sprites::kArrowLeft, {2.4f, 2.4f});
    SceneElement& more = node(notation, "notation_right", {4.3f, 0.0f, 0.0f});
    sprite(more, sprites::kSettings, sprites::kArrowRight, {2.4f, 2.4f});
    auto& pick = notation.addComponent<ChangeNotationBtn>();
    pick.uiItemArrowLeft = &button(fewer, {3.2f, 3.2f});
    pick.uiItemArrowRight = &button(more, {3.2f, 3.2f});
    pick.sampleText = &sample;
    out.notation = &pick;

    // The save: copy, download, paste, load, and the line that answers.
    SceneElement& save = node(popup, "save_panel", {0.0f, kFirstRowY - 6 * kRowStep - 3.05f, 0.0f});
    sprite(node(save, "icon", {-9.4f, 0.0f, 0.0f}), sprites::kSettings, sprites::kSaveIcon, {1.9f, 1.9f});
    labelNode(save, "title_text", {kLabelX, 0.05f, 0.0f}, ctx.term("settings_save"), 40.0f, kInk, TextAlign::Left)
        .setRoom(18.0f);
    auto& transfer = save.addComponent<SaveTransferPanel>();
    const Vec2 half{10.6f, 3.2f};
    transfer.copyBtn = &saveButton(ctx, save, "copy_code_btn", {-5.5f, -2.8f, 0.0f}, half, "save_copy");
    transfer.downloadBtn = &saveButton(ctx, save, "download_btn", {5.5f, -2.8f, 0.0f}, half, "save_download");
    transfer.pasteBtn = &saveButton(ctx, save, "paste_code_btn", {-5.5f, -6.4f, 0.0f}, half, "save_paste");
    transfer.fileBtn = &saveButton(ctx, save, "import_file_btn", {5.5f, -6.4f, 0.0f}, half, "save_import_file");
    TextLabel& status = labelNode(save, "save_status_text", {0.0f, -9.6f, 0.0f}, "", 34.0f, kMint);
    status.setWrapWidth(21.0f);
    status.setRoom(21.0f, 2);
    transfer.statusText = &status;
    out.save = &transfer;

    // The two pages, when the settings name them.
    const ServiceSettings* services = ctx.scene.services().settings;
    const struct {
        const char* name;
        float x;
        const char* title;
        std::string url;
    } links[] = {
        {"privacy_btn", -5.5f, "settings_privacy", services ? services->privacy_policy_url : std::string()},
        {"terms_btn", 5.5f, "settings_terms", services ? services->terms_of_use_url : std::string()},
    };
    for (const auto& l : links) {
        // Only an address a browser may open gets a link: none would do nothing.
        SceneElement& link = node(popup, l.name, {l.x, -18.8f, 0.0f}, isWebPageAddress(l.url));
        button(link, {10.6f, 3.2f});
        labelNode(link, "label_text", {0.0f, 0.05f, 0.0f}, ctx.term(l.title), 36.0f, kMuted).setRoom(10.2f);
        link.addComponent<OpenWebPage>().url = l.url;
    }

    TextLabel& version = labelNode(popup, "version_text", {-10.6f, -21.15f, 0.0f}, "", 34.0f, kMuted, TextAlign::Left);
    // The number is not a term: the bound text gets it as its suffix.
    version.setTerm("settings_version", ctx.localizer, std::string(" ") + gameVersion());
    // This label ends at -10.6 + 7.4 = -3.2, and the device language, aligned right with 13.6 of
    // room, can start at 10.6 - 13.6 = -3.0. The two share the line with 0.2 between them, so more
    // room for one has to come from the other.
    version.setRoom(7.4f);
    TextLabel& device =
        labelNode(popup, "device_language_text", {10.6f, -21.15f, 0.0f}, "", 34.0f, kMuted, TextAlign::Right);
    device.setRoom(13.6f);
    device.element().addComponent<CurrentLanguage>().temp = &device;
    return out;
}

TeamNamePopup buildTeamNamePopup(const BuildContext& ctx, SceneElement& parent, CreateTeamName& naming) {
    TeamNamePopup out;
    SceneElement& popup = node(parent, "teamCreate", {}, false);
    out.popup = &popup;
    out.keeper = &popup.addComponent<TeamNameField>(naming);
    sprite(popup, sprites::kUi, sprites::kPopupPanel, {23.0f, 21.5f});
    labelNode(popup, "title_text", {0.0f, 8.6f, 0.0f}, ctx.term("team_name_title"), 64.0f, kInk).setRoom(20.0f);
    labelNode(popup, "hint_text", {0.0f, 4.6f, 0.0f}, ctx.term("team_name_hint"), 34.0f, kMuted).setWrapWidth(20.0f);
    SceneElement& field = node(popup, "name_field", {0.0f, 1.0f, 0.0f});
    // A field, not a button: sunk into the panel, with the cards' corners.
    solid(field, {19.0f, 3.4f}, Color::fromBytes(18, 20, 43)).setCornerRadius(0.35f);
    out.field_button = &button(field, {19.0f, 3.4f});
    // Muted while it is the hint; a name shows white.
    out.field = &labelNode(field, "popupInputCreateTeamText", {0.0f, 0.05f, 0.0f}, ctx.term("team_name_placeholder"),
                           40.0f, kMuted);
    out.field->setRoom(18.2f);
    SceneElement& edit =
        primaryButton(popup, "edit_btn", {-3.6f, -5.0f, 0.0f}, {9.0f, 3.25f}, ctx.term("team_name_edit"));
    out.edit_button = edit.getComponent<TouchButton>();
    secondaryButton(popup, "close_btn", {6.0f, -5.0f, 0.0f}, {6.5f, 3.25f}, ctx.term("close")).addComponent<ClosePopup>();
    // The naming object gets the same label that out.field points at, so what it writes there
    // shows in this popup and is seen by whoever holds the returned struct.
    naming.popupInputCreateTeamText = out.field;
    // A tap on the field and a tap on the edit button do the same thing. The handler holds naming
    // by reference, so that object has to outlive both buttons.
    for (TouchButton* b : {out.field_button, out.edit_button})
        b->subscribe(ButtonEvent::Clicked, [&naming] { naming.OnClick(); });
    return out;
}

}  // namespace clutch
