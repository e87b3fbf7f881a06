#pragma once
// A band: a strip of the page with its items, printed once per occasion (page, row,
// group, report).
#include "reporting/Item.h"

namespace rpt {

enum class BandType { Title, PageHeader, Detail, Summary, PageFooter, GroupHeader, GroupFooter };

class Band {
public:
    explicit Band(BandType t) : Type(t) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandType Type;
    double Height = 0;     // millimetres
    bool Stretch = false;  // grows with its content (memos, regions, sub-reports)
    bool Visible = true;
    ItemList Items;
    int SourceLine = 0;
};

}  // namespace rpt
