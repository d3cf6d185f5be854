#!/usr/bin/env bash
# Makes the Windows installer (scripts/windows/quillon.nsi, with Debian's makensis) from a release folder: the same
# files as the zip, installed under Program Files with a Start-menu entry and an uninstaller that removes exactly
# what was installed.
#   usage: scripts/windows/build-installer.sh RELEASE-FOLDER VERSION OUTPUT.exe
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
stage=$(realpath "$1")
version=$2
output=$(realpath -m "$3")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# makensis runs on Linux but writes Windows paths: the lists name each file and folder of the release folder, the
# removals deepest first so that each folder is empty when it is removed.
(cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | sort) >"$work/folders"
(cd "$stage" && find . -type f | sed 's|^\./||' | sort) >"$work/files"
{
  echo 'SetOutPath "$INSTDIR"'
  while read -r folder; do
    echo "CreateDirectory \"\$INSTDIR\\${folder//\//\\}\""
  done <"$work/folders"
  while read -r file; do
    dir=$(dirname "$file")
    target='$INSTDIR'
    [ "$dir" = . ] || target="\$INSTDIR\\${dir//\//\\}"
    echo "SetOutPath \"$target\""
    echo "File \"$stage/$file\""
  done <"$work/files"
  echo 'SetOutPath "$INSTDIR"'
} >"$work/files.nsh"
{
  while read -r file; do
    echo "Delete \"\$INSTDIR\\${file//\//\\}\""
  done <"$work/files"
  sort -r "$work/folders" | while read -r folder; do
    echo "RMDir \"\$INSTDIR\\${folder//\//\\}\""
  done
} >"$work/removals.nsh"

mkdir -p "$(dirname "$output")"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$output" -DFILES="$work/files.nsh" \
  -DREMOVALS="$work/removals.nsh" "$here/quillon.nsi"
