#!/usr/bin/env bash
# Builds quillon-cli for 64-bit Windows with MinGW-w64, runs the Windows tests under wine and writes
# dist/quillon-VERSION-windows-x64.zip: quillon-cli.exe, README.md, LICENSE, the licences of what is linked in, and
# libpq.dll when the code database is built (libpq for Windows found in ../shared/pq-windows).
# scripts/setup.sh windows installs the tools first and then runs this.
#   usage: scripts/windows/build-windows.sh
#   QUILLON_WINDOWS_BUILD_DIR: the build folder (default build-windows at the top of the repo)
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUILLON_WINDOWS_BUILD_DIR:-$top/build-windows}
cd "$top"

cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillon-windows
hidapi=$("$top/scripts/windows/build-hidapi.sh" "$cache" | tail -n 1)

# libpq for the code database: the prebuilt archive beside the repo (../shared/pq-windows: libpq.dll with OpenSSL
# linked in, its import library, the client headers and the licences), unpacked into the cache once.
pq_archive=$(find "$top/../shared/pq-windows" -maxdepth 1 -name 'libpq-*-mingw-w64-x86_64.tar.xz' 2>/dev/null |
             sort -V | tail -n 1)
if [ -n "$pq_archive" ]; then
  pq=$cache/$(basename "$pq_archive" .tar.xz)
  if [ ! -f "$pq/libpq-mingw/bin/libpq.dll" ]; then
    echo "== unpacking $pq_archive into $pq"
    rm -rf "$pq.partial" && mkdir -p "$pq.partial"
    tar -C "$pq.partial" -xJf "$pq_archive"
    rm -rf "$pq" && mv "$pq.partial" "$pq"
  fi
  database=(-DQUILLON_CODE_DATABASE=ON -DQUILLON_LIBPQ_WINDOWS_DIR="$pq/libpq-mingw")
else
  echo "== no libpq for Windows in ../shared/pq-windows: quillon-cli.exe is built without the code database"
  database=(-DQUILLON_CODE_DATABASE=OFF)
fi

# The window: Qt base for Windows, a ready one (QUILLON_QT_WINDOWS, ../shared/qt6-windows) or built from Debian's
# source package first (about 25 minutes, once).
qt=$("$top/scripts/windows/build-qt.sh" "$cache" | tail -n 1)
window=(-DQUILLON_BUILD_GUI=ON -DQUILLON_QT_WINDOWS_DIR="$qt")

echo "== configuring $build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" -DQUILLON_HIDAPI_WINDOWS_DIR="$hidapi" "${database[@]}" \
  "${window[@]}"

echo "== building"
cmake --build "$build" -j 2

# The tests' wine prefix is made once before they start, rather than by two of them at once.
prefix=$build/wine-prefix
if [ ! -f "$prefix/system.reg" ]; then
  echo "== making the tests' wine prefix $prefix"
  WINEDEBUG=-all WINEPREFIX="$prefix" wine wineboot --init >/dev/null 2>&1
  WINEPREFIX="$prefix" wineserver --wait
fi
echo "== running the Windows tests under wine"
# One wine server for the whole run instead of one per test program; it ends a few seconds after the last test.
WINEPREFIX="$prefix" wineserver --persistent=5
(cd "$build" && ctest -j 2 --output-on-failure)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=quillon-$version-windows-x64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# As a release ships programs: without their debugging symbols.
x86_64-w64-mingw32-strip --strip-debug -o "$stage/quillon-cli.exe" "$build/src/quillon-cli.exe"
cp README.md LICENSE "$stage/"
mkdir "$stage/licenses"
# hidapi is linked in under its BSD licence option, whose notice goes with the program.
cp "$hidapi/share/licenses/hidapi-LICENSE-bsd.txt" "$stage/licenses/"
if grep -q '^QUILLON_CODE_DATABASE:BOOL=ON$' "$build/CMakeCache.txt"; then
  # libpq.dll beside the program, where Windows looks first; PostgreSQL's and OpenSSL's licences with it.
  cp "$pq/libpq-mingw/bin/libpq.dll" "$stage/"
  cp "$pq"/libpq-mingw/share/licenses/* "$stage/licenses/"
fi
# The window, its Qt and C++ runtime DLLs and plugins, Qt's licences.
"$top/scripts/windows/stage-window.sh" "$build" "$qt" "$stage"

mkdir -p dist
rm -f "dist/$name.zip"
(cd "$stage" && zip -X -q -r "$top/dist/$name.zip" .)
echo "== wrote dist/$name.zip"
unzip -l "dist/$name.zip"

# The installer of the same files (Debian's makensis).
"$top/scripts/windows/build-installer.sh" "$stage" "$version" "dist/$name-setup.exe"
echo "== wrote dist/$name-setup.exe"

# The zip's file list, the window from it under wine on a virtual display burning into an emulated box, and the
# installer installing and uninstalling silently under wine.
"$top/scripts/windows/check-window.sh" "dist/$name.zip" "$build"
"$top/scripts/windows/check-installer.sh" "dist/$name-setup.exe" "dist/$name.zip" "$build"
