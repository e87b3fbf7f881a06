/*
 * Holds the demo ERP database's DDL as Oracle-dialect text, grouped by schema, with indexes shaped
 * for the stored routines and the reports. Schemas() gives each schema its CREATE TABLE statements
 * and then its CREATE INDEX statements. SchemaNames() follows that same order, and SessionTables()
 * adds the session-private tables under their qualified names. ApplicationGrants() lists what the
 * application role may read, change or execute, and ErrorMessages() supplies the rows of
 * MENSAGEM_ERRO. Each accessor builds a function-local static on first call, so the references it
 * returns stay valid and identical for the life of the program.
 */
#include "Schema.h"

namespace erpdb {

namespace {

// ---------------------------------------------------------------- tarbo
const char* const kDual = R"(CREATE TABLE DUAL (
  DUMMY VARCHAR2(1)
))";

// ERP users keyed by login name; NOME_USUARIO has the same width as in USUARIO_EMPRESA, whose rows
// PERMISSAO_EMPRESA matches against USER. A new user is active unless ATIVO is given.
const char* const kUsuario = R"(CREATE TABLE USUARIO (
  NOME_USUARIO VARCHAR2(30) NOT NULL,
  NOME_COMPLETO VARCHAR2(100),
  EMAIL VARCHAR2(100),
  ATIVO NUMBER(1) DEFAULT 1,
  CONSTRAINT PK_USUARIO PRIMARY KEY (NOME_USUARIO)
))";

// Which companies each ERP user may see (read by PERMISSAO_EMPRESA).
const char* const kUsuarioEmpresa = R"(CREATE TABLE USUARIO_EMPRESA (
  NOME_USUARIO VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA NUMBER(6) NOT NULL,
  CONSTRAINT PK_USUARIO_EMPRESA PRIMARY KEY (NOME_USUARIO, CODIGO_EMPRESA)
))";

// Known database errors and the sentence a user reads for them (PKG_ERRO.MENSAGEM_ERRO).
const char* const kMensagemErro = R"(CREATE TABLE MENSAGEM_ERRO (
  CODIGO_ERRO VARCHAR2(9) NOT NULL,
  MENSAGEM VARCHAR2(2000) NOT NULL,
  CONSTRAINT PK_MENSAGEM_ERRO PRIMARY KEY (CODIGO_ERRO)
))";

// ---------------------------------------------------------------- tarbo_fis
const char* const kEmpresa = R"(CREATE TABLE EMPRESA (
  CODIGO_EMPRESA NUMBER(6) NOT NULL,
  RAZAO_SOCIAL VARCHAR2(100) NOT NULL,
  NOME_FANTASIA VARCHAR2(60),
  CNPJ VARCHAR2(18),
  INSCRICAO_ESTADUAL VARCHAR2(20),
  ENDERECO VARCHAR2(100),
  CIDADE VARCHAR2(60),
  UF VARCHAR2(2),
  ATIVA VARCHAR2(1) DEFAULT 'S',
  LOGOTIPO BLOB,
  CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA)
))";

// Accounting accounts: CODIGO_CONTA_CONTABIL is the number that CONTA_CORRENTE and EMPENHO store
// in their own CODIGO_CONTA_CONTABIL column, while CONTA is the textual code, searched through
// IX_CONTA_CONTABIL_CONTA. No foreign key is declared, so a stored number need not exist here.
const char* const kContaContabil = R"(CREATE TABLE CONTA_CONTABIL (
  CODIGO_CONTA_CONTABIL NUMBER(10) NOT NULL,
  CONTA VARCHAR2(20) NOT NULL,
  DESCRICAO VARCHAR2(100) NOT NULL,
  TIPO VARCHAR2(1),
  NATUREZA VARCHAR2(1),
  CONSTRAINT PK_CONTA_CONTABIL PRIMARY KEY (CODIGO_CONTA_CONTABIL)
))";

