#include "BatchRun.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "Plugin.h"
#include "core/Strings.h"

namespace fs = std::filesystem;

namespace {

const char* const kReportWindow = "F_RBalancoPatrimonialFinanceiro";

QWidget* VisibleTopLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

// What a window says: a message box's text, else the texts of its labels and memos.
std::string TextOf(QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) return box->text().toStdString();
    QStringList parts;
    for (auto* memo : w->findChildren<QPlainTextEdit*>())
        if (memo->isVisible() && !memo->toPlainText().trimmed().isEmpty()) parts << memo->toPlainText().trimmed();
    for (auto* label : w->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().trimmed().isEmpty()) parts << label->text().trimmed();
    QString text = parts.join(' ');
    if (text.isEmpty()) text = w->windowTitle();
    return text.toStdString();
}

// Closes a message the way its user would: the message box's button, else the window.
void Dismiss(QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        QAbstractButton* b = box->escapeButton();
        if (!b && !box->buttons().isEmpty()) b = box->buttons().first();
        if (b) {
            b->click();
            return;
        }
    }
    w->close();
}

// Types text into an edit key by key, as a keyboard does.
void Type(QWidget* edit, const QString& text) {
    for (QChar c : text) {
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : c.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
        QCoreApplication::sendEvent(edit, &release);
    }
}

}  // namespace

BatchRun::BatchRun(const BatchOptions& options, Plugin& plugin) : options_(options), plugin_(plugin) {
    driver_.setSingleShot(true);
    QObject::connect(&driver_, &QTimer::timeout, [this] { Drive(); });
    watcher_.setInterval(10);
    QObject::connect(&watcher_, &QTimer::timeout, [this] { WatchModal(); });
}

