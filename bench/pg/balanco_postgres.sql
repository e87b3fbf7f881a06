-- The balance sheet's three statements written by hand for PostgreSQL: what a developer
-- would write against the same tables without the engine (amounts computed inline with
-- LATERAL subqueries instead of calls of the stored routines, native dates, COALESCE,
-- CASE). The anchor of bench_pg.sh, for one company and every local company. psql
-- variables: empresa, ini, fim, base, total_ativo_receber, total_ativo
-- ('YYYY-MM-DD'), almox (an array literal such as '{1,2,3}').

-- Qr_Relatorio: receivables F/O and the bank accounts.
WITH receber AS (
  SELECT round(CASE WHEN t.valor - coalesce(r.recebido, 0) > 0 AND :'base'::date > t.data_vencimento::date
                    THEN (t.valor - coalesce(r.recebido, 0))
                         * (1 + coalesce(t.perc_multa, 0) / 100.0
                              + coalesce(t.perc_juros_dia, 0) / 100.0 * (:'base'::date - t.data_vencimento::date))
                    ELSE t.valor - coalesce(r.recebido, 0) END, 2) AS valor
    FROM tarbo_fin.titulo_receber t
    JOIN tarbo_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
    LEFT JOIN LATERAL (SELECT sum(rt.valor_recebido) AS recebido FROM tarbo_fin.recebimento_titulo rt
                        WHERE rt.sequencial_titulo_receber = t.sequencial_titulo_receber
                          AND rt.data_recebimento < :'base'::date + 1) r ON true
   WHERE t.origem IN ('F', 'O')
     AND (t.data_baixa IS NULL OR t.data_baixa > :'base'::timestamp)
     AND t.data_emissao BETWEEN :'ini'::timestamp AND :'fim'::timestamp
     AND t.codigo_empresa = :empresa AND t.codigo_empresa_local IS NOT NULL),
contas AS (
  SELECT CASE WHEN c.digito IS NULL THEN c.numero_conta ELSE coalesce(c.numero_conta, '') || '-' || c.digito END AS numero_conta,
         c.nome AS descricao_conta, bc.codigo_banco, bc.nome AS nome_banco,
         CASE WHEN c.saldo_inicial IS NULL AND s.n = 0 THEN NULL
              ELSE round(coalesce(c.saldo_inicial, 0) + coalesce(s.s, 0), 2) END
           - coalesce(m.valor_debito, 0) + coalesce(m.valor_credito, 0) AS saldo
    FROM tarbo_fin.conta_corrente c
    JOIN tarbo_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia
    JOIN tarbo_fin.banco bc ON bc.codigo_banco = a.codigo_banco
    LEFT JOIN LATERAL (SELECT count(*) AS n, sum(coalesce(sc.valor_credito, 0) - coalesce(sc.valor_debito, 0)) AS s
                         FROM tarbo_fin.saldo_conta sc
                        WHERE sc.sequencial_conta_corrente = c.sequencial_conta_corrente
                          AND sc.data < :'fim'::timestamp) s ON true
    LEFT JOIN (SELECT sequencial_conta_corrente, sum(valor_debito) AS valor_debito, sum(valor_credito) AS valor_credito
                 FROM tarbo_fin.saldo_conta
                WHERE sequencial_conta_corrente > 0 AND data = :'fim'::timestamp
                GROUP BY sequencial_conta_corrente) m ON m.sequencial_conta_corrente = c.sequencial_conta_corrente
   WHERE c.ativa = 'S' AND c.incide_fluxo = 1 AND c.codigo_empresa = :empresa),
linhas AS (
  SELECT NULL::text AS numero_conta, 'CONTAS A RECEBER' AS descricao, NULL::text AS descricao_conta,
         NULL::numeric AS codigo_banco, NULL::text AS nome_banco,
         coalesce((SELECT sum(valor) FROM receber), 0) AS valor_total, 0::numeric AS saldo_total_conta, 0 AS ordem
  UNION ALL
  SELECT numero_conta, NULL, descricao_conta, codigo_banco, nome_banco, saldo, sum(saldo) OVER (), 1 FROM contas)
SELECT numero_conta, descricao, descricao_conta,
       coalesce(numero_conta, '') || ' ' || coalesce(descricao_conta, '') AS descricao_conta_numero_conta,
       codigo_banco, nome_banco, valor_total, saldo_total_conta, ordem, sum(valor_total) OVER () AS saldo_total
  FROM linhas
 ORDER BY ordem, descricao_conta NULLS LAST;

-- Qr_Estoque: stock at average cost, receivables D/T by accounting account.
WITH estoque AS (
  SELECT round(coalesce(cm.custo * ea.saldo, 0), 6) AS valor
    FROM tarbo_mat.almoxarifado a
    JOIN tarbo_mat.estoque e ON e.codigo_almoxarifado = a.codigo_almoxarifado
    JOIN tarbo_mat.material m ON m.codigo_material = e.codigo_material
    JOIN tarbo_mat.grupo g ON g.codigo_grupo = m.codigo_grupo AND g.codigo_familia = m.codigo_familia
    JOIN tarbo_mat.familia f ON f.codigo_familia = m.codigo_familia
    LEFT JOIN tarbo_ven.produto p ON p.codigo_material = m.codigo_material
    LEFT JOIN LATERAL (SELECT round(sum(mv.quantidade * mv.valor_unitario) / nullif(sum(mv.quantidade), 0), 6) AS custo
                         FROM tarbo_mat.movimento_estoque mv
                        WHERE mv.codigo_material = m.codigo_material AND mv.codigo_empresa = a.codigo_empresa
                          AND mv.tipo_movimento = 'E' AND mv.data_movimento < :'fim'::date + 1) cm ON true
    LEFT JOIN LATERAL (SELECT coalesce(sum(CASE mv.tipo_movimento WHEN 'E' THEN mv.quantidade ELSE -mv.quantidade END), 0) AS saldo
                         FROM tarbo_mat.movimento_estoque mv
                        WHERE mv.codigo_material = m.codigo_material AND mv.codigo_almoxarifado = a.codigo_almoxarifado
                          AND mv.data_movimento < :'fim'::date + 1) ea ON true
   WHERE a.codigo_almoxarifado = ANY (:'almox'::numeric[])
     AND a.codigo_empresa = :empresa
     AND m.aplicacao_direta <> 1),
