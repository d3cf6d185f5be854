#!/usr/bin/env bash
# Builds quillon-cli for 64-bit Windows with MinGW-w64, runs the Windows tests under wine (and a Windows station beside
# a Linux one on one range of the code database, with the Linux build of build/) and writes
# dist/quillon-VERSION-windows-x64.zip: quillon-cli.exe, README.md, LICENSE, libpq.dll (the code database's client)
# and the licences of what is linked in.
# scripts/setup.sh windows installs the tools first and then runs this.
#   usage: scripts/windows/build-windows.sh
#   QUILLON_WINDOWS_BUILD_DIR: the build folder (default build-windows at the top of the repo)
#   QUILLON_BUILD_DIR: the Linux build folder (default build, as scripts/setup.sh has it)
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUILLON_WINDOWS_BUILD_DIR:-$top/build-windows}
cd "$top"

cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillon-windows
hidapi=$("$top/scripts/windows/build-hidapi.sh" "$cache" | tail -n 1)

# libpq for the code database (libpq.dll with OpenSSL linked in, its import library, the client headers and the
# licences): the prebuilt archive beside the repo (../shared/pq-windows), unpacked into the cache once, or else built
# from Debian's source packages into the cache by build-libpq.sh (about 8 minutes, once).
pq_archive=$(find "$top/../shared/pq-windows" -maxdepth 1 -name 'libpq-*-mingw-w64-x86_64.tar.xz' 2>/dev/null |
             sort -V | tail -n 1)
if [ -n "$pq_archive" ]; then
  unpacked=$cache/$(basename "$pq_archive" .tar.xz)
  if [ ! -f "$unpacked/libpq-mingw/bin/libpq.dll" ]; then
    echo "== unpacking $pq_archive into $unpacked"
    rm -rf "$unpacked.partial" && mkdir -p "$unpacked.partial"
    tar -C "$unpacked.partial" -xJf "$pq_archive"
    rm -rf "$unpacked" && mv "$unpacked.partial" "$unpacked"
  fi
  pq=$unpacked/libpq-mingw
else
  echo "== no prebuilt libpq for Windows in ../shared/pq-windows: building it from Debian's source packages"
  pq=$("$top/scripts/windows/build-libpq.sh" "$cache" | tail -n 1)
fi

# The window: Qt base for Windows, a ready one (QUILLON_QT_WINDOWS, ../shared/qt6-windows) or built from Debian's
# source package first (about 25 minutes, once). QUILLON_WINDOWS_WINDOW=OFF builds quillon-cli.exe alone.
with_window=${QUILLON_WINDOWS_WINDOW:-ON}
window=(-DQUILLON_BUILD_GUI=OFF -UQUILLON_QT_WINDOWS_DIR)
if [ "$with_window" = ON ]; then
  qt=$("$top/scripts/windows/build-qt.sh" "$cache" | tail -n 1)
  window=(-DQUILLON_BUILD_GUI=ON -DQUILLON_QT_WINDOWS_DIR="$qt")
fi

echo "== configuring $build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" -DQUILLON_HIDAPI_WINDOWS_DIR="$hidapi" \
  -DQUILLON_CODE_DATABASE=ON -DQUILLON_LIBPQ_WINDOWS_DIR="$pq" "${window[@]}"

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
# A server still running for this prefix (an earlier run's) refuses to start a second one and serves all the same.
WINEPREFIX="$prefix" wineserver --persistent=5 || true
# A test program that failed runs once more, and only a second failure fails the stage. Under wine we have seen a
# program hang after its last line (a fuzz replay that had printed "4 inputs replayed"), one hang inside
# WorkbenchThreadsTest (clean under ThreadSanitizer on Linux) and one "cannot start quillon-cli.exe: Internal error
# (1359)", each passing at once when run again. A fault of ours fails both runs; the output of the first stays in the log.
(cd "$build" && ctest -j 2 --output-on-failure --repeat until-pass:2)
"$top/scripts/windows/check-console.sh" "$build/src/quillon-cli.exe" "$prefix"

# A Windows and a Linux station of one line burning from one range of the code database (tests/codedb/
# windows_station_test.cpp): a Linux test that runs the quillon-cli.exe just built under wine beside the Linux
# quillon-cli. It takes the Linux build's programs from the build folder that scripts/setup.sh test uses, configured
# the same way when it is not there yet.
linux_build=${QUILLON_BUILD_DIR:-$top/build}
echo "== a Windows and a Linux station on one range, with the Linux build in $linux_build"
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_WERROR=ON
fi
if grep -q '^QUILLON_CODE_DATABASE:BOOL=OFF$' "$linux_build/CMakeCache.txt"; then
  echo "== skipped: $linux_build is configured without the code database (QUILLON_CODE_DATABASE=OFF)"
else
  cmake --build "$linux_build" -j 2 --target quillon-cli test_codedb
  WINEPREFIX="$prefix" wineserver --persistent=30 || true
  (cd "$linux_build" &&
   QUILLON_TEST_WINDOWS_CLI="$build/src/quillon-cli.exe" QUILLON_TEST_WINEPREFIX="$prefix" \
     ctest --output-on-failure --no-tests=error -R '^codedb\.WindowsStationTest\.')
fi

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
# libpq.dll beside the program, where Windows looks first; PostgreSQL's and OpenSSL's licences with it.
cp "$pq/bin/libpq.dll" "$stage/"
cp "$pq"/share/licenses/* "$stage/licenses/"
if [ "$with_window" = ON ]; then
  # The window, its Qt and C++ runtime DLLs and plugins, Qt's licences.
  "$top/scripts/windows/stage-window.sh" "$build" "$qt" "$stage"
fi

mkdir -p dist
rm -f "dist/$name.zip"
(cd "$stage" && zip -X -q -r "$top/dist/$name.zip" .)
echo "== wrote dist/$name.zip"
unzip -l "dist/$name.zip"

if [ "$with_window" = ON ]; then
  # The installer of the same files (Debian's makensis).
  "$top/scripts/windows/build-installer.sh" "$stage" "$version" "dist/$name-setup.exe"
  echo "== wrote dist/$name-setup.exe"

  # The zip's file list, the window from it under wine on a virtual display burning into an emulated box, and the
  # installer installing and uninstalling silently under wine.
  "$top/scripts/windows/check-window.sh" "dist/$name.zip" "$build"
  "$top/scripts/windows/check-installer.sh" "dist/$name-setup.exe" "dist/$name.zip" "$build"
fi
