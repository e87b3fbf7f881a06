#!/usr/bin/env bash
# The balance sheet's three statements on demo databases of growing size: through the
# engine (balanco_rows) and through the sqlite3 shell running the engine's translation of
# the same text with the engine's functions loaded, on the same files with the same
# parameter values. Prints both times and their ratio per scale.
#
#   bench/balanco/bench_balanco.sh [--build DIR] [--scales "1 10 100"] [--runs N]
#
# Demo databases are kept under DIR/bench-cache/balanco/scale-N and reused.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build
scales="1 10 100"
runs=3
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --scales) scales=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        *) echo "usage: $0 [--build DIR] [--scales \"1 10 100\"] [--runs N]" >&2; exit 2 ;;
    esac
done

erpdb=$build/bin/erpdb
rows=$build/bench/balanco_rows
ext=$build/lib/libdbengine_ext.so
# The extension keeps routine bodies prepared, as the engine does, so the two sides do
# the same work.
export DBE_EXT_CACHE_ROUTINES=1
for f in "$erpdb" "$rows" "$ext"; do
    [ -e "$f" ] || { echo "missing $f: build the targets erpdb, balanco_rows and dbengine_ext" >&2; exit 1; }
done
command -v sqlite3 >/dev/null || { echo "sqlite3 shell not found" >&2; exit 1; }

# The run every scale gets: company 1, all local companies, the last quarter of the demo's
# data, base date at its end, company 1's warehouses.
today=2026-06-30
inicio=01/04/2026
fim=30/06/2026
base=30/06/2026
iso_inicio="2026-04-01 00:00:00"
iso_fim="2026-06-30 00:00:00"
iso_base="2026-06-30 00:00:00"
empresa=1
local_=0

cache=$build/bench-cache/balanco
mkdir -p "$cache"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Column `col` of the first data row of CSV block `block` in balanco_rows' output.
first_value() {
    awk -v block="# $2" -v col="$3" -F, '
        $0 == block { inblock = 1; header = 1; next }
        inblock && header { for (i = 1; i <= NF; i++) if ($i == col) c = i; header = 0; next }
        inblock { print $c; exit }' "$1"
}

min() { sort -g | head -1; }

