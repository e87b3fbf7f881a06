#!/usr/bin/env bash
# The balance sheet on a PostgreSQL server and on SQLite, in one run: the demo database at
# one scale (default 100: a million receivable titles) made by `erpdb demo --server`, then
# the three statements
#   - through the engine on the database folder (SQLite),
#   - through the engine on the server (same machine, Unix socket),
#   - written by hand for PostgreSQL (balanco_postgres.sql) and run by psql: the anchor.
# Prints the best of N runs of each and the ratios to the anchor (goal: the engine on the
# server within 1.1 times the hand-written statements).
#
#   bench/pg/bench_pg.sh [--build DIR] [--scale N] [--runs N]
#
# Starts its own throwaway cluster (scripts/with-postgres) unless ERPDB_TEST_SERVER names one.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build
scale=100
runs=5
args=("$@")
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --scale) scale=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        *) echo "usage: $0 [--build DIR] [--scale N] [--runs N]" >&2; exit 2 ;;
    esac
done
if [ -z "${ERPDB_TEST_SERVER:-}" ]; then
    # Room in the server's buffers for the whole database (about 0.7 GB at scale 100).
    ERPDB_PG_SHARED_BUFFERS=${ERPDB_PG_SHARED_BUFFERS:-2GB} exec "$root/scripts/with-postgres" "$0" "${args[@]}"
fi

erpdb=$build/bin/erpdb
rows=$build/bench/balanco_rows
for f in "$erpdb" "$rows"; do
    [ -x "$f" ] || { echo "missing $f: build the targets erpdb and balanco_rows" >&2; exit 1; }
done
command -v psql >/dev/null || { echo "psql not found (package postgresql-client)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db=$work/db

# Company 1, the last quarter of the demo's data, base date at its end, every warehouse.
args_rows=(--empresa 1 --empresa-local 0 --inicio 01/04/2026 --fim 30/06/2026 --base 30/06/2026
           --almoxarifados 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16)

t0=$(date +%s.%N)
server=$("$erpdb" demo "$db" --scale "$scale" --date 2026-06-30 --server "$ERPDB_TEST_SERVER dbname=erp_bench" |
         sed -n 's/^On the PostgreSQL server: SERVER NAME=//p')
t1=$(date +%s.%N)
[ -n "$server" ] || { echo "erpdb demo --server gave no server name" >&2; exit 1; }
echo "demo database, scale $scale, folder and server: $(echo "$t1 - $t0" | bc) s"

# Column `col` of the first data row of CSV block `block` in balanco_rows' output.
first_value() {
    awk -v block="# $2" -v col="$3" -F, '
        $0 == block { inblock = 1; header = 1; next }
        inblock && header { for (i = 1; i <= NF; i++) if ($i == col) c = i; header = 0; next }
        inblock { print $c; exit }' "$1"
}

# One run of each side; the engine's time is its own (opening and reading the three
# statements), psql's is wall time less its start and logon (measured below).
engine_run() {
    "$rows" --db "$1" --credentials "$db" "${args_rows[@]}" --time > /dev/null 2> "$work/time"
    sed -n 's/^chain_seconds=//p' "$work/time"
}
psql_run() {
    psql "$server user=erp_admin" -X -q -v ON_ERROR_STOP=1 -v empresa=1 -v ini=2026-04-01 -v fim=2026-06-30 \
        -v base=2026-06-30 -v almox='{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16}' \
        -v total_ativo_receber="$saldo_total" -v total_ativo="$total_geral" -A -F, -f "$here/balanco_postgres.sql"
}
min() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc)" = 1 ]; then echo "$2"; else echo "$1"; fi; }

# The rows of each (and a warm-up: the server's buffers and the files' pages filled).
"$rows" --db "$db" --credentials "$db" "${args_rows[@]}" > "$work/sqlite.csv"
"$rows" --db "$server" --credentials "$db" "${args_rows[@]}" > "$work/pg.csv"
# The anchor runs as the server's administrator, with the totals the chain hands on.
saldo_total=$(first_value "$work/pg.csv" Qr_Relatorio SALDO_TOTAL)
total_geral=$(first_value "$work/pg.csv" Qr_Estoque TOTAL_GERAL_ATIVO)
psql_run > "$work/psql.csv"

# psql's own start and logon, taken off its times (the engine's are counted from the open
# of the first statement).
overhead=""
for _ in $(seq "$runs"); do
    a=$(date +%s.%N)
    psql "$server user=erp_admin" -X -q -c 'SELECT 1' > /dev/null
    b=$(date +%s.%N)
    overhead=$(min "$overhead" "$(echo "$b - $a" | bc)")
done

# Rounds of the three in turn, so that a slow moment of the machine weighs on all of them;
# the best of each.
sqlite_s="" pg_s="" psql_s=""
for _ in $(seq "$runs"); do
    sqlite_s=$(min "$sqlite_s" "$(engine_run "$db")")
    pg_s=$(min "$pg_s" "$(engine_run "$server")")
    a=$(date +%s.%N)
    psql_run > /dev/null
    b=$(date +%s.%N)
    psql_s=$(min "$psql_s" "$(echo "$b - $a - $overhead" | bc)")
done

# The receivables total of each, so that a reader sees the three computed the same thing.
echo "receivables F/O (CONTAS A RECEBER): sqlite $(first_value "$work/sqlite.csv" Qr_Relatorio VALOR_TOTAL)," \
     "engine on the server $(first_value "$work/pg.csv" Qr_Relatorio VALOR_TOTAL)," \
     "psql $(sed -n '2p' "$work/psql.csv" | cut -d, -f7)"
echo "psql start and logon (taken off): $overhead s"
printf '%-34s %10s %10s\n' "balance sheet, scale $scale" "seconds" "ratio"
printf '%-34s %10.3f %10.2f\n' "psql, hand-written (anchor)" "$psql_s" 1
printf '%-34s %10.3f %10.2f\n' "engine on PostgreSQL" "$pg_s" "$(echo "$pg_s / $psql_s" | bc -l)"
printf '%-34s %10.3f %10.2f\n' "engine on SQLite" "$sqlite_s" "$(echo "$sqlite_s / $psql_s" | bc -l)"
