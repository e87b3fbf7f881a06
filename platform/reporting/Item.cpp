/*
 * Tells which item kinds may grow when laid out.
 */
#include "reporting/Item.h"

namespace rpt {

bool Item::Stretches() const {
    return kind_ == ItemKind::DBMemo || kind_ == ItemKind::Region || kind_ == ItemKind::SubReport;
}

}  // namespace rpt
