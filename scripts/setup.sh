#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for Quillon and builds it.
#   scripts/setup.sh demo [--headless] [WINDOW-OPTIONS...]
#       install what is missing, build the two programs only (the command line alone where nobody watches; an earlier
#       build in the build folder is reused), and start the window against the emulated programmer with a sample
#       image; WINDOW-OPTIONS go to the window (--press ID, --screenshot FILE). Where nobody watches a display
#       (neither DISPLAY nor WAYLAND_DISPLAY set, --headless, CI=true, or the display of xvfb-run) the command-line
#       demo runs instead and ends; with --screenshot FILE the window runs all the same, since it ends by itself
#       (without any display on Qt's offscreen platform).
#   scripts/setup.sh test   install what is missing, build, run the whole test suite, build the two programs
#                           without the code database (build-nodb), then the suite again built
#                           with AddressSanitizer and UndefinedBehaviorSanitizer (scripts/sanitize-test.sh), then
#                           the tests that run boxes on threads of their own with ThreadSanitizer
#                           (scripts/tsan-test.sh), then the Windows build (both programs), its tests under wine,
#                           the zip, the installer and their checks under wine (as windows)
#   scripts/setup.sh windows
#                           install what is missing, build quillon-cli and the window quillon for 64-bit Windows
#                           with MinGW-w64 in build-windows (hidapi from Debian's source package, Qt base from
#                           ../shared/qt6-windows or built once, both cached outside the repo), run the Windows tests
#                           under wine, write dist/quillon-VERSION-windows-x64.zip and its -setup.exe installer and
#                           check both under wine (scripts/windows/build-windows.sh)
set -euo pipefail

mode=${1:-}
case "$mode" in
  demo|test|windows) ;;
  *) echo "usage: $0 demo [--headless] [WINDOW-OPTIONS...] | test | windows" >&2; exit 2 ;;
esac
shift

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# dpkg-dev: dpkg-shlibdeps, which the Debian package's dependencies are computed with; help2man: the manual pages,
# made from the programs' --help. libpq-dev: the code database's client; postgresql: the server the tests run a
# throwaway cluster of (scripts/pg-throwaway.sh, started by ctest). lintian (tests only): checks the Debian package.
# chromium (tests only): renders the production report's page headless (ctest -L browser).
# qt6-l10n-tools: lupdate and lrelease (translations/quillon_en.ts into the window's .qm); qt6-translations-l10n: Qt's
# own dialogs and buttons in Chinese and English, compiled into the window (cmake/Translations.cmake).
packages=(cmake ninja-build g++ pkg-config ccache libgtest-dev libbenchmark-dev libhidapi-dev
          qt6-base-dev fonts-wqy-microhei xvfb srecord openssl coreutils dpkg-dev help2man libpq-dev postgresql
          qt6-l10n-tools qt6-translations-l10n)
# The cross-compiler (posix threads), wine for the tests, Google Test's source (built for Windows), dpkg-dev for
# apt-get source (hidapi), zip for the package.
# The window for Windows: Debian's Qt host tools (moc, rcc, uic of the Qt built for Windows), xz-utils for the
# prebuilt Qt, Xvfb (xvfb-run needs xauth) and a CJK font to check it under wine; nsis for the installer. The programs'
# icon is drawn from packaging/quillon.svg with librsvg2-bin's rsvg-convert and packed by icoutils' icotool (whose
# wrestool the window's check reads the resources back with).
windows_packages=(cmake ninja-build ccache libgtest-dev dpkg-dev g++-mingw-w64-x86-64-posix wine wine64 zip
                  qt6-base-dev-tools xz-utils xvfb xauth fonts-wqy-microhei nsis librsvg2-bin icoutils
                  qt6-l10n-tools qt6-translations-l10n)
# xdotool, x11-apps (xclock, xwd) and python3 (tests only): the check that the window paints while it burns, on Xvfb.
if [ "$mode" = test ]; then
  packages+=(lintian xdotool x11-apps python3 chromium "${windows_packages[@]}")
