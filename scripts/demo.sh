#!/usr/bin/env bash
# The main job against the emulated programmer, so that a newcomer sees the tool work with no box attached. The
# emulated programmer's folder is removed at the end.
#   scripts/demo.sh [BUILD]
set -euo pipefail
build=${1:-build}
cli="$build/src/quillon-cli"
box=$(mktemp -d /tmp/quillon-demo.XXXXXX)
trap 'rm -rf "$box"' EXIT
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

# A whole burn on the same KV5512, without the trace: a small Intel HEX image of 32 bytes, the automatic sequence
# (self tests, burn, verify) and a verify on its own. The operation log is what the window's output pane shows.
printf ':100000005175696C6C6F6E2064656D6F20312E3098\r\n:10001000000102030405060708090A0B0C0D0E0F68\r\n:00000001FF\r\n' \
  > "$box/demo.hex"
echo "== quillon-cli --emulate $box auto $box/demo.hex --chip KV5512"
"$cli" --emulate "$box" auto "$box/demo.hex" --chip KV5512
echo "== quillon-cli --emulate $box verify $box/demo.hex"
"$cli" --emulate "$box" verify "$box/demo.hex"