// Recorded inconsistencies. The column names match INCONSISTENCIA_PENDENTE one for one, which lets
// GRAVA_INCONSISTENCIA copy the pending rows with a single INSERT ... SELECT. There is no key and
// every column is nullable, so the same inconsistency recorded twice gives two rows.
const char* const kInconsistencia = R"(CREATE TABLE INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA NUMBER(6),
  DATA DATE,
  CHAVE NUMBER(12),
  ESPECIE VARCHAR2(30),
  DOCUMENTO VARCHAR2(30),
  DESCRICAO_ERRO VARCHAR2(4000)
))";

// ---------------------------------------------------------------- tarbo_fin
const char* const kEspecieTitulo = R"(CREATE TABLE ESPECIE_TITULO (
  SEQUENCIAL_ESPECIE_TITULO NUMBER(6) NOT NULL,
  SIGLA VARCHAR2(5),
  DESCRICAO VARCHAR2(60),
  CONSTRAINT PK_ESPECIE_TITULO PRIMARY KEY (SEQUENCIAL_ESPECIE_TITULO)
))";

// Receivable titles. ORIGEM: F invoicing, O other, D and T titles tied to a commitment.
// An overdue title accrues PERC_JUROS_DIA per day and PERC_MULTA once (percentages).
const char* const kTituloReceber = R"(CREATE TABLE TITULO_RECEBER (
  SEQUENCIAL_TITULO_RECEBER NUMBER(12) NOT NULL,
  SEQUENCIAL_ESPECIE_TITULO NUMBER(6),
  CODIGO_EMPRESA NUMBER(6),
  CODIGO_EMPRESA_LOCAL NUMBER(6),
  CODIGO_CLIENTE NUMBER(10),
  CODIGO_EMPENHO NUMBER(10),
  NUMERO_DOCUMENTO VARCHAR2(20),
  PARCELA NUMBER(3),
  ORIGEM VARCHAR2(1),
  DATA_EMISSAO DATE,
  DATA_VENCIMENTO DATE,
  DATA_BAIXA DATE,
  VALOR NUMBER(15,2),
  PERC_JUROS_DIA NUMBER(7,4),
  PERC_MULTA NUMBER(7,4),
  HISTORICO VARCHAR2(200),
  CONSTRAINT PK_TITULO_RECEBER PRIMARY KEY (SEQUENCIAL_TITULO_RECEBER)
))";

// Receipts of receivable titles; VALOR_RECEBIDO is the part of the principal settled.
const char* const kRecebimento = R"(CREATE TABLE RECEBIMENTO_TITULO (
  SEQUENCIAL_RECEBIMENTO NUMBER(12) NOT NULL,
  SEQUENCIAL_TITULO_RECEBER NUMBER(12) NOT NULL,
  DATA_RECEBIMENTO DATE NOT NULL,
  VALOR_RECEBIDO NUMBER(15,2) NOT NULL,
  VALOR_JUROS NUMBER(15,2),
  VALOR_MULTA NUMBER(15,2),
  SEQUENCIAL_CONTA_CORRENTE NUMBER(10),
  CONSTRAINT PK_RECEBIMENTO_TITULO PRIMARY KEY (SEQUENCIAL_RECEBIMENTO)
))";

// Payable titles. ORIGEM: M materials, O other, D and T titles with cost lines.
const char* const kTituloPagar = R"(CREATE TABLE TITULO_PAGAR (
  SEQUENCIAL_TITULO_PAGAR NUMBER(12) NOT NULL,
  SEQUENCIAL_ESPECIE_TITULO NUMBER(6),
  CODIGO_EMPRESA NUMBER(6),
  CODIGO_EMPRESA_LOCAL NUMBER(6),
  CODIGO_FORNECEDOR NUMBER(10),
  NUMERO_DOCUMENTO VARCHAR2(20),
  PARCELA NUMBER(3),
  ORIGEM VARCHAR2(1),
  DATA_EMISSAO DATE,
  DATA_VENCIMENTO DATE,
  DATA_BAIXA DATE,
  VALOR NUMBER(15,2),
  HISTORICO VARCHAR2(200),
  CONSTRAINT PK_TITULO_PAGAR PRIMARY KEY (SEQUENCIAL_TITULO_PAGAR)
))";

