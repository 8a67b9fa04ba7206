#!/usr/bin/env bash
# Installs what the build needs (only what is missing) and builds the game into build/.
# Safe to run again: apt-get runs only when a package is missing, CMake rebuilds only changes.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(g++ cmake make pkg-config libsqlite3-dev nlohmann-json3-dev libgtest-dev
          libgmock-dev libbenchmark-dev libbullet-dev
          # the window: SDL2, OpenGL through libepoxy and Mesa, text, pictures, and Xvfb for
          # running it on a machine without a display
          libsdl2-dev libepoxy-dev libfreetype-dev fonts-wqy-microhei libstb-dev
          # the cars' models (glTF binary files; header only)
          libtinygltf-dev
          libgl1-mesa-dri libegl-mesa0 libglx-mesa0 xvfb xauth
          # sound: OpenAL Soft; the sound generator (tools/make_sounds.py, run by a test) needs
          # Python and oggenc
          libopenal-dev python3 vorbis-tools
          # the interface's pictures and the icon (tools/make_pictures.py, tools/make_icon.py)
          librsvg2-bin
          # the install: the desktop and AppStream entries' validators, and what cpack's
          # Debian package needs to list the libraries the game links (dpkg-shlibdeps)
          desktop-file-utils appstream dpkg-dev file)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
build_dir="${1:-build}"
shift || true
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > /dev/null
cmake --build "$build_dir" -j "$jobs"
