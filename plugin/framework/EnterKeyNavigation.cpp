/*
 * The checks run in order, grid first and memo second, so only a focused control that is neither
 * (or no control at all) has its Enter cleared and the focus moved.
 */
#include "EnterKeyNavigation.h"

#include "ui/DataGrid.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

void EnterKeyNavigation(ui::Form& form, char16_t& Key) {
    if (Key != 13) return;
    QWidget* active = form.ActiveControl();
    if (auto* grid = dynamic_cast<ui::DBGrid*>(active)) {
        const int column = grid->SelectedIndex();
        grid->SetSelectedIndex(column < grid->FieldCount() - 1 ? column + 1 : 0);
        return;
    }
    if (dynamic_cast<ui::Memo*>(active)) return;
    Key = 0;
    form.SelectNext();
}
