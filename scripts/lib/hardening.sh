#!/usr/bin/env bash
# The hardening stage of scripts/test: every fuzz target replays its seeds and
# fuzzes for 20 s (scripts/fuzz), then test_batch and test_web run under
# ThreadSanitizer (tsan preset), whatever tests they hold. Exits non-zero on a
# crash, a broken property or a reported race.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/packages.sh

ensure_packages "${HARDENING_PACKAGES[@]}"

scripts/fuzz all 20

cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan -j "$(nproc)"