// Payments of payable titles. VALOR_ABERTO subtracts the sum of VALOR_PAGO dated up to the end of
// the given day from the title's VALOR, and IX_PAGAMENTO_TITULO (title, date, amount) answers that
// sum from the index alone. Unlike RECEBIMENTO_TITULO there are no interest or fine columns.
const char* const kPagamento = R"(CREATE TABLE PAGAMENTO_TITULO (
  SEQUENCIAL_PAGAMENTO NUMBER(12) NOT NULL,
  SEQUENCIAL_TITULO_PAGAR NUMBER(12) NOT NULL,
  DATA_PAGAMENTO DATE NOT NULL,
  VALOR_PAGO NUMBER(15,2) NOT NULL,
  SEQUENCIAL_CONTA_CORRENTE NUMBER(10),
  CONSTRAINT PK_PAGAMENTO_TITULO PRIMARY KEY (SEQUENCIAL_PAGAMENTO)
))";

// Apportionment of a payable title over commitments.
const char* const kCustoTituloPagar = R"(CREATE TABLE CUSTO_TITULO_PAGAR (
  SEQUENCIAL_CUSTO_TITULO_PAGAR NUMBER(12) NOT NULL,
  SEQUENCIAL_TITULO_PAGAR NUMBER(12) NOT NULL,
  CODIGO_EMPENHO NUMBER(10),
  VALOR NUMBER(15,2),
  CONSTRAINT PK_CUSTO_TITULO_PAGAR PRIMARY KEY (SEQUENCIAL_CUSTO_TITULO_PAGAR)
))";

// Banks keyed by a four-digit code, which AGENCIA.CODIGO_BANCO refers to.
const char* const kBanco = R"(CREATE TABLE BANCO (
  CODIGO_BANCO NUMBER(4) NOT NULL,
  NOME VARCHAR2(60) NOT NULL,
  CONSTRAINT PK_BANCO PRIMARY KEY (CODIGO_BANCO)
))";

// Branches have their own sequential key; CONTA_CORRENTE.SEQUENCIAL_AGENCIA is NOT NULL, so every
// bank account names a branch.
const char* const kAgencia = R"(CREATE TABLE AGENCIA (
  SEQUENCIAL_AGENCIA NUMBER(8) NOT NULL,
  CODIGO_BANCO NUMBER(4) NOT NULL,
  NUMERO_AGENCIA VARCHAR2(10),
  DIGITO_AGENCIA VARCHAR2(2),
  NOME VARCHAR2(60),
  CIDADE VARCHAR2(60),
  UF VARCHAR2(2),
  CONSTRAINT PK_AGENCIA PRIMARY KEY (SEQUENCIAL_AGENCIA)
))";

// Bank accounts. SALDO_INICIAL is the balance before the first movement; NULL for an
// account that was never given one. ATIVA 'S'/'N'; INCIDE_FLUXO 1 when it counts in cash flow.
const char* const kContaCorrente = R"(CREATE TABLE CONTA_CORRENTE (
  SEQUENCIAL_CONTA_CORRENTE NUMBER(10) NOT NULL,
  SEQUENCIAL_AGENCIA NUMBER(8) NOT NULL,
  CODIGO_EMPRESA NUMBER(6),
  NUMERO_CONTA VARCHAR2(20),
  DIGITO VARCHAR2(2),
  NOME VARCHAR2(60),
  ATIVA VARCHAR2(1) DEFAULT 'S',
  INCIDE_FLUXO NUMBER(1) DEFAULT 1,
  SALDO_INICIAL NUMBER(15,2),
  DATA_SALDO_INICIAL DATE,
  CODIGO_CONTA_CONTABIL NUMBER(10),
  CONSTRAINT PK_CONTA_CORRENTE PRIMARY KEY (SEQUENCIAL_CONTA_CORRENTE)
))";

