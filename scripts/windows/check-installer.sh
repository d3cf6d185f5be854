#!/usr/bin/env bash
# Checks the Windows installer under wine, as an administrator rolls it out: installed silently (/S), it puts every
# file of the zip under Program Files, the window in the Start menu and itself in Windows' list of programs; the
# uninstaller, also silent, leaves none of it behind: no file, no Start-menu entry, no uninstall or settings key, and
# nothing of its own in the temporary folders.
#   usage: scripts/windows/check-installer.sh SETUP.exe ZIP BUILD-FOLDER
#          BUILD-FOLDER: the Windows build (the installer gets a wine prefix of its own there, made afresh each run)
set -euo pipefail

setup=$(realpath "$1")
zip=$(realpath "$2")
build=$(realpath "$3")
started=$SECONDS

export WINEPREFIX=$build/wine-prefix-installer WINEDEBUG=-all
# A Windows the program was never installed on.
rm -rf "$WINEPREFIX"
wine wineboot --init >/dev/null 2>&1
wineserver --wait

folder="$WINEPREFIX/drive_c/Program Files/Quillon"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillon"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon'
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
settings_key='HKCU\Software\Brellmont\Quillon'
publisher_key='HKCU\Software\Brellmont'
# reg.exe of the 64-bit registry view, as the installer writes it. A key is there when reg.exe can list it at all:
# one emptied of its values but left behind is a leftover too.
key_exists() { wine reg query "$1" /reg:64 >/dev/null 2>&1; }
registered() { wine reg query "$uninstall_key" /v UninstallString /reg:64 >/dev/null 2>&1; }
# Files the installer's own runs leave in the temporary folders (NSIS unpacks its plug-ins and the uninstaller's copy
# there), found by name, since wine keeps files of its own there too. Files only: the uninstaller's copy cannot
# remove the folder it runs from, and an empty ~nsu*.tmp folder stays there, as on Windows until the temporary
# folder is cleaned.
installer_leftovers() {
  find "$WINEPREFIX/drive_c/users" "$WINEPREFIX/drive_c/windows/temp" -ipath '*/temp/*' -type f \
    \( -ipath '*/~nsu*' -o -ipath '*/ns*.tmp/*' -o -iname 'au_.exe' -o -iname 'un_*.exe' \) 2>/dev/null || true
}

echo "== $(basename "$setup") /S"
wine "$setup" /S || fail "the silent installation ended with status $?"
wineserver --wait

[ -d "$folder" ] || fail "nothing was installed in C:\\Program Files\\Quillon"
(cd "$folder" && find . -type f | sed 's|^\./||' | sort) >"$build/.installed-files"
{ unzip -Z1 "$zip" | grep -v '/$'; echo uninstall.exe; } | sort >"$build/.expected-files"
diff -u "$build/.expected-files" "$build/.installed-files" ||
  fail "C:\\Program Files\\Quillon does not hold the zip's files and the uninstaller (- expected, + installed)"
rm -f "$build/.installed-files" "$build/.expected-files"
cmp -s <(unzip -p "$zip" quillon.exe) "$folder/quillon.exe" || fail "the installed quillon.exe is not the zip's"
[ -f "$menu/Quillon.lnk" ] || fail "no Start-menu entry Quillon"
registered || fail "no uninstaller registered in $uninstall_key"
echo "ok: installed under Program Files, in the Start menu and in the list of programs"

# The operator's settings as the programs keep them (settings_store_windows.cpp), which the uninstaller takes away
# with the publisher's key it leaves empty.
wine reg add "$settings_key" /v EnableRollnum /t REG_SZ /d 1 /f /reg:64 >/dev/null 2>&1 ||
  fail "could not write a setting into $settings_key"

echo "== uninstall.exe /S"
# The uninstaller copies itself elsewhere and returns at once; the wine server ends when its copy has finished.
wine "C:\\Program Files\\Quillon\\uninstall.exe" /S || fail "the silent uninstallation ended with status $?"
wineserver --wait
[ ! -e "$folder" ] || fail "the uninstaller left $(cd "$folder" && find . -mindepth 1 | head -n 5 | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu folder Quillon"
! key_exists "$uninstall_key" || fail "the uninstaller left $uninstall_key"
! key_exists "$settings_key" || fail "the uninstaller left the settings in $settings_key"
! key_exists "$publisher_key" || fail "the uninstaller left the empty key $publisher_key"
left=$(installer_leftovers)
[ -z "$left" ] || fail "the installer or uninstaller left in the temporary folders: $left"
echo "ok: the uninstaller left nothing"
rm -rf "$WINEPREFIX"
echo "== the installer checked in $((SECONDS - started)) s"
