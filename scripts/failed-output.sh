#!/usr/bin/env bash
# Prints again, at the end of a test run, what each failed test printed, so
# the last lines of a long run's log say why it failed (ctest prints it in
# the middle, where the test happened to end).
set -uo pipefail
build="${1:-build}"
log="$build/Testing/Temporary/LastTest.log"
failed="$build/Testing/Temporary/LastTestsFailed.log"
[ -f "$log" ] && [ -f "$failed" ] || exit 0
echo
echo "== What the failed tests printed"
while IFS= read -r line; do
  name="${line#*:}"
  echo "---- $name"
  awk -v name="$name" '
    $0 ~ /^[0-9]+\/[0-9]+ Testing: / { sub(/^[0-9]+\/[0-9]+ Testing: /, ""); inside = ($0 == name); out = 0; next }
    inside && /^<end of output>$/ { inside = 0; out = 0; next }
    inside && out { print; next }
    inside && /^Output:$/ { getline; out = 1 }
  ' "$log" | tail -n 150
done < "$failed"
