#pragma once
// The rows of a small balance sheet, shared by the tests of its statements and of its
// window: one company's receivables, bank accounts, stock and payables, each figure worked
// out by hand in the comments beside the rows that produce it. Raw SQLite text for
// dbe::catalog::Exec, one constant per schema file; Carregar puts them all in.
#include <string>

#include "dbengine/Catalog.h"

namespace balanco_dados {

// Receivables of origins F and O, company 1, period 01/03-31/03, base 31/03, local 0:
//   R1  F  issued 01/03 (first day)                 100.00   in
//   R2  O  issued 31/03 (last day), settled 01/04    50.25   in (settled after the base)
//   R3  F  issued 28/02                            1000.00   out (before the period)
//   R4  F  issued 01/04                            2000.00   out (after the period)
//   R5  F  settled 31/03 (on the base date)        4000.00   out (settled)
//   R6  O                                           -30.00   in (negative amounts count)
//   R7  F                                             0.00   dropped (adds nothing)
//   R8  F  no local company                        8000.00   out
//   R9  F  company 2                              16000.00   out
//   R10 F  title kind that does not exist         32000.00   out
//   R11 F  no company                             64000.00   out
//   receivables = 100 + 50.25 - 30 = 120.25
inline const char* const kReceber = R"(
INSERT INTO ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, SIGLA) VALUES (1, 'DM');
INSERT INTO TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPRESA,
  CODIGO_EMPRESA_LOCAL, CODIGO_EMPENHO, ORIGEM, DATA_EMISSAO, DATA_BAIXA, VALOR) VALUES
 (1, 1, 1, 10, NULL, 'F', '2026-03-01 00:00:00', NULL, 100),
 (2, 1, 1, 11, NULL, 'O', '2026-03-31 00:00:00', '2026-04-01 00:00:00', 50.25),
 (3, 1, 1, 10, NULL, 'F', '2026-02-28 00:00:00', NULL, 1000),
 (4, 1, 1, 10, NULL, 'F', '2026-04-01 00:00:00', NULL, 2000),
 (5, 1, 1, 10, NULL, 'F', '2026-03-15 00:00:00', '2026-03-31 00:00:00', 4000),
 (6, 1, 1, 10, NULL, 'O', '2026-03-15 00:00:00', NULL, -30),
 (7, 1, 1, 10, NULL, 'F', '2026-03-15 00:00:00', NULL, 0),
 (8, 1, 1, NULL, NULL, 'F', '2026-03-15 00:00:00', NULL, 8000),
 (9, 1, 2, 10, NULL, 'F', '2026-03-15 00:00:00', NULL, 16000),
 (10, 99, 1, 10, NULL, 'F', '2026-03-15 00:00:00', NULL, 32000),
 (11, 1, NULL, 10, NULL, 'F', '2026-03-15 00:00:00', NULL, 64000);
)";

// Bank accounts (balance at 31/03 = opening balance + movements before 31/03, less the
// day's debits, plus the day's credits):
//   C1 "Conta Movimento" 1234-5, Banco do Brasil (1): 1000 + (50 - 200) on 30/03 = 850;
//      31/03: debits 100 + 0, credits 0 + 300.50 -> 850 - 100 + 300.50 = 1050.50
//      (the 01/04 movement is ignored)
//   C2 "Aplicação" 777 (no digit), Itaú (341): 500, no movements -> 500
//   C3 "Caixa Nova" 999-0: no opening balance, no movements -> no value
//   C4 inactive, C5 not in cash flow, C6 company 2: out
//   SALDO_TOTAL_CONTA = 1050.50 + 500 = 1550.50
inline const char* const kBancos = R"(
INSERT INTO BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil'), (341, 'Itaú');
INSERT INTO AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO) VALUES (1, 1), (2, 341);
INSERT INTO CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA,
  NUMERO_CONTA, DIGITO, NOME, ATIVA, INCIDE_FLUXO, SALDO_INICIAL) VALUES
 (1, 1, 1, '1234', '5', 'Conta Movimento', 'S', 1, 1000),
 (2, 2, 1, '777', NULL, 'Aplicação', 'S', 1, 500),
 (3, 1, 1, '999', '0', 'Caixa Nova', 'S', 1, NULL),
 (4, 1, 1, '444', NULL, 'Encerrada', 'N', 1, 7000),
 (5, 1, 1, '555', NULL, 'Fora do Fluxo', 'S', 0, 7000),
 (6, 1, 2, '666', NULL, 'Outra Empresa', 'S', 1, 7000);