// Daily movements of bank accounts; DATA is a day at midnight. Rows with account 0 hold
// the day's consolidated totals of all accounts.
const char* const kSaldoConta = R"(CREATE TABLE SALDO_CONTA (
  SEQUENCIAL_SALDO_CONTA NUMBER(12) NOT NULL,
  SEQUENCIAL_CONTA_CORRENTE NUMBER(10) NOT NULL,
  DATA DATE NOT NULL,
  VALOR_DEBITO NUMBER(15,2) DEFAULT 0,
  VALOR_CREDITO NUMBER(15,2) DEFAULT 0,
  CONSTRAINT PK_SALDO_CONTA PRIMARY KEY (SEQUENCIAL_SALDO_CONTA)
))";

// ---------------------------------------------------------------- tarbo_ger
// TIPO: A asset, P liability, R result; NULL counts as R.
const char* const kGrupoEmpenho = R"(CREATE TABLE GRUPO_EMPENHO (
  CODIGO_GRUPO_EMPENHO NUMBER(6) NOT NULL,
  DESCRICAO VARCHAR2(60),
  TIPO VARCHAR2(1),
  CONSTRAINT PK_GRUPO_EMPENHO PRIMARY KEY (CODIGO_GRUPO_EMPENHO)
))";

// Commitments tie together a group (whose TIPO says asset, liability or result), an accounting
// account and a company. TITULO_RECEBER and CUSTO_TITULO_PAGAR point to them through
// CODIGO_EMPENHO.
const char* const kEmpenho = R"(CREATE TABLE EMPENHO (
  CODIGO_EMPENHO NUMBER(10) NOT NULL,
  CODIGO_GRUPO_EMPENHO NUMBER(6),
  CODIGO_CONTA_CONTABIL NUMBER(10),
  CODIGO_EMPRESA NUMBER(6),
  DESCRICAO VARCHAR2(100),
  DATA_EMPENHO DATE,
  VALOR NUMBER(15,2),
  CONSTRAINT PK_EMPENHO PRIMARY KEY (CODIGO_EMPENHO)
))";

// ---------------------------------------------------------------- tarbo_mat
const char* const kAlmoxarifado = R"(CREATE TABLE ALMOXARIFADO (
  CODIGO_ALMOXARIFADO NUMBER(6) NOT NULL,
  CODIGO_EMPRESA NUMBER(6),
  NOME VARCHAR2(60) NOT NULL,
  ATIVO NUMBER(1) DEFAULT 1,
  CONSTRAINT PK_ALMOXARIFADO PRIMARY KEY (CODIGO_ALMOXARIFADO)
))";

// Top level of the material classification; a GRUPO names its family, and MATERIAL stores both the
// group and the family code.
const char* const kFamilia = R"(CREATE TABLE FAMILIA (
  CODIGO_FAMILIA NUMBER(6) NOT NULL,
  DESCRICAO VARCHAR2(60),
  CONSTRAINT PK_FAMILIA PRIMARY KEY (CODIGO_FAMILIA)
))";

// Listing the groups of one family goes through IX_GRUPO_FAMILIA.
const char* const kGrupo = R"(CREATE TABLE GRUPO (
  CODIGO_GRUPO NUMBER(6) NOT NULL,
  CODIGO_FAMILIA NUMBER(6),
  DESCRICAO VARCHAR2(60),
  CONSTRAINT PK_GRUPO PRIMARY KEY (CODIGO_GRUPO)
))";

// APLICACAO_DIRETA 1: bought for immediate use, never valued as stock.
const char* const kMaterial = R"(CREATE TABLE MATERIAL (
  CODIGO_MATERIAL NUMBER(10) NOT NULL,
  DESCRICAO VARCHAR2(100) NOT NULL,
  UNIDADE VARCHAR2(3),
  CODIGO_GRUPO NUMBER(6),
  CODIGO_FAMILIA NUMBER(6),
  APLICACAO_DIRETA NUMBER(1),
  ATIVO NUMBER(1) DEFAULT 1,
  CONSTRAINT PK_MATERIAL PRIMARY KEY (CODIGO_MATERIAL)
))";

