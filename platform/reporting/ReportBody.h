#pragma once
// What a report and a sub-report share: the bands that run over a pipeline's rows.
// Title, then for each row the group headers that break and the detail band, then the
// group footers and the summary.
#include <memory>
#include <string>
#include <vector>

#include "reporting/Band.h"
#include "reporting/Group.h"

namespace rpt {

// What a body prints when its pipeline has no row.
enum class NoDataBehavior {
    BlankPage,   // a main report: one blank page
    PrintBands,  // title, group headers and footers, summary, as for an empty traversal
    Nothing,     // a sub-report: nothing at all
};

class ReportBody {
public:
    std::string Pipeline;  // name of the data pipeline; empty: the detail prints once
    std::unique_ptr<Band> Title;
    std::unique_ptr<Band> Detail;
    std::unique_ptr<Band> Summary;
    std::vector<std::unique_ptr<Group>> Groups;  // outermost first
    NoDataBehavior NoData = NoDataBehavior::BlankPage;
};

}  // namespace rpt
