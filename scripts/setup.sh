#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for Quillon and builds it.
#   scripts/setup.sh demo   install what is missing, build, and start the window against the emulated programmer
#                           with a sample image (without a display: the main job on the command line instead)
#   scripts/setup.sh test   install what is missing, build, run the whole test suite, then the suite again built
#                           with AddressSanitizer and UndefinedBehaviorSanitizer (scripts/sanitize-test.sh)
set -euo pipefail

mode=${1:-}
case "$mode" in demo|test) ;; *) echo "usage: $0 demo|test" >&2; exit 2 ;; esac

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

packages=(cmake ninja-build g++ pkg-config ccache libgtest-dev libbenchmark-dev libhidapi-dev
          qt6-base-dev fonts-wqy-microhei xvfb srecord openssl coreutils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

build=${QUILLON_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_WERROR=ON
cmake --build "$build" -j 2

if [ "$mode" = test ]; then
  (cd "$build" && ctest -j 2 --output-on-failure)
  "$top/scripts/sanitize-test.sh"
elif [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$top/scripts/window-demo.sh" "$build"
else
  echo "== no display (neither DISPLAY nor WAYLAND_DISPLAY is set): the command-line demo instead of the window"
  "$top/scripts/demo.sh" "$build"
fi
