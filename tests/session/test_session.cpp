// The shared session queries and the session data module against a fixture database.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QLineEdit>

#include <cstdlib>
#include <fstream>

#include "ErpSessionFixture.h"
#include "LoginSettingsFor.h"
#include "core/FormatSettings.h"
#include "session/U_Datamodule_Library.h"
#include "session/U_TARBO.h"
#include "TempDir.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"

namespace {

// Queries bound by name to the module's "Data_Base" connection; the caller owns the query.
std::unique_ptr<db::Query> Sql(const std::string& text) {
    auto q = std::make_unique<db::Query>();
    q->DatabaseName = "Data_Base";
    q->SQL.setText(text);
    return q;
}

// A session data module that logs in by itself on the fixture database.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes sure the application object exists before the module is built.
        ui::Application::Instance();
        module_ = std::make_unique<TDataModule_Library>(nullptr, SettingsFor(erp_));
    }
    void TearDown() override { module_.reset(); }

    // First column of the first row as an integer; meant for "select count(*)".
    int Count(const std::string& sql) {
        auto q = Sql(sql);
        q->Open();
        return q->Fields(0).AsInteger();
    }

    // Member order matters: the format settings outlive everything, and the module is destroyed
    // before the fixture database.
    core::ScopedFormatSettings br_{core::FormatSettings::Brazilian()};
    ErpSessionFixture erp_;
    std::unique_ptr<TDataModule_Library> module_;
};

TEST_F(SessionTest, CompanyNameUser) {
    EXPECT_EQ(GetNomeEmpresa(0), "<Todas>");
    EXPECT_EQ(GetNomeEmpresa(-1), "<Todas>");
    // Codes of 0 or less are answered without the database, so none of these calls opened the
    // connection.
    EXPECT_FALSE(module_->Database1.Connected()) << "no query for codes of 0 or less";
    EXPECT_EQ(GetNomeEmpresa(1), "COMéRCIO LTDA");  // only a..z change
    // An unknown company code gives an empty name, not an error.
    EXPECT_EQ(GetNomeEmpresa(99), "");
    EXPECT_EQ(GetUsuario(), "CONTADOR");
}

TEST_F(SessionTest, OwnLoginPreparesTheSession) {
    // The after-connect statements: role, national-language settings, company 1 (DEFAULT COMPANY).
    core::Variant empresa = GetEmpresaAtual();
    EXPECT_EQ(empresa.type(), core::VarType::Integer);
    EXPECT_EQ(empresa.toInt(), 1);
    // The date format read back from the session was set by the after-connect statements.
    auto q = Sql("select SESSION_GET('NLS_DATE_FORMAT') F from dual");
    q->Open();
    EXPECT_EQ(q->FieldByName("F").AsString(), "DD/MM/YYYY");

    // The new code is what GetEmpresaAtual returns afterwards.
    module_->SetEmpresa(2);
    EXPECT_EQ(GetEmpresaAtual().toInt(), 2);
}

TEST_F(SessionTest, DefaultCompanyOfTheParameterList) {
    // The DEFAULT COMPANY line of the parameter text decides the company. A non-numeric value or a
    // missing line falls back to 1, and "2,0" gives 2.
    struct Case {
        const char* line;
        int expected;
    } cases[] = {{"DEFAULT COMPANY=2", 2}, {"DEFAULT COMPANY=abc", 1}, {"", 1}, {"DEFAULT COMPANY=2,0", 2}};
    for (const Case& c : cases) {
        // Closed so the next GetEmpresaAtual reconnects and reruns the after-connect statements
        // with the new parameter text.
        module_->Database1.Close();
        // The fixture's login text followed by the case's line.
        module_->Database1.SetParamsText(erp_.LoginText() + c.line);
        EXPECT_EQ(GetEmpresaAtual().toInt(), c.expected) << c.line;
    }
}

