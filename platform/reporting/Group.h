#pragma once
// A group over the rows of a pipeline: its header prints before the first row of each
// group, its footer after the last. With no break field the group never breaks: one
// header before all rows and one footer after them.
#include <memory>
#include <string>

#include "reporting/Band.h"

namespace rpt {

class Group {
public:
    std::string Name;
    std::string BreakField;  // empty: never breaks
    std::string Caption;     // outline title; empty: the break value, or the name
    bool NewPage = false;    // each group after the first starts on a new page
    std::unique_ptr<Band> Header;
    std::unique_ptr<Band> Footer;
    int SourceLine = 0;
};

}  // namespace rpt
