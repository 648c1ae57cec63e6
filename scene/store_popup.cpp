/*
 * Builds the store popup as a tree of elements and hands pointers to its parts to the components
 * that run it. The upgrades, skills and gem components already exist on the store manager, so
 * buildStoreManager has to run first; the section builders walk the same content tables and link
 * row i to entry i. GeneralStore is added to the popup before the tabs and sections, because their
 * builders fill in its fields. Labels that show a term are bound to it here, while prices, levels
 * and descriptions mostly start empty for the components to write. The last step connects the
 * popups control to the tabs and to the boost button.
 */
#include "scene/store_popup.h"

#include <fmt/format.h>

#include "core/get_index_number.h"
#include "platform/hit_test.h"
#include "platform/particle_effect.h"
#include "platform/progress_bar.h"
#include "scene/sprite_ids.h"
#include "scene/store_manager.h"
#include "store/arena_columns.h"
#include "store/gem_items.h"
#include "store/general_store.h"
#include "store/localized_text_left_right.h"
#include "store/store_skills.h"
#include "store/store_upgrades.h"
#include "ui/affordable_look.h"
#include "ui/close_popup.h"
#include "ui/play_animations.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

using namespace layout;

// The panel: 26 x 42 units about the popup's centre, the title band on top.
constexpr float kTitleY = 19.0f;
// Tabs are 3.3 high, so they span 13.25 to 16.55; section content has to stay below 13.25.
constexpr float kTabsY = 14.9f;
const Vec2 kTabSize{8.0f, 3.3f};
// Rows of the upgrades and skills sections.
const Vec2 kRowSize{24.5f, 4.25f};
// A row is 4.25 high, which leaves a gap of 0.25 between neighbours.
constexpr float kRowStep = 4.5f;
constexpr float kIconX = -10.55f;
constexpr float kTextX = -8.7f;
// Measured from kTextX: -8.7 + 14 = 5.3, just short of the buy button's left edge at 8.75 - 3.35 =
// 5.4. Widening the button or moving it left needs a smaller wrap.
constexpr float kTextWrap = 14.0f;
constexpr float kBuyX = 8.75f;
// Room for the longest price at the small print ("$999.99 Quad").
const Vec2 kBuySize{6.7f, 3.2f};
// Gem cards, two to a line.
const Vec2 kCardSize{12.0f, 8.4f};
// The boost alert's heights are fixed world heights (its show and hide
// slides): it waits at the hidden one, behind the premium footer.
constexpr float kAlertHiddenY = -10.16f;
constexpr float kFooterTop = -8.72f;
// Half a unit above the panel's real edge at -21, so that the footer bands leave a margin.
constexpr float kPanelBottom = -20.5f;

// Makes the screen's labels that show a term (bound to it, so they follow
// the language).
struct Terms {
    // Held by reference, so a Terms must not outlive the build context; it serves for the length
    // of one build.
    const BuildContext& ctx;

    // Here `t` is the key of a term, such as "store_title", and not the words to show. Text that a
    // component writes itself goes through labelNode with an empty string.
    TextLabel& add(SceneElement& parent, const std::string& name, Vec3 at, const std::string& t, float size,
                   Color color, TextAlign align = TextAlign::Centre) {
        return labelNode(parent, name, at, ctx.term(t), size, color, align);
    }
};

// Makes both pictures of the tab and activates the one that `selected` asks for. The parts go to
// the caller's StoreTabParts, so that a later switch can change the pictures and the title colour
// without building anything again.
SceneElement& buildTab(Terms& terms, SceneElement& popup, const char* name, float x, const char* title,
                       bool selected, StoreTabParts& parts) {
    SceneElement& tab = node(popup, name, {x, kTabsY, 0.0f});
    button(tab, kTabSize);
    SceneElement& black = node(tab, "blackTab", {}, !selected);
    sprite(black, sprites::kStore, sprites::kTabUnselected, kTabSize);
    SceneElement& glow = node(tab, "glowTab", {}, selected);
    sprite(glow, sprites::kStore, sprites::kTabSelected, kTabSize);
    terms.add(tab, "tab-text", {0.0f, 0.12f, 0.0f}, title, 40.0f,
              selected ? GeneralStore::kSelectedText : GeneralStore::kUnselectedText);
    parts.blackTab = &childAt(tab, "blackTab");
    parts.glowTab = &childAt(tab, "glowTab");
    parts.tabText = &componentAt<TextLabel>(tab, "tab-text");
    return tab;
}