// A material kept in a warehouse; quantities come from MOVIMENTO_ESTOQUE.
const char* const kEstoque = R"(CREATE TABLE ESTOQUE (
  CODIGO_ALMOXARIFADO NUMBER(6) NOT NULL,
  CODIGO_MATERIAL NUMBER(10) NOT NULL,
  ESTOQUE_MINIMO NUMBER(15,4),
  ESTOQUE_MAXIMO NUMBER(15,4),
  LOCALIZACAO VARCHAR2(20),
  CONSTRAINT PK_ESTOQUE PRIMARY KEY (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL)
))";

// Stock movements: TIPO_MOVIMENTO 'E' entry (with its unit cost), 'S' exit.
const char* const kMovimentoEstoque = R"(CREATE TABLE MOVIMENTO_ESTOQUE (
  SEQUENCIAL_MOVIMENTO NUMBER(12) NOT NULL,
  CODIGO_MATERIAL NUMBER(10) NOT NULL,
  CODIGO_ALMOXARIFADO NUMBER(6) NOT NULL,
  CODIGO_EMPRESA NUMBER(6) NOT NULL,
  DATA_MOVIMENTO DATE NOT NULL,
  TIPO_MOVIMENTO VARCHAR2(1) NOT NULL,
  QUANTIDADE NUMBER(15,4) NOT NULL,
  VALOR_UNITARIO NUMBER(15,6),
  DOCUMENTO VARCHAR2(20),
  CONSTRAINT PK_MOVIMENTO_ESTOQUE PRIMARY KEY (SEQUENCIAL_MOVIMENTO)
))";

// ---------------------------------------------------------------- tarbo_ven
const char* const kProduto = R"(CREATE TABLE PRODUTO (
  CODIGO_PRODUTO NUMBER(10) NOT NULL,
  CODIGO_MATERIAL NUMBER(10),
  DESCRICAO VARCHAR2(100),
  PRECO_VENDA NUMBER(15,2),
  ATIVO NUMBER(1) DEFAULT 1,
  CONSTRAINT PK_PRODUTO PRIMARY KEY (CODIGO_PRODUTO)
))";

}  // namespace

