#pragma once
// Small database operations shared by every window: company name and logo, the connected
// user, the session's current company, the server clock, the IN-clause scratch table and
// the hand-over of the host's connection parameters. Each operation creates its own query
// on Data_Base, runs it and destroys it; none keeps state between calls.
#include <cstdint>
#include <memory>
#include <string>

#include "core/DateTime.h"
#include "core/Variant.h"

class QImage;
class QWidget;

// Company name in capitals (a..z only change); "<Todas>" for a code of 0 or less; "" when
// the company does not exist.
std::string GetNomeEmpresa(double codigoEmpresa);
// Logo of the session's current company as a bitmap owned by the caller, or null when the
// company has none or anything fails on the way (nothing is reported).
std::unique_ptr<QImage> GetLogotipoEmpresa();
// The database user of the session.
std::string GetUsuario();
// The session's current company as a 32-bit integer variant (null gives 0).
core::Variant GetEmpresaAtual();
// The database server's date and time.
core::TDateTime GetDataServidor();
// Removes every IN-clause row of a key.
void ClearClausulaIn(int32_t chave);
// Adds one IN-clause row; the variant's type chooses the column (numbers NUMERO, dates
// DATA, strings CARACTER). Any other type fails with "Tipo de dado inválido!" before
// anything is written.
void AddClausulaIn(int32_t chave, const core::Variant& valor);
// Reads the host's connection parameters ("*BDE*"-prefixed rows of the session table,
// in n_value order) as NAME=VALUE lines ended by CR LF, then deletes those rows.
void ReadParametrosBDE(std::string& parametros);
// Validates a date range typed by the user. A date of zero or less counts as not given.
// On the first failing test shows a warning message box, focuses the field concerned (when
// given) and returns false: start date missing (start field), end date missing (end field),
// end before start (start field). Equal dates pass; the time of day counts.
bool CheckPeriodo(core::TDateTime dataInicial, core::TDateTime dataFinal, QWidget* campoInicial, QWidget* campoFinal);
