#!/usr/bin/env bash
# The Debian package as a user gets it: built from this build folder with `cpack -G DEB`, then inspected with
# dpkg-deb for what apt would install and declare. The package is never installed on this machine.
#   deb_package_test.sh BUILD SOURCE
set -euo pipefail
build=$1
source=$2
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool is missing (dpkg-dev provides dpkg-shlibdeps)"
    exit 77
  fi
done

out=$(mktemp -d /tmp/quillon-deb-test.XXXXXX)
trap 'rm -rf "$out"' EXIT
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" > "$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
debs=("$out"/quillon_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "no quillon_*.deb in $out"; ls "$out"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The files, each where the system looks for it: programs in /usr/bin, the udev rule where udev reads rules
# (never below /usr/local), the desktop entry and its icon where desktops find them. Nothing else.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $NF }')
expected_files="-rwxr-xr-x ./usr/bin/quillon
-rwxr-xr-x ./usr/bin/quillon-cli
-rw-r--r-- ./usr/lib/udev/rules.d/70-quillon-programmer.rules
-rw-r--r-- ./usr/share/applications/quillon.desktop
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/quillon.svg"
if [ "$(LC_ALL=C sort -k2 <<< "$files")" != "$(LC_ALL=C sort -k2 <<< "$expected_files")" ]; then
  fail "file list"
  diff <(LC_ALL=C sort -k2 <<< "$expected_files") <(LC_ALL=C sort -k2 <<< "$files") || true
fi

# The desktop entry starts a program of the package.
exec_line=$(grep '^Exec=' "$source/packaging/quillon.desktop" | head -1)
program=${exec_line#Exec=}
program=${program%% *}
grep -qx -- "-rwxr-xr-x ./usr/bin/$program" <<< "$files" || fail "Exec=$program of the desktop entry is not in /usr/bin"

# The control fields apt installs by: name, version, architecture and the dependencies that make the programs run
# on a fresh machine (the Qt libraries, hidapi, the C++ runtime, Qt's window-system plugins).
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quillon ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$(sed -n 's/^project(Quillon VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")" ] ||
  fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
depends_names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<< "$depends")
for package in libqt6widgets6 libqt6gui6 libqt6core6 libhidapi-hidraw0 libstdc++6 libc6 qt6-qpa-plugins; do
  grep -Fqx "$package" <<< "$depends_names" || fail "Depends lacks $package: $depends"
done

# The maintainer scripts that apply the udev rule at once and forget it on removal, executable.
dpkg-deb -e "$deb" "$out/control"
for script in postinst postrm; do
  [ -x "$out/control/$script" ] || fail "no executable $script"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed for $(basename "$deb")"
  exit 1
fi
echo "ok: $(basename "$deb"): $(wc -l <<< "$files") files; Depends: $depends"
