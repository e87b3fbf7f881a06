#include "Routines.h"

namespace erpdb {

namespace {

// Numbers stored as whole values divide as integers in SQLite: every division below has a
// decimal operand.
//
// Dates arrive as the engine's DATE text "YYYY-MM-DD HH:MM:SS". "Up to a date" means up to
// the end of that day, whatever time the argument carries; "before a date" means before
// its midnight. Both comparisons keep the column bare so that its index serves the range.

const char* const kSetEmpresa = "SELECT SESSION_SET('EMPRESA', :P_EMPRESA) FROM tarbo.dual";

const char* const kGetEmpresa = "SELECT CAST(SESSION_GET('EMPRESA') AS NUMBER) FROM tarbo.dual";

const char* const kSetNls =
    "SELECT SESSION_SET('NLS_DATE_FORMAT', 'DD/MM/YYYY') FROM tarbo.dual;\n"
    "SELECT SESSION_SET('NLS_NUMERIC_CHARACTERS', ',.') FROM tarbo.dual";

// The message of the code that appears first in the text; anything unknown comes back as it is.
const char* const kMensagemErro = R"(SELECT nvl(
  (SELECT min(m.MENSAGEM) FROM tarbo.mensagem_erro m
    WHERE instr(:P_MSG, m.CODIGO_ERRO) > 0
      AND instr(:P_MSG, m.CODIGO_ERRO) =
          (SELECT min(instr(:P_MSG, x.CODIGO_ERRO)) FROM tarbo.mensagem_erro x
            WHERE instr(:P_MSG, x.CODIGO_ERRO) > 0)),
  :P_MSG) FROM tarbo.dual)";

const char* const kPermissaoEmpresa = R"(SELECT count(*) FROM tarbo.usuario_empresa
 WHERE NOME_USUARIO = USER AND CODIGO_EMPRESA = :P_EMPRESA)";

// Pending inconsistencies live in a session-private table: each session records its own.
const char* const kRegistraInconsistencia = R"(INSERT INTO tarbo_fis.inconsistencia_pendente
  (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)
  VALUES (:P_EMPRESA, :P_DATA, :P_CHAVE, :P_ESPECIE, :P_DOCUMENTO, :P_DESCRICAO))";

// Fails the accounting when inconsistencies are pending. The marker CTB_ONLINE in the
// message tells the client to record and list them.
const char* const kVerificaInconsistencia = R"(SELECT RAISE_APPLICATION_ERROR(-20100,
  'CTB_ONLINE: contabilização on-line não realizada: ' ||
  (SELECT count(*) FROM tarbo_fis.inconsistencia_pendente) ||
  ' inconsistência(s) encontrada(s).')
  FROM tarbo.dual
 WHERE EXISTS (SELECT 1 FROM tarbo_fis.inconsistencia_pendente))";

const char* const kGravaInconsistencia = R"(INSERT INTO tarbo_fis.inconsistencia_contabilizacao
  (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)
  SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO
    FROM tarbo_fis.inconsistencia_pendente;
DELETE FROM tarbo_fis.inconsistencia_pendente)";

const char* const kZeraInconsistencia = "DELETE FROM tarbo_fis.inconsistencia_pendente";

// Open principal (value less what was received up to the date). When it is positive and
// the title is overdue at the date, the fine (once) and simple daily interest are added.
// Over-received titles give a negative amount (a credit of the customer).
const char* const kValorAtualizado = R"(SELECT round(CASE
    WHEN t.VALOR - nvl(r.RECEBIDO, 0) > 0
     AND substr(:P_DATA, 1, 10) > substr(t.DATA_VENCIMENTO, 1, 10)
    THEN (t.VALOR - nvl(r.RECEBIDO, 0))
         * (1 + nvl(t.PERC_MULTA, 0) / 100.0
              + nvl(t.PERC_JUROS_DIA, 0) / 100.0
                * (julianday(substr(:P_DATA, 1, 10)) - julianday(substr(t.DATA_VENCIMENTO, 1, 10))))
    ELSE t.VALOR - nvl(r.RECEBIDO, 0) END, 2)
  FROM tarbo_fin.titulo_receber t,
       (SELECT sum(VALOR_RECEBIDO) RECEBIDO FROM tarbo_fin.recebimento_titulo
         WHERE SEQUENCIAL_TITULO_RECEBER = :P_SEQ
           AND DATA_RECEBIMENTO <= substr(:P_DATA, 1, 10) || ' 23:59:59') r
 WHERE t.SEQUENCIAL_TITULO_RECEBER = :P_SEQ)";

