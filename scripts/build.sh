#!/usr/bin/env bash
# Configures and builds everything into build/ (or $TARSEL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${TARSEL_BUILD_DIR:-build}"
# CI's build fails on a compiler warning; a user's only shows it.
werror=OFF
if [ "${CI:-}" = true ]; then werror=ON; fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARSEL_WERROR="$werror"
cmake --build "$build" -j "$(nproc)"
