#pragma once
// Fixed text. Its caption may be replaced at run time (before-print handlers do).
#include <string>

#include "reporting/TextItem.h"

namespace rpt {

class Label : public TextItem {
public:
    Label() : TextItem(ItemKind::Label) {}
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& c) { caption_ = c; }

private:
    std::string caption_;
};

}  // namespace rpt