// A row of the upgrades or skills section: card, icon, title, description
// and the yellow buy button with its price as the first child.
SceneElement& buildRow(Terms& terms, SceneElement& section, const std::string& name, float y, const char* icon_set,
                       int icon, const std::string& title) {
    // The section builders find the parts again by these names, for example "YellowBtn/btn-text",
    // so a rename here has to be made in their lookups too.
    SceneElement& row = node(section, name, {0.0f, y, 0.0f});
    sprite(row, sprites::kStore, sprites::kStoreRow, kRowSize);
    sprite(node(row, "icon", {kIconX, 0.3f, 0.0f}), icon_set, icon, {2.8f, 2.8f});
    terms.add(row, "title-text", {kTextX, 1.15f, 0.0f}, title, 40.0f, kInk, TextAlign::Left);
    TextLabel& description = labelNode(row, "description-text", {kTextX, -0.75f, 0.0f}, "", 34.0f, kMuted,
                                       TextAlign::Left);
    description.setWrapWidth(kTextWrap);
    SceneElement& yellow = node(row, "YellowBtn", {kBuyX, 0.0f, 0.0f});
    sprite(yellow, sprites::kUi, sprites::kBuyButton, kBuySize);
    button(yellow, kBuySize);
    // The price gets 6.7 - 0.4 = 6.3 units, a margin of 0.2 at each side of the button. It is made
    // before the look is added, which keeps it the first child.
    labelNode(yellow, "btn-text", {0.0f, 0.1f, 0.0f}, "", 34.0f, kOnYellow).setRoom(kBuySize.x - 0.4f);
    affordableLook(yellow);
    return row;
}

// Fills two components: `store` gets the buttons, looks and texts it works with, and `general`
// gets the prestige line and button. The upgrades themselves must already be in upgradesArray.
void buildUpgradesSection(Terms& terms, SceneElement& section, StoreUpgrades& store,
                          const std::vector<UpgradeContent>& upgrades, GeneralStore& general) {
    // Prestige first: it is what opens the next businesses.
    SceneElement& card = node(section, "prestige_card", {0.0f, 10.2f, 0.0f});
    sprite(card, sprites::kStore, sprites::kPrestigeCard, {24.5f, 5.2f});
    sprite(node(card, "icon", {kIconX, 0.0f, 0.0f}), sprites::kStore, sprites::kPrestigeIcon, {3.4f, 3.4f});
    terms.add(card, "prestige_title_text", {kTextX, 1.1f, 0.0f}, "prestige_heading", 44.0f, kGold, TextAlign::Left);
    TextLabel& line = labelNode(card, "expandPrestigeGeneralStoreText", {kTextX, -0.9f, 0.0f}, "", 34.0f, kMuted,
                                TextAlign::Left);
    line.setWrapWidth(kTextWrap);
    SceneElement& prestige = node(card, "PrestigeBtn", {kBuyX - 0.2f, 0.0f, 0.0f});
    sprite(prestige, sprites::kUi, sprites::kBuyButton, {kBuySize.x, 3.4f});
    button(prestige, {kBuySize.x, 3.4f});
    // The price is the button's first child.
    labelNode(prestige, "prestige-price-text", {0.0f, 0.1f, 0.0f}, "", 36.0f, kOnYellow).setRoom(kBuySize.x - 0.4f);
    // The prestige button is shared: the store holds its look, element and price, and GeneralStore
    // holds the same element beside the line of text.
    store.PrestigeBtnLook = &affordableLook(prestige);
    store.PrestigeBtn = &prestige;
    store.prestigeBtnText = &componentAt<TextLabel>(prestige, "prestige-price-text");
    general.expandPrestigeGeneralStoreText = &line;
    general.prestigeBuyButton = &prestige;

    // Rows start at 5.0 and go down by 4.5. The sixth, at -17.5, ends at -19.6, still on the
    // panel; a seventh would end at -24.1, past its bottom edge at -21.
    for (std::size_t i = 0; i < upgrades.size() && i < store.upgradesArray.size(); ++i) {
        // The icon is picked by position, so the order of the content has to match the order of
        // the icons from kUpgradeIconFirst on.
        SceneElement& row = buildRow(terms, section, fmt::format("Upgrade{}", i), 5.0f - kRowStep * static_cast<float>(i),
                                     sprites::kStore, sprites::kUpgradeIconFirst + static_cast<int>(i),
                                     upgrades[i].title);
        // Right-aligned at 8.75 - 3.35 - 0.5 = 4.9, so a longer level grows to the left, away from
        // the buy button, on the title's line.
        labelNode(row, "level-text", {kBuyX - kBuySize.x * 0.5f - 0.5f, 1.15f, 0.0f}, "", 34.0f, kMuted,
                  TextAlign::Right);
        SceneElement& bar = node(row, "level-bar", {kIconX, -1.65f, 0.0f});
        sprite(bar, sprites::kStore, sprites::kStoreLevelTrack, {2.8f, 0.45f});
        bar.addComponent<ProgressBar>().fill_color = Color::fromBytes(255, 200, 61);
        // Entry i was made by buildStoreManager from content i. Both builders need the same table
        // in the same order, or a row's title and its button would belong to different upgrades.
        Upgrade& u = store.upgradesArray[i];
        u.upgradeObj = &row;
        u.YellowBtn = &componentAt<TouchButton>(row, "YellowBtn");
        u.YellowBtnLook = &componentAt<AffordableLook>(row, "YellowBtn");
        // An upgrade's finished state is a look on the button itself; the skill rows use a
        // separate label in the button's place instead.
        u.YellowBtnDone = &doneLook(childAt(row, "YellowBtn"), terms.ctx.term("Maxed"));
        u.btnText = &componentAt<TextLabel>(row, "YellowBtn/btn-text");
        u.descriptionText = &componentAt<TextLabel>(row, "description-text");
        u.levelText = &componentAt<TextLabel>(row, "level-text");
        u.levelBar = &componentAt<ProgressBar>(row, "level-bar");
    }
}

