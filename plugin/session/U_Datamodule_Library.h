#pragma once
// The session data module: the one database component every query of the plug-in reaches
// through the database name Data_Base, the language dispatcher of the translated windows
// and the localizer of the controls' built-in texts. One instance, DataModule_Library,
// created at load and destroyed by LibExit.
#include <string>

#include <QObject>

#include "data/Data.h"
#include "i18n/Localizer.h"
#include "i18n/Translator.h"
#include "session/LoginSettings.h"

class TDataModule_Library : public QObject {
public:
    // `settings`: the own-login settings (read from the environment and the settings file
    // when not given).
    explicit TDataModule_Library(QObject* owner = nullptr);
    TDataModule_Library(QObject* owner, const LoginSettings& settings);
    ~TDataModule_Library() override;

    // Languages 1 Portuguese, 2 Spanish, 3 English; active language 1 until DBSync sets it.
    // Translated windows link to it by this name.
    i18n::Dispatcher siLangDispatcher_Main{"DataModule_Library.siLangDispatcher_Main"};
    db::Database Database1{"Data_Base"};
    // The controls' localizer, loaded from traducaodevexpress.ini beside the host's executable.
    i18n::Localizer cxLocalizer;

    // Makes `codigo_empresa` the current company of the database session.
    void SetEmpresa(double codigo_empresa);

    // Creation handler: loads the translation file beside the host's executable, selects
    // its second language (the last when it has fewer) and activates it. No file: nothing
    // happens; an unreadable or malformed file is reported by the default error message
    // and the controls keep their built-in texts.
    void DataModuleCreate(QObject* Sender);
    // Runs after every own login of Database1 (never after a handle adoption): enables the
    // database role, sets the session's national-language parameters and its company.
    void Database1AfterConnect(db::Database& Sender);

    // The parameter list Database1 starts with: the driver's settings, SERVER NAME,
    // USER NAME and PASSWORD from the settings, DEFAULT COMPANY 1.
    static db::Strings BuiltInParams(const LoginSettings& settings);
    // "SET ROLE name IDENTIFIED BY :senha_papel" ("SET ROLE name" without a password): the
    // password is bound, never part of the text. The name cannot be bound, so it must be a
    // plain identifier (letters, digits, _ $ #); anything else is refused rather than
    // pasted into the statement.
    static std::string SetRoleStatement(const std::string& role, const std::string& password);
    // Folder of the process's executable (the host), with a trailing '/'.
    static std::string HostExeFolder();

private:
    void init(const LoginSettings& settings);
    std::string roleName_;
    std::string rolePassword_;
};

extern TDataModule_Library* DataModule_Library;