receber AS (
  SELECT emp.codigo_conta_contabil,
         round(CASE WHEN t.valor - coalesce(r.recebido, 0) > 0 AND :'base'::date > t.data_vencimento::date
                    THEN (t.valor - coalesce(r.recebido, 0))
                         * (1 + coalesce(t.perc_multa, 0) / 100.0
                              + coalesce(t.perc_juros_dia, 0) / 100.0 * (:'base'::date - t.data_vencimento::date))
                    ELSE t.valor - coalesce(r.recebido, 0) END, 2) AS valor
    FROM tarbo_fin.titulo_receber t
    JOIN tarbo_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
    JOIN tarbo_ger.empenho emp ON emp.codigo_empenho = t.codigo_empenho
    JOIN tarbo_ger.grupo_empenho ge ON ge.codigo_grupo_empenho = emp.codigo_grupo_empenho
    LEFT JOIN LATERAL (SELECT sum(rt.valor_recebido) AS recebido FROM tarbo_fin.recebimento_titulo rt
                        WHERE rt.sequencial_titulo_receber = t.sequencial_titulo_receber
                          AND rt.data_recebimento < :'base'::date + 1) r ON true
   WHERE coalesce(ge.tipo, 'R') = 'A' AND t.origem IN ('D', 'T')
     AND (t.data_baixa IS NULL OR t.data_baixa > :'base'::timestamp)
     AND t.data_emissao BETWEEN :'ini'::timestamp AND :'fim'::timestamp
     AND t.codigo_empresa = :empresa AND t.codigo_empresa_local IS NOT NULL),
linhas AS (
  SELECT 'ESTOQUE' AS descricao, NULL::text AS descricao_conta, coalesce((SELECT sum(valor) FROM estoque), 0) AS valor,
         0 AS ordem, :total_ativo_receber::numeric AS total_ativo, NULL::text AS conta
  UNION ALL
  SELECT NULL, cc.descricao, sum(r.valor), 1, 0, cc.conta
    FROM receber r LEFT JOIN tarbo_fis.conta_contabil cc ON cc.codigo_conta_contabil = r.codigo_conta_contabil
   WHERE r.valor > 0
   GROUP BY cc.descricao, cc.conta)
SELECT descricao, descricao_conta, valor, ordem, total_ativo, sum(valor) OVER () + sum(total_ativo) OVER () AS total_geral_ativo, conta
  FROM linhas
 ORDER BY ordem, descricao NULLS LAST, descricao_conta NULLS LAST;

-- Qr_Passivo: payables M/O, and D/T of liability commitments by accounting account.
WITH pagar AS (
  SELECT CASE WHEN tp.origem IN ('M', 'O') THEN 0 ELSE 1 END AS ordem, cc.descricao AS descricao_conta, cc.conta,
         round(tp.valor - coalesce(pg.pago, 0), 2) AS valor
    FROM tarbo_fin.titulo_pagar tp
    LEFT JOIN tarbo_fin.custo_titulo_pagar ctp ON ctp.sequencial_titulo_pagar = tp.sequencial_titulo_pagar
    LEFT JOIN tarbo_ger.empenho emp ON emp.codigo_empenho = ctp.codigo_empenho
    LEFT JOIN tarbo_ger.grupo_empenho ge ON ge.codigo_grupo_empenho = emp.codigo_grupo_empenho
    LEFT JOIN tarbo_fis.conta_contabil cc ON cc.codigo_conta_contabil = emp.codigo_conta_contabil
    LEFT JOIN LATERAL (SELECT sum(p.valor_pago) AS pago FROM tarbo_fin.pagamento_titulo p
                        WHERE p.sequencial_titulo_pagar = tp.sequencial_titulo_pagar
                          AND p.data_pagamento < :'base'::date + 1) pg ON true
   WHERE tp.sequencial_titulo_pagar > 0
     AND (tp.data_baixa IS NULL OR tp.data_baixa > :'base'::timestamp)
     AND tp.data_emissao BETWEEN :'ini'::timestamp AND :'fim'::timestamp
     AND tp.codigo_empresa = :empresa AND tp.codigo_empresa_local IS NOT NULL
     AND (tp.origem IN ('M', 'O') OR (tp.origem IN ('D', 'T') AND coalesce(ge.tipo, 'R') = 'P'))),
linhas AS (
  SELECT 'CONTAS A PAGAR' AS descricao, NULL::text AS descricao_conta,
         coalesce((SELECT sum(valor) FROM pagar WHERE ordem = 0), 0) AS valor, 0 AS ordem, NULL::text AS conta
  UNION ALL
  SELECT NULL, descricao_conta, sum(valor), 1, conta FROM pagar WHERE ordem = 1 GROUP BY descricao_conta, conta)
SELECT descricao, descricao_conta, coalesce(valor, 0) AS valor, ordem,
       coalesce(sum(valor) OVER (), 0) AS total_passivo,
       :total_ativo - coalesce(sum(valor) OVER (), 0) AS prejuizo_acumulado,
       abs(:total_ativo - coalesce(sum(valor) OVER (), 0)) AS diferenca_balanco, conta
  FROM linhas
 ORDER BY ordem, descricao_conta NULLS LAST;
