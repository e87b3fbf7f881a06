/*
 * Runs a save file dialog set up from the public fields and writes the chosen file into FileName;
 * an answerer can replace the dialog for the whole process. The pipe-separated filter is turned
 * into Qt name filters, and the 1-based FilterIndex both selects one and reports the user's
 * choice.
 */
#include "ui/SaveDialog.h"

#include <QFileDialog>

#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/ResourceStrings.h"
#include "ui/Screen.h"

namespace ui {

namespace {
SaveDialog::Answerer& SaveAnswerer() {
    static SaveDialog::Answerer a;
    return a;
}

// "Excel (*.xlsx)|*.xlsx|PDF (*.pdf)|*.pdf" -> "Excel (*.xlsx);;PDF (*.pdf)"
QStringList QtFilters(const std::string& filter) {
    QStringList parts = Q(filter).split('|');
    QStringList out;
    // Parts are read in pairs of description and pattern; a final description without a pattern is
    // dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = QString(parts[i + 1]).replace(';', ' ');
        // A description without parentheses gets the pattern appended, so "Text|*.txt;*.csv"
        // becomes "Text (*.txt *.csv)".
        out << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + pattern + ")");
    }
    return out;
}
}  // namespace

SaveDialog::Answerer SaveDialog::SetAnswerer(Answerer a) {
    Answerer prev = std::move(SaveAnswerer());
    SaveAnswerer() = std::move(a);
    return prev;
}

bool SaveDialog::Execute() {
    std::optional<std::string> chosen;
    if (SaveAnswerer()) {
        chosen = SaveAnswerer()(*this);
    } else {
        Application::Instance();
        QFileDialog dlg(nullptr, Q(Title), Q(InitialDir));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        const QStringList filters = QtFilters(Filter);
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            if (FilterIndex >= 1 && FilterIndex <= filters.size()) dlg.selectNameFilter(filters[FilterIndex - 1]);
        }
        if (!DefaultExt.empty()) dlg.setDefaultSuffix(Q(DefaultExt));
        if (!FileName.empty()) dlg.selectFile(Q(FileName));
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
            chosen = S(dlg.selectedFiles().first());
            // When no filter matches, indexOf gives -1, which makes FilterIndex 0.
            FilterIndex = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
        }
    }
    if (!chosen) return false;
    FileName = *chosen;
    return true;
}

}  // namespace ui