// Only the first call builds the vector; every later call returns the same object.
const std::vector<SchemaDdl>& Schemas() {
    // Each entry is the schema name, its tables and its indexes, in that brace order; table names
    // inside the DDL are unqualified and take the entry's schema. The index columns put the
    // routines' equality tests first and then their date range, so that the aggregates read only
    // the index. For example, SALDO_ANTERIOR for account 7 before a given day seeks
    // IX_SALDO_CONTA_CONTA at (7, DATA < 'YYYY-MM-DD 00:00:00') and finds both amounts there.
    static const std::vector<SchemaDdl> schemas = {
        {"tarbo", {kDual, kUsuario, kUsuarioEmpresa, kMensagemErro}, {}},
        {"tarbo_fis",
         {kEmpresa, kContaContabil, kInconsistencia},
         {"CREATE INDEX IX_CONTA_CONTABIL_CONTA ON CONTA_CONTABIL (CONTA)",
          "CREATE INDEX IX_INCONSISTENCIA_DATA ON INCONSISTENCIA_CONTABILIZACAO (DATA, ESPECIE)"}},
        {"tarbo_fin",
         {kEspecieTitulo, kTituloReceber, kRecebimento, kTituloPagar, kPagamento, kCustoTituloPagar, kBanco, kAgencia,
          kContaCorrente, kSaldoConta},
         {// The balance sheet picks titles by origin and issue period, then tests the
          // company, the settlement date and the local company: all from the index.
          "CREATE INDEX IX_TITULO_RECEBER_ORIGEM ON TITULO_RECEBER "
          "(ORIGEM, DATA_EMISSAO, CODIGO_EMPRESA, DATA_BAIXA, CODIGO_EMPRESA_LOCAL)",
          "CREATE INDEX IX_TITULO_RECEBER_EMPRESA ON TITULO_RECEBER (CODIGO_EMPRESA, DATA_EMISSAO)",
          "CREATE INDEX IX_TITULO_RECEBER_EMPENHO ON TITULO_RECEBER (CODIGO_EMPENHO)",
          "CREATE INDEX IX_RECEBIMENTO_TITULO ON RECEBIMENTO_TITULO "
          "(SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, VALOR_RECEBIDO)",
          "CREATE INDEX IX_TITULO_PAGAR_ORIGEM ON TITULO_PAGAR "
          "(ORIGEM, DATA_EMISSAO, CODIGO_EMPRESA, DATA_BAIXA, CODIGO_EMPRESA_LOCAL)",
          "CREATE INDEX IX_TITULO_PAGAR_EMPRESA ON TITULO_PAGAR (CODIGO_EMPRESA, DATA_EMISSAO)",
          "CREATE INDEX IX_PAGAMENTO_TITULO ON PAGAMENTO_TITULO "
          "(SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_PAGO)",
          "CREATE INDEX IX_CUSTO_TITULO_PAGAR ON CUSTO_TITULO_PAGAR "
          "(SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO)",
          "CREATE INDEX IX_CONTA_CORRENTE_EMPRESA ON CONTA_CORRENTE (CODIGO_EMPRESA, ATIVA)",
          // The day's movements of every account, and one account's history for SALDO_ANTERIOR.
          "CREATE INDEX IX_SALDO_CONTA_DATA ON SALDO_CONTA "
          "(DATA, SEQUENCIAL_CONTA_CORRENTE, VALOR_DEBITO, VALOR_CREDITO)",
          "CREATE INDEX IX_SALDO_CONTA_CONTA ON SALDO_CONTA "
          "(SEQUENCIAL_CONTA_CORRENTE, DATA, VALOR_DEBITO, VALOR_CREDITO)"}},
        {"tarbo_ger", {kGrupoEmpenho, kEmpenho}, {"CREATE INDEX IX_EMPENHO_GRUPO ON EMPENHO (CODIGO_GRUPO_EMPENHO)"}},
        {"tarbo_mat",
         {kAlmoxarifado, kFamilia, kGrupo, kMaterial, kEstoque, kMovimentoEstoque},
         {"CREATE INDEX IX_ALMOXARIFADO_EMPRESA ON ALMOXARIFADO (CODIGO_EMPRESA, ATIVO)",
          "CREATE INDEX IX_GRUPO_FAMILIA ON GRUPO (CODIGO_FAMILIA)",
          "CREATE INDEX IX_ESTOQUE_MATERIAL ON ESTOQUE (CODIGO_MATERIAL)",
          // ESTOQUE_ATUAL_ALMOXARIFADO: one warehouse's movements of a material up to a date.
          "CREATE INDEX IX_MOVIMENTO_ALMOXARIFADO ON MOVIMENTO_ESTOQUE "
          "(CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, DATA_MOVIMENTO, TIPO_MOVIMENTO, QUANTIDADE)",
          // CUSTO_MEDIO: a company's entries of a material up to a date.
          "CREATE INDEX IX_MOVIMENTO_EMPRESA ON MOVIMENTO_ESTOQUE "
          "(CODIGO_MATERIAL, CODIGO_EMPRESA, TIPO_MOVIMENTO, DATA_MOVIMENTO, QUANTIDADE, VALOR_UNITARIO)"}},
        {"tarbo_ven", {kProduto}, {"CREATE INDEX IX_PRODUTO_MATERIAL ON PRODUTO (CODIGO_MATERIAL)"}},
    };
    return schemas;
}

// A fresh vector on each call, holding the six names in Schemas() order (tarbo, tarbo_fis,
// tarbo_fin, tarbo_ger, tarbo_mat, tarbo_ven), lowercase as written there, whereas grants and
// session tables use uppercase qualified names.
std::vector<std::string> SchemaNames() {
    std::vector<std::string> names;
    for (const auto& s : Schemas()) names.push_back(s.name);
    return names;
}

