#!/usr/bin/env bash
# The desktop window against the emulated programmer: a blank KV5512 in a fresh folder and a sample image already
# opened, so that "烧写", "读取" and "校验" work with no box attached. The folder is removed when the window closes.
#   scripts/window-demo.sh [BUILD] [WINDOW-OPTIONS...]   (such as --press 1006 --screenshot FILE)
set -euo pipefail
build=${1:-build}
shift || true
gui="$build/src/quillon"
cli="$build/src/quillon-cli"
demo=$(mktemp -d /tmp/quillon-window.XXXXXX)
trap 'rm -rf "$demo"' EXIT
box="$demo/programmer"
mkdir -p "$box"
printf 'model = KV5512\r\n' > "$box/emulator.ini"

# A 256-byte sample image (0x00 to 0xFF), written as Intel HEX by the tool itself.
for ((i = 0; i < 256; i++)); do printf "\\x$(printf %02x "$i")"; done > "$demo/sample.bin"
"$cli" convert "$demo/sample.bin" "$demo/sample.hex" > /dev/null

echo "== emulated programmer in $box, sample image $demo/sample.hex"
echo "== press 烧写 (burn), then 校验 (verify) or 读取 (read back); 选项 → 控制台输出 shows the report traffic"
echo "== $gui --emulate $box $* $demo/sample.hex"
"$gui" --emulate "$box" "$@" "$demo/sample.hex"
