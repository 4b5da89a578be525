#!/usr/bin/env bash
# Draws the README's picture, docs/demo-graph.png: the graph of the demo
# plant's last day, as the graph window paints it.
#
# The demo plant is made in a temporary data root by `tarselctl demo-plant`
# (to a fixed end, so the picture comes out the same every time) and drawn
# by `tarselctl graph`. Run it after a build (scripts/build.sh):
#   bash scripts/readme-picture.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${TARSEL_BUILD_DIR:-build}"
app="$(cd "$build/app" 2>/dev/null && pwd)" || {
  echo "readme-picture: $build/app is missing; build first (scripts/build.sh)" >&2
  exit 1
}
if [ ! -x "$app/tarselctl" ]; then
  echo "readme-picture: $app/tarselctl is missing; build first (scripts/build.sh)" >&2
  exit 1
fi
out="$(realpath -m "${1:-docs/demo-graph.png}")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# An application folder of its own: the data files of the build, no program,
# and a config.ini whose axis fits the cold store's temperatures.
mkdir -p "$work/app" "$work/root"
for entry in "$app"/*; do
  [ -f "$entry" ] && [ -x "$entry" ] && continue
  cp -r "$entry" "$work/app/"
done
printf '[CONFIG]\r\nmode=TS1000\r\nlanguage=44\r\naxis=-30|30|5\r\ndataPath=%s\r\n' "$work/root" \
  > "$work/app/config.ini"

export TARSEL_APPDIR="$work/app" QT_QPA_PLATFORM=offscreen TZ=UTC
end="2025/07/15 12:00"
from="2025/07/14 12:00"
"$app/tarselctl" demo-plant "$work/root" --days 2 --end "$end" > "$work/demo-plant.log" 2>&1 || {
  cat "$work/demo-plant.log" >&2
  exit 1
}
# The seven temperature probes and the door contact (humidity and energy
# have axes of their own).
"$app/tarselctl" graph "0042 7001" --data "$work/root" --from "$from" --to "$end" \
  --select probe0,probe1,probe2,probe3,probe4,probe6,probe7,digit0 \
  --size 1000x640 --png "$out" > "$work/graph.log" 2>&1 || {
  cat "$work/graph.log" >&2
  exit 1
}
echo "readme-picture: $out"
