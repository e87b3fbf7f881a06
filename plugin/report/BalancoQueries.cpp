/*
 * Holds the three fixed statements of the financial balance sheet and the class that names, binds
 * and chains them. AbrirRelatorio keeps the parameters, binds six of them on Qr_Relatorio and
 * opens it. Its after-open handler then binds Qr_Estoque with the asset total Qr_Relatorio
 * produced and opens it, then binds Qr_Passivo with the grand asset total Qr_Estoque produced and
 * opens it. Totals pass only forward, so the three must open in this order, and each run starts
 * again from Qr_Relatorio. The handler takes its parameters from LerParametros when set, otherwise
 * from the copy AbrirRelatorio stored.
 */
#include "BalancoQueries.h"

// How the statements are shaped:
//  - each block's caption row is a constant row from tarbo.dual united with the real
//    terms and grouped, so the caption exists (with 0) even when nothing qualifies;
//  - the company filters read "column = decode(:p, 0, column, :p)": 0 means every
//    company, and a row whose company column is empty never passes;
//  - the amount functions run only on the titles that pass the filters (origin and issue
//    period lead, so an index on them serves the range). Receivable terms of 0 or without
//    value count for nothing in the caption's sum, so they are summed as they come: the
//    same total, one call per title (a filter on the amount would call it twice);
//  - texts are joined with every part that may be empty inside nvl(.., ''), so that an
//    empty part leaves the others standing whether || skips NULLs (Oracle) or not (SQLite);
//  - window sums ("sum(..) over ()") stand one level above the rows they add up, and the
//    zero-balance filter of the asset query comes last, after SALDO_TOTAL was taken.

const char* const SQL_QR_RELATORIO = R"(select numero_conta,
       descricao,
       descricao_conta,
       descricao_conta_numero_conta,
       codigo_banco,
       nome_banco,
       valor_total,
       saldo_total_conta,
       ordem,
       saldo_total
  from (select v.numero_conta,
               v.descricao,
               v.descricao_conta,
               v.descricao_conta_numero_conta,
               v.codigo_banco,
               v.nome_banco,
               v.valor_total,
               v.saldo_total_conta,
               v.ordem,
               sum(v.valor_total) over () saldo_total
          from (select u.numero_conta,
                       u.descricao,
                       u.descricao_conta,
                       nvl(u.numero_conta, '') || ' ' || nvl(u.descricao_conta, '') descricao_conta_numero_conta,
                       u.codigo_banco,
                       u.nome_banco,
                       decode(u.ordem, 0, sum(u.valor) over (), u.saldo) valor_total,
                       u.saldo_total_conta,
                       u.ordem
                  from (select null numero_conta,
                               s.descricao,
                               null descricao_conta,
                               null codigo_banco,
                               null nome_banco,
                               sum(s.valor) valor,
                               0 saldo,
                               0 saldo_total_conta,
                               s.ordem
                          from (select 'CONTAS A RECEBER' descricao,
                                       0 ordem,
                                       0 valor
                                  from tarbo.dual
                                union all
                                select 'CONTAS A RECEBER' descricao,
                                       0 ordem,
                                       tarbo_fin.pkg_titulo_receber.valor_atualizado(t.sequencial_titulo_receber, :data_base) valor
                                  from tarbo_fin.titulo_receber t
                                  join tarbo_fin.especie_titulo e
                                    on e.sequencial_especie_titulo = t.sequencial_especie_titulo
                                 where t.origem in ('F', 'O')
                                   and (t.data_baixa is null or t.data_baixa > :data_base)
                                   and t.codigo_empresa_local = decode(:codigo_empresa_local, 0, t.codigo_empresa_local, :codigo_empresa_local)
                                   and t.data_emissao between :data_inicial and :data_final
                                   and t.codigo_empresa = decode(:codigo_empresa, 0, t.codigo_empresa, :codigo_empresa)) s
                         group by s.descricao, s.ordem
                        union all
                        select b.numero_conta,
                               null descricao,
                               b.descricao_conta,
                               b.codigo_banco,
                               b.nome_banco,
                               0 valor,
                               b.saldo,
                               sum(b.saldo) over () saldo_total_conta,
                               1 ordem
                          from (select case when c.digito is null then c.numero_conta
                                            else nvl(c.numero_conta, '') || '-' || c.digito end numero_conta,
                                       c.nome descricao_conta,
                                       bc.codigo_banco,
                                       bc.nome nome_banco,
                                       tarbo_fin.saldo_anterior(c.sequencial_conta_corrente, :data_final)
                                         - nvl(m.valor_debito, 0) + nvl(m.valor_credito, 0) saldo
                                  from tarbo_fin.conta_corrente c
                                  join tarbo_fin.agencia a
                                    on a.sequencial_agencia = c.sequencial_agencia
                                  join tarbo_fin.banco bc
                                    on bc.codigo_banco = a.codigo_banco
                                  left join (select sc.sequencial_conta_corrente,
                                                    sum(sc.valor_debito) valor_debito,
                                                    sum(sc.valor_credito) valor_credito
                                               from tarbo_fin.saldo_conta sc
                                              where sc.sequencial_conta_corrente > 0
                                                and sc.data = :data_final
                                              group by sc.sequencial_conta_corrente) m
                                    on m.sequencial_conta_corrente = c.sequencial_conta_corrente
                                 where c.ativa = 'S'
                                   and c.incide_fluxo = 1
                                   and c.codigo_empresa = decode(:codigo_empresa, 0, c.codigo_empresa, :codigo_empresa)) b) u) v) w
 where (:ocultar_saldo_zero = 0 or w.valor_total <> 0)
 order by ordem, descricao_conta nulls last)";

