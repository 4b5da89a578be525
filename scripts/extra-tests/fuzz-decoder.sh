#!/usr/bin/env bash
# Feeds random and mutated block images to the decoder under
# AddressSanitizer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/../.."
FUZZ_BUILD_DIR="${TARSEL_BUILD_DIR:-build}-fuzz" FUZZ_SECONDS="${FUZZ_SECONDS:-30}" sh .ci/fuzz-decoder.sh