// Under the rows, down to the panel's bottom: the arena's five columns as
// they stand and how a column opens.
void buildArenaColumns(Terms& terms, SceneElement& section, StoreSkills& store, const SkillTable& table) {
    // Works out to -8.72 + 20.5 = 11.78, which puts the band's centre at -14.61. The children are
    // placed from that centre, so `top`, 5.89, is the band's upper edge in their coordinates.
    const float footer_h = kFooterTop - kPanelBottom;
    SceneElement& footer = node(section, "skills_footer", {0.0f, kFooterTop - footer_h * 0.5f, 0.0f});
    sprite(footer, sprites::kStore, sprites::kFooterBand, {25.2f, footer_h});
    const float top = footer_h * 0.5f;
    terms.add(footer, "columns_title_text", {0.0f, top - 1.6f, 0.0f}, "skills_footer_title", 40.0f, kInk)
        .setRoom(23.0f);
    auto& preview = footer.addComponent<ArenaColumnsPreview>(store);
    // One icon per skill in table order, so a skill's index also finds its picture here.
    for (const SkillContent& c : table.skills) preview.skillIcons.push_back(c.icons[0]);
    constexpr float kSlotStep = 4.4f;
    for (int i = 0; i < 5; ++i) {
        // The offset i - 2 centres the five slots: x runs -8.8, -4.4, 0, 4.4, 8.8.
        SceneElement& slot = node(footer, fmt::format("column{}", i), {kSlotStep * static_cast<float>(i - 2), top - 4.3f, 0.0f});
        sprite(slot, sprites::kArena, sprites::kSkillSlot, {3.6f, 3.6f});
        // The fifth is the ultimate, with its own icon.
        SpriteView& icon = sprite(node(slot, "icon"), sprites::kSkills, i == 4 ? 6 : preview.emptyIcon, {2.6f, 2.6f});
        // The preview is given the first four icons; the fifth slot keeps the picture it was built
        // with.
        if (i < 4) preview.columnIcons[static_cast<std::size_t>(i)] = &icon;
    }
    TextLabel& hint = terms.add(footer, "columns_hint_text", {0.0f, top - 8.0f, 0.0f}, "skills_footer_hint", 34.0f, kMuted);
    hint.setWrapWidth(22.0f);
    hint.setRoom(22.0f, 3);
}