// Builds the stock caption row and the receivable account rows. Each stock row of a warehouse
// listed under IN-clause key 1 adds average cost times that warehouse's quantity on :data_final,
// rounded to 6 places, with 0 where the product is null. Materials with aplicacao_direta = 1, or
// lacking a matching group or family row, are left out. Account rows take receivables of origins D
// and T whose grupo_empenho type is 'A' (a group without type counts as 'R', so it is left out);
// only positive amounts enter, summed per accounting account.
const char* const SQL_QR_ESTOQUE = R"(select descricao,
       descricao_conta,
       valor,
       ordem,
       total_ativo,
       sum(valor) over () + sum(total_ativo) over () total_geral_ativo,
       conta
  from (select s.descricao,
               null descricao_conta,
               sum(s.valor) valor,
               s.ordem,
               :total_ativo_receber total_ativo,
               null conta
          from (select 'ESTOQUE' descricao,
                       0 ordem,
                       0 valor
                  from tarbo.dual
                union all
                select 'ESTOQUE' descricao,
                       0 ordem,
                       round(nvl(tarbo_mat.custo_medio(m.codigo_material, to_date(:data_final), a.codigo_empresa)
                                 * tarbo_mat.estoque_atual_almoxarifado(m.codigo_material, a.codigo_almoxarifado, to_date(:data_final)),
                                 0), 6) valor
                  from tarbo_mat.almoxarifado a
                  join tarbo_mat.estoque e
                    on e.codigo_almoxarifado = a.codigo_almoxarifado
                  join tarbo_mat.material m
                    on m.codigo_material = e.codigo_material
                  join tarbo_mat.grupo g
                    on g.codigo_grupo = m.codigo_grupo
                   and g.codigo_familia = m.codigo_familia
                  join tarbo_mat.familia f
                    on f.codigo_familia = m.codigo_familia
                  left join tarbo_ven.produto p
                    on p.codigo_material = m.codigo_material
                 where a.codigo_almoxarifado in (select ci.numero
                                                   from tarbo.clausula_in ci
                                                  where ci.chave = 1)
                   and a.codigo_empresa = decode(nvl(:codigo_empresa, 0), 0, a.codigo_empresa, :codigo_empresa)
                   and m.aplicacao_direta <> 1) s
         group by s.descricao, s.ordem
        union all
        select null descricao,
               cc.descricao descricao_conta,
               sum(r.valor) valor,
               1 ordem,
               0 total_ativo,
               cc.conta
          from (select emp.codigo_conta_contabil,
                       tarbo_fin.pkg_titulo_receber.valor_atualizado(t.sequencial_titulo_receber, :data_base) valor
                  from tarbo_fin.titulo_receber t
                  join tarbo_fin.especie_titulo e
                    on e.sequencial_especie_titulo = t.sequencial_especie_titulo
                  join tarbo_ger.empenho emp
                    on emp.codigo_empenho = t.codigo_empenho
                  join tarbo_ger.grupo_empenho ge
                    on ge.codigo_grupo_empenho = emp.codigo_grupo_empenho
                 where nvl(ge.tipo, 'R') = 'A'
                   and t.origem in ('D', 'T')
                   and (t.data_baixa is null or t.data_baixa > :data_base)
                   and t.codigo_empresa_local = decode(:codigo_empresa_local, 0, t.codigo_empresa_local, :codigo_empresa_local)
                   and t.data_emissao between :data_inicial and :data_final
                   and t.codigo_empresa = decode(:codigo_empresa, 0, t.codigo_empresa, :codigo_empresa)) r
          left join tarbo_fis.conta_contabil cc
            on cc.codigo_conta_contabil = r.codigo_conta_contabil
         where r.valor > 0
         group by cc.descricao, cc.conta)
 order by ordem, descricao nulls last, descricao_conta nulls last)";