void BatchRun::UseOffscreenWithoutDisplay() {
    // A batch run shows nothing: offscreen unless the caller chose a platform.
    if (core::Env("QT_QPA_PLATFORM").empty()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void BatchRun::Refuse(const std::string& message) {
    std::cerr << "erphost: " << message << "\n";
    messages_.push_back(message);
    failed_ = true;
}

int BatchRun::Run() {
    std::error_code ec;
    pdf_ = fs::absolute(options_.pdf).lexically_normal().string();
    if (!options_.previewPng.empty()) png_ = fs::absolute(options_.previewPng).lexically_normal().string();
    for (const std::string& out : {pdf_, png_}) {
        if (out.empty()) continue;
        const fs::path folder = fs::path(out).parent_path();
        if (!fs::is_directory(folder, ec)) {
            std::cerr << "erphost: folder " << folder.string() << " does not exist\n";
            return 1;
        }
    }
    // The print goes to a file of its own; OUT.pdf appears only once the run succeeded.
    partial_ = pdf_ + ".part" + std::to_string(getpid());
    fs::remove(partial_, ec);
    previewWanted_ = !png_.empty();

    driver_.start(0);
    watcher_.start();
    const std::string error = plugin_.ShowReport(true);
    watcher_.stop();
    driver_.stop();
    if (!error.empty()) Refuse(error);

    const bool printed = !failed_ && fs::is_regular_file(partial_, ec) && fs::file_size(partial_, ec) > 0;
    if (!failed_ && !printed) Refuse("the report was not printed");
    if (!failed_ && previewWanted_ && !previewSaved_) Refuse("the preview was not shown");
    if (failed_) {
        fs::remove(partial_, ec);
        return 1;
    }
    fs::rename(partial_, pdf_, ec);
    if (ec) {
        std::cerr << "erphost: cannot write " << pdf_ << ": " << ec.message() << "\n";
        fs::remove(partial_, ec);
        return 1;
    }
    std::cout << "PDF: " << pdf_ << "\n";
    if (previewWanted_) std::cout << "Preview: " << png_ << "\n";
    return 0;
}

void BatchRun::Drive() {
    if (failed_ || driving_) return;
    // The export shows the window modally; the run starts once it is the window in front.
    QWidget* form = VisibleTopLevel(kReportWindow);
    if (!form || QApplication::activeModalWidget() != form) {
        driver_.start(20);
        return;
    }
    driving_ = true;
    form_ = form;
    if (Fill(form) && Press(form, "B_Imprime") && !failed_ && previewWanted_) Press(form, "B_Visualiza");
    if (form_) Press(form_, "B_Sair");
}

bool BatchRun::Fill(QWidget* form) {
    if (!ChooseKey(form, "cbxEmpresaLocal", *options_.empresaLocal, "local company")) return false;
    if (!ChooseKey(form, "cbxEmpresa", *options_.empresa, "company")) return false;
    if (!TypeDate(form, "Edt_DataInicio", options_.inicio) || !TypeDate(form, "Edt_DataFim", options_.fim) ||
        !TypeDate(form, "Edt_DataBase", options_.base))
        return false;
    for (int code : options_.almoxarifados)
        if (!PickWarehouse(form, code)) return false;
    auto* hide = form->findChild<QCheckBox*>("ChkBxOcultarSaldoZero");
    if (!hide) {
        Refuse("the report window has no control ChkBxOcultarSaldoZero");
        return false;
    }
    if (hide->isChecked() != options_.ocultarSaldoZero) hide->click();
    return !failed_;
}

bool BatchRun::ChooseKey(QWidget* form, const char* name, int code, const std::string& what) {
    auto* combo = form->findChild<QComboBox*>(name);
    if (!combo) {
        Refuse(std::string("the report window has no control ") + name);
        return false;
    }
    // The entries carry their keys: only what the window offers this user can be chosen.
    const int index = combo->findData(QVariant(static_cast<double>(code)));
    if (index < 0) {
        Refuse(what + " " + std::to_string(code) + " is not offered to this user (unknown, or no permission)");
        return false;
    }
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    return true;
}

bool BatchRun::TypeDate(QWidget* form, const char* name, const std::string& date) {
    auto* edit = form->findChild<QLineEdit*>(name);
    if (!edit) {
        Refuse(std::string("the report window has no control ") + name);
        return false;
    }
    edit->setText(QString::fromStdString(date));
    return true;
}

bool BatchRun::PickWarehouse(QWidget* form, int code) {
    auto* memo = form->findChild<QPlainTextEdit*>("MAlmoxarifado");
    if (!memo) {
        Refuse("the report window has no control MAlmoxarifado");
        return false;
    }
    const QString before = memo->toPlainText();
    pendingWarehouse_ = code;
    const bool pressed = Press(form, "Btn_PesquisaAlmoxarifado");  // the watcher answers the search
    pendingWarehouse_ = -1;
    if (!pressed || failed_) return false;
    const QStringList lines = memo->toPlainText().split('\n');
    if (memo->toPlainText() == before || lines.last() != QString::number(code)) {
        Refuse("warehouse " + std::to_string(code) +
               " is not offered to this user (unknown, inactive, of another company, without permission, "
               "or already listed)");
        return false;
    }
    return true;
}

bool BatchRun::Press(QWidget* form, const char* name) {
    auto* button = form->findChild<QAbstractButton*>(name);
    if (!button) {
        Refuse(std::string("the report window has no control ") + name);
        return false;
    }
    answered_ = nullptr;  // the dialogs this press opens are answered afresh
    button->click();
    return true;
}

void BatchRun::WatchModal() {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || m == form_ || m->objectName() == QLatin1String(kReportWindow)) return;
    if (m->objectName() == QLatin1String("F_Preview") && previewWanted_) {
        SavePreview(m);
        return;
    }
    if (m == answered_) return;  // answered; waiting for it to close
    answered_ = m;
    // Answers that run statements or nested windows go through the event loop, so that this
    // watcher can answer what they open in turn.
    if (m->inherits("QPrintDialog")) {
        QTimer::singleShot(0, m, [this, m] { AnswerPrintDialog(m); });
    } else if (m->objectName() == QLatin1String("F_PesquisaGlobal5") && pendingWarehouse_ >= 0) {
        QTimer::singleShot(0, m, [this, m] { AnswerWarehouseSearch(m); });
    } else {
        // A message of the window: the run is refused with it.
        Refuse(TextOf(m));
        Dismiss(m);
    }
}

void BatchRun::AnswerPrintDialog(QWidget* dialog) {
    auto* printers = dialog->findChild<QComboBox*>("printers");
    auto* file = dialog->findChild<QLineEdit*>("filename");
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    int pdf = -1;
    for (int i = 0; printers && i < printers->count(); ++i)
        if (printers->itemText(i).contains("PDF")) pdf = i;
    QAbstractButton* accept = nullptr;
    for (QAbstractButton* b : buttons ? buttons->buttons() : QList<QAbstractButton*>())
        if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = b;
    if (!file || pdf < 0 || !accept) {
        Refuse("the print dialog offers no printing to a PDF file");
        if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
        return;
    }
    printers->setCurrentIndex(pdf);
    file->setText(QString::fromStdString(partial_));
    accept->click();
}

void BatchRun::AnswerWarehouseSearch(QWidget* dialog) {
    auto* column = dialog->findChild<QComboBox*>("ComboBox1");
    auto* op = dialog->findChild<QComboBox*>("ComboBox2");
    auto* text = dialog->findChild<QLineEdit*>("Word_Search");
    auto* find = dialog->findChild<QAbstractButton*>("B_Localiza");
    auto* cancel = dialog->findChild<QAbstractButton*>("B_Cancela");
    auto* grid = dialog->findChild<QAbstractItemView*>("DBGrid1");
    if (!column || !op || !text || !find || !cancel || !grid || !grid->model()) {
        Refuse("unexpected warehouse search window");
        dialog->close();
        return;
    }
    // "Código" "=" code: exactly the warehouse asked for, which the search accepts at once
    // when the window offers it.
    column->setCurrentIndex(column->findText("Código"));
    op->setCurrentIndex(op->findText("="));
    text->selectAll();
    text->del();
    Type(text, QString::number(pendingWarehouse_));
    find->click();
    // One row found: the search accepted it. None: the window does not offer that warehouse.
    if (grid->model()->rowCount() != 1) cancel->click();
}

bool BatchRun::SavePreview(QWidget* preview) {
    auto* status = preview->findChild<QLabel*>("L_Status");
    auto* viewer = preview->findChild<QWidget*>("ppViewer1");
    auto* pageBox = preview->findChild<QWidget*>("NumEdit1");
    auto* zoom = preview->findChild<QComboBox*>("AdrockComboBox1");
    auto* close = preview->findChild<QAbstractButton*>("B_Sair");
    if (!status || !viewer || !pageBox || !zoom || !close) {
        Refuse("unexpected preview window");
        preview->close();
        return false;
    }
    if (failed_ || previewSaved_) {
        close->click();
        return previewSaved_;
    }
    const QString s = status->text();
    if (!s.startsWith(QString::fromUtf8("Página"))) {
        // The pages are laid out once the page box has the focus, as when a user clicks it.
        preview->activateWindow();
        pageBox->setFocus(Qt::MouseFocusReason);
        return false;
    }
    if (s.contains("gerando")) return false;
    if (!previewZoomed_) {
        // The whole first page in a window of a size to read it.
        preview->showNormal();
        preview->resize(1000, 1350);
        zoom->setCurrentIndex(1);
        emit zoom->activated(1);
        previewZoomed_ = true;
        return false;
    }
    previewSaved_ = viewer->grab().save(QString::fromStdString(png_), "PNG");
    if (!previewSaved_) Refuse("cannot write " + png_);
    close->click();
    return previewSaved_;
}
