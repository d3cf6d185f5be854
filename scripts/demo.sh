#!/usr/bin/env bash
# The main job against the emulated programmer, so that a newcomer sees the tool work with no box attached.
set -euo pipefail
build=${1:-build}
cli="$build/src/quillon-cli"
box=$(mktemp -d /tmp/quillon-demo.XXXXXX)
echo "== emulated programmer in $box"
echo "== quillon-cli --version"
"$cli" --version

# One-command operations with the report traffic on standard error (--trace): a blank KV5512 in the socket.
printf 'model = KV5512\r\n' > "$box/emulator.ini"
for words in "detect-chip" "set-chip-type 1" "get-chip-id" "get-firmware-version" "blank-check"; do
  echo "== quillon-cli --emulate $box --trace command $words"
  # shellcheck disable=SC2086  # the words are the command and its arguments
  "$cli" --emulate "$box" --trace command $words
done