// Sums open payables as of :data_base into the 'CONTAS A PAGAR' caption row (origins M and O) and
// into one row per accounting account (origins D and T whose grupo_empenho type is 'P', no type
// counting as 'R'). :total_ativo sits on every row and is used as is, not summed. With total_ativo
// 2000 and rows 800 and 500, TOTAL_PASSIVO is 1300, PREJUIZO_ACUMULADO 700 and DIFERENCA_BALANCO
// 700. With rows 1800 and 700 they become 2500, -500 and 500.
const char* const SQL_QR_PASSIVO = R"(select descricao,
       descricao_conta,
       nvl(valor, 0) valor,
       ordem,
       nvl(sum(valor) over (), 0) total_passivo,
       nvl(total_ativo, 0) - nvl(sum(valor) over (), 0) prejuizo_acumulado,
       abs(nvl(total_ativo, 0) - nvl(sum(valor) over (), 0)) diferenca_balanco,
       conta
  from (select u.descricao,
               u.descricao_conta,
               sum(u.valor) valor,
               u.ordem,
               u.conta,
               :total_ativo total_ativo
          from (select 'CONTAS A PAGAR' descricao,
                       null descricao_conta,
                       0 ordem,
                       null conta,
                       0 valor
                  from tarbo.dual
                union all
                select 'CONTAS A PAGAR' descricao,
                       null descricao_conta,
                       0 ordem,
                       null conta,
                       tarbo_fin.pkg_titulo_pagar.valor_aberto(tp.sequencial_titulo_pagar, :data_base) valor
                  from tarbo_fin.titulo_pagar tp
                  left join tarbo_fin.custo_titulo_pagar ctp
                    on ctp.sequencial_titulo_pagar = tp.sequencial_titulo_pagar
                  left join tarbo_ger.empenho emp
                    on emp.codigo_empenho = ctp.codigo_empenho
                  left join tarbo_ger.grupo_empenho ge
                    on ge.codigo_grupo_empenho = emp.codigo_grupo_empenho
                 where tp.origem in ('M', 'O')
                   and tp.sequencial_titulo_pagar > 0
                   and (tp.data_baixa is null or tp.data_baixa > :data_base)
                   and tp.codigo_empresa_local = decode(:codigo_empresa_local, 0, tp.codigo_empresa_local, :codigo_empresa_local)
                   and tp.data_emissao between :data_inicial and :data_final
                   and tp.codigo_empresa = decode(:codigo_empresa, 0, tp.codigo_empresa, :codigo_empresa)
                union all
                select null descricao,
                       cc.descricao descricao_conta,
                       1 ordem,
                       cc.conta,
                       tarbo_fin.pkg_titulo_pagar.valor_aberto(tp.sequencial_titulo_pagar, :data_base) valor
                  from tarbo_fin.titulo_pagar tp
                  left join tarbo_fin.custo_titulo_pagar ctp
                    on ctp.sequencial_titulo_pagar = tp.sequencial_titulo_pagar
                  left join tarbo_ger.empenho emp
                    on emp.codigo_empenho = ctp.codigo_empenho
                  left join tarbo_ger.grupo_empenho ge
                    on ge.codigo_grupo_empenho = emp.codigo_grupo_empenho
                  left join tarbo_fis.conta_contabil cc
                    on cc.codigo_conta_contabil = emp.codigo_conta_contabil
                 where tp.origem in ('D', 'T')
                   and tp.sequencial_titulo_pagar > 0
                   and (tp.data_baixa is null or tp.data_baixa > :data_base)
                   and tp.codigo_empresa_local = decode(:codigo_empresa_local, 0, tp.codigo_empresa_local, :codigo_empresa_local)
                   and tp.data_emissao between :data_inicial and :data_final
                   and tp.codigo_empresa = decode(:codigo_empresa, 0, tp.codigo_empresa, :codigo_empresa)
                   and nvl(ge.tipo, 'R') = 'P') u
         group by u.descricao, u.descricao_conta, u.ordem, u.conta)
 order by ordem, descricao_conta nulls last)";

