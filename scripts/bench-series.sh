#!/usr/bin/env bash
# The window's answer on a busy machine: the year graph benchmarks (the
# reload beside the bare read, a fresh window's first reload, the graph
# then the table) run RUNS times (default 5), each in a process of its own,
# in one of three conditions:
#   quiet  nothing else running
#   busy   twice as many busy loops as the machine has cores
#   build  beside a build of the project into a scratch folder
# Prints each run's longest stretch without an event-loop turn (max_gap_ms),
# the thread's processor time in it (max_gap_cpu_ms), the reload's ratio to
# the bare read and the machine's load, then min / median / max of each.
# Not run by the test command. Uses the build in build/ (or
# $TARSEL_BUILD_DIR); run scripts/build.sh first.
# Usage: scripts/bench-series.sh [quiet|busy|build] [runs]
set -uo pipefail
cd "$(dirname "$0")/.."
build="${TARSEL_BUILD_DIR:-build}"
mode="${1:-quiet}"
runs="${2:-5}"
bench="$build/bench/tarsel_bench"
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
benches=(BM_GraphReloadYear BM_GraphFirstReloadYear BM_GraphThenTableYear)

scratch="$(mktemp -d "${TMPDIR:-/tmp}/tarsel-series.XXXXXX")"
load_pids=()
stop_load() {
  for p in "${load_pids[@]}"; do kill -- "-$p" 2>/dev/null || kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap stop_load EXIT INT TERM

case "$mode" in
  quiet) ;;
  busy)
    for _ in $(seq $(( $(nproc) * 2 ))); do
      setsid bash -c 'while :; do :; done' &
      load_pids+=("$!")
    done ;;
  build)
    setsid bash -c "cmake -S . -B '$scratch/build' -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
                    cmake --build '$scratch/build' -j $(nproc) >/dev/null" &
    load_pids+=("$!") ;;
  *) echo "usage: $0 [quiet|busy|build] [runs]" >&2; exit 2 ;;
esac
# Let the load settle in.
[ "$mode" = quiet ] || sleep 30

counter() { grep -o " $1=[0-9.]*[kM]\?" <<<"$2" | head -n1 | cut -d= -f2; }
declare -A values
for run in $(seq "$runs"); do
  for b in "${benches[@]}"; do
    out="$("$bench" --benchmark_filter="^$b/" 2>/dev/null | grep "^$b/")"
    load="$(cut -d' ' -f1 /proc/loadavg)"
    gap="$(counter max_gap_ms "$out")"
    cpu="$(counter max_gap_cpu_ms "$out")"
    work="$(counter max_gap_work "$out")"
    ratio="$(counter ratio "$out")"
    where="wait $(counter max_gap_at "$out") of $(counter waits "$out"), $( [ "$(counter max_gap_in "$out")" = 1 ] && echo table || echo graph), work $work"
    printf '%-24s run %d  max_gap_ms %6s  max_gap_cpu_ms %6s (%s)%s  load %s\n' "$b" "$run" "$gap" "$cpu" "$where" \
      "${ratio:+  ratio $ratio}" "$load"
    values["$b gap"]+="$gap "
    values["$b cpu"]+="$cpu "
    values["$b load"]+="$load "
    [ -n "$ratio" ] && values["$b ratio"]+="$ratio "
  done
done

summary() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{v[NR]=$1} END {
  printf "min %s  median %s  max %s", v[1], (NR % 2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2), v[NR] }'; }
echo "== $mode, $runs runs"
for b in "${benches[@]}"; do
  echo "$b"
  for what in gap cpu ratio load; do
    [ -n "${values["$b $what"]:-}" ] && printf '  %-6s %s\n' "$what" "$(summary "${values["$b $what"]}")"
  done
done