INSERT INTO SALDO_CONTA (SEQUENCIAL_SALDO_CONTA, SEQUENCIAL_CONTA_CORRENTE, DATA, VALOR_DEBITO, VALOR_CREDITO) VALUES
 (1, 1, '2026-03-30 00:00:00', 200, 50),
 (2, 1, '2026-03-31 00:00:00', 100, 0),
 (3, 1, '2026-03-31 00:00:00', 0, 300.5),
 (4, 1, '2026-04-01 00:00:00', 9999, 0);
)";

// Stock at 31/03. Warehouses 1 and 2 belong to company 1, 3 to company 2.
//   M1 two product rows, group/family match: company 1 entries 10 @ 2 and 10 @ 3 -> cost 2.5;
//      in warehouse 1: 10 + 10 - 5 = 15 -> 37.5, twice (two products) = 75
//      (the 01/04 entry is after the date); in warehouse 3 (company 2): 7 @ 10 -> 70,
//      twice = 140
//   M2 no product: company 1 entries 4 @ 1.25 (wh 1) and 6 @ 2.5 (wh 2) -> cost 2;
//      warehouse 1: 4 -> 8; warehouse 2: 6 -> 12
//   M3 direct application, M4 no direct-application flag, M5 group of another family: out
//   company 1, warehouses 1 and 2 -> 75 + 8 + 12 = 95
inline const char* const kMateriais = R"(
INSERT INTO ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES
 (1, 1, 'Central'), (2, 1, 'Filial'), (3, 2, 'Outra Empresa');
INSERT INTO FAMILIA (CODIGO_FAMILIA) VALUES (1), (2);
INSERT INTO GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA) VALUES (1, 1), (2, 2);
INSERT INTO MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_GRUPO, CODIGO_FAMILIA, APLICACAO_DIRETA) VALUES
 (1, 'Parafuso', 1, 1, 0), (2, 'Porca', 1, 1, 0), (3, 'Café', 1, 1, 1),
 (4, 'Sem Indicação', 1, 1, NULL), (5, 'Grupo Trocado', 2, 1, 0);
INSERT INTO ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES
 (1, 1), (1, 2), (1, 3), (1, 4), (1, 5), (2, 2), (3, 1);
INSERT INTO MOVIMENTO_ESTOQUE (SEQUENCIAL_MOVIMENTO, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_EMPRESA,
  DATA_MOVIMENTO, TIPO_MOVIMENTO, QUANTIDADE, VALOR_UNITARIO) VALUES
 (1, 1, 1, 1, '2026-03-01 00:00:00', 'E', 10, 2),
 (2, 1, 1, 1, '2026-03-10 00:00:00', 'E', 10, 3),
 (3, 1, 1, 1, '2026-03-20 00:00:00', 'S', 5, NULL),
 (4, 1, 1, 1, '2026-04-01 00:00:00', 'E', 100, 50),
 (5, 1, 3, 2, '2026-03-01 00:00:00', 'E', 7, 10),
 (6, 2, 1, 1, '2026-03-01 00:00:00', 'E', 4, 1.25),
 (7, 2, 2, 1, '2026-03-01 00:00:00', 'E', 6, 2.5),
 (8, 3, 1, 1, '2026-03-01 00:00:00', 'E', 1, 1000),
 (9, 4, 1, 1, '2026-03-01 00:00:00', 'E', 1, 1000),
 (10, 5, 1, 1, '2026-03-01 00:00:00', 'E', 1, 1000);
)";
inline const char* const kProdutos = R"(
INSERT INTO PRODUTO (CODIGO_PRODUTO, CODIGO_MATERIAL) VALUES (1, 1), (2, 1);
)";

// Commitments: groups 1 'A', 2 'P', 3 no type (counts as 'R').
//   E1 (A, "Adiantamentos" 1.1.2), E2 (A, "Bloqueios" 1.1.3), E3 (A, no account),
//   E4 (P, "Adiantamentos"), E5 (no type, "Adiantamentos"), E6 (P, "Fornecedores" 2.1.1),
//   E7 (P, no account)
inline const char* const kEmpenhos = R"(
INSERT INTO GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 'A'), (2, 'P'), (3, NULL);
INSERT INTO EMPENHO (CODIGO_EMPENHO, CODIGO_GRUPO_EMPENHO, CODIGO_CONTA_CONTABIL) VALUES
 (1, 1, 1), (2, 1, 2), (3, 1, NULL), (4, 2, 1), (5, 3, 1), (6, 2, 3), (7, 2, NULL);
)";
inline const char* const kContas = R"(
INSERT INTO CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO) VALUES
 (1, '1.1.2', 'Adiantamentos'), (2, '1.1.3', 'Bloqueios'), (3, '2.1.1', 'Fornecedores');
)";

