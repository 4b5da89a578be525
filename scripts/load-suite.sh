#!/usr/bin/env bash
# Runs the whole test suite three times (or $1 times) while the machine is
# loaded to four times its cores (or $LOAD_FACTOR), as a plant PC or a build
# machine doing other work would be; then ends the load. Not part of CI:
# it finds tests that count on the machine's speed. Uses the build in
# build/ (or $TARSEL_BUILD_DIR); run scripts/build.sh first.
set -uo pipefail
cd "$(dirname "$0")/.."
build="${TARSEL_BUILD_DIR:-build}"
rounds="${1:-3}"
factor="${LOAD_FACTOR:-4}"
loaders=$(( $(nproc) * factor ))
pids=()
stop_load() { [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; }
trap stop_load EXIT INT TERM
for _ in $(seq "$loaders"); do
  ( while :; do :; done ) &
  pids+=("$!")
done
echo "load: $loaders busy loops on $(nproc) cores"
export QT_QPA_PLATFORM=offscreen
failed=0
for round in $(seq "$rounds"); do
  echo "== round $round of $rounds ($(cut -d' ' -f1-3 /proc/loadavg))"
  if ! ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300 > "$build/load-round-$round.log" 2>&1; then
    failed=$(( failed + 1 ))
    grep -E "^\s+[0-9]+ - " "$build/load-round-$round.log" || true
  fi
  tail -n 3 "$build/load-round-$round.log"
done
stop_load
pids=()
echo "rounds failed: $failed of $rounds"
[ "$failed" -eq 0 ]
