#pragma once
// The away popup's details: where the offered sum came from, one line per
// business (and one for a sum offered before and not collected), and
// whether the ten hours ran out. The lines are written in the sum's own
// digits (the same suffix or exponent, split in its last shown digit), so
// they add up, as shown, to the sum the popup shows.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/component.h"

namespace clutch {

class SpriteView;
class TextLabel;
class TouchButton;

// What the last computation of the pending sum found.
struct AwayReport {
    struct Share {
        std::string name_term;  // the business's name, or "afk_details_earlier"
        float amount = 0.0f;
    };
    std::vector<Share> shares;  // in the menu's order, the earlier sum first
    bool capped = false;        // some business stopped at ten hours
};

// The texts of the lines: each share's amount in the sum's digits, the parts
// adding up to the sum's text. `money` writes like GameManager::MoneyText.
class NumberText;
std::vector<std::string> awayShareTexts(const NumberText& money, float sum, const AwayReport& report);

class AwayDetails : public ComponentBase<AwayDetails> {
public:
    SceneElement* details_panel = nullptr;  // "afk_details": hidden until asked for
    TouchButton* details_btn = nullptr;     // on the popup: opens the list
    TouchButton* details_back_btn = nullptr;
    // One pair per line, top down; lines past the report stay hidden.
    std::vector<SceneElement*> lines;
    std::vector<TextLabel*> line_names;
    std::vector<TextLabel*> line_amounts;
    // Under the last line used: a rule, the total (the popup's sum), the cap.
    SceneElement* total_rule = nullptr;
    SceneElement* total_line = nullptr;
    TextLabel* total_amount = nullptr;
    TextLabel* capped_text = nullptr;
    float line_step = 1.5f;  // world units from one line to the next
    // The panel fits what it lists: its edge and face (rounded fills). Its
    // parts hang from its top edge (its own y 0); a short list's top stands
    // at `panel_top`, a long one is centred on `panel_centre` (the popup's).
    SpriteView* panel_edge = nullptr;
    SpriteView* panel_face = nullptr;
    float panel_top = 0.0f;
    float panel_centre = 0.0f;
    // The popup's own panel and parts: hidden while the details stand in
    // their place, shown again on the way back.
    std::vector<SceneElement*> popup_face;

    // From the last line to the way back's centre; from there to the
    // panel's bottom; the edge's width.
    static constexpr float kBackGap = 2.6f;
    static constexpr float kBottomMargin = 2.1f;
    static constexpr float kEdge = 0.06f;

    void onCreated() override;
    void onNumberNotationChanged() override;

    // The report and the sum it adds up to; the list is written again if shown.
    void SetReport(const AwayReport& report, float sum);
    void Open();
    void Close();
    bool IsOpen() const;
    const AwayReport& Report() const { return report_; }

private:
    void Fill();
    void ShowPopupFace(bool shown);

    AwayReport report_;
    float sum_ = 0.0f;
    bool wired_ = false;
};

}  // namespace clutch