// Gives each query its component name, database and statement; the table pairs every member with
// its text so the three are set up alike.
BalancoQueries::BalancoQueries(const char* databaseName) {
    struct {
        db::Query& q;
        const char* name;
        const char* sql;
    } const componentes[] = {
        {Qr_Relatorio, "Qr_Relatorio", SQL_QR_RELATORIO},
        {Qr_Estoque, "Qr_Estoque", SQL_QR_ESTOQUE},
        {Qr_Passivo, "Qr_Passivo", SQL_QR_PASSIVO},
    };
    for (const auto& c : componentes) {
        c.q.Name = c.name;
        c.q.DatabaseName = databaseName;
        c.q.SQL.setText(c.sql);
    }
    // Only Qr_Relatorio gets a handler, so opening Qr_Estoque or Qr_Passivo directly chains
    // nothing and reruns neither of the others.
    Qr_Relatorio.AfterOpen = [this](db::DataSet& ds) { Qr_RelatorioAfterOpen(ds); };
}

// Stores p first: the handler falls back to this copy when LerParametros is empty, and the handler
// runs inside the Open below.
void BalancoQueries::AbrirRelatorio(const BalancoParametros& p) {
    parametros_ = p;
    // Closing first makes the Open below run the statement again with the new values instead of
    // keeping the rows of an earlier run.
    Qr_Relatorio.Close();
    // A code of 0 selects every company in both blocks; any other value keeps only that company's
    // titles and accounts.
    Qr_Relatorio.ParamByName("codigo_empresa").SetFloat(p.codigoEmpresa);
    Qr_Relatorio.ParamByName("data_inicial").SetDateTime(p.dataInicial);
    // data_final bounds the issue period and also dates the bank balances. Each active account
    // with incide_fluxo = 1 shows tarbo_fin.saldo_anterior for that day, minus the day's debits
    // and plus its credits from saldo_conta, with those sums taken as 0 where the account has no
    // entry that day.
    Qr_Relatorio.ParamByName("data_final").SetDateTime(p.dataFinal);
    // data_base dates valor_atualizado and the settlement test: a title settled after it still
    // counts as open.
    Qr_Relatorio.ParamByName("data_base").SetDateTime(p.dataBase);
    Qr_Relatorio.ParamByName("codigo_empresa_local").SetFloat(p.codigoEmpresaLocal);
    // The statement tests :ocultar_saldo_zero = 0, so the flag goes as the integer 1 or 0. With 1,
    // rows whose VALOR_TOTAL is 0 are dropped, the receivable caption row included.
    Qr_Relatorio.ParamByName("ocultar_saldo_zero").SetInteger(p.ocultarSaldoZero ? 1 : 0);
    // The rows come ordered with the receivable caption first (ORDEM 0), then the bank accounts by
    // name, a null name last.
    Qr_Relatorio.Open();
}

