#!/usr/bin/env bash
# Remakes the golden pictures of tests/golden/ from their scripts: each NAME.script plays in the
# game's window (SDL's offscreen driver, no display needed) and the picture of its `screenshot
# NAME.png` replaces the old golden, only when the whole script passed. Builds the game first
# when needed.
#
#   scripts/update-goldens.sh [NAME...]      (default: every script; NAME without .script)
#
# BUILD_DIR picks the build folder (default build). Look at every picture it writes before
# committing it: a golden is what a player should see, not just what the game drew today.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$build_dir" -j 3 --target curbside

if [ $# -gt 0 ]; then
  scripts=()
  for name in "$@"; do
    name="${name%.script}"
    [ -f "tests/golden/$name.script" ] || { echo "update-goldens: no tests/golden/$name.script" >&2; exit 2; }
    scripts+=("tests/golden/$name.script")
  done
else
  scripts=(tests/golden/*.script)
fi

# Each script plays from a scratch folder, so that a failing one leaves its golden alone.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/curbside-goldens-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=0
for script in "${scripts[@]}"; do
  name=$(basename "$script" .script)
  picture="tests/golden/$name.png"
  cp "$script" "$scratch/$name.script"
  rm -f "$scratch/$name.png"
  if ! SDL_VIDEODRIVER=offscreen "$build_dir/curbside" --quiet-log --gl-debug \
         --script "$scratch/$name.script"; then
    echo "update-goldens: $script failed; $picture left as it was" >&2
    failed=1
  elif [ ! -f "$scratch/$name.png" ]; then
    echo "update-goldens: $script took no screenshot $name.png" >&2
    failed=1
  else
    cp "$scratch/$name.png" "$picture"
    echo "wrote $picture ($(( $(stat -c %s "$picture") / 1024 )) KB)"
  fi
done
[ "$failed" -eq 0 ] && echo "look at each picture before committing it (git diff --stat tests/golden)"
exit "$failed"
