/*
 * Forwards position and step to the Qt scroll bar; only the range comes from the owner's callback.
 */
#include "reporting/ScrollBar.h"

#include <algorithm>

#include <QScrollBar>

namespace rpt {

int ScrollBar::Position() const { return bar_->value(); }

void ScrollBar::SetPosition(int p) {
    // Raising the upper bound to the minimum when the bar's maximum lies below it keeps
    // std::clamp's range ordered.
    bar_->setValue(std::clamp(p, bar_->minimum(), std::max(bar_->minimum(), bar_->maximum())));
}

int ScrollBar::Increment() const { return bar_->singleStep(); }

void ScrollBar::SetIncrement(int step) { bar_->setSingleStep(step); }

}  // namespace rpt
