#!/usr/bin/env bash
# The Debian package as a user gets it: built from this build folder with `cpack -G DEB`, then inspected with
# dpkg-deb for what apt would install and declare. The package is never installed on this machine.
#   deb_package_test.sh BUILD SOURCE
set -euo pipefail
build=$1
source=$2
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool is missing (dpkg-dev provides dpkg-shlibdeps and dpkg-parsechangelog)"
    exit 77
  fi
done

. "$(dirname "$0")/build_deb.sh"
build_deb "$build"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The files, each where the system looks for it: programs in /usr/bin, the udev rule where udev reads rules, the
# manual pages where man finds them, the copyright and changelog every Debian package carries, the desktop entry and
# its icon where desktops find them. Nothing else, and nothing below /etc: no conffile stands in an upgrade's way.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $NF }')
expected_files="-rwxr-xr-x ./usr/bin/quillon
-rwxr-xr-x ./usr/bin/quillon-cli
-rw-r--r-- ./usr/lib/udev/rules.d/70-quillon-programmer.rules
-rw-r--r-- ./usr/share/applications/quillon.desktop
-rw-r--r-- ./usr/share/doc/quillon/changelog.Debian.gz
-rw-r--r-- ./usr/share/doc/quillon/copyright
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/quillon.svg
-rw-r--r-- ./usr/share/man/man1/quillon-cli.1.gz
-rw-r--r-- ./usr/share/man/man1/quillon.1.gz"
if [ "$(LC_ALL=C sort -k2 <<< "$files")" != "$(LC_ALL=C sort -k2 <<< "$expected_files")" ]; then
  fail "file list"
  diff <(LC_ALL=C sort -k2 <<< "$expected_files") <(LC_ALL=C sort -k2 <<< "$files") || true
fi
dpkg-deb -x "$deb" "$out/root"
dpkg-deb -e "$deb" "$out/control"

