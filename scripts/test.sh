#!/usr/bin/env bash
# Sets everything up and runs every test: the normal build (warnings are errors) and its Debian
# package, then the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/setup.sh build
# The shipped content, as the game would load it: every scene, template, material and picture.
build/curbside --check-content
(cd build && ctest --output-on-failure -j "$jobs")
# The Debian package: built, installed into a fresh root, played from there and removed.
bash scripts/package-check.sh build

# The benches measure the normal build only; the sanitizer build skips them.
bash scripts/setup.sh build-asan -DCURBSIDE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCURBSIDE_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs")
