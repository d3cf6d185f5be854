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

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=debian-source.sh
. "$here/debian-source.sh"

cc=x86_64-w64-mingw32-gcc-posix
quillon_install_tools "$cc:gcc-mingw-w64-x86-64-posix" dpkg-source:dpkg-dev  # apt-get source unpacks with dpkg-source
quillon_enable_debian_sources hidapi

# Fetched and built in a scratch folder of the cache, which becomes the result only when complete: an interrupted
# run leaves nothing that looks reusable.
mkdir -p "$cache"
work=$(mktemp -d "$cache/.hidapi-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
src=$work/hidapi-src
quillon_fetch_debian_source hidapi "$work" "$src"
[ -f "$src/windows/hid.c" ] || { echo "no windows/hid.c in $src" >&2; exit 1; }

echo "== building windows/hid.c of $(cat "$src.version")" >&2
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
cp "$src.version" "$staged/VERSION"

rm -rf "$prefix"
mv "$staged" "$prefix"
echo "== hidapi for Windows: $prefix" >&2
echo "$prefix"
