#pragma once
// Frees a window when the scope ends, also when the scope is left by an exception: the
// pattern of a window created for one modal showing.
//
//     auto* dlg = new TF_Dialogo(nullptr);
//     ui::ScopedFree free(dlg);
//     dlg->ShowModal();           // the window goes whatever happens here
//
// A window that is already gone by then (freed by its owner) is left alone.
#include <QPointer>

#include "ui/Form.h"

namespace ui {

class ScopedFree {
public:
    explicit ScopedFree(Form* form) : form_(form) {}
    ~ScopedFree() {
        if (form_) form_->Free();
    }
    ScopedFree(const ScopedFree&) = delete;
    ScopedFree& operator=(const ScopedFree&) = delete;

private:
    QPointer<Form> form_;
};

}  // namespace ui
