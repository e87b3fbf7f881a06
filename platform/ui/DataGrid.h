#pragma once
// Data-aware controls over db::DataSet: the data grid, the grid table view with a
// check-box column, custom cell colours and a footer summary, and the lookup combo. One
// class per header; this one gathers them for the units that use several.
//
// Grids fetch rows lazily: only the rows scrolled into view (plus one screen) are asked
// of the dataset, so a query over a million rows shows its first screen at once.
#include "ui/DBGrid.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DataSetModel.h"
#include "ui/GridColumn.h"
#include "ui/GridTableView.h"