// Receivables of origins D and T by accounting account (company 1, local 10, issued 10/03):
//   T20 D E1 40, T21 T E1 60     -> "Adiantamentos" 100
//   T22 D E2 -25                 -> negative: out, so no "Bloqueios" row at all
//   T23 D E3 15                  -> the row without account, 15
//   T24 D E4 500 (group P), T25 D E5 700 (no type): out
//   T26 D E1 issued 01/04: out;  T27 D without commitment: out
//   accounts = 115
inline const char* const kReceberContas = R"(
INSERT INTO TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPRESA,
  CODIGO_EMPRESA_LOCAL, CODIGO_EMPENHO, ORIGEM, DATA_EMISSAO, DATA_BAIXA, VALOR) VALUES
 (20, 1, 1, 10, 1, 'D', '2026-03-10 00:00:00', NULL, 40),
 (21, 1, 1, 10, 1, 'T', '2026-03-10 00:00:00', NULL, 60),
 (22, 1, 1, 10, 2, 'D', '2026-03-10 00:00:00', NULL, -25),
 (23, 1, 1, 10, 3, 'D', '2026-03-10 00:00:00', NULL, 15),
 (24, 1, 1, 10, 4, 'D', '2026-03-10 00:00:00', NULL, 500),
 (25, 1, 1, 10, 5, 'D', '2026-03-10 00:00:00', NULL, 700),
 (26, 1, 1, 10, 1, 'D', '2026-04-01 00:00:00', NULL, 800),
 (27, 1, 1, 10, NULL, 'D', '2026-03-10 00:00:00', NULL, 900);
)";

// Payables (company 1, period March, base 31/03):
//   P1 M 200 two cost lines -> 400;  P2 O 50 no cost line, local 11 -> 50
//   P3 M settled 31/03, P4 O no local company, P0 M with key 0: out
//   section = 450
//   P5 D 80 line E6, P6 T 30 two lines E6 -> "Fornecedores" 80 + 60 = 140
//   P7 D 45 line E1 (group A), P8 D 70 no line, P9 T 90 line E5 (no type),
//   P12 D 25 line to a missing commitment: out
//   P10 D 11 line E7 -> the row without account, 11
//   total = 450 + 140 + 11 = 601
inline const char* const kPagar = R"(
INSERT INTO TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, ORIGEM,
  DATA_EMISSAO, DATA_BAIXA, VALOR) VALUES
 (0, 1, 10, 'M', '2026-03-10 00:00:00', NULL, 5000),
 (1, 1, 10, 'M', '2026-03-10 00:00:00', NULL, 200),
 (2, 1, 11, 'O', '2026-03-31 00:00:00', NULL, 50),
 (3, 1, 10, 'M', '2026-03-10 00:00:00', '2026-03-31 00:00:00', 9000),
 (4, 1, NULL, 'O', '2026-03-10 00:00:00', NULL, 9000),
 (5, 1, 10, 'D', '2026-03-10 00:00:00', NULL, 80),
 (6, 1, 10, 'T', '2026-03-01 00:00:00', NULL, 30),
 (7, 1, 10, 'D', '2026-03-10 00:00:00', NULL, 45),
 (8, 1, 10, 'D', '2026-03-10 00:00:00', NULL, 70),
 (9, 1, 10, 'T', '2026-03-10 00:00:00', NULL, 90),
 (10, 1, 10, 'D', '2026-03-10 00:00:00', NULL, 11),
 (12, 1, 10, 'D', '2026-03-10 00:00:00', NULL, 25);
INSERT INTO CUSTO_TITULO_PAGAR (SEQUENCIAL_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO) VALUES
 (1, 1, 4), (2, 1, 6), (3, 5, 6), (4, 6, 6), (5, 6, 6), (6, 7, 1), (7, 9, 5), (8, 10, 7), (9, 12, 999);
)";

// Every row above, into the database folder `dir`.
inline void Carregar(const std::string& dir) {
    dbe::catalog::Exec(dir, "tarbo_fin", kReceber);
    dbe::catalog::Exec(dir, "tarbo_fin", kBancos);
    dbe::catalog::Exec(dir, "tarbo_mat", kMateriais);
    dbe::catalog::Exec(dir, "tarbo_ven", kProdutos);
    dbe::catalog::Exec(dir, "tarbo_ger", kEmpenhos);
    dbe::catalog::Exec(dir, "tarbo_fis", kContas);
    dbe::catalog::Exec(dir, "tarbo_fin", kReceberContas);
    dbe::catalog::Exec(dir, "tarbo_fin", kPagar);
}

}  // namespace balanco_dados
