#!/usr/bin/env bash
# Finds Qt base for 64-bit Windows (MinGW-w64, posix threads: Core, Gui, Widgets, the windows platform plugin and the
# Vista style, shared libraries) and prints its folder on the last line, for CMAKE_PREFIX_PATH of the Windows build.
# No distribution ships Qt for MinGW; in order:
#   1. QUILLON_QT_WINDOWS=DIR: a ready one (DIR/lib/cmake/Qt6 and DIR/bin/Qt6Widgets.dll), used as it is;
#   2. the prebuilt archive beside the repo (../shared/qt6-windows/qt6-base-*-mingw-w64-x86_64.tar.xz), unpacked
#      into the cache once;
#   3. otherwise built from Debian's qt6-base source package into the cache (about 25 minutes on 2 idle cores, more
#      on a busy machine), with Debian's MinGW-w64 and Debian's own Qt host tools (moc, rcc, uic of the same
#      version, from qt6-base-dev-tools). Qt's sources stay in a scratch folder of the cache, never in the repo.
# The cache is reused by later runs; a run that is interrupted leaves nothing that looks reusable.
#   usage: scripts/windows/build-qt.sh [CACHE-FOLDER]
#          CACHE-FOLDER defaults to ${XDG_CACHE_HOME:-$HOME/.cache}/quillon-windows
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
cache=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/quillon-windows}

is_qt() { [ -f "$1/lib/cmake/Qt6/Qt6Config.cmake" ] && [ -f "$1/bin/Qt6Widgets.dll" ]; }
# A folder this script made: Qt and the licence texts that go with it.
is_made() { is_qt "$1" && [ -f "$1/share/licenses/Qt-LGPL-3.txt" ]; }

if [ -n "${QUILLON_QT_WINDOWS:-}" ]; then
  if ! is_qt "$QUILLON_QT_WINDOWS"; then
    echo "QUILLON_QT_WINDOWS=$QUILLON_QT_WINDOWS holds no lib/cmake/Qt6/Qt6Config.cmake and bin/Qt6Widgets.dll" >&2
    exit 1
  fi
  echo "== Qt for Windows: $QUILLON_QT_WINDOWS (QUILLON_QT_WINDOWS)" >&2
  echo "$QUILLON_QT_WINDOWS"
  exit 0
fi

# 2. The prebuilt archive: it unpacks to qt6-mingw/.
archive=$(find "$top/../shared/qt6-windows" -maxdepth 1 -name 'qt6-base-*-mingw-w64-x86_64.tar.xz' 2>/dev/null |
          sort -V | tail -n 1)
if [ -n "$archive" ]; then
  unpacked=$cache/$(basename "$archive" .tar.xz)
  if ! is_made "$unpacked/qt6-mingw"; then
    echo "== unpacking $archive into $unpacked" >&2
    mkdir -p "$cache"
    rm -rf "$unpacked.partial" && mkdir -p "$unpacked.partial"
    tar -C "$unpacked.partial" -xJf "$archive"
    # The archive carries no licence texts; Qt's LGPL 3 and the GPL 3 it supplements are the FSF's texts, which
    # Debian keeps in common-licenses.
    mkdir -p "$unpacked.partial/qt6-mingw/share/licenses"
    cp /usr/share/common-licenses/LGPL-3 "$unpacked.partial/qt6-mingw/share/licenses/Qt-LGPL-3.txt"
    cp /usr/share/common-licenses/GPL-3 "$unpacked.partial/qt6-mingw/share/licenses/Qt-GPL-3.txt"
    rm -rf "$unpacked" && mv "$unpacked.partial" "$unpacked"
  fi
  echo "== Qt for Windows: $unpacked/qt6-mingw (from $archive)" >&2
  echo "$unpacked/qt6-mingw"
  exit 0
fi

# 3. Built from Debian's source package, once.
prefix=$cache/qt6-mingw
if is_made "$prefix"; then
  echo "== Qt for Windows: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

echo "== no ready Qt for Windows (QUILLON_QT_WINDOWS, ../shared/qt6-windows): building Qt base from Debian's" >&2
echo "== qt6-base source package into $prefix; this takes about 25 minutes on 2 idle cores, and is done once" >&2

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
tools=()
for p in g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools cmake ninja-build xz-utils dpkg-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || tools+=("$p")
done
if [ ${#tools[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${tools[@]}"
fi
# The host tools must be the version of the source built: moc's output is read by that version's headers.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)

# Source packages come from the same mirror as the installed binary ones, through a deb-src entry beside them.
# shellcheck source=scripts/windows/debian-source.sh
. "$(dirname "$0")/debian-source.sh"
quillon_enable_debian_sources qt6-base

mkdir -p "$cache"
work=$(mktemp -d "$cache/.qt-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "== fetching Debian's qt6-base source $host_version into $work" >&2
# The version of the host tools, so that moc and the headers agree.
if ! (cd "$work" && apt-get source --download-only -qq "qt6-base=$host_version" >"$work/apt-source.log" 2>&1); then
  cat "$work/apt-source.log" >&2
  exit 1
fi
orig=$(find "$work" -maxdepth 1 -name 'qt6-base_*.orig.tar.xz' | head -n 1)
[ -n "$orig" ] || { echo "no qt6-base_*.orig.tar.xz in $work" >&2; exit 1; }
tar -C "$work" -xJf "$orig"
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qtbase-everywhere-src-*' | head -n 1)
[ -n "$src" ] || { echo "no qtbase-everywhere-src-* in $orig" >&2; exit 1; }

staged=$work/qt6-mingw
mkdir -p "$staged"
# The MinGW toolchain file goes into the Qt folder itself, so that the folder carries what a cross-build against it
# needs wherever it is moved. Without -static: Qt's DLLs share one C++ runtime (libstdc++-6.dll) shipped beside them.
cat >"$staged/mingw-w64-x86_64.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN

# Only what the window uses. The Debian source lacks the wintab headers (tablet events off); Qt 6.4 needs dynamicgl
# off when OpenGL is off. Qt's own copies of zlib, PCRE2, libpng, libjpeg, FreeType, HarfBuzz and double-conversion:
# the MinGW root has none of them.
echo "== configuring Qt base for Windows" >&2
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$staged/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DCMAKE_INSTALL_PREFIX="$staged" \
  -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_testlib=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_icu=OFF -DFEATURE_tabletevent=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF >&2
echo "== building Qt base for Windows (the long part)" >&2
cmake --build "$work/build" -j 2 >&2
cmake --install "$work/build" >&2
x86_64-w64-mingw32-strip --strip-unneeded "$staged"/bin/*.dll "$staged"/plugins/*/*.dll
# Qt's own toolchain file finds the MinGW one relative to itself, wherever the folder ends up.
sed -i 's|^set(__qt_initially_configured_toolchain_file .*)$|set(__qt_initially_configured_toolchain_file "${CMAKE_CURRENT_LIST_DIR}/../../../mingw-w64-x86_64.cmake")|' \
  "$staged/lib/cmake/Qt6/qt.toolchain.cmake"
# Its licence texts go with the programs that ship its DLLs: the LGPL 3, which the program takes Qt under, and the GPL
# 3 it supplements.
mkdir -p "$staged/share/licenses"
cp "$src/LICENSE.LGPL3" "$staged/share/licenses/Qt-LGPL-3.txt"
cp "$src/LICENSE.GPL3" "$staged/share/licenses/Qt-GPL-3.txt"

rm -rf "$prefix"
mv "$staged" "$prefix"
echo "== Qt for Windows: $prefix" >&2
echo "$prefix"
