#!/usr/bin/env bash
# The balance sheet end to end against its statements alone, on the same demo database with
# the same parameters, in the same run: erphost --batch (plug-in, window, warehouse search,
# statements, layout, PDF through the print dialog) against balanco_rows (login, the three
# statements opened and read). Prints the times of both and how much the batch run adds.
#
#   bench/balanco/bench_batch.sh [--build DIR] [--scale N] [--runs N] [--cache DIR]
#
# The demo database (erpdb demo --seed 1 --date 2026-06-30) is kept in
# CACHE/scale-N (default DIR/bench-cache/balanco, shared with bench_balanco.sh) and reused.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build
scale=100
runs=3
cache=""
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --scale) scale=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --cache) cache=$2; shift 2 ;;
        *) echo "usage: $0 [--build DIR] [--scale N] [--runs N] [--cache DIR]" >&2; exit 2 ;;
    esac
done
[ -n "$cache" ] || cache=$build/bench-cache/balanco

erpdb=$build/bin/erpdb
rows=$build/bench/balanco_rows
host=$build/bin/erphost
for f in "$erpdb" "$rows" "$host" "$build/lib/libbalanco.so"; do
    [ -e "$f" ] || { echo "missing $f: build the targets erpdb, balanco_rows, erphost and balanco" >&2; exit 1; }
done
command -v sqlite3 >/dev/null || { echo "sqlite3 shell not found" >&2; exit 1; }

db=$cache/scale-$scale
if [ ! -f "$db/sys.db" ]; then
    echo "creating demo database scale $scale in $db ..." >&2
    rm -rf "$db"
    mkdir -p "$cache"
    "$erpdb" demo "$db" --scale "$scale" --seed 1 --date 2026-06-30 >&2
fi
# Company 1, every local company, the last quarter of the demo's data, company 1's active
# warehouses (the window offers no other).
almox=$(sqlite3 "$db/tarbo_mat.db" \
    "select group_concat(codigo_almoxarifado) from (select codigo_almoxarifado from almoxarifado where codigo_empresa = 1 and ativo = 1 order by 1)")
params=(--db "$db" --empresa 1 --empresa-local 0 --inicio 01/04/2026 --fim 30/06/2026 --base 30/06/2026
        --almoxarifados "$almox")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
TIMEFORMAT='%R %U %S'

# One timed run of a command: "wall cpu" appended to $1.
timed() {
    local out=$1
    shift
    { time "$@" >"$work/stdout" 2>"$work/stderr"; } 2>"$work/time" || {
        echo "failed: $*" >&2
        cat "$work/stderr" >&2
        exit 1
    }
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time" >>"$out"
}

: >"$work/rows" ; : >"$work/batch" ; : >"$work/chain"
for ((i = 0; i < runs; i++)); do
    timed "$work/rows" "$rows" "${params[@]}" --time
    sed -n 's/^chain_seconds=//p' "$work/stderr" >>"$work/chain"
    timed "$work/batch" "$host" --batch "${params[@]}" --pdf "$work/balanco.pdf"
done
pages=$(pdfinfo "$work/balanco.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')

best() { sort -g -k"$2" "$1" | head -1 | cut -d' ' -f"$2"; }
rows_wall=$(best "$work/rows" 1); rows_cpu=$(best "$work/rows" 2)
batch_wall=$(best "$work/batch" 1); batch_cpu=$(best "$work/batch" 2)
chain=$(sort -g "$work/chain" | head -1)

echo "scale $scale, company 1, 01/04/2026-30/06/2026, warehouses $almox; best of $runs, seconds"
echo "PDF: ${pages:-?} page(s)"
printf "%-28s %8s %8s\n" "" wall cpu
printf "%-28s %8s %8s\n" "statements (balanco_rows)" "$rows_wall" "$rows_cpu"
printf "%-28s %8s %8s\n" "  of which the chain" "$chain" ""
printf "%-28s %8s %8s\n" "batch run (erphost --batch)" "$batch_wall" "$batch_cpu"
awk -v bw="$batch_wall" -v rw="$rows_wall" -v bc="$batch_cpu" -v rc="$rows_cpu" 'BEGIN {
    printf "%-28s %8.2f %8.2f\n", "ratio batch / statements", bw / rw, bc / rc
    printf "%-28s %7.0f%% %7.0f%%   (goal: at most 30%%)\n", "added by window, layout, PDF", (bw / rw - 1) * 100, (bc / rc - 1) * 100
}'
