/*
 * Builds the toolbar strip shared by the ordinary windows and takes pointers to its panels.
 */
#include "C_Global_Form5.h"

#include "FrameworkResources.h"

TF_Global_Form5::TF_Global_Form5(QWidget* owner) : TF_Global_Form5(owner, kDerivedForm) { DoCreate(); }

TF_Global_Form5::TF_Global_Form5(QWidget* owner, DerivedForm) : ui::Form(owner) {
    // The framework resources are registered first, since the definition is loaded from a
    // ":/framework/" resource path.
    InitFrameworkResources();
    LoadDefinition(":/framework/C_Global_Form5.ui");
    Panel_ToolBar = &Get<ui::Panel>("Panel_ToolBar");
    Bevel_Panel = &Get<ui::Bevel>("Bevel_Panel");
    Panel_TopToolBar = &Get<ui::Panel>("Panel_TopToolBar");
    ToolBar1 = &Get<ui::ToolBar>("ToolBar1");
    Panel_Separator_1 = &Get<ui::Panel>("Panel_Separator_1");
}