// The parameters are read once for both chained queries, so Qr_Estoque and Qr_Passivo see the same
// values.
void BalancoQueries::Qr_RelatorioAfterOpen(db::DataSet& /*Sender*/) {
    // The parameters are read again from the window, as the asset query was opened with.
    const BalancoParametros p = LerParametros ? LerParametros() : parametros_;

    // VALOR_TOTAL is the receivable sum on the caption row and the balance on each account row.
    // SALDO_TOTAL is a window sum over them and holds the same figure on every row, so whichever
    // row is current gives the asset total. For example, receivables 500 and balances 300 and -100
    // give 700.
    Qr_Estoque.Close();
    // In the stock branch a null company also means every company, through nvl(.., 0); the
    // receivable branch compares with decode alone.
    Qr_Estoque.ParamByName("codigo_empresa").SetFloat(p.codigoEmpresa);
    Qr_Estoque.ParamByName("data_inicial").SetDateTime(p.dataInicial);
    Qr_Estoque.ParamByName("data_final").SetDateTime(p.dataFinal);
    Qr_Estoque.ParamByName("data_base").SetDateTime(p.dataBase);
    // The current row is the first one; with every row hidden there is none, and the
    // receivables and bank balances add nothing.
    Qr_Estoque.ParamByName("total_ativo_receber")
        .SetFloat(Qr_Relatorio.IsEmpty() ? 0.0 : Qr_Relatorio.FieldByName("SALDO_TOTAL").AsFloat());
    // codigo_empresa_local filters only the receivable branch; the stock rows follow
    // codigo_empresa and the IN-clause warehouses alone.
    Qr_Estoque.ParamByName("codigo_empresa_local").SetFloat(p.codigoEmpresaLocal);
    // Worked total: stock caption 1000, account rows 200 and 300, total_ativo_receber 500.
    // total_ativo is 500 on the caption row and 0 on account rows, so its window sum is 500 and
    // every row's TOTAL_GERAL_ATIVO reads 1000 + 200 + 300 + 500 = 2000.
    Qr_Estoque.Open();

    // Qr_Passivo opens after Qr_Estoque because its :total_ativo is the TOTAL_GERAL_ATIVO of the
    // Qr_Estoque just opened.
    Qr_Passivo.Close();
    Qr_Passivo.ParamByName("codigo_empresa").SetFloat(p.codigoEmpresa);
    Qr_Passivo.ParamByName("data_inicial").SetDateTime(p.dataInicial);
    Qr_Passivo.ParamByName("data_final").SetDateTime(p.dataFinal);
    Qr_Passivo.ParamByName("data_base").SetDateTime(p.dataBase);
    Qr_Passivo.ParamByName("codigo_empresa_local").SetFloat(p.codigoEmpresaLocal);
    // TOTAL_GERAL_ATIVO is a window sum, equal on every row. The stock caption row from tarbo.dual
    // is grouped into one row even with nothing in stock, so Qr_Estoque holds at least that row
    // once open.
    Qr_Passivo.ParamByName("total_ativo")
        .SetFloat(Qr_Estoque.IsEmpty() ? 0.0 : Qr_Estoque.FieldByName("TOTAL_GERAL_ATIVO").AsFloat());
    Qr_Passivo.Open();
}
