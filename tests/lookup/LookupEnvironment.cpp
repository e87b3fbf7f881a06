// One application object for the whole test program.
#include "UiTestSupport.h"

static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new uitest::AppEnvironment);
