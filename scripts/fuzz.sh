#!/usr/bin/env bash
# Runs one fuzz target for a while: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# Targets: see tests/fuzz/CMakeLists.txt. Builds with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, grows a working corpus in
# build-fuzz/corpus/TARGET (seeded from tests/fuzz/corpus/TARGET) and writes any crash to
# build-fuzz/crashes/TARGET/. Once a crash is fixed, copy its input into
# tests/fuzz/regressions/TARGET/ so that every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target="$1"
seconds="$2"
shift 2

if ! command -v clang++ > /dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq clang
fi
bash scripts/setup.sh build-fuzz -DCURBSIDE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

program="build-fuzz/fuzz/fuzz_${target}"
if [ ! -x "$program" ]; then
  echo "fuzz: no target \"$target\" (see tests/fuzz/CMakeLists.txt)" >&2
  exit 2
fi
corpus="build-fuzz/corpus/$target"
crashes="build-fuzz/crashes/$target"
mkdir -p "$corpus" "$crashes"
cp -n "tests/fuzz/corpus/$target"/* "$corpus"/ 2> /dev/null || true
# A few ASan options keep a long run honest: leaks count, and a slow input is a finding too.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$program" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$crashes/" -print_final_stats=1 "$@"
