#!/usr/bin/env bash
# The hardening stage of scripts/test: every fuzz target replays its seeds and
# fuzzes for 20 s (scripts/fuzz), then test_batch and test_web run under
# ThreadSanitizer (tsan preset), whatever tests they hold. Exits non-zero on a
# crash, a broken property or a reported race.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/packages.sh

ensure_packages "${HARDENING_PACKAGES[@]}"

SECONDS=0
scripts/fuzz all 20
echo "hardening: fuzzing took ${SECONDS}s, its build included"

SECONDS=0
cmake --preset tsan >/dev/null
cmake --build --preset tsan
echo "hardening: the ThreadSanitizer build took ${SECONDS}s"
ctest --preset tsan -j "$(nproc)"