void buildSkillsSection(Terms& terms, SceneElement& section, StoreSkills& store, const SkillTable& table) {
    terms.add(section, "skills_hint_text", {0.0f, 11.3f, 0.0f}, "skills_hint", 34.0f, kMuted);
    // Rows start at 8.0, so the fourth, at -5.5, ends at -7.6, above the footer's edge at -8.72. A
    // fifth would run into the columns' footer.
    for (std::size_t i = 0; i < table.skills.size() && i < store.skillsArray.size(); ++i) {
        const SkillContent& c = table.skills[i];
        SceneElement& row = buildRow(terms, section, fmt::format("Skill{}", i), 8.0f - kRowStep * static_cast<float>(i),
                                     sprites::kSkills, c.icons[0], c.title);
        SceneElement& yellow = childAt(row, "YellowBtn");
        // The button carries its skill's index, the same i that finds the skill in skillsArray.
        yellow.addComponent<GetIndexNumber>(static_cast<std::int32_t>(i));
        SceneElement& lock = node(row, "Lock_icon", {kIconX + 0.9f, -0.6f, 0.0f});
        sprite(lock, sprites::kUi, sprites::kLockIcon, {1.9f, 1.9f});
        // The lock overlaps the lower right corner of the skill's icon, so it is raised to be
        // drawn over it.
        lock.setDrawOrder(1);
        // Keeps the keys of two terms, not their words. It goes into the row's entry together with
        // the description label, which starts empty.
        auto& left_right = row.addComponent<LocalizedTextLeftRight>();
        left_right.localizedTextKeyLeft = c.textLeft;
        left_right.localizedTextKeyRight = c.textRight;
        // In the buy button's place once another purchase would add nothing.
        TextLabel& maxed = terms.add(row, "maxed-text", {kBuyX, 0.1f, 0.0f}, "Maxed", 40.0f, kGold);
        maxed.setRoom(kBuySize.x);
        // It stands on the same spot as the buy button, so the two must not be visible together.
        maxed.element().setActive(false);
        // Both lists are appended to, so position i means skill i as long as they start empty:
        // build the popup once per store.
        store.generalStoreObjs.push_back(&row);
        // The braces fill the entry by position, so their order has to follow the row type's
        // members.
        store.rows.push_back({&row, &componentAt<TouchButton>(row, "YellowBtn"),
                              &componentAt<AffordableLook>(row, "YellowBtn"),
                              &componentAt<TextLabel>(row, "YellowBtn/btn-text"),
                              &componentAt<TextLabel>(row, "description-text"), &lock, &left_right, &maxed.element()});
    }
    buildArenaColumns(terms, section, store, table);
}

// A gem card: icon, title, a line, and its button.
SceneElement& buildCard(Terms& terms, SceneElement& section, const std::string& name, Vec3 at, int icon,
                        const std::string& title) {
    // The card gets no button here, as the gem items and the boost card each add their own below
    // the text line.
    SceneElement& card = node(section, name, at);
    sprite(card, sprites::kStore, sprites::kGemCard, kCardSize);
    sprite(node(card, "icon", {0.0f, 2.5f, 0.0f}), sprites::kStore, icon, {2.9f, 2.9f});
    terms.add(card, "title-text", {0.0f, 0.35f, 0.0f}, title, 40.0f, kInk);
    return card;
}

