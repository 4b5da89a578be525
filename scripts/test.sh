#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh
bash scripts/build.sh
build="${TARSEL_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 120 || status=$?
if [ "$status" -ne 0 ]; then
  bash scripts/failed-output.sh "$build"
  exit "$status"
fi
for extra in scripts/extra-tests/*.sh; do
  [ -e "$extra" ] || continue
  echo "== $extra"
  bash "$extra"
done
