#!/usr/bin/env bash
# The Windows quillon-cli's Chinese log lines are readable in a console: run under wine on a pseudo-terminal (which
# wine shows as a console, handing what the program writes to the terminal as UTF-8), a command that logs Chinese
# must show it as it stands, not as replacement characters.
#   usage: scripts/windows/check-console.sh QUILLON-CLI.EXE WINEPREFIX
set -euo pipefail

exe=$1
export WINEPREFIX=$2 WINEDEBUG=-all
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
# The emulated box locks its blank chip and the operation log says so ("加密成功！").
script -qec "wine '$exe' --emulate box lock" "$scratch/console.txt" >/dev/null 2>&1 || true
if grep -q '加密成功！' "$scratch/console.txt"; then
  echo "== console: the Chinese log line reads as written"
else
  echo "== console: the Chinese log line is not readable in a console; the terminal got:" >&2
  grep -a 'lock\|加密\|成功\|'$'\xef\xbf\xbd' "$scratch/console.txt" >&2 || cat -v "$scratch/console.txt" >&2
  exit 1
fi
