#pragma once
// The standard controls: speed button, tool bar with dividers, panel, bevel, label,
// image, single-line edit, memo, check box, radio button, drop-down list. One class per
// header; this one gathers them for the units that use several.
#include "ui/Bevel.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Memo.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBar.h"
#include "ui/ToolButton.h"