// Each entry pairs the qualified name that statements and routines use with an unqualified CREATE
// TABLE. The comments in the routines describe these tables as session-private, so each session
// sees only its own rows.
const std::vector<SessionTableDdl>& SessionTables() {
    // INCONSISTENCIA_PENDENTE must keep the same column names as INCONSISTENCIA_CONTABILIZACAO,
    // because REGISTRA_INCONSISTENCIA fills it by those names and GRAVA_INCONSISTENCIA copies it
    // across by them. TARBO_SESSION keeps a text value and a numeric value for each NAME.
    static const std::vector<SessionTableDdl> tables = {
        {"TARBO.TARBO_SESSION",
         "CREATE TABLE TARBO_SESSION (NAME VARCHAR2(100), C_VALUE VARCHAR2(4000), N_VALUE NUMBER)"},
        {"TARBO.CLAUSULA_IN",
         "CREATE TABLE CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000))"},
        // Inconsistencies found by the accounting of the current session, kept until
        // GRAVA_INCONSISTENCIA records them or ZERA_INCONSISTENCIA forgets them.
        {"TARBO_FIS.INCONSISTENCIA_PENDENTE",
         "CREATE TABLE INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA NUMBER(6), DATA DATE, "
         "CHAVE NUMBER(12), ESPECIE VARCHAR2(30), DOCUMENTO VARCHAR2(30), DESCRICAO_ERRO VARCHAR2(4000))"},
    };
    return tables;
}

// Each entry is a privilege followed by an object name. Counting the loops below: 20 SELECT grants
// on tables, one DELETE, one SELECT on the pending table, four privileges on each of two session
// tables and 10 EXECUTE grants, 40 in all.
const std::vector<GrantDdl>& ApplicationGrants() {
    // An immediately invoked lambda lets loops build the list while it is still initialized only
    // once, as a static.
    static const std::vector<GrantDdl> grants = [] {
        // These grants give no direct SELECT on RECEBIMENTO_TITULO, PAGAMENTO_TITULO,
        // MOVIMENTO_ESTOQUE, USUARIO_EMPRESA or MENSAGEM_ERRO; those tables are read by the
        // routines that receive EXECUTE below.
        std::vector<GrantDdl> g;
        // Tables the system's statements read.
        for (const char* t : {"TARBO.DUAL",
                              "TARBO_FIS.EMPRESA",
                              "TARBO_FIS.CONTA_CONTABIL",
                              "TARBO_FIS.INCONSISTENCIA_CONTABILIZACAO",
                              "TARBO_FIN.TITULO_RECEBER",
                              "TARBO_FIN.ESPECIE_TITULO",
                              "TARBO_FIN.TITULO_PAGAR",
                              "TARBO_FIN.CUSTO_TITULO_PAGAR",
                              "TARBO_FIN.CONTA_CORRENTE",
                              "TARBO_FIN.AGENCIA",
                              "TARBO_FIN.BANCO",
                              "TARBO_FIN.SALDO_CONTA",
                              "TARBO_GER.EMPENHO",
                              "TARBO_GER.GRUPO_EMPENHO",
                              "TARBO_MAT.ALMOXARIFADO",
                              "TARBO_MAT.ESTOQUE",
                              "TARBO_MAT.MATERIAL",
                              "TARBO_MAT.GRUPO",
                              "TARBO_MAT.FAMILIA",
                              "TARBO_VEN.PRODUTO"})
            g.push_back({"SELECT", t});
        // The error window empties the recorded inconsistencies once it has listed them;
        // a session may look at its own pending ones (session-private).
        g.push_back({"DELETE", "TARBO_FIS.INCONSISTENCIA_CONTABILIZACAO"});
        // Only SELECT here and no INSERT on INCONSISTENCIA_CONTABILIZACAO: writes to both
        // inconsistency tables go through REGISTRA, GRAVA and ZERA_INCONSISTENCIA, which belong to
        // the package granted below. EXECUTE on a package covers each routine whose name begins
        // with it; for example TARBO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO falls under
        // TARBO_FIN.PKG_TITULO_RECEBER. A new routine in Routines() therefore needs its package,
        // or its own name, in that list.
        g.push_back({"SELECT", "TARBO_FIS.INCONSISTENCIA_PENDENTE"});
        // The session-private tables the system fills and reads itself (the host's
        // parameters, the IN-clause lists).
        for (const char* t : {"TARBO.TARBO_SESSION", "TARBO.CLAUSULA_IN"})
            for (const char* p : {"SELECT", "INSERT", "UPDATE", "DELETE"}) g.push_back({p, t});
        // The routines, by package where they have one.
        for (const char* r :
             {"TARBO.PKG_TARBO", "TARBO.SET_NLS_PARAMETERS", "TARBO.PKG_ERRO", "TARBO.PERMISSAO_EMPRESA",
              "TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL", "TARBO_FIN.PKG_TITULO_RECEBER", "TARBO_FIN.PKG_TITULO_PAGAR",
              "TARBO_FIN.SALDO_ANTERIOR", "TARBO_MAT.CUSTO_MEDIO", "TARBO_MAT.ESTOQUE_ATUAL_ALMOXARIFADO"})
            g.push_back({"EXECUTE", r});
        return g;
    }();
    return grants;
}