SceneElement* buildPremiumSection(Terms& terms, SceneElement& section, CashGemUpgrades& gems,
                                  const std::vector<GemItemContent>& items, StorePopup& out) {
    // Gem items take places from the front and the boost card has the last one, so there is room
    // for three items; a fourth needs a place of its own. Cards 12 wide at -6.2 and 6.2 leave a
    // gap of 0.4 between them.
    const Vec3 places[] = {{-6.2f, 7.3f, 0.0f}, {6.2f, 7.3f, 0.0f}, {-6.2f, -1.3f, 0.0f}, {6.2f, -1.3f, 0.0f}};
    for (std::size_t i = 0; i < items.size() && i < gems.gemsItems.size(); ++i) {
        const GemItemContent& c = items[i];
        SceneElement& card = buildCard(terms, section, c.name, places[i], c.icon, c.title);
        // The item's position decides which card this is, so the gem table's order has to agree
        // with kInstantCash.
        if (static_cast<int>(i) == CashGemUpgrades::kInstantCash) {
            // The amount, worked out from the prize of the next tournament.
            gems.instantCashText = &labelNode(card, "instantCashText", {0.0f, -0.85f, 0.0f}, "", 40.0f, kGold);
        } else {
            terms.add(card, "line-text", {0.0f, -0.85f, 0.0f}, c.text, 34.0f, kMuted);
        }
        SceneElement& buy = node(card, "gem_buy_btn", {0.0f, -2.95f, 0.0f});
        sprite(buy, sprites::kUi, sprites::kGemButton, {6.8f, 2.3f});
        // The touch area is 3.2 high against the picture's 2.3, which makes the button easier to
        // hit.
        button(buy, {6.8f, 3.2f});
        // The price is written once, from the content. The manager has its own gemCost, set by
        // buildStoreManager, so both have to come from the same table for the label to match it.
        labelNode(buy, "price_text", {0.0f, 0.05f, 0.0f},
                  fmt::format("<sprite=\"ui\" index={}> {}", sprites::kGem, c.gemCost), 40.0f, kInk);
        gems.gemsItems[i].look = &affordableLook(buy);
        gems.gemsItems[i].btn = &componentAt<TouchButton>(card, "gem_buy_btn");
    }
    // The 2x boost: its button opens the confirmation (free, or for gems).
    SceneElement& boost = buildCard(terms, section, "BoostCard", places[3], sprites::kBoostIcon, "gem_boost_title");
    terms.add(boost, "line-text", {0.0f, -0.85f, 0.0f}, "gem_boost_text", 34.0f, kMuted);
    SceneElement& boost_btn = node(boost, "boost_btn", {0.0f, -2.95f, 0.0f});
    sprite(boost_btn, sprites::kUi, sprites::kBuyButton, {6.8f, 2.3f});
    // It has no affordable look, unlike the gem buttons, because a tap opens the confirmation and
    // buys nothing by itself.
    out.boost_btn = &button(boost_btn, {6.8f, 3.2f});
    terms.add(boost_btn, "label_text", {0.0f, 0.05f, 0.0f}, "gem_boost_button", 40.0f, kOnYellow);

    // The alert waits behind the footer and slides up above it once a run.
    SceneElement& alert = node(section, "AlertBoost", {0.0f, kAlertHiddenY, 0.0f});
    sprite(alert, sprites::kStore, sprites::kAlertBanner, {23.5f, 2.6f});
    button(alert, {23.5f, 3.2f});
    terms.add(alert, "alert_text", {0.0f, 0.1f, 0.0f}, "boost_alert", 36.0f, kOnYellow);
    alert.addComponent<AlertBoost>();

    // Over the waiting alert: the gem total and where gems come from.
    const float footer_h = kFooterTop - kPanelBottom;
    SceneElement& footer = node(section, "premium_footer", {0.0f, kFooterTop - footer_h * 0.5f, 0.0f});
    sprite(footer, sprites::kStore, sprites::kFooterBand, {25.2f, footer_h});
    // The waiting alert is active and has a button of its own, so the band has to take the touches
    // that land on it.
    footer.addComponent<Blocker>(Vec2{25.2f, footer_h}, Vec2{});
    footer.setDrawOrder(1);
    // The caption, the total and the hint stand in the band's middle.
    constexpr float kFooterContent = 7.0f;
    const float top = kFooterContent * 0.5f;
    TextLabel& caption =
        terms.add(footer, "gem_total_caption", {0.0f, top - 1.6f, 0.0f}, "gem_total_caption", 34.0f, kMuted);
    SceneElement& gem_icon = node(footer, "gem_icon", {-1.6f, top - 3.7f, 0.0f});
    sprite(gem_icon, sprites::kUi, sprites::kGem, {2.6f, 2.6f});
    // Left-aligned just right of the gem, whose edge is at -1.6 + 1.3 = -0.3, so a longer total
    // grows away from the icon.
    SceneElement& total = node(footer, "gem_total_text", {-0.1f, top - 3.6f, 0.0f});
    label(total, "0", 80.0f, kInk, TextAlign::Left);
    total.addComponent<UpdateGemStoreTotal>();
    TextLabel& hint = terms.add(footer, "gem_hint_text", {0.0f, top - 6.0f, 0.0f}, "gem_hint", 34.0f, kMuted);
    hint.setWrapWidth(22.0f);
    // The band was raised to order 1, so its contents are raised with it to stay visible on it. An
    // element added to this footer belongs in this list too.
    for (SceneElement* e : {&caption.element(), &gem_icon, &total, &hint.element()}) e->setDrawOrder(1);
    return &footer;
}

}  // namespace

