#!/usr/bin/env bash
# Builds quillon-cli for 64-bit Windows with MinGW-w64, runs the Windows tests under wine and writes
# dist/quillon-VERSION-windows-x64.zip (quillon-cli.exe, README.md, LICENSE and the licences of what is linked in).
# scripts/setup.sh windows installs the tools first and then runs this.
#   usage: scripts/windows/build-windows.sh
#   QUILLON_WINDOWS_BUILD_DIR: the build folder (default build-windows at the top of the repo)
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUILLON_WINDOWS_BUILD_DIR:-$top/build-windows}
cd "$top"

hidapi=$("$top/scripts/windows/build-hidapi.sh" | tail -n 1)

echo "== configuring $build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" -DQUILLON_HIDAPI_WINDOWS_DIR="$hidapi"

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
mkdir -p dist
rm -f "dist/$name.zip"
(cd "$stage" && zip -X -q -r "$top/dist/$name.zip" .)
echo "== wrote dist/$name.zip"
unzip -l "dist/$name.zip"