TEST_F(SessionTest, AfterConnectFailureStopsAndPropagates) {
    // From here the fixture's log table receives session-preparation entries, counted at the end
    // of the test.
    erp_.LogSessionPreparation();
    LoginSettings s = SettingsFor(erp_);
    // A wrong role password makes setting the role fail during after-connect.
    s.rolePassword = "WRONGPASSWORD";
    module_.reset();
    module_ = std::make_unique<TDataModule_Library>(nullptr, s);
    try {
        // The first use connects, so the after-connect failure surfaces here.
        GetUsuario();
        ADD_FAILURE() << "a wrong role password was accepted";
    } catch (const core::Exception& e) {
        // The propagated message must not contain the role password.
        EXPECT_EQ(std::string(e.what()).find("WRONGPASSWORD"), std::string::npos) << "the secret is never shown";
    }
    // A failed preparation leaves the database disconnected, not half prepared.
    EXPECT_FALSE(module_->Database1.Connected());
    // The statements after the role did not run.
    module_.reset();
    // A good login writes its two entries. Any extra entry in the count would come from the failed
    // login.
    module_ = std::make_unique<TDataModule_Library>(nullptr, SettingsFor(erp_));
    EXPECT_EQ(Count("select count(*) from tarbo.t_log"), 2) << "only the successful login's two entries";
}

TEST_F(SessionTest, RolePasswordIsBoundAndRoleNameMustBeAnIdentifier) {
    // A non-empty password is bound as a parameter, never spliced into the text; an empty one
    // gives a plain SET ROLE.
    EXPECT_EQ(TDataModule_Library::SetRoleStatement("TARBO_USER", "ABC123"),
              "SET ROLE TARBO_USER IDENTIFIED BY :senha_papel");
    EXPECT_EQ(TDataModule_Library::SetRoleStatement("TARBO_USER", ""), "SET ROLE TARBO_USER");
    // Role names with quotes or semicolons are refused before any statement runs.
    EXPECT_THROW(TDataModule_Library::SetRoleStatement("R\"X", "ABC"), core::Exception);
    EXPECT_THROW(TDataModule_Library::SetRoleStatement("R; DROP", "ABC"), core::Exception);
    // Any password enables the role, quotes and all: it never enters the statement's text.
    const std::string odd = "se'gredo; DROP \"x\" --";
    erpdb::SetRolePassword(erp_.dir, odd, 1000);
    LoginSettings s = SettingsFor(erp_);
    s.rolePassword = odd;
    module_.reset();
    module_ = std::make_unique<TDataModule_Library>(nullptr, s);
    // The login with that password succeeds and stays connected.
    EXPECT_EQ(GetUsuario(), erp_.user);
    EXPECT_TRUE(module_->Database1.Connected());
}

TEST_F(SessionTest, LogoOfTheCurrentCompany) {
    std::unique_ptr<QImage> logo = GetLogotipoEmpresa();  // company 1 after the own login
    ASSERT_TRUE(logo);
    // Company 1's stored logo is read as a 40 by 16 picture.
    EXPECT_EQ(logo->width(), 40);
    EXPECT_EQ(logo->height(), 16);
    module_->SetEmpresa(2);
    // Company 2 has no logo, which gives a null pointer rather than an empty image.
    EXPECT_FALSE(GetLogotipoEmpresa());
    module_->SetEmpresa(1);
    // Two bytes that do not form a bitmap.
    dbe::catalog::Exec(erp_.dir, "tarbo_fis", "UPDATE EMPRESA SET LOGOTIPO = x'0102' WHERE CODIGO_EMPRESA = 1;");
    EXPECT_FALSE(GetLogotipoEmpresa()) << "a BLOB that is no bitmap gives none";
}

TEST_F(SessionTest, ServerClock) {
    const core::TDateTime server = GetDataServidor();
    // TDateTime counts days, so 2/86400 is two seconds.
    EXPECT_NEAR(server, core::Now(), 2.0 / 86400);
}

TEST_F(SessionTest, ClausulaInChoosesTheColumnByVariantType) {
    using core::Variant;
    using core::VarType;
    const core::TDateTime when = core::EncodeDate(2024, 3, 5) + core::EncodeTime(10, 20, 30);
    // Each accepted type writes exactly one column of CLAUSULA_IN and leaves the other two null.
    // Numbers read back with decimal commas, and a date with no time part shows no time.
    struct Case {
        Variant value;
        const char* column;
        const char* expected;  // the stored value read back as text
    } cases[] = {
        {Variant::Of(VarType::Smallint, -3), "NUMERO", "-3"},
        {Variant(int32_t{42}), "NUMERO", "42"},
        {Variant::OfDouble(1.5, VarType::Single), "NUMERO", "1,5"},
        {Variant(2.25), "NUMERO", "2,25"},
        {Variant::OfDouble(12.34, VarType::Currency), "NUMERO", "12,34"},
        {Variant::Of(VarType::Byte, 200), "NUMERO", "200"},
        {Variant::OfDate(when), "DATA", "05/03/2024 10:20:30"},
        {Variant::OfDate(core::EncodeDate(2024, 3, 6)), "DATA", "06/03/2024"},
        {Variant::OfString("Almoxarifado 'A'", VarType::String), "CARACTER", "Almoxarifado 'A'"},
        {Variant("Depósito"), "CARACTER", "Depósito"},
    };
    for (const Case& c : cases) {
        // Cleared first, so key 7 holds just this case's row and the count of 1 is exact.
        ClearClausulaIn(7);
        AddClausulaIn(7, c.value);
        auto q = Sql("select NUMERO, DATA, CARACTER from TARBO.CLAUSULA_IN where CHAVE = 7");
        q->Open();
        ASSERT_EQ(q->RecordCount(), 1) << c.column;
        for (const char* col : {"NUMERO", "DATA", "CARACTER"}) {
            if (std::string(col) == c.column)
                EXPECT_EQ(q->FieldByName(col).AsString(), c.expected) << col;
            else
                EXPECT_TRUE(q->FieldByName(col).IsNull()) << c.column << " also wrote " << col;
        }
    }
}

