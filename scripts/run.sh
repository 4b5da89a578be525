#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program on the built-in
# demo: a simulated recorder on loopback and a demo data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh
bash scripts/build.sh
build="${TARSEL_BUILD_DIR:-build}"
demo="$build/demo"
if [ -x scripts/demo.sh ]; then
  bash scripts/demo.sh "$build" "$demo"
else
  mkdir -p "$demo"
  cp -r "$build/app/." "$demo/"
fi
export TARSEL_APPDIR="$(cd "$demo" && pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the program under xvfb-run (a virtual screen)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/app/tarsel" "$@"
fi
exec "$build/app/tarsel" "$@"
