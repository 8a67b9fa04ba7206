#!/usr/bin/env bash
# The Debian package as a player's machine gets it: cpack builds it from the build tree (default
# build/), apt resolves its dependencies (a simulation: nothing on this machine changes), dpkg
# installs it into a fresh root of its own, the installed game plays from there in an empty
# folder with a home of its own (a scenario script headless, a player's session headless and
# one in the offscreen window), and dpkg removes it again, leaving nothing behind. The game's
# own files must land in $XDG_DATA_HOME/curbside only.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
build_dir=$(cd "${1:-build}" && pwd)
started=$(date +%s)
work=$(mktemp -d "${TMPDIR:-/tmp}/curbside-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package-check: $*" >&2
  exit 1
}
# Runs a step with its output kept aside, shown only when it fails.
quiet() {
  local log="$work/step.log"
  "$@" > "$log" 2>&1 || { cat "$log" >&2; fail "failed: $*"; }
}

version=$("$build_dir/curbside" --version | cut -d' ' -f2)
deb="$build_dir/curbside_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb"
(cd "$build_dir" && quiet cpack -G DEB)
[ -f "$deb" ] || fail "cpack wrote no $deb"

# What the game opens at run time besides the libraries it links: the interface's font and
# OpenGL with Mesa's drivers (libepoxy and SDL load libGL and libEGL themselves).
depends=$(dpkg-deb -f "$deb" Depends)
for p in fonts-wqy-microhei libgl1 libegl1 libgl1-mesa-dri libsdl2-2.0-0 libopenal1; do
  [[ ", $depends," == *", $p"[\ ,]* ]] || fail "$deb does not depend on $p: $depends"
done
# Every dependency resolves (apt-get -s takes no lock and changes nothing).
quiet apt-get -s -q install "$deb"

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The fresh root's own package database knows none of the packages this machine has: the
# dependencies were checked just above.
quiet dpkg --root="$root" --force-depends -i "$deb"
game="$root/usr/bin/curbside"
[ -x "$game" ] || fail "the package put no program at /usr/bin/curbside"
quiet desktop-file-validate "$root"/usr/share/applications/*.desktop
quiet appstreamcli validate-tree --no-net --strict "$root"

# The installed game, started from an empty folder with an empty home: it finds its content
# from where it lies (no checkout, no XDG data folder holds any).
home="$work/home"
mkdir -p "$home" "$work/folder"
cd "$work/folder"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
export XDG_CACHE_HOME="$work/cache" XDG_DATA_DIRS="$work/no-data"
[ "$("$game" --version)" = "curbside $version" ] || fail "the installed game's --version: $("$game" --version)"
quiet "$game" --headless --quiet-log --script "$source_dir/tests/install/installed_game.script"
quiet "$game" --headless --quiet-log --seconds 1
SDL_VIDEODRIVER=offscreen quiet "$game" --quiet-log --mute --window-size 320x180 --seconds 1
cd "$source_dir"

# What the sessions wrote: the saved progress in the data home's curbside folder, nothing in
# the folder they ran in or elsewhere in the home. The sound library's PulseAudio client
# keeps a link of its own in $XDG_CONFIG_HOME/pulse, and Mesa its shader cache in
# $XDG_CACHE_HOME: theirs, not the game's.
[ -f "$XDG_DATA_HOME/curbside/prefs.sqlite" ] || fail "no saved progress in \$XDG_DATA_HOME/curbside"
stray=$(find "$work/folder" "$home" -mindepth 1 \
          -not -path "$XDG_DATA_HOME" -not -path "$XDG_DATA_HOME/curbside" \
          -not -path "$XDG_DATA_HOME/curbside/*" -not -path "$XDG_CONFIG_HOME" \
          -not -path "$XDG_CONFIG_HOME/curbside" -not -path "$XDG_CONFIG_HOME/curbside/*" \
          -not -path "$XDG_CONFIG_HOME/pulse" -not -path "$XDG_CONFIG_HOME/pulse/*")
[ -z "$stray" ] || fail "the installed game wrote outside its XDG folders: $stray"

quiet dpkg --root="$root" --purge curbside
left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/lib" \
         -not -path "$root/var/lib/dpkg" -not -path "$root/var/lib/dpkg/*")
[ -z "$left" ] || fail "removing the package left: $left"
echo "package-check: $(basename "$deb") ($(du -k "$deb" | cut -f1) KB): installed, played," \
     "removed in $(($(date +%s) - started)) s"