TEST_F(SessionTest, ClausulaInRefusesOtherTypesAndWritesNothing) {
    using core::Variant;
    using core::VarType;
    ClearClausulaIn(3);
    // Empty, Null, OLE string, boolean, and the integer types other than Smallint, Integer and
    // Byte are all refused with the same message.
    const Variant refused[] = {Variant(),
                               Variant::Null(),
                               Variant::OfString("x", VarType::OleStr),
                               Variant(true),
                               Variant::Of(VarType::ShortInt, 1),
                               Variant::Of(VarType::Word, 1),
                               Variant::Of(VarType::LongWord, 1),
                               Variant(int64_t{1}),
                               Variant::Of(VarType::UInt64, 1)};
    for (const Variant& v : refused) {
        try {
            AddClausulaIn(3, v);
            ADD_FAILURE() << "type " << v.typeCode() << " accepted";
        } catch (const core::Exception& e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
    }
    // Refusal happens before any insert, so the table stays empty.
    EXPECT_EQ(Count("select count(*) from TARBO.CLAUSULA_IN"), 0);
}

TEST_F(SessionTest, ClearClausulaInRemovesOneKeyOnly) {
    // Clearing a key with no rows is not an error.
    ClearClausulaIn(5);  // no rows: fine
    AddClausulaIn(1, core::Variant(int32_t{10}));
    AddClausulaIn(1, core::Variant("x"));
    AddClausulaIn(2, core::Variant(int32_t{20}));
    // Only key 1's two rows go; key 2's row stays.
    ClearClausulaIn(1);
    EXPECT_EQ(Count("select count(*) from TARBO.CLAUSULA_IN where CHAVE = 1"), 0);
    EXPECT_EQ(Count("select count(*) from TARBO.CLAUSULA_IN where CHAVE = 2"), 1);
}

TEST_F(SessionTest, ReadParametrosBDE) {
    // Starting with "stale" shows the text is replaced, not appended to.
    std::string text = "stale";
    ReadParametrosBDE(text);
    EXPECT_EQ(text, "") << "no row gives an empty text";

    auto ins = Sql("insert into tarbo.tarbo_session (name, c_value, n_value) values (:n, :v, :p)");
    auto add = [&](const std::string& n, const std::string& v, int p) {
        ins->ParamByName("n").SetString(n);
        ins->ParamByName("v").SetString(v);
        ins->ParamByName("p").SetInteger(p);
        ins->ExecSQL();
    };
    // Rows named with the exact prefix "*BDE*" lose every occurrence of it and become "NAME=value"
    // lines ended by CRLF, ordered by n_value. For example, 1 gives USER NAME, 2 SERVER NAME and 3
    // X. A null value gives an empty value.
    add("*BDE*SERVER NAME", "/srv/erp", 2);
    add("*BDE*USER NAME", "CONTADOR", 1);
    add("*BDE*X*BDE*", "", 3);     // null value, "*BDE*" twice
    add("*bde*LANGUAGE", "3", 0);  // the test is case-sensitive
    add("OUTRO", "fica", 4);
    ReadParametrosBDE(text);
    EXPECT_EQ(text, "USER NAME=CONTADOR\r\nSERVER NAME=/srv/erp\r\nX=\r\n");
    // All prefixed rows are deleted after reading. The lower-case "*bde*" row and "OUTRO" stay,
    // making the 2.
    EXPECT_EQ(Count("select count(*) from tarbo.tarbo_session where name like '*BDE*%'"), 0);
    EXPECT_EQ(Count("select count(*) from tarbo.tarbo_session"), 2) << "other rows stay";
}

TEST_F(SessionTest, CheckPeriodo) {
    ui::Form form;
    auto* inicio = new QLineEdit(&form);
    auto* fim = new QLineEdit(&form);
    auto* outro = new QLineEdit(&form);
    form.show();
    const core::TDateTime d = core::EncodeDate(2024, 5, 10);
    // A start of 0 or less asks for the start date; an end of 0 asks for the end date. An end
    // before the start, even by a fraction of a day, focuses the start field. Equal dates pass.
    struct Case {
        core::TDateTime ini, fim;
        const char* warning;  // null: passes
        QLineEdit* focus;
    } cases[] = {
        {0, d, "ATENÇÃO: É necessário informar a data inicial.", inicio},
        {-1, 0, "ATENÇÃO: É necessário informar a data inicial.", inicio},
        {d, 0, "ATENÇÃO: É necessário informar a data final.", fim},
        {d, d - 1, "ATENÇÃO: A data final deve ser maior ou igual a data inicial.", inicio},
        {d + 0.5, d + 0.25, "ATENÇÃO: A data final deve ser maior ou igual a data inicial.", inicio},
        {d, d, nullptr, nullptr},
        {d, d + 1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        ui::DialogRecorder dialogs;
        // Focus is moved elsewhere first, so a focus change made by CheckPeriodo shows up.
        outro->setFocus();
        const bool ok = CheckPeriodo(c.ini, c.fim, inicio, fim);
        EXPECT_EQ(ok, c.warning == nullptr);
        if (c.warning) {
            ASSERT_EQ(dialogs.Count(), 1);
            EXPECT_EQ(dialogs.Last().text, c.warning);
            EXPECT_EQ(dialogs.Last().flags, unsigned(ui::MB_OK | ui::MB_ICONWARNING));
            EXPECT_EQ(dialogs.Last().caption, ".:: Advertência ::.");
            EXPECT_EQ(form.focusWidget(), c.focus) << c.warning;
        } else {
            EXPECT_EQ(dialogs.Count(), 0);
            EXPECT_EQ(form.focusWidget(), outro);
        }
    }
    ui::DialogRecorder dialogs;
    // Null fields still give the warning and a false result; only the focusing is skipped.
    EXPECT_FALSE(CheckPeriodo(0, 0, nullptr, nullptr)) << "absent fields are not focused";
    EXPECT_EQ(dialogs.Count(), 1);
}

// ---------------------------------------------------------------- translation file

// traducaodevexpress.ini beside the executable of the process (this test program).
class LocalizerFileTest : public ::testing::Test {
protected:
    void SetUp() override { ui::Application::Instance(); }
    // Removed after each test, so the next module does not load a leftover file.
    void TearDown() override { std::filesystem::remove(path_); }
    void Write(const std::string& text) { std::ofstream(path_) << text; }
    // Concatenated directly, so HostExeFolder's result has to end with a path separator.
    const std::string path_ = TDataModule_Library::HostExeFolder() + "traducaodevexpress.ini";
    LoginSettings settings_;
};

TEST_F(LocalizerFileTest, LoadsTheSecondLanguageOrTheLast) {
    {
        // With no file, the localizer stays inactive and nothing is reported.
        std::filesystem::remove(path_);
        ui::DialogRecorder dialogs;
        TDataModule_Library m(nullptr, settings_);
        EXPECT_FALSE(m.cxLocalizer.Active()) << "no file: nothing loaded";
        EXPECT_EQ(dialogs.Count(), 0);
    }
    // The three-section file loads index 1. The file with a single section loads index 0, its
    // last.
    struct Case {
        const char* text;
        int index;
    } cases[] = {
        {"[Custom Resource Strings]\nx=y\n[1046]\ncxSDatePopupToday=Hoje\n[1034]\ncxSDatePopupToday=Hoy\n", 1},
        {"[1046]\ncxSDatePopupToday=Hoje\n", 0},
    };
    for (const Case& c : cases) {
        Write(c.text);
        TDataModule_Library m(nullptr, settings_);
        EXPECT_TRUE(m.cxLocalizer.Active());
        EXPECT_EQ(m.cxLocalizer.LanguageIndex(), c.index);
        // Deactivated before the next module loads the next file.
        m.cxLocalizer.Deactivate();
    }
}

TEST_F(LocalizerFileTest, MalformedFileIsReportedAndLoadingGoesOn) {
    // Text before the first section makes the file malformed. It is reported as an exception
    // dialog, and the module is still built.
    Write("texto antes da seção\n[1046]\n");
    ui::DialogRecorder dialogs;
    TDataModule_Library m(nullptr, settings_);
    EXPECT_FALSE(m.cxLocalizer.Active());
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().kind, ui::DialogRequest::Kind::Exception);
}

// ---------------------------------------------------------------- own-login settings

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing every variable keeps the host's environment out of the results. XDG_CONFIG_HOME
        // then points the default config lookup into the temporary folder.
        for (const char* n : kVars) unsetenv(n);
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override {
        for (const char* n : kVars) unsetenv(n);
    }
    std::string Write(const std::string& name, const std::string& text, mode_t mode) {
        const std::string p = (dir_ / name).string();
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        std::ofstream(p) << text;
        // Permissions are set after writing, since Load treats files readable by others
        // differently.
        chmod(p.c_str(), mode);
        return p;
    }
    static constexpr const char* kVars[] = {"BALANCO_SERVER_NAME", "BALANCO_USER_NAME",     "BALANCO_PASSWORD",
                                            "BALANCO_ROLE_NAME",   "BALANCO_ROLE_PASSWORD", "BALANCO_CONFIG",
                                            "XDG_CONFIG_HOME"};
    // Declared before dir_, which is initialised from it.
    support::TempDir tmp_{"balanco_settings"};
    std::filesystem::path dir_ = tmp_.path();
};

