/*
 * Splits the offered away sum into lines that add up as displayed, and shows them on a panel that
 * takes the place of the popup's own parts. SetReport stores the report and sum; Open writes them
 * out before swapping the panels, and Close swaps back. The panel's active flag is the only record
 * of being open, and new data or a changed notation rewrites the texts only while it is set. Fill
 * also lays the panel out from the first line downwards, so its height follows the number of
 * shares.
 */
#include "income/away_details.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/number_text.h"
#include "income/income_rules.h"
#include "platform/localizer.h"
#include "platform/scene.h"
#include "platform/scene_element.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"

namespace clutch {

std::vector<std::string> awayShareTexts(const NumberText& money, float sum, const AwayReport& report) {
    std::vector<std::string> texts;
    texts.reserve(report.shares.size());
    const MoneyDigits total = money.Digits(sum);
    // An endless total has no digits to share out, so each amount is written on its own.
    if (total.kind == MoneyDigits::Kind::Endless) {
        for (const AwayReport::Share& s : report.shares) texts.push_back(money.FormatNumbertoText(s.amount));
        return texts;
    }
    std::vector<double> weights;
    weights.reserve(report.shares.size());
    for (const AwayReport::Share& s : report.shares) weights.push_back(static_cast<double>(s.amount));
    // Splits the total's whole number of display units by weight. Rounding each share separately
    // could lose some: three equal shares of 100 would show 33 + 33 + 33 = 99.
    const std::vector<std::int64_t> counts = apportion(total.count, weights);
    for (std::int64_t count : counts) {
        // Copying the total keeps its suffix or exponent, so every part is written on the same
        // scale.
        MoneyDigits part = total;
        part.count = count;
        texts.push_back(money.MoneyText(part));
    }
    return texts;
}

void AwayDetails::onCreated() {
    // A second subscription would make one click run its handler twice.
    if (wired_) return;
    wired_ = true;
    if (details_btn) details_btn->subscribe(ButtonEvent::Clicked, [this] { Open(); });
    if (details_back_btn) details_back_btn->subscribe(ButtonEvent::Clicked, [this] { Close(); });
}

void AwayDetails::onNumberNotationChanged() {
    if (IsOpen()) Fill();
}

void AwayDetails::SetReport(const AwayReport& report, float sum) {
    report_ = report;
    sum_ = sum;
    if (IsOpen()) Fill();
}

bool AwayDetails::IsOpen() const { return details_panel && details_panel->activeSelf(); }

void AwayDetails::Open() {
    // Filled before it is shown, because updates that came while the panel was closed were only
    // stored.
    Fill();
    ShowPopupFace(false);
    if (details_panel) details_panel->setActive(true);
}

void AwayDetails::Close() {
    if (details_panel) details_panel->setActive(false);
    ShowPopupFace(true);
}

void AwayDetails::ShowPopupFace(bool shown) {
    for (SceneElement* e : popup_face)
        if (e && e->activeSelf() != shown) e->setActive(shown);
}

void AwayDetails::Fill() {
    const Localizer* localizer = scene().services().localizer;
    const std::vector<std::string> amounts = awayShareTexts(GameManager::GM(scene()).MoneyFormat(), sum_, report_);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool used = i < report_.shares.size();
        if (lines[i]) lines[i]->setActive(used);
        if (!used) continue;
        if (i < line_names.size() && line_names[i])
            line_names[i]->setText(term(localizer, report_.shares[i].name_term));
        if (i < line_amounts.size() && line_amounts[i]) line_amounts[i]->setText(amounts[i]);
    }
    // The rule, the total and the cap follow the last line used.
    const std::size_t used = std::min(report_.shares.size(), lines.size());
    float y = 0.0f;
    if (!lines.empty() && lines[0]) {
        // With the first line at -2, a step of 1.5 and three lines used, y is -5, the rule goes to
        // -5.9 and the total to -6.8. The zero case is apart because `used - 1` is unsigned and
        // would wrap.
        y = lines[0]->localPosition().y - line_step * static_cast<float>(used == 0 ? 0 : used - 1);
    }
    const auto place = [](SceneElement* e, float at) {
        if (!e) return;
        Vec3 p = e->localPosition();
        p.y = at;
        e->setLocalPosition(p);
    };
    place(total_rule, y - line_step * 0.6f);
    place(total_line, y - line_step * 1.2f);
    if (total_amount) total_amount->setText(GameManager::GM(scene()).MoneyText(sum_));
    float last = y - line_step * 1.2f;
    if (capped_text) {
        place(&capped_text->element(), y - line_step * 2.4f);
        capped_text->setText(report_.capped ? term(localizer, "afk_details_capped") : std::string());
        capped_text->element().setActive(report_.capped);
        // Only a visible cap note pushes the rest down; a hidden one leaves no gap.
        if (report_.capped) last = y - line_step * 2.4f;
    }
    // The way back right under the last line, the panel ending under it: no
    // empty stretch whatever the number of lines.
    const float back_y = last - kBackGap;
    if (details_back_btn) place(&details_back_btn->element(), back_y);
    const float bottom = back_y - kBottomMargin;
    // Heights run down from the panel's top at 0, so the bottom is negative. Continuing the
    // example without a cap: back button at -9.4, bottom at -11.5, height 11.5, centre -5.75.
    const float height = std::max(0.0f, -bottom);
    const float centre = bottom * 0.5f;
    // Centring needs the top half a height above `panel_centre`. With a centre of 0 and
    // `panel_top` at 7, a height of 11.5 gives 5.75 and the top stays at 7, while a height of 16
    // moves it up to 8.
    if (details_panel) place(details_panel, std::max(panel_top, panel_centre + height * 0.5f));
    for (SpriteView* part : {panel_edge, panel_face}) {
        if (!part) continue;
        // The face loses the edge's width at both top and bottom, 0.12 in all; widths are left as
        // they were.
        const float inset = part == panel_face ? kEdge * 2.0f : 0.0f;
        part->setSize({part->size().x, height - inset});
        place(&part->element(), centre);
    }
}

}  // namespace clutch
