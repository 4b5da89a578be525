#!/usr/bin/env bash
# The table CSV of a year beside what a user would do instead: the same
# crosstab exported by the sqlite3 command-line tool from the same files.
# A plant "P1" of 8 probes x 525,600 one-minute rows (2023) is made once under
# a scratch folder; then `tarselctl table-csv` and the same crosstab written
# as CSV by the sqlite3 tool (a LEFT JOIN per probe, and a GROUP BY pivot)
# are timed RUNS times (default 7), taking turns at going first. Prints
# min / median / max of each and the ratios of the medians.
# Not run by the test command; needs the Debian package sqlite3
# (scripts/packages.sh). Usage: scripts/bench_tablecsv.sh [build dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-${TARSEL_BUILD_DIR:-build}}"
runs="${2:-7}"
ctl="$build/app/tarselctl"
templates="$build/app/data/default"
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing: run scripts/packages.sh" >&2; exit 1; }
[ -x "$ctl" ] || { echo "no $ctl: build first" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/tarsel-bench-table.XXXXXX")"
trap 'rm -rf "$work"' EXIT
plant="$work/root/data/P1"
mkdir -p "$plant"

# The plant: eight probes configured from 2023-01-01, each a year of
# one-minute samples (a wave per probe, a 32767 "no link" code now and then).
cp "$templates/defaultConfig.mdb" "$plant/config.mdb"
for p in 0 1 2 3 4 5 6 7; do
  sqlite3 "$plant/config.mdb" \
    "INSERT INTO config_net0_A (fecha, NumSonda, Nombre, tipo, Activo, PF, decimals)
     VALUES ('2023-01-01 00:00:00', $p, 'PROBE $p', 'C', 1, 1, 1);"
  cp "$templates/defaultprobe.mdb" "$plant/probe$p.mdb"
  sqlite3 "$plant/probe$p.mdb" >/dev/null <<SQL
PRAGMA journal_mode=OFF;
PRAGMA synchronous=OFF;
WITH RECURSIVE m(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM m WHERE i < 525599)
INSERT INTO data (date, value, PF)
SELECT strftime('%Y-%m-%d %H:%M:%S', '2023-01-01 00:00:00', '+' || (i * 60) || ' seconds'),
       CASE WHEN i % 997 = 0 THEN 32767.0 ELSE round(5 + 3 * sin(i / 229.0) + $p, 1) END,
       i + 1
FROM m;
SQL
done

export TARSEL_APPDIR="$build/app"
select=probe0,probe1,probe2,probe3,probe4,probe5,probe6,probe7
program() {
  "$ctl" table-csv P1 --data "$work/root" --from "2023/01/01 00:00" --to "2024/01/01 00:00" \
    --select "$select" --seplist ";" --sepdec "," --out "$work/program.csv" >/dev/null
}
# What a user would do instead, with the sqlite3 tool on the same files:
#  - join: the first probe's times, each other probe's value joined on its
#    date index (quick, and right when the probes log together, as here);
#  - pivot: every distinct time of any probe, one column per probe
#    (GROUP BY over all rows, the crosstab of the table view).
W="date >= '2023-01-01 00:00:00' AND date <= '2024-01-01 00:00:00'"
sqlite_run() {
  {
    for p in 0 1 2 3 4 5 6 7; do echo "ATTACH '$plant/probe$p.mdb' AS p$p;"; done
    echo ".headers on"
    echo ".mode list"
    echo ".separator ; \"\\r\\n\""
    echo ".output $work/sqlite.csv"
    echo "$1"
  } | sqlite3 -batch ":memory:"
}
join_sql="SELECT v0.date AS Date"
for p in 0 1 2 3 4 5 6 7; do join_sql+=", v$p.value AS \"PROBE $p\""; done
join_sql+=" FROM p0.data v0"
for p in 1 2 3 4 5 6 7; do join_sql+=" LEFT JOIN p$p.data v$p ON v$p.date = v0.date"; done
join_sql+=" WHERE v0.date >= '2023-01-01 00:00:00' AND v0.date <= '2024-01-01 00:00:00' ORDER BY v0.date;"
pivot_sql="SELECT date AS Date"
for p in 0 1 2 3 4 5 6 7; do pivot_sql+=", max(CASE WHEN k = $p THEN value END) AS \"PROBE $p\""; done
pivot_sql+=" FROM ("
for p in 0 1 2 3 4 5 6 7; do
  [ $p -gt 0 ] && pivot_sql+=" UNION ALL "
  pivot_sql+="SELECT date, value, $p AS k FROM p$p.data WHERE $W"
done
pivot_sql+=") GROUP BY date ORDER BY date;"
sqlite_join() { sqlite_run "$join_sql"; }
sqlite_pivot() { sqlite_run "$pivot_sql"; }

seconds() { local t0 t1; t0=$(date +%s.%N); "$@"; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l; }

program; sqlite_join   # warm the page cache and check both run
echo "rows: program $(($(wc -l <"$work/program.csv") - 3)), sqlite3 $(($(wc -l <"$work/sqlite.csv") - 1))"
p_times=(); j_times=(); v_times=()
for ((i = 0; i < runs; i++)); do
  # Taking turns at going first.
  if ((i % 2 == 0)); then
    p_times+=("$(seconds program)"); j_times+=("$(seconds sqlite_join)"); v_times+=("$(seconds sqlite_pivot)")
  else
    v_times+=("$(seconds sqlite_pivot)"); j_times+=("$(seconds sqlite_join)"); p_times+=("$(seconds program)")
  fi
done
stats() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {printf "min %.2f s  median %.2f s  max %.2f s", a[1], a[int((NR+1)/2)], a[NR]}'; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "runs: $runs (medians; the machine may be shared)"
echo "tarselctl table-csv   : $(stats "${p_times[@]}")"
echo "sqlite3 JOIN to CSV   : $(stats "${j_times[@]}")"
echo "sqlite3 pivot to CSV  : $(stats "${v_times[@]}")"
printf 'program / sqlite3 JOIN: %.2f, program / sqlite3 pivot: %.2f (medians)\n' \
  "$(echo "$(median "${p_times[@]}") / $(median "${j_times[@]}")" | bc -l)" \
  "$(echo "$(median "${p_times[@]}") / $(median "${v_times[@]}")" | bc -l)"
