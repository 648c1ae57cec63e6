#pragma once
// The fixed labels of one screen and the terms they show, set in one place
// so a change of language can set them all again with Refresh().
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"

namespace clutch {

class TextLabel;

class TermLabels : public ComponentBase<TermLabels> {
public:
    std::vector<std::pair<TextLabel*, std::string>> labels;

    void onCreated() override { Refresh(); }
    void remapReferences(const CloneMap& map) override;
    // Each label shows its term in the current language (the term itself
    // where there is no translation).
    void Refresh();
};

}  // namespace clutch
