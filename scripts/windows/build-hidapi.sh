#!/usr/bin/env bash
# Builds hidapi's Windows backend (windows/hid.c) with MinGW-w64 into a static library, from Debian's hidapi source
# package: no distribution ships hidapi for MinGW, and its source stays out of the repo. The result is kept in a
# cache outside the repo and reused; the last line printed is its folder (lib/libhidapi.a, include/hidapi/*.h), for
# CMake's QUILLON_HIDAPI_WINDOWS_DIR.
#   usage: scripts/windows/build-hidapi.sh [CACHE-FOLDER]
#          CACHE-FOLDER defaults to ${XDG_CACHE_HOME:-$HOME/.cache}/quillon-windows
set -euo pipefail

cache=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/quillon-windows}
prefix=$cache/hidapi
if [ -f "$prefix/lib/libhidapi.a" ] && [ -f "$prefix/include/hidapi/hidapi.h" ]; then
  echo "== hidapi for Windows: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

cc=x86_64-w64-mingw32-gcc-posix
tools=()
command -v "$cc" >/dev/null || tools+=(gcc-mingw-w64-x86-64-posix)
command -v dpkg-source >/dev/null || tools+=(dpkg-dev)  # apt-get source unpacks with it
if [ ${#tools[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${tools[@]}"
fi

# Source packages come from the same mirror as the installed binary ones, through a deb-src entry beside them.
has_source() { [ -n "$(apt-cache showsrc hidapi 2>/dev/null | sed -n 's/^Version: //p')" ]; }
if ! has_source; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    echo "== adding the deb-src entries of /etc/apt/sources.list.d/debian.sources" >&2
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/quillon-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    echo "== adding the deb-src entries of /etc/apt/sources.list" >&2
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/quillon-deb-src.list >/dev/null
  else
    echo "no apt sources found to add a deb-src entry for" >&2
    exit 1
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  has_source || { echo "the mirror serves no source of hidapi" >&2; exit 1; }
fi

# Fetched and built in a scratch folder of the cache, which becomes the result only when complete: an interrupted
# run leaves nothing that looks reusable.
mkdir -p "$cache"
work=$(mktemp -d "$cache/.hidapi-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "== fetching Debian's hidapi source into $work" >&2
if ! (cd "$work" && apt-get source -qq hidapi >"$work/apt-source.log" 2>&1); then
  cat "$work/apt-source.log" >&2
  exit 1
fi
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'hidapi-*' | head -n 1)
[ -f "$src/windows/hid.c" ] || { echo "no windows/hid.c in $src" >&2; exit 1; }

echo "== building $(basename "$src")/windows/hid.c" >&2
staged=$work/prefix
mkdir -p "$staged/lib" "$staged/include/hidapi" "$staged/share/licenses"
# Without -Wall: GCC 12 reports false array-bounds findings inside hid.c, which is not ours to change.
"$cc" -O2 -c "$src/windows/hid.c" -I "$src/hidapi" -I "$src/windows" -o "$work/hid.o"
x86_64-w64-mingw32-ar rcs "$staged/lib/libhidapi.a" "$work/hid.o"
# Installed as Debian installs them on Linux (<hidapi/hidapi.h>), so the sources include them the same way.
cp "$src/hidapi/hidapi.h" "$staged/include/hidapi/"
[ -f "$src/windows/hidapi_winapi.h" ] && cp "$src/windows/hidapi_winapi.h" "$staged/include/hidapi/"
# hidapi lets its user choose among three licences; the program takes the BSD one, whose notice it ships.
cp "$src/LICENSE-bsd.txt" "$staged/share/licenses/hidapi-LICENSE-bsd.txt"
basename "$src" >"$staged/VERSION"

rm -rf "$prefix"
mv "$staged" "$prefix"
echo "== hidapi for Windows: $prefix" >&2
echo "$prefix"
