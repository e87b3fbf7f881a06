#pragma once
// Enter-key navigation of data-entry windows, run from a form's key-press handler (the form
// has KeyPreview on, so it sees every character key first). Only Enter (13) counts:
// - in a data grid, the next column is selected (the first after the last) and the grid
//   still receives the key;
// - in a memo, nothing happens: the memo starts a new line;
// - anywhere else, or with no control focused, the key is swallowed (set to 0) and the
//   focus moves to the next control in tab order, as Tab does (wrapping to the first).
namespace ui {
class Form;
}

void EnterKeyNavigation(ui::Form& form, char16_t& Key);