TEST_F(SettingsTest, EnvironmentOverFileRoleNameDefault) {
    // With no file and no variables, only the role name has a default.
    LoginSettings none = LoginSettings::Load();
    EXPECT_EQ(none.roleName, "TARBO_USER");
    EXPECT_TRUE(none.serverName.empty() && none.password.empty() && none.rolePassword.empty());

    // The file under XDG_CONFIG_HOME is read by default. Its keys are matched without regard to
    // case, with spaces allowed around the equals sign.
    Write("config/balanco/balanco.conf",
          "# own login\nSERVER NAME = /srv/a\nUSER NAME=ANA\npassword=pw1\nROLE PASSWORD=RP1\n", 0600);
    // A variable overrides the file, here for the user name only.
    setenv("BALANCO_USER_NAME", "BETO", 1);
    LoginSettings s = LoginSettings::Load();
    EXPECT_EQ(s.serverName, "/srv/a");
    EXPECT_EQ(s.userName, "BETO");
    EXPECT_EQ(s.password, "pw1");
    EXPECT_EQ(s.rolePassword, "RP1");
    EXPECT_EQ(s.roleName, "TARBO_USER");
}

TEST_F(SettingsTest, FileReadableByOthersGivesNoPasswords) {
    // Mode 0644 lets others read the file: its server name is kept, its passwords are dropped, and
    // the flag records that.
    const std::string p = Write("open.conf", "SERVER NAME=/srv/b\nPASSWORD=pw\nROLE PASSWORD=RP\n", 0644);
    setenv("BALANCO_CONFIG", p.c_str(), 1);
    LoginSettings s = LoginSettings::Load();
    EXPECT_EQ(s.serverName, "/srv/b");
    EXPECT_TRUE(s.password.empty());
    EXPECT_TRUE(s.rolePassword.empty());
    EXPECT_TRUE(s.filePasswordsIgnored);
}

TEST_F(SettingsTest, CredentialsFileOfTheDatabaseFolder) {
    // A credentials file inside the server folder gives passwords only to the user it names.
    Write("db/credentials", "USER NAME=CONTADOR\nPASSWORD=pwc\nROLE NAME=TARBO_USER\nROLE PASSWORD=RPC\n", 0600);
    setenv("BALANCO_SERVER_NAME", (dir_ / "db").c_str(), 1);
    LoginSettings s = LoginSettings::Load();
    EXPECT_EQ(s.userName, "CONTADOR");
    EXPECT_EQ(s.password, "pwc");
    EXPECT_EQ(s.rolePassword, "RPC");
    setenv("BALANCO_USER_NAME", "OUTRO", 1);
    // Once the user name differs from the file's, its passwords are not used.
    EXPECT_TRUE(LoginSettings::Load().password.empty()) << "another user's credentials are not used";
}

}  // namespace
