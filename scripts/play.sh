#!/usr/bin/env bash
# Sets everything up, builds, and starts the game in its window. Extra arguments go to the game
# (for example --seconds 20, --data-dir DIR, --headless --script FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
exec build/curbside "$@"
