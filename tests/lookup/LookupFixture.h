#pragma once
// A small ERP database for the lookups: the full schema and routines, one login user, and
// warehouses whose names hold quotes, accents and pattern characters. The lookups reach
// it through the database component "Data_Base"; checksums of the database files show
// that a search changed nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTest>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "Database.h"
#include "data/Data.h"
#include "dbengine/Catalog.h"
#include "TempDir.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"

struct LookupDatabase {
    support::TempDir tmp{"lookup"};
    std::string dir = tmp.str();
    db::Database database{"Data_Base"};

    LookupDatabase() {
        erpdb::CreateDatabase(dir, false);
        erpdb::AddUser(dir, "CONTADOR", "senha-de-teste", "Contador de Teste", {1, 2}, 10);
        dbe::catalog::Exec(dir, "tarbo_mat",
                           "INSERT INTO ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES "
                           "(1, 1, 'Central', 1), (2, 1, 'Central Norte', 1), (3, 2, 'Depósito D''Ávila', 1),"
                           "(4, 1, 'AÇÃO', 1), (5, 1, 'ação', 1), (6, 2, 'Inativo Sul', 0),"
                           "(7, 1, 'Oficina 50%', 1), (8, 1, 'Zona Leste', 1);");
        database.SetParamsText("SERVER NAME=" + dir + "\nUSER NAME=CONTADOR\nPASSWORD=senha-de-teste\n");
    }
    ~LookupDatabase() {
        database.Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    LookupDatabase(const LookupDatabase&) = delete;
    LookupDatabase& operator=(const LookupDatabase&) = delete;

    // SHA-256 of every database file, by file name.
    std::map<std::string, QByteArray> Checksums() const {
        std::map<std::string, QByteArray> sums;
        for (const std::string& f : erpdb::DatabaseFiles(dir)) {
            QFile file(QString::fromStdString(f));
            if (!file.open(QIODevice::ReadOnly)) continue;
            sums[f] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        }
        return sums;
    }
};

// The active warehouses under the captions the lookups show, ordered by code.
inline const char* const kAlmoxarifados =
    "SELECT codigo_almoxarifado \"Código\", nome \"Descrição\" FROM tarbo_mat.almoxarifado "
    "WHERE ativo = 1 ORDER BY codigo_almoxarifado";

// Runs `inside` in the modal loop of the next dialog that opens (once it is the active
// window); a dialog still open afterwards is cancelled.
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> inside) {
    ui::Form::OnNextModal([inside](ui::Form& f) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_EQ(QApplication::activeWindow(), &f);
        try {
            inside(dynamic_cast<Dialog&>(f));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "escaped the dialog: " << e.what();
        }
        if (f.IsModal() && f.ModalResult() == ui::mrNone) f.SetModalResult(ui::mrCancel);
    });
}

// A test of one lookup: a database, a fresh dialog (freed afterwards), the dialogs it
// shows recorded.
template <class Dialog>
class LookupTest : public ::testing::Test {
protected:
    void SetUp() override { ui::Form::ClearModalActions(); }
    void TearDown() override {
        ui::Form::ClearModalActions();
        dlg->Free();
    }

    LookupDatabase db_;
    ui::DialogRecorder dialogs_;
    Dialog* dlg = new Dialog();
};
