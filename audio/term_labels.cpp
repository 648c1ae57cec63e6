/*
 * Walks the pairs of label and term, passing each label through the clone map or writing its term
 * with the scene's localizer; null labels get no text.
 */
#include "audio/term_labels.h"

#include "platform/localizer.h"
#include "platform/scene.h"
#include "platform/text_label.h"

namespace clutch {

void TermLabels::remapReferences(const CloneMap& map) {
    for (auto& [label, name] : labels) remapComponent(label, map);
}

void TermLabels::Refresh() {
    const Localizer* loc = scene().services().localizer;
    for (auto& [label, name] : labels)
        if (label) label->setText(term(loc, name));
}

}  // namespace clutch