fi
if [ "$mode" = windows ]; then
  # What the Linux build needs stays: its quillon-cli burns beside the Windows one from one range of the code
  # database on a throwaway PostgreSQL server.
  packages+=("${windows_packages[@]}")
fi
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

if [ "$mode" = windows ]; then
  exec "$top/scripts/windows/build-windows.sh"
fi

# ccache keeps compiler results; with the tree as its base folder, paths inside the tree are hashed relative to it,
# so a fresh clone of sources built before (CI's clean clone) reuses them instead of compiling everything again.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
# The test command builds five configurations (normal, without the database, two sanitizers, Windows): about 8 GB of
# results. With ccache's default limit of 5 GB each run evicted what the next one needed and compiled cold again.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
build=${QUILLON_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_WERROR=ON

# Each stage of the test command says how long it took, so the run's time can be traced to its stages.
stage_start=$SECONDS
stage_done() {
  echo "== stage \"$1\" took $((SECONDS - stage_start)) s (total $SECONDS s)"
  stage_start=$SECONDS
}

if [ "$mode" = test ]; then
  cmake --build "$build" -j 2
  stage_done "build"
  (cd "$build" && ctest -j 2 --output-on-failure)
  stage_done "tests"
  # The programs as a site without PostgreSQL builds them: the code database left out changes what the batched
  # (unity) build puts into one file, so a name two files share shows only here. Built, not tested: ccache makes
  # it cheap after the build above.
  nodb=${QUILLON_NODB_BUILD_DIR:-$top/build-nodb}
  cmake -S "$top" -B "$nodb" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_WERROR=ON \
        -DQUILLON_CODE_DATABASE=OFF -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_BENCH=OFF
  cmake --build "$nodb" -j 2
  stage_done "build without the database"
  "$top/scripts/sanitize-test.sh"
  stage_done "AddressSanitizer and UndefinedBehaviorSanitizer"
  "$top/scripts/tsan-test.sh"
  stage_done "ThreadSanitizer"
  # quillon-cli.exe and quillon.exe in one Windows build, the Windows tests, the zip and the installer, and the checks
  # of both under wine (the window on a virtual display burning into an emulated box).
  "$top/scripts/windows/build-windows.sh"
  stage_done "Windows"
  exit 0
fi

headless=false
window_options=()
screenshot=false
for word in "$@"; do
  case "$word" in
    --headless) headless=true ;;
    --screenshot) screenshot=true; window_options+=("$word") ;;
    *) window_options+=("$word") ;;
  esac
done

# Why nobody is expected to watch the window; nothing when somebody is.
unwatched_reason() {
  if [ "$headless" = true ]; then echo "--headless"
  elif [ "${CI:-}" = true ]; then echo "CI=true"
  elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then echo "neither DISPLAY nor WAYLAND_DISPLAY is set"
  else
    # xvfb-run keeps the display's authority file in a folder of its own.
    case "${XAUTHORITY:-}" in */xvfb-run.*/Xauthority) echo "the display of xvfb-run" ;; esac
  fi
}

reason=$(unwatched_reason)
# The demo builds only what it runs: the window and the command line where somebody watches (or a screenshot is
# asked for), the command line alone otherwise.
if [ -z "$reason" ] || [ "$screenshot" = true ]; then
  cmake --build "$build" -j 2 --target quillon quillon-cli
else
  cmake --build "$build" -j 2 --target quillon-cli
fi
if [ -z "$reason" ]; then
  "$top/scripts/window-demo.sh" "$build" "${window_options[@]}"
elif [ "$screenshot" = true ]; then
  echo "== nobody watches ($reason): the window takes its picture and ends"
  "$top/scripts/window-demo.sh" "$build" "${window_options[@]}"
else
  echo "== nobody watches a display ($reason): the command-line demo instead of the window"
  if [ ${#window_options[@]} -gt 0 ]; then
    echo "== (the window options ${window_options[*]} are for the window; without --screenshot it is not shown)"
  fi
  "$top/scripts/demo.sh" "$build"
fi
