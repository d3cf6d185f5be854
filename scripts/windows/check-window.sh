#!/usr/bin/env bash
# Checks the Windows zip as a line PC gets it: its file list is exactly the programs, the DLLs and plugins they load,
# the documents and the licences; both programs carry their icon and version resource; and the window, started from the unpacked zip alone under wine on a virtual
# display (Xvfb), burns an image into an emulated box with --press 1006, saves its picture with --screenshot, and
# the emulated chip holds the image afterwards.
#   usage: scripts/windows/check-window.sh ZIP BUILD-FOLDER
#          BUILD-FOLDER: the Windows build the zip came from (its wine prefix for the window is made there once)
set -euo pipefail

zip=$(realpath "$1")
build=$(realpath "$2")
started=$SECONDS

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The exact file list: a missing DLL stops the window on a PC without the build tools, an extra one is shipped for
# nothing.
expected=(
  LICENSE README.md
  quillon.exe quillon-cli.exe
  Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll
  libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll
  licenses/hidapi-LICENSE-bsd.txt licenses/Qt-LGPL-3.txt licenses/Qt-GPL-3.txt
)
if grep -q '^QUILLON_CODE_DATABASE:BOOL=ON$' "$build/CMakeCache.txt"; then
  expected+=(libpq.dll licenses/PostgreSQL-COPYRIGHT licenses/OpenSSL-LICENSE.txt)
fi
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
unzip -Z1 "$zip" | grep -v '/$' | sort >"$work/listed"
if ! diff -u "$work/expected" "$work/listed"; then
  echo "FAIL: $(basename "$zip") does not hold exactly the files expected (- expected, + in the zip)" >&2
  exit 1
fi
echo "ok: $(basename "$zip") holds exactly the ${#expected[@]} files expected"

# Each program's icon and version resource, as Explorer shows them in the file's properties (read with icoutils'
# wrestool): the application icon as icon group 136, and the version strings. The fixed file version the programs
# read their own version from is checked by the Windows tests (tests/platform/executable_version_test.cpp).
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
unzip -q "$zip" -d "$work/release"
check_resources() {
  local program=$1 description=$2 file_name=$3
  if ! wrestool -l "$work/release/$program" | grep -q -- '--type=14 --name=136 '; then
    echo "FAIL: $program has no application icon (icon group 136); its resources:" >&2
    wrestool -l "$work/release/$program" >&2 || true
    exit 1
  fi
  # The string table's UTF-16 texts, one a line: each name followed by its value.
  wrestool -x --raw --type=16 "$work/release/$program" | strings -e l |
    awk 'previous != "" { print previous "=" $0 } { previous = $0 }' >"$work/version-strings"
  local pair
  for pair in "CompanyName=Brellmont" "ProductName=Quillon" "FileDescription=$description" \
              "FileVersion=$version" "ProductVersion=$version" "InternalName=$file_name" \
              "OriginalFilename=$file_name"; do
    if ! grep -qxF "$pair" "$work/version-strings"; then
      echo "FAIL: the version resource of $program lacks $pair; it holds:" >&2
      cat "$work/version-strings" >&2
      exit 1
    fi
  done
  echo "ok: $program carries the application icon and the version resource of Quillon $version"
}
check_resources quillon.exe "Quillon" "Quillon.exe"
check_resources quillon-cli.exe "Quillon command line" "quillon-cli.exe"

# The window's own wine prefix, made once: a Windows that has never seen the build, and the registry the window
# writes its settings to kept apart from the tests'.
prefix=$build/wine-prefix-window
export WINEPREFIX=$prefix WINEDEBUG=-all
if [ ! -f "$prefix/system.reg" ]; then
  echo "== making the window's wine prefix $prefix"
  wine wineboot --init >/dev/null 2>&1
  wineserver --wait
fi

# Chinese names, as on the lines' PCs: the window must read its arguments as Unicode, not in the ANSI code page,
# where they turn into question marks and name no file.
box=$work/盒子
mkdir -p "$box"
printf 'model = KV5512\r\n' >"$box/emulator.ini"
# 256 bytes, 0x00 to 0xFF: every value of a byte reaches the chip.
sample=$work/样品.bin
for ((i = 0; i < 256; i++)); do printf "\\x$(printf %02x "$i")"; done >"$sample"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

echo "== quillon.exe --emulate 盒子 --press 1006 --screenshot window.png 样品.bin, under wine on Xvfb"
status=0
(cd "$work/release" &&
  timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" wine ./quillon.exe --emulate "$(windows_path "$box")" \
    --press 1006 --screenshot "$(windows_path "$work/window.png")" "$(windows_path "$sample")" \
    >"$work/window.log" 2>&1) || status=$?
wineserver --wait
if [ "$status" -ne 0 ]; then
  cat "$work/window.log" >&2
  echo "FAIL: quillon.exe ended with status $status" >&2
  exit 1
fi

# A PNG the size of a window, not an empty or failed save.
if ! head -c 8 "$work/window.png" 2>/dev/null | cmp -s - <(printf '\x89PNG\r\n\x1a\n'); then
  echo "FAIL: quillon.exe wrote no PNG picture" >&2
  exit 1
fi
# The header's width and height, big-endian 32-bit numbers at bytes 16 and 20.
png_number() { od -An -tu1 -j "$1" -N 4 "$work/window.png" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }
width=$(png_number 16)
height=$(png_number 20)
if [ "$width" -lt 200 ] || [ "$height" -lt 200 ]; then
  echo "FAIL: the picture is ${width}x${height}, no window" >&2
  exit 1
fi
echo "ok: the window's picture is ${width}x${height}"

if ! cmp -s -n 256 "$sample" "$box/memory.bin"; then
  echo "FAIL: the emulated chip does not hold the image burnt (first bytes of memory.bin follow)" >&2
  od -An -tx1 -N 64 "$box/memory.bin" >&2 || true
  exit 1
fi
echo "ok: the emulated chip holds the image burnt"
[ -z "${QUILLON_KEEP_WINDOW_PICTURE:-}" ] || cp "$work/window.png" "$QUILLON_KEEP_WINDOW_PICTURE"
echo "== the window checked in $((SECONDS - started)) s"
