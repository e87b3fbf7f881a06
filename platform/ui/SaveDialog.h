#pragma once
// The save dialog.
#include <functional>
#include <optional>
#include <string>

namespace ui {

// Save dialog: Execute() returns true when a file was chosen (FileName holds it).
class SaveDialog {
public:
    std::string Name;
    std::string Title;
    std::string FileName;
    std::string Filter;      // "Excel (*.xlsx)|*.xlsx|PDF (*.pdf)|*.pdf"
    int FilterIndex = 1;     // 1-based
    std::string DefaultExt;  // without the dot
    std::string InitialDir;
    bool Execute();
    // Test seam: the answerer returns the chosen file name, or nothing for cancel.
    using Answerer = std::function<std::optional<std::string>(const SaveDialog&)>;
    static Answerer SetAnswerer(Answerer a);
};

}  // namespace ui
