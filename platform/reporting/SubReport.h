#pragma once
// A sub-report printing inside its parent's pages: its own title, detail and summary
// bands over its own pipeline, placed at the sub-report's left edge, growing downwards
// from its top as far as its rows need (across pages).
#include <string>

#include "reporting/Item.h"
#include "reporting/ReportBody.h"

namespace rpt {

class SubReport : public Item {
public:
    SubReport() : Item(ItemKind::SubReport) { Body.NoData = NoDataBehavior::Nothing; }
    ReportBody Body;
    std::string OutlineCaption;  // empty: the sub-report's name
};

}  // namespace rpt