# The desktop entry starts a program of the package.
exec_line=$(grep '^Exec=' "$source/packaging/quillon.desktop" | head -1)
program=${exec_line#Exec=}
program=${program%% *}
grep -qx -- "-rwxr-xr-x ./usr/bin/$program" <<< "$files" || fail "Exec=$program of the desktop entry is not in /usr/bin"

# The control fields apt installs by: name, version, architecture, a maintainer to write to and the dependencies
# that make the programs run on a fresh machine (the Qt libraries, hidapi, the C++ runtime, Qt's window-system
# plugins, and a font with the Chinese captions' glyphs, which must not be a mere recommendation that apt may skip).
field() { dpkg-deb -f "$deb" "$1"; }
project_version=$(sed -n 's/^project(Quillon VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
version=$(field Version)
[ "$(field Package)" = quillon ] || fail "Package: $(field Package)"
[[ "$version" =~ ^${project_version//./\\.}-[0-9][0-9.]*$ ]] || fail "Version $version is not $project_version-REVISION"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" =~ ^[^\<\>@]+\ \<[^\<\>@\ ]+@[^\<\>@\ ]+\.[^\<\>@\ ]+\>$ ]] ||
  fail "Maintainer is not NAME <ADDRESS>: $(field Maintainer)"
depends=$(field Depends)
depends_clauses=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<< "$depends")
for package in libqt6widgets6 libqt6gui6 libqt6core6 libhidapi-hidraw0 libstdc++6 libc6 qt6-qpa-plugins; do
  grep -Fqx "$package" <<< "$depends_clauses" || fail "Depends lacks $package: $depends"
done
# Every alternative of the font's clause is a font that has the glyphs.
font_clause=$(grep -F fonts-wqy-microhei <<< "$depends_clauses" || true)
if [ -z "$font_clause" ]; then
  fail "Depends lacks a CJK font (fonts-wqy-microhei): $depends"
else
  for font in $(sed 's/ *| */ /g' <<< "$font_clause"); do
    case "$font" in
      fonts-wqy-microhei|fonts-wqy-zenhei|fonts-noto-cjk|fonts-arphic-*) ;;
      *) fail "the font clause \"$font_clause\" offers $font, which has no Chinese glyphs" ;;
    esac
  done
fi

# The changelog: the version of its top entry is the package's, and every entry's version is above the one below
# it, so that each package upgrades over the one before.
changelog=$out/changelog
if [ ! -f "$out/root/usr/share/doc/quillon/changelog.Debian.gz" ]; then
  :  # the file list says so
elif gzip -dc "$out/root/usr/share/doc/quillon/changelog.Debian.gz" > "$changelog" 2> /dev/null; then
  mapfile -t versions < <(dpkg-parsechangelog -l "$changelog" --all -S Version)
  [ "${versions[0]:-}" = "$version" ] || fail "the changelog's top entry is ${versions[0]:-none}, the package $version"
  for ((i = 1; i < ${#versions[@]}; i++)); do
    dpkg --compare-versions "${versions[i - 1]}" gt "${versions[i]}" ||
      fail "changelog: ${versions[i - 1]} does not rise above ${versions[i]}"
  done
else
  fail "changelog.Debian.gz is not gzip"
fi

# The copyright file in Debian's machine-readable format: every file under the licence of the repository's LICENSE
# (MIT, which Debian calls Expat), its holder and its text the same.
copyright=$out/root/usr/share/doc/quillon/copyright
if [ -f "$copyright" ]; then
  head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright: not in the machine-readable format: $(head -1 "$copyright")"
  files_paragraph=$(awk '/^Files: \*$/ { found = 1 } found && /^$/ { exit } found' "$copyright")
  grep -qx 'License: Expat' <<< "$files_paragraph" || fail "copyright: Files: * is not under License: Expat"
  holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
  grep -qx "Copyright: $holder" <<< "$files_paragraph" || fail "copyright: Files: * lacks Copyright: $holder"
  grep -qx 'Upstream-Contact: .*<.*@.*>' "$copyright" || fail "copyright: no Upstream-Contact with an address"
  licence_text=$(awk '/^License: Expat$/ { n++ } n == 2 && /^ / { print }' "$copyright" | sed 's/^ //; s/^\.$//')
  [ "$licence_text" = "$(sed -n '/^Permission/,$p' "$source/LICENSE")" ] ||
    fail "copyright: the text of License: Expat is not the one of LICENSE"
fi

# The manual pages: made from the packaged programs' --help, so they name every option the programs take, keep the
# Chinese words of the help in UTF-8, and name the version they are.
for program in quillon quillon-cli; do
  page=$out/root/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || continue
  roff=$(gzip -dc "$page" 2> /dev/null) || { fail "$program.1.gz is not gzip"; continue; }
  text=$(sed 's/\\-/-/g; s/\\f[BIRP]//g' <<< "$roff")
  head_line=$(grep -m1 '^\.TH ' <<< "$roff" || true)
  [[ "$head_line" =~ ^\.TH\ \"?${program^^}\"?\ \"?1\"?\  ]] ||
    fail "$program.1: no .TH ${program^^} 1 line: $head_line"
  grep -q "^$program \\\\- " <<< "$roff" || fail "$program.1: no NAME line \"$program \\- ...\""
  grep -qF "$project_version" <<< "$text" || fail "$program.1 does not name the version $project_version"
  help=$("$build/src/$program" --help)
  for option in $(grep -o -- '--[a-z][a-z-]*' <<< "$help" | sort -u); do
    grep -qF -- "$option" <<< "$text" || fail "$program.1 does not name $option of $program --help"
  done
  for word in $(LC_ALL=C grep -oP '[^\x00-\x7f]+' <<< "$help" | sort -u); do
    grep -qF -- "$word" <<< "$text" || fail "$program.1 lacks \"$word\" of $program --help"
  done
done

# The udev rule gives the box to the user at the seat (uaccess, an ACL logind sets) and, for accounts never logged
# in at a seat (SSH, cron, a service), to the group plugdev: read and write for owner and group, nothing for others.
rule=$(grep -E '^[^#]*ATTRS\{idVendor\}=="0483", *ATTRS\{idProduct\}=="5710"' \
  "$out/root/usr/lib/udev/rules.d/70-quillon-programmer.rules" || true)
[ "$(grep -c . <<< "$rule")" = 1 ] || fail "udev: not exactly one rule for 0483:5710: $rule"
for key in 'SUBSYSTEM=="hidraw"' 'TAG+="uaccess"' 'GROUP="plugdev"' 'MODE="0660"'; do
  grep -qF -- "$key" <<< "$rule" || fail "udev rule lacks $key: $rule"
done

# The maintainer scripts that apply the udev rule at once and forget it on removal, executable; no conffiles.
for script in postinst postrm; do
  [ -x "$out/control/$script" ] || fail "no executable $script"
done
[ ! -s "$out/control/conffiles" ] || fail "conffiles: $(cat "$out/control/conffiles")"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed for $(basename "$deb")"
  exit 1
fi
echo "ok: $(basename "$deb"): $(wc -l <<< "$files") files; Depends: $depends"