const char* const kValorAberto = R"(SELECT round(t.VALOR - nvl(
    (SELECT sum(p.VALOR_PAGO) FROM tarbo_fin.pagamento_titulo p
      WHERE p.SEQUENCIAL_TITULO_PAGAR = :P_SEQ
        AND p.DATA_PAGAMENTO <= substr(:P_DATA, 1, 10) || ' 23:59:59'), 0), 2)
  FROM tarbo_fin.titulo_pagar t
 WHERE t.SEQUENCIAL_TITULO_PAGAR = :P_SEQ)";

// Opening balance plus every movement of the days before the date. No opening balance and
// no earlier movement: no value at all (NULL).
const char* const kSaldoAnterior = R"(SELECT CASE
    WHEN c.SALDO_INICIAL IS NULL AND m.N = 0 THEN NULL
    ELSE round(nvl(c.SALDO_INICIAL, 0) + nvl(m.S, 0), 2) END
  FROM tarbo_fin.conta_corrente c,
       (SELECT count(*) N, sum(nvl(VALOR_CREDITO, 0) - nvl(VALOR_DEBITO, 0)) S
          FROM tarbo_fin.saldo_conta
         WHERE SEQUENCIAL_CONTA_CORRENTE = :P_CONTA
           AND DATA < substr(:P_DATA, 1, 10) || ' 00:00:00') m
 WHERE c.SEQUENCIAL_CONTA_CORRENTE = :P_CONTA)";

// Weighted average unit cost of the company's entries of the material up to the date.
const char* const kCustoMedio = R"(SELECT round(1.0 * sum(QUANTIDADE * VALOR_UNITARIO) / nullif(sum(QUANTIDADE), 0), 6)
  FROM tarbo_mat.movimento_estoque
 WHERE CODIGO_MATERIAL = :P_MATERIAL
   AND CODIGO_EMPRESA = :P_EMPRESA
   AND TIPO_MOVIMENTO = 'E'
   AND DATA_MOVIMENTO <= substr(:P_DATA, 1, 10) || ' 23:59:59')";

// Entries less exits of the material in the warehouse up to the date; 0 without movements.
const char* const kEstoqueAtual =
    R"(SELECT nvl(sum(CASE TIPO_MOVIMENTO WHEN 'E' THEN QUANTIDADE ELSE -QUANTIDADE END), 0)
  FROM tarbo_mat.movimento_estoque
 WHERE CODIGO_MATERIAL = :P_MATERIAL
   AND CODIGO_ALMOXARIFADO = :P_ALMOX
   AND DATA_MOVIMENTO <= substr(:P_DATA, 1, 10) || ' 23:59:59')";

}  // namespace

const std::vector<Routine>& Routines() {
    static const std::vector<Routine> routines = {
        {"TARBO.PKG_TARBO.SET_EMPRESA", "PROCEDURE", "P_EMPRESA", kSetEmpresa},
        {"TARBO.PKG_TARBO.GET_EMPRESA", "FUNCTION", "", kGetEmpresa},
        {"TARBO.SET_NLS_PARAMETERS", "PROCEDURE", "", kSetNls},
        {"TARBO.PKG_ERRO.MENSAGEM_ERRO", "FUNCTION", "P_MSG", kMensagemErro},
        {"TARBO.PERMISSAO_EMPRESA", "FUNCTION", "P_EMPRESA", kPermissaoEmpresa},
        {"TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA", "PROCEDURE",
         "P_EMPRESA,P_DATA,P_CHAVE,P_ESPECIE,P_DOCUMENTO,P_DESCRICAO", kRegistraInconsistencia},
        {"TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.VERIFICA_INCONSISTENCIA", "PROCEDURE", "", kVerificaInconsistencia},
        {"TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", "PROCEDURE", "", kGravaInconsistencia},
        {"TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", "PROCEDURE", "", kZeraInconsistencia},
        {"TARBO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO", "FUNCTION", "P_SEQ,P_DATA", kValorAtualizado},
        {"TARBO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO", "FUNCTION", "P_SEQ,P_DATA", kValorAberto},
        {"TARBO_FIN.SALDO_ANTERIOR", "FUNCTION", "P_CONTA,P_DATA", kSaldoAnterior},
        {"TARBO_MAT.CUSTO_MEDIO", "FUNCTION", "P_MATERIAL,P_DATA,P_EMPRESA", kCustoMedio},
        {"TARBO_MAT.ESTOQUE_ATUAL_ALMOXARIFADO", "FUNCTION", "P_MATERIAL,P_ALMOX,P_DATA", kEstoqueAtual},
    };
    return routines;
}

}  // namespace erpdb
