#pragma once
// A value the engine knows: the page number or the date and time of printing.
#include <string>

#include "reporting/TextItem.h"

namespace rpt {

enum class SystemValue { PageNo, PrintDateTime, PrintDate, PrintTime };

class SystemVariable : public TextItem {
public:
    SystemVariable() : TextItem(ItemKind::SystemVariable) {}
    SystemValue Value = SystemValue::PageNo;
    // Page numbers: a number format ("#000"); date and time: "dd/mm/yyyy hh:nn".
    std::string DisplayFormat;
};

}  // namespace rpt
