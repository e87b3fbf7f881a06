#pragma once
// Base of the printable items of a band. Positions and sizes are millimetres from the
// top-left corner of the band that holds the item (also for items inside a region).
#include <memory>
#include <string>
#include <vector>

namespace rpt {

enum class ItemKind { Label, DBText, DBMemo, SystemVariable, Line, Shape, Image, CheckBox, Region, SubReport };

class Item {
public:
    virtual ~Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    ItemKind Kind() const { return kind_; }
    // Items that can grow past their design height while laid out (memo, region,
    // sub-report).
    bool Stretches() const;

    std::string Name;
    double Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    int Tag = 0;
    // Name of an item of the same band (or region) this one keeps a fixed distance below:
    // when that item grows, this one moves down by as much.
    std::string ShiftRelativeTo;
    // Line of the layout file the item came from (0 when built in code).
    int SourceLine = 0;

protected:
    explicit Item(ItemKind k) : kind_(k) {}

private:
    ItemKind kind_;
};

using ItemList = std::vector<std::unique_ptr<Item>>;

}  // namespace rpt
