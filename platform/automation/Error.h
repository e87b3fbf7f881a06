#pragma once
// A failure of an outside program or of a call on the spreadsheet program: the program is
// not installed, could not be started, ended with an error; an index out of range.
#include "core/Exception.h"

namespace automation {

class Error : public core::Exception {
public:
    using core::Exception::Exception;
};

}  // namespace automation