// Rows for MENSAGEM_ERRO. Each code is nine characters, which fits CODIGO_ERRO VARCHAR2(9), and
// the codes must stay unique because they form its primary key. MENSAGEM_ERRO returns the message
// of the code that appears earliest in an error text. For example, "ORA-06512 ... ORA-01476"
// yields "Divisão por zero.", since ORA-06512 is not listed. A "CTB_ONLINE: ..." text matches no
// code and comes back unchanged. The "\n" in a message is a real line break inside the stored
// text.
const std::vector<ErrorMessage>& ErrorMessages() {
    static const std::vector<ErrorMessage> messages = {
        {"ORA-00001", "Já existe um registro com esta chave.\nVerifique os dados informados."},
        {"ORA-00054", "O registro está sendo alterado por outro usuário.\nTente novamente em instantes."},
        {"ORA-00900", "Comando SQL inválido.\nInforme o suporte técnico."},
        {"ORA-00904", "O comando faz referência a uma coluna ou função inexistente.\nInforme o suporte técnico."},
        {"ORA-00933", "Comando SQL mal formado.\nInforme o suporte técnico."},
        {"ORA-00942", "Tabela ou visão inexistente no banco de dados.\nInforme o suporte técnico."},
        {"ORA-01013", "Operação cancelada pelo usuário."},
        {"ORA-01017", "Usuário ou senha inválidos."},
        {"ORA-01031", "Você não tem permissão para executar esta operação."},
        {"ORA-01036", "Parâmetro inválido no comando SQL.\nInforme o suporte técnico."},
        {"ORA-01400", "Um campo obrigatório não foi preenchido."},
        {"ORA-01476", "Divisão por zero."},
        {"ORA-01722", "Número inválido."},
        {"ORA-01843", "Mês inválido na data informada."},
        {"ORA-01858", "Data inválida: foi encontrado um caractere não numérico onde se esperava um número."},
        {"ORA-01861", "A data informada não está no formato esperado (dd/mm/aaaa)."},
        {"ORA-01979", "Senha inválida para o papel de acesso ao banco de dados."},
        {"ORA-02291", "O registro relacionado não foi encontrado."},
        {"ORA-02292", "Este registro não pode ser excluído: existem outros registros que dependem dele."},
        {"ORA-03113", "A conexão com o banco de dados foi perdida.\nEntre novamente no sistema."},
        {"ORA-03114", "Não há conexão com o banco de dados.\nEntre novamente no sistema."},
        {"ORA-12154", "Não foi possível localizar o banco de dados informado."},
    };
    return messages;
}

}  // namespace erpdb
