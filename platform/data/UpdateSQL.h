#pragma once
// Update object of a query; with no statements edits stay local.
#include "data/Strings.h"

namespace db {

class UpdateSQL {
public:
    Strings ModifySQL, InsertSQL, DeleteSQL;
};

}  // namespace db
