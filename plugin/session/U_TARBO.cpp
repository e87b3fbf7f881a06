/*
 * Session helpers over Data_Base: the company's name and logo, the database user, the current
 * company, the server date, the TARBO.CLAUSULA_IN scratch rows used to build IN lists, reading and
 * deleting the BDE entries of TARBO.TARBO_SESSION, and a period check that warns the user. Each
 * helper builds its own query through NewQuery and frees it on return or failure. Helpers that
 * open a query assume it returns a row.
 */
#include "U_TARBO.h"

#include <QImage>
#include <QWidget>

#include "core/Exception.h"
#include "core/Strings.h"
#include "data/Data.h"
#include "ui/Dialogs.h"

namespace {

const char* const kDatabase = "Data_Base";

const char* const SQL_NOME_EMPRESA = "select RAZAO_SOCIAL NOME from TARBO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa";
const char* const SQL_LOGOTIPO_1 = "SELECT LOGOTIPO FROM TARBO_FIS.EMPRESA";
const char* const SQL_LOGOTIPO_2 = " WHERE CODIGO_EMPRESA = TARBO.PKG_TARBO.GET_EMPRESA";
const char* const SQL_USUARIO = "select user \"USER\" from dual";
const char* const SQL_EMPRESA_ATUAL = "select TARBO.PKG_TARBO.Get_Empresa EMPRESA from dual";
const char* const SQL_DATA_SERVIDOR = "SELECT SYSDATE \"Data\" FROM DUAL";
const char* const SQL_CLEAR_CLAUSULA_IN = "DELETE TARBO.CLAUSULA_IN WHERE CHAVE = :Chave";
const char* const SQL_ADD_CLAUSULA_IN_1 = "INSERT INTO TARBO.CLAUSULA_IN ( CHAVE , ";
const char* const SQL_ADD_CLAUSULA_IN_NUMERO = "NUMERO ) ";
const char* const SQL_ADD_CLAUSULA_IN_DATA = "DATA )";
const char* const SQL_ADD_CLAUSULA_IN_CARACTER = "CARACTER ) ";
const char* const SQL_ADD_CLAUSULA_IN_3 = "VALUES ( :CHAVE , :DADOS )";
const char* const SQL_LER_PARAMETROS = "select * from tarbo.tarbo_session where name like '*BDE*%' order by n_value";
const char* const SQL_APAGAR_PARAMETROS = "delete tarbo.tarbo_session where name like '*BDE*%'";

// Each piece becomes one line of the statement; example: the two logo pieces join into one SELECT
// with its WHERE.
std::unique_ptr<db::Query> NewQuery(std::initializer_list<const char*> lines) {
    auto q = std::make_unique<db::Query>();
    q->DatabaseName = kDatabase;
    for (const char* l : lines) q->SQL.add(l);
    return q;
}

}  // namespace

std::string GetNomeEmpresa(double codigoEmpresa) {
    // Zero or negative codes give "<Todas>" without touching the database.
    if (codigoEmpresa <= 0) return "<Todas>";
    auto q = NewQuery({SQL_NOME_EMPRESA});
    q->ParamByName("empresa").SetFloat(codigoEmpresa);
    q->Open();
    return core::UpperAscii(q->FieldByName("NOME").AsString());
}