echo "times: best of $runs, seconds, the three statements opened and read (engine) or run (shell)"
echo "note: both sides prepare each routine body once and keep it (DBE_EXT_CACHE_ROUTINES)"
echo "wall: elapsed time; cpu: processor time of the process (steadier on a busy machine)"
printf "%-6s %10s %10s %6s %10s %10s %6s %10s\n" scale wall_eng wall_sh ratio cpu_eng cpu_sh ratio titles
for s in $scales; do
    db=$cache/scale-$s
    if [ ! -f "$db/sys.db" ]; then
        echo "creating demo database scale $s in $db ..." >&2
        rm -rf "$db"
        "$erpdb" demo "$db" --scale "$s" --seed 1 --date "$today" >&2
    fi
    almox=$(sqlite3 "$db/tarbo_mat.db" \
        "select group_concat(codigo_almoxarifado) from (select codigo_almoxarifado from almoxarifado where codigo_empresa = $empresa order by 1)")
    [ -n "$almox" ] || almox=1
    args=(--db "$db" --empresa "$empresa" --empresa-local "$local_" --inicio "$inicio" --fim "$fim"
          --base "$base" --almoxarifados "$almox" --time)

    # Engine: the chain as the report runs it (open and read all three), best of N.
    : > "$work/engine_times"
    : > "$work/engine_cpu"
    for ((i = 0; i < runs; i++)); do
        "$rows" "${args[@]}" > "$work/rows.csv" 2> "$work/rows.err" ||
            { cat "$work/rows.err" >&2; exit 1; }
        sed -n 's/^chain_seconds=//p' "$work/rows.err" >> "$work/engine_times"
        sed -n 's/^chain_cpu_seconds=//p' "$work/rows.err" >> "$work/engine_cpu"
    done
    engine=$(min < "$work/engine_times")
    engine_cpu=$(min < "$work/engine_cpu")
    saldo_total=$(first_value "$work/rows.csv" Qr_Relatorio SALDO_TOTAL)
    total_geral=$(first_value "$work/rows.csv" Qr_Estoque TOTAL_GERAL_ATIVO)
    tr_rows=$(sqlite3 "$db/tarbo_fin.db" "select count(*) from titulo_receber")

    # sqlite3 shell: the engine's translation of the same three texts.
    for q in relatorio estoque passivo; do
        "$erpdb" translate "$("$rows" --print-sql "$q")" > "$work/$q.sql"
    done
    nls=$("$erpdb" translate "BEGIN TARBO.SET_NLS_PARAMETERS; END;")
    {
        echo ".bail on"
        for f in "$db"/*.db; do
            echo "attach '${f//\'/\'\'}' as $(basename "$f" .db);"
        done
        echo ".load '$ext'"
        echo "$nls;"
        # The extension creates the session-private tables (temp.CLAUSULA_IN) on load.
        IFS=, read -ra codes <<< "$almox"
        for c in "${codes[@]}"; do echo "insert into temp.clausula_in (chave, numero) values (1, $c);"; done
        echo ".parameter init"
        echo ".parameter set :CODIGO_EMPRESA $empresa.0"
        echo ".parameter set :CODIGO_EMPRESA_LOCAL $local_.0"
        echo ".parameter set :DATA_INICIAL \"'$iso_inicio'\""
        echo ".parameter set :DATA_FINAL \"'$iso_fim'\""
        echo ".parameter set :DATA_BASE \"'$iso_base'\""
        echo ".parameter set :OCULTAR_SALDO_ZERO 0"
        echo ".parameter set :TOTAL_ATIVO_RECEBER $saldo_total"
        echo ".parameter set :TOTAL_ATIVO $total_geral"
        echo ".mode csv"
        echo ".output $work/shell_rows.csv"
        echo ".timer on"
        for q in relatorio estoque passivo; do cat "$work/$q.sql"; echo ";"; done
    } > "$work/shell.sql"
    : > "$work/shell_times"
    : > "$work/shell_cpu"
    for ((i = 0; i < runs; i++)); do
        sqlite3 :memory: < "$work/shell.sql" > "$work/shell.out" 2>&1 ||
            { cat "$work/shell.out" >&2; exit 1; }
        grep '^Run Time' "$work/shell.out" | tail -3 |
            awk '{ t += $4; c += $6 + $8 } END { printf "%.6f\n", t > "/dev/stderr"; printf "%.6f\n", c }' \
                2>> "$work/shell_times" >> "$work/shell_cpu"
    done
    shell=$(min < "$work/shell_times")
    shell_cpu=$(min < "$work/shell_cpu")
    # Both sides must have produced the same rows (numbers to 1e-9 relative).
    grep -v -e '^# ' -e '^$' -e '^NUMERO_CONTA,' -e '^DESCRICAO,' "$work/rows.csv" > "$work/engine_rows.csv"
    sed 's/"//g; s/\r$//' "$work/shell_rows.csv" > "$work/shell_plain.csv"   # CSV mode: quotes, CR LF
    if ! LC_ALL=C awk -F, 'NR == FNR { e[FNR] = $0; n = FNR; next }
             { if (!(FNR in e)) exit 1; split(e[FNR], a, ","); if (length(a) != NF) exit 1
               for (i = 1; i <= NF; i++) {
                   x = a[i]; y = $i
                   if (x == y) continue
                   if (x ~ /^-?[0-9.e+-]+$/ && y ~ /^-?[0-9.e+-]+$/) {
                       d = x - y; if (d < 0) d = -d; m = x < 0 ? -x : x; if (m < 1) m = 1
                       if (d <= 1e-9 * m) continue
                   }
                   exit 1
               } m2 = FNR }
             END { if (m2 != n) exit 1 }' "$work/engine_rows.csv" "$work/shell_plain.csv"; then
        echo "scale $s: the engine and the shell gave different rows" >&2
        diff "$work/engine_rows.csv" "$work/shell_plain.csv" | head -40 >&2
        exit 1
    fi
    ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
    printf "%-6s %10.3f %10.3f %6s %10.3f %10.3f %6s %10s\n" "$s" "$engine" "$shell" "$(ratio "$engine" "$shell")" \
        "$engine_cpu" "$shell_cpu" "$(ratio "$engine_cpu" "$shell_cpu")" "$tr_rows"
done
