#!/usr/bin/env bash
# Lays out the built-in demo for scripts/run.sh:
#   scripts/demo.sh <build folder> <demo folder>
#
# - <demo folder> becomes an application folder (the data files of
#   <build>/app) whose config.ini points the link at a simulated recorder on
#   127.0.0.1 (Tarsel 1000, manual installation, English, data root
#   <demo folder>/dataroot);
# - three days and today of synthetic recordings (two probes, one sample a
#   minute) are written as block files with `tarselctl mkblock`;
# - the demo plant "0042 7001" (Demo cold store: 8 probes, a door contact and
#   an energy meter, one sample a minute for the last seven days until now)
#   is imported into the data root from the demo recorder's SD card by
#   `tarselctl demo-plant`, with the view profile "Demo" selecting its probes;
# - tarsel-sim is started in the background with two recorders on the bus,
#   at address D2 (the connect button's default) and 01 (the download
#   button's), each with a storage ring of those blocks that records on,
#   one sample a minute, so a later download finds new data.
#
# The simulator ends when the process that called this script ends (run.sh
# execs the program in its place), or with `kill $(cat <demo>/sim.pid)`.
set -euo pipefail

build="$(cd "$1" && pwd)"
demo="$2"
app="$build/app"
for program in tarsel-sim tarselctl; do
  if [ ! -x "$app/$program" ]; then
    echo "demo: $app/$program is missing; build first (scripts/build.sh)" >&2
    exit 1
  fi
done

# A simulator left by an earlier demo in this folder is ended first.
if [ -f "$demo/sim.pid" ]; then
  old="$(cat "$demo/sim.pid" 2>/dev/null || true)"
  if [ -n "$old" ] && grep -q tarsel-sim "/proc/$old/cmdline" 2>/dev/null; then
    kill "$old" 2>/dev/null || true
  fi
fi
rm -rf "$demo"
mkdir -p "$demo"
demo="$(cd "$demo" && pwd)"

# The application folder: every data file of the build, no program.
(cd "$app" && find . -type f ! -perm -u+x -print0 | while IFS= read -r -d '' f; do
  mkdir -p "$demo/$(dirname "$f")"
  cp "$f" "$demo/$f"
done)

# ---- synthetic recordings: one block file per day ----------------------------
blocks="$demo/sim/blocks"
mkdir -p "$blocks"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
minutes_today=$(( $(date +%-H) * 60 + $(date +%-M) ))
block=2
for back in 3 2 1 0; do
  day="$(date -d "-$back days" +%Y/%-m/%-d)"
  count=1440
  [ "$back" -eq 0 ] && count=$(( minutes_today + 1 ))
  script="$demo/sim/day$block.txt"
  {
    echo "header 0:0:0 $day"
    if [ "$block" -eq 2 ]; then
      echo "probecfg 0:0:0 $day probe=0:1:on:AIR probe=0:1:on:PRODUCT"
      echo "cfgend 0:0:0"
    fi
    # Air around 4.0 C with the day's swing, the product around -18.0 C.
    awk -v n="$count" -v d="$back" -v day="$day" 'BEGIN {
      for (i = 0; i < n; i++) {
        air = 40 + 25 * sin(6.2832 * (i / 1440.0 - 0.3)) + (i * 7 + d * 13) % 5;
        product = -180 + 6 * sin(6.2832 * i / 1440.0) + (i * 3 + d) % 3;
        printf "sample %d:%d:0 %d %d\n", int(i / 60), i % 60, 32768 + int(air), 32768 + int(product);
        t = sprintf("%d:%d:0", int(i / 60), i % 60);
        # Alarms: the first record primes the alarm states; then a high
        # air alarm from 10:00 to 11:00 and a door alarm from 14:00 to 14:20.
        if (i == 0) print "alarm " t " 0 0 0 0 0 0 0 0 0 0";
        if (i == 600) print "alarm " t " 0 0 2 0 0 0 0 0 0 0";
        if (i == 660) print "alarm " t " 0 0 0 0 0 0 0 0 0 0";
        if (i == 840) print "alarm " t " 0 1 0 0 0 0 0 0 0 0";
        if (i == 860) print "alarm " t " 0 0 0 0 0 0 0 0 0 0";
        # Audit trail of the first day: a power-on, a parameter change, a
        # clock setting.
        if (d == 3 && i == 300) print "power " t " " day;
        if (d == 3 && i == 310) print "param " t " 2:7=0/1";
        if (d == 3 && i == 320) print "clock " day " " t " " day " 5:21:0";
      }
    }'
  } > "$script"
  "$app/tarselctl" mkblock "$script" "$blocks/$block.bin" > /dev/null
  block=$(( block + 1 ))
done

# ---- the simulator ----------------------------------------------------------------
cat > "$demo/sim/demo.sim" <<'EOF'
# Two Tarsel 1000 recorders on one bus, reached over TCP (port chosen at start).
[endpoints]
tcp = 127.0.0.1:0

[device D2]
serial = 0012 3456

[device 01]
serial = 0001 0001
EOF
ring="folder=$blocks fbs=2 fbe=200 append=60"
setsid "$app/tarsel-sim" --config "$demo/sim/demo.sim" --ring "D2 $ring" --ring "01 $ring" \
  > "$demo/sim/sim.out" 2> "$demo/sim/sim.err" < /dev/null &
sim=$!
echo "$sim" > "$demo/sim.pid"

port=""
for _ in $(seq 1 100); do
  if grep -q '^ready' "$demo/sim/sim.out" 2>/dev/null; then
    port="$(awk '/^tcp /{print $2; exit}' "$demo/sim/sim.out")"
    break
  fi
  kill -0 "$sim" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "demo: the simulated recorder did not start:" >&2
  cat "$demo/sim/sim.err" >&2 || true
  kill "$sim" 2>/dev/null || true
  exit 1
fi

# Ends the simulator when the caller (the program, after run.sh's exec) is gone.
caller="$PPID"
setsid bash -c 'while kill -0 "$1" 2>/dev/null && kill -0 "$2" 2>/dev/null; do sleep 2; done; kill "$2" 2>/dev/null' \
  demo-watch "$caller" "$sim" > /dev/null 2>&1 < /dev/null &

# ---- settings of the demo -------------------------------------------------------------
cat > "$demo/config.ini" <<EOF
; The built-in demo: a simulated Tarsel 1000 on $port (tarsel-sim, started by
; scripts/demo.sh), manual downloads, English.
[CONFIG]
mode=TS1000
ts1000=1
auto=0
language=44
port=$port
serialtoethernet=1
baud=19200
sleep=1
dataPath=$demo/dataroot
EOF
sed -i 's/$/\r/' "$demo/config.ini"
mkdir -p "$demo/dataroot"

# ---- the demo plant: a week of a cold store, imported from its SD card ----------
if ! TARSEL_APPDIR="$demo" "$app/tarselctl" demo-plant "$demo/dataroot" > "$demo/demoplant.log" 2>&1; then
  echo "demo: the demo plant could not be made:" >&2
  cat "$demo/demoplant.log" >&2
  kill "$sim" 2>/dev/null || true
  exit 1
fi

echo "Demo: simulated recorders (addresses D2 and 01) on $port; data in $demo/dataroot."
echo "Open 'Download data' and press Download (or Connect first)."
echo "Plant 0042 7001 (Demo cold store) holds the last seven days: open 'View graph' and choose the view profile 'Demo'."
echo "After a download the recorder's plant is the current one: click 0042 7001 in 'Plant list' first."