StorePopup buildStorePopup(const BuildContext& ctx, SceneElement& popup, const StoreManager& manager,
                           const std::vector<UpgradeContent>& upgrades, const SkillTable& skills,
                           const std::vector<GemItemContent>& gem_items, const Managers& managers) {
    StorePopup out;
    out.popup = &popup;
    Terms terms{ctx};
    sprite(popup, sprites::kStore, sprites::kStorePanel, {26.0f, 42.0f});
    // The panel takes every touch that misses its buttons.
    popup.addComponent<Blocker>(Vec2{26.0f, 42.0f}, Vec2{});
    terms.add(popup, "title_text", {0.0f, kTitleY, 0.0f}, "store_title", 64.0f, kInk);
    SceneElement& close = node(popup, "close_btn", {10.9f, kTitleY, 0.0f});
    sprite(close, sprites::kStore, sprites::kCloseButton, {3.0f, 3.0f});
    // Larger than the picture by 0.3 on each side, and still inside the panel: 10.9 + 1.8 = 12.7
    // of 13.
    button(close, {3.6f, 3.6f});
    close.addComponent<ClosePopup>();

    // Dereferences the manager's three component pointers, so none of them may be null.
    auto& general = popup.addComponent<GeneralStore>(*manager.upgrades, *manager.skills, *manager.gems);
    out.store = &general;
    // A first visit opens on the upgrades: that is where play goes on.
    general.tabUpgrades =
        &buildTab(terms, popup, "tabUpgrades", -8.4f, "store_tab_upgrades", true, general.upgradesTabParts);
    general.tabSkills = &buildTab(terms, popup, "tabSkills", 0.0f, "store_tab_skills", false, general.skillsTabParts);
    general.tabPremium = &buildTab(terms, popup, "tabPremium", 8.4f, "store_tab_gems", false, general.premiumTabParts);

    // The active section has to agree with the tab built as selected above: upgrades visible, the
    // other two hidden.
    SceneElement& upgrades_section = node(popup, "upgradesSection");
    SceneElement& skills_section = node(popup, "skillsSection", {}, false);
    SceneElement& premium_section = node(popup, "premiumSection", {}, false);
    general.upgradesSection = &upgrades_section;
    general.skillsSection = &skills_section;
    general.premiumSection = &premium_section;
    out.upgradesSection = &upgrades_section;
    out.skillsSection = &skills_section;
    out.premiumSection = &premium_section;

    buildUpgradesSection(terms, upgrades_section, *manager.upgrades, upgrades, general);
    buildSkillsSection(terms, skills_section, *manager.skills, skills);
    buildPremiumSection(terms, premium_section, *manager.gems, gem_items, out);
    // Added after the cards, when the gem component already has its pointers to their labels and
    // buttons.
    premium_section.addComponent<ReloadTextPremiumSection>(*manager.gems);

    // A bought gem item bursts into sparks over its card.
    SceneElement& sparks = node(popup, "gemsSpentParticle");
    ParticleEffect& spent = burst(sparks, {.count = 10,
                                           .duration_s = 0.4f,
                                           .lifetime_min_s = 0.4f,
                                           .lifetime_max_s = 0.8f,
                                           .speed_min = 4.0f,
                                           .speed_max = 9.0f,
                                           .spread_deg = 360.0f,
                                           .gravity = -8.0f,
                                           .sprite_set = sprites::kStore,
                                           .sprite_id = sprites::kGemSpark});
    // Above the order 1 of the premium footer and the skill locks, so the sparks are not covered
    // by them.
    sparks.setDrawOrder(3);
    out.gemsSpentParticle = &sparks;
    managers.effects->gemsSpentParticle = &spent;

    PopupsControl& pc = *managers.popups;
    // The popups control can pick a section through these hooks without knowing GeneralStore. They
    // refer to the component itself, so it has to live as long as they may be called.
    pc.hooks.SelectUpgradesSection = [&general] { general.OnClickUpgradesTab(); };
    pc.hooks.SelectSkillsSectionQuietly = [&general] { general.OnClickSkillsTab(false); };
    // buildPremiumSection sets boost_btn, so this has to come after it.
    out.boost_btn->subscribe(ButtonEvent::Clicked, [&pc] { pc.TurnOnMultiplierPopup(); });
    return out;
}

}  // namespace clutch
