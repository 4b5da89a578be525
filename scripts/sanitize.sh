#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# a build folder of its own and runs the whole suite there. Any report fails
# the run; the reports are kept in <build>/sanitizer-logs and printed at the
# end. Not part of CI: it takes a while.
#   TARSEL_SANITIZE_DIR  build folder (default: build-sanitize)
#   TARSEL_JOBS          build and test jobs (default: 4)
#   Further arguments go to ctest (e.g. -R graphwindow).
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build="${TARSEL_SANITIZE_DIR:-build-sanitize}"
jobs="${TARSEL_JOBS:-4}"
logs="$src/$build/sanitizer-logs"
[ "${build#/}" != "$build" ] && logs="$build/sanitizer-logs"

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

# AddressSanitizer's and LeakSanitizer's reports go to a file of their own
# (asan.<pid>), so the report of a child program whose exit code a test
# doesn't look at is seen too. UndefinedBehaviorSanitizer writes to the
# standard error whatever log_path says (beside AddressSanitizer) and ends
# the process with exit code 1 (abort_on_error and exitcode are ignored too):
# every program a test starts runs as a ChildProgram (tests/support/childreport.*),
# which keeps all the child writes and fails the test on a report, whatever
# exit code the test expects, and the reports are looked for in the tests' log.
# A child a test runs as another user, who may not write here, writes its
# report to a folder of that user's; the test copies it here once the child
# has ended. The leaks of
# the system's font libraries are left out (scripts/sanitize-leaks.supp).
rm -rf "$logs"
mkdir -p "$logs"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:log_path=$logs/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$src/scripts/sanitize-leaks.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DTARSEL_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs"

status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 "$@" || status=$?
[ "$status" -ne 0 ] && bash scripts/failed-output.sh "$build"

undefined="$build/Testing/Temporary/LastTest.log"
if [ -f "$undefined" ] && grep -q "runtime error: " "$undefined"; then
  { grep -B2 -A12 "runtime error: " "$undefined" || true; } | head -n 200 > "$logs/undefined" || true
fi
reports=$(find "$logs" -type f | sort)
if [ -n "$reports" ]; then
  echo
  echo "== Sanitizer reports"
  for r in $reports; do
    echo "---- $r"
    head -n 80 "$r"
  done
  [ "$status" -ne 0 ] || status=1
fi
[ "$status" -eq 0 ] && echo "No sanitizer report."
exit "$status"
