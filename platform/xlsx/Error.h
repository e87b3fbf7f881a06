#pragma once
// A request the spreadsheet writer cannot carry out: a cell outside the sheet's limits, an
// invalid or duplicate worksheet name, a workbook without a file name, a failure of the
// underlying writer. A file that cannot be written is a core::EFileError instead.
#include "core/Exception.h"

namespace xlsx {

class Error : public core::Exception {
public:
    using core::Exception::Exception;
};

}  // namespace xlsx
