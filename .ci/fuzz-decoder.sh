#!/bin/sh
# Builds the block decoder's fuzz target in a build folder of its own and
# runs it for at most 60 seconds under AddressSanitizer.
#   FUZZ_BUILD_DIR  build folder (default: build-fuzz-decoder in the current folder)
#   FUZZ_SECONDS    run time, 1 to 60 (default 60)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$PWD/build-fuzz-decoder}
seconds=${FUZZ_SECONDS:-60}
[ "$seconds" -gt 60 ] && seconds=60
[ "$seconds" -lt 1 ] && seconds=1

compiler=g++
if command -v clang++ >/dev/null 2>&1; then compiler=clang++; fi
# As the main build (scripts/build.sh): CI's build fails on a compiler
# warning, a user's only shows it.
werror=OFF
if [ "${CI:-}" = true ]; then werror=ON; fi

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER="$compiler" -DTARSEL_FUZZ=ON -DTARSEL_WERROR="$werror" \
      -DTARSEL_BUILD_TESTS=OFF -DTARSEL_BUILD_BENCH=OFF
cmake --build "$build" --target decoder_fuzz tarsel_data -j4

export QT_QPA_PLATFORM=offscreen
# The decoded databases are thrown away: keep them in memory when possible.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
program="$build/app/decoder_fuzz"
if [ "$compiler" = clang++ ]; then
    corpus="$build/decoder-corpus"
    mkdir -p "$corpus"
    export DECODER_FUZZ_SEEDS="$corpus"
    # libFuzzer stops on its own at max_total_time; the timeout is a guard.
    timeout $((seconds + 30)) "$program" -max_total_time="$seconds" -timeout=20 \
        -max_len=70000 -rss_limit_mb=4096 -print_final_stats=1 "$corpus"
else
    timeout $((seconds + 30)) "$program" --seconds "$seconds"
fi
