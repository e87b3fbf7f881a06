#pragma once
// TF_Global_Form5: root of the ordinary windows — a white toolbar strip at the top
// (Panel_ToolBar holding a spacer, the tool bar and a bottom line). No handlers.
#include "DerivedForm.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

class TF_Global_Form5 : public ui::Form {
public:
    explicit TF_Global_Form5(QWidget* owner = nullptr);

    ui::Panel* Panel_ToolBar = nullptr;
    ui::Bevel* Bevel_Panel = nullptr;
    ui::Panel* Panel_TopToolBar = nullptr;
    ui::ToolBar* ToolBar1 = nullptr;
    ui::Panel* Panel_Separator_1 = nullptr;

protected:
    TF_Global_Form5(QWidget* owner, DerivedForm);
};
