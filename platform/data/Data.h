#pragma once
// Data components over the engine: the database component, the query, its fields and
// parameters, the update object and the data source. Names follow the component model
// the windows are written against (Open, Close, ExecSQL, FieldByName, First/Next/Eof...).
// One class per header; this one gathers them for the units that use several.
#include "core/DateTime.h"
#include "core/Exception.h"
#include "core/Variant.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/Database.h"
#include "data/DbTypes.h"
#include "data/Field.h"
#include "data/Param.h"
#include "data/Query.h"
#include "data/Strings.h"
#include "data/UpdateSQL.h"
