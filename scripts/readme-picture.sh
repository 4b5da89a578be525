#!/usr/bin/env bash
# Draws the README's picture, docs/demo-graph.png: the graph of the demo
# plant's last day with its view profile "Demo", as the graph window paints
# it (the probes in the profile's colours, its axes and grid).
#
# The demo plant is made in a temporary data root by `tarselctl demo-plant`
# (to a fixed end, so the picture comes out the same every time) and drawn
# by `tarselctl graph`. Run it after a build (scripts/build.sh):
#   bash scripts/readme-picture.sh [output.png]
#   bash scripts/readme-picture.sh --check [drawn.png]
# --check draws the picture (into drawn.png when given, else a temporary
# file) and compares it byte for byte with docs/demo-graph.png: exit 1 when
# the committed picture is no longer what the program draws.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
build="${TARSEL_BUILD_DIR:-build}"
app="$(cd "$build/app" 2>/dev/null && pwd)" || {
  echo "readme-picture: $build/app is missing; build first (scripts/build.sh)" >&2
  exit 1
}
if [ ! -x "$app/tarselctl" ]; then
  echo "readme-picture: $app/tarselctl is missing; build first (scripts/build.sh)" >&2
  exit 1
fi
committed="$(realpath -m docs/demo-graph.png)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ "$check" -eq 1 ]; then
  out="$(realpath -m "${1:-$work/drawn.png}")"
else
  out="$(realpath -m "${1:-$committed}")"
fi

# An application folder of its own: the data files of the build, no program,
# and a config.ini as the demo's (scripts/demo.sh) for its plant.
mkdir -p "$work/app" "$work/root"
for entry in "$app"/*; do
  [ -f "$entry" ] && [ -x "$entry" ] && continue
  cp -r "$entry" "$work/app/"
done
printf '[CONFIG]\r\nmode=TS1000\r\nlanguage=44\r\ndataPath=%s\r\n' "$work/root" > "$work/app/config.ini"

export TARSEL_APPDIR="$work/app" QT_QPA_PLATFORM=offscreen TZ=UTC
end="2025/07/15 12:00"
from="2025/07/14 12:00"
"$app/tarselctl" demo-plant "$work/root" --days 2 --end "$end" > "$work/demo-plant.log" 2>&1 || {
  cat "$work/demo-plant.log" >&2
  exit 1
}
# The profile "Demo" (every probe, the last day), then the seven temperature
# probes and the door contact kept in its colours (humidity and energy have
# axes of their own), as a click on their swatches leaves the window.
"$app/tarselctl" graph "0042 7001" --data "$work/root" --from "$from" --to "$end" --profile Demo \
  --select probe0,probe1,probe2,probe3,probe4,probe6,probe7,digit0 \
  --size 1000x640 --png "$out" > "$work/graph.log" 2>&1 || {
  cat "$work/graph.log" >&2
  exit 1
}
if [ "$check" -eq 1 ]; then
  if ! cmp -s "$out" "$committed"; then
    kept=""
    [ "$out" != "$work/drawn.png" ] && kept=" (drawn now: $out)"
    echo "readme-picture: docs/demo-graph.png is not what the program draws now$kept;" \
         "draw it again: bash scripts/readme-picture.sh" >&2
    exit 1
  fi
  echo "readme-picture: docs/demo-graph.png is what the program draws"
  exit 0
fi
echo "readme-picture: $out"