std::unique_ptr<QImage> GetLogotipoEmpresa() {
    // Every failure, like a missing or null logo, gives nullptr, so the caller cannot tell them
    // apart.
    try {
        auto q = NewQuery({SQL_LOGOTIPO_1, SQL_LOGOTIPO_2});
        q->Open();
        if (q->IsEmpty() || q->FieldByName("LOGOTIPO").IsNull()) return nullptr;
        const std::string bytes = q->FieldByName("LOGOTIPO").AsBytes();
        auto img = std::make_unique<QImage>();
        // Only BMP data is accepted; anything else gives nullptr.
        if (!img->loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP"))
            return nullptr;
        return img;
    } catch (...) {
        return nullptr;
    }
}

std::string GetUsuario() {
    auto q = NewQuery({SQL_USUARIO});
    q->Open();
    return q->FieldByName("USER").AsString();
}

core::Variant GetEmpresaAtual() {
    auto q = NewQuery({SQL_EMPRESA_ATUAL});
    q->Open();
    db::Field& f = q->FieldByName("EMPRESA");
    // A null company is reported as 0, wrapped as a 32-bit integer.
    return core::Variant(static_cast<int32_t>(f.IsNull() ? 0 : f.AsInteger()));
}

core::TDateTime GetDataServidor() {
    auto q = NewQuery({SQL_DATA_SERVIDOR});
    q->Open();
    return q->FieldByName("Data").AsDateTime();
}

void ClearClausulaIn(int32_t chave) {
    auto q = NewQuery({SQL_CLEAR_CLAUSULA_IN});
    q->ParamByName("Chave").SetInteger(chave);
    q->ExecSQL();
}

// The Variant's type picks the column; example: an Integer 5 under key 1 runs INSERT INTO
// TARBO.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS ) with DADOS "5".
void AddClausulaIn(int32_t chave, const core::Variant& valor) {
    using core::VarType;
    const char* coluna = nullptr;
    switch (valor.type()) {
    case VarType::Smallint:
    case VarType::Integer:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Byte: coluna = SQL_ADD_CLAUSULA_IN_NUMERO; break;
    case VarType::Date: coluna = SQL_ADD_CLAUSULA_IN_DATA; break;
    case VarType::String:
    case VarType::UString: coluna = SQL_ADD_CLAUSULA_IN_CARACTER; break;
    // Other types throw before any statement is built.
    default: throw core::Exception("Tipo de dado inválido!");
    }
    auto q = NewQuery({SQL_ADD_CLAUSULA_IN_1, coluna, SQL_ADD_CLAUSULA_IN_3});
    q->ParamByName("CHAVE").SetInteger(chave);
    // The database converts the text into the column's type with the session's settings.
    q->ParamByName("DADOS").SetString(valor.toString());
    q->ExecSQL();
}

void ReadParametrosBDE(std::string& parametros) {
    auto q = NewQuery({SQL_LER_PARAMETROS});
    q->Open();
    std::string text;
    // Rows arrive in n_value order and become "name=value" lines ended by CR LF.
    for (q->First(); !q->Eof(); q->Next()) {
        // Example: a row named "*BDE*X" with c_value "v" adds "X=v".
        const std::string name = core::ReplaceAll(q->FieldByName("name").AsString(), "*BDE*", "");
        text += name + "=" + q->FieldByName("c_value").AsString() + "\r\n";
    }
    // Rows are deleted only once all of them were read.
    q->Close();
    q->SQL.clear();
    q->SQL.add(SQL_APAGAR_PARAMETROS);
    q->ExecSQL();
    // Assigned only at the end, so any failure leaves `parametros` unchanged.
    parametros = text;
}

namespace {

// Always false, so callers can return its result directly.
bool PeriodoInvalido(const char* mensagem, QWidget* campo) {
    ui::Dialogs::MessageBox(mensagem, ".:: Advertência ::.", ui::MB_OK | ui::MB_ICONWARNING);
    if (campo) campo->setFocus();
    return false;
}

}  // namespace

bool CheckPeriodo(core::TDateTime dataInicial, core::TDateTime dataFinal, QWidget* campoInicial, QWidget* campoFinal) {
    // A zero or negative date counts as missing; the start is checked first, and a reversed period
    // puts focus on the start field.
    if (dataInicial <= 0) return PeriodoInvalido("ATENÇÃO: É necessário informar a data inicial.", campoInicial);
    if (dataFinal <= 0) return PeriodoInvalido("ATENÇÃO: É necessário informar a data final.", campoFinal);
    if (dataFinal < dataInicial)
        return PeriodoInvalido("ATENÇÃO: A data final deve ser maior ou igual a data inicial.", campoInicial);
    return true;
}
