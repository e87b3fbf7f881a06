#pragma once
// The test seam's recorder of message dialogs.
#include <vector>

#include "ui/DialogRequest.h"
#include "ui/Dialogs.h"

namespace ui {

// Records every dialog and answers from a script (first in, first out); when the script
// runs dry each dialog gets its default answer. Installs itself for its lifetime.
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;
    void Answer(int result) { script_.push_back(result); }
    const std::vector<DialogRequest>& Requests() const { return requests_; }
    int Count() const { return static_cast<int>(requests_.size()); }
    const DialogRequest& Last() const { return requests_.back(); }
    void Clear() { requests_.clear(); }

private:
    std::vector<DialogRequest> requests_;
    std::vector<int> script_;
    Dialogs::Answerer previous_;
};

}  // namespace ui
