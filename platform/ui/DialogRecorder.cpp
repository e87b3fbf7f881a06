/*
 * Installs an answerer that logs each request and returns scripted answers first in, first out,
 * and reinstalls the previous answerer on destruction.
 */
#include "ui/DialogRecorder.h"

#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/ResourceStrings.h"
#include "ui/Screen.h"

namespace ui {

DialogRecorder::DialogRecorder() {
    previous_ = Dialogs::SetAnswerer([this](const DialogRequest& r) {
        requests_.push_back(r);
        if (!script_.empty()) {
            const int a = script_.front();
            script_.erase(script_.begin());
            return a;
        }
        // Once the script is empty, the request's first-button result is used.
        return DefaultAnswer(r);
    });
}

DialogRecorder::~DialogRecorder() { Dialogs::SetAnswerer(std::move(previous_)); }

}  // namespace ui
