#pragma once
// A column of a spreadsheet program's worksheet, as Worksheet::Columns(i) gives it
// (counted from 1). The width is in characters of the standard font.
namespace xlsx {
class Worksheet;
}

namespace automation {

class Column {
public:
    Column(xlsx::Worksheet& sheet, int index) : sheet_(sheet), index_(index) {}
    double ColumnWidth() const;
    void SetColumnWidth(double width);

private:
    xlsx::Worksheet& sheet_;
    int index_;
};

}  // namespace automation
