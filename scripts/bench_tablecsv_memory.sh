#!/usr/bin/env bash
# The memory of the table CSV export against the length of the period:
# `tarselctl table-csv` of one day and of YEARS years (default 10) of a
# plant "P1" of 8 probes with one-minute rows from 2014-01-01, each run's
# peak resident memory (max RSS) taken by /usr/bin/time. The export is
# written as the rows are merged, so ten years should cost about what a day
# costs. probe0 is made with the sqlite3 tool; probe1..7 are copies of it
# (the memory does not depend on the values). Prints both peaks and their
# ratio. Not run by the test command; needs the Debian packages sqlite3 and
# time. Usage: scripts/bench_tablecsv_memory.sh [build dir] [years]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-${TARSEL_BUILD_DIR:-build}}"
years="${2:-10}"
ctl="$build/app/tarselctl"
templates="$build/app/data/default"
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing: run scripts/packages.sh" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }
[ -x "$ctl" ] || { echo "no $ctl: build first" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/tarsel-bench-memory.XXXXXX")"
trap 'rm -rf "$work"' EXIT
plant="$work/root/data/P1"
mkdir -p "$plant"
minutes=$(( (($(date -u -d "$((2014 + years))-01-01" +%s) - $(date -u -d 2014-01-01 +%s)) / 60) ))

cp "$templates/defaultConfig.mdb" "$plant/config.mdb"
for p in 0 1 2 3 4 5 6 7; do
  sqlite3 "$plant/config.mdb" \
    "INSERT INTO config_net0_A (fecha, NumSonda, Nombre, tipo, Activo, PF, decimals)
     VALUES ('2014-01-01 00:00:00', $p, 'PROBE $p', 'C', 1, 1, 1);"
done
cp "$templates/defaultprobe.mdb" "$plant/probe0.mdb"
sqlite3 "$plant/probe0.mdb" >/dev/null <<SQL
PRAGMA journal_mode=OFF;
PRAGMA synchronous=OFF;
WITH RECURSIVE m(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM m WHERE i < $minutes - 1)
INSERT INTO data (date, value, PF)
SELECT strftime('%Y-%m-%d %H:%M:%S', '2014-01-01 00:00:00', '+' || (i * 60) || ' seconds'),
       CASE WHEN i % 997 = 0 THEN 32767.0 ELSE round(5 + 3 * sin(i / 229.0), 1) END,
       i + 1
FROM m;
SQL
for p in 1 2 3 4 5 6 7; do cp "$plant/probe0.mdb" "$plant/probe$p.mdb"; done

export TARSEL_APPDIR="$build/app"
select=probe0,probe1,probe2,probe3,probe4,probe5,probe6,probe7
peak() {  # from to -> "KB seconds rows"
  local out
  out=$( { /usr/bin/time -f "%M %e" "$ctl" table-csv P1 --data "$work/root" --from "$1" --to "$2" \
             --select "$select" --seplist ";" --sepdec "," --out "$work/out.csv" >"$work/log"; } 2>&1 | tail -1)
  echo "$out $(($(wc -l <"$work/out.csv") - 3))"
}
day=$(peak "2016/06/01 00:00" "2016/06/02 00:00")
long=$(peak "2014/01/01 00:00" "$((2014 + years))/01/01 00:00")
read -r day_kb day_s day_rows <<<"$day"
read -r long_kb long_s long_rows <<<"$long"
echo "one day      : max RSS $((day_kb / 1024)) MB, $day_s s, $day_rows rows"
echo "$years years    : max RSS $((long_kb / 1024)) MB, $long_s s, $long_rows rows"
printf 'max RSS %d years / one day: %.2f\n' "$years" "$(echo "$long_kb / $day_kb" | bc -l)"
