#!/usr/bin/env bash
# The window paints while it burns, on a real X server (Xvfb): the window burns a 16 KiB image into an emulated box
# that takes 15 ms per answer (about five seconds), and mid-burn another window covers it and goes away again. The
# uncovered window must be drawn anew at once (its texts and controls, not the coverer's ghost or a black hole) while
# the burn still runs; a window whose thread is busy with the burn leaves the hole until the burn has ended.
#   window_repaints_during_burn.sh QUILLON
# Skipped (77) when Xvfb is not installed; xdotool, xclock and xwd (x11-apps) are required then.
set -euo pipefail

quillon=$1
if ! command -v Xvfb >/dev/null; then
  echo "SKIP: no Xvfb" >&2
  exit 77
fi
for tool in xdotool xclock xwd python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh test installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: Xvfb writes the number it chose to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
# Settings of its own, and the X platform rather than any offscreen default.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config QT_QPA_PLATFORM=xcb
unset QUILLON_LANG 2>/dev/null || true
mkdir -p "$HOME"

box=$work/box
mkdir -p "$box"
printf 'model = KV5512\nreport_delay_us = 15000\n' >"$box/emulator.ini"
python3 -c 'import sys; sys.stdout.buffer.write(bytes((i * 7 + 3) & 0xFF for i in range(16384)))' >"$work/image.bin"

"$quillon" --emulate "$box" --press 1006 --screenshot "$work/end.png" "$work/image.bin" >"$work/window.log" 2>&1 &
window_pid=$!
pids+=("$window_pid")

window=$(timeout 30 xdotool search --sync --onlyvisible --name "Brellmont Quillon" | head -n 1) || true
[ -n "$window" ] || { cat "$work/window.log" >&2; echo "FAIL: the window did not show" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
sleep 1  # the burn is under way

# A magenta window over the whole of it, then gone: what shows there afterwards is what the window painted.
xclock -geometry "${WIDTH}x${HEIGHT}+${X}+${Y}" -bg magenta -fg magenta -hd magenta -hl magenta \
  -xrm '*borderWidth: 0' -update 60 &
clock_pid=$!
pids+=("$clock_pid")
timeout 10 xdotool search --sync --onlyvisible --class xclock >/dev/null
sleep 0.3
kill "$clock_pid"
wait "$clock_pid" 2>/dev/null || true
sleep 0.7
xwd -silent -id "$window" >"$work/mid-burn.xwd"
if ! kill -0 "$window_pid" 2>/dev/null; then
  cat "$work/window.log" >&2
  echo "FAIL: the burn ended before the window was looked at; the check proves nothing (box too fast?)" >&2
  exit 1
fi

# The picture's pixels: magenta left behind, black, and how many colours there are.
python3 - "$work/mid-burn.xwd" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
fields = struct.unpack(">25I", data[:100])
header_size, width, height = fields[0], fields[4], fields[5]
byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
red_mask, green_mask, blue_mask, ncolors = fields[14], fields[15], fields[16], fields[19]
if bits_per_pixel != 32:
    sys.exit(f"FAIL: {bits_per_pixel} bits per pixel, expected 32")
pixels = data[header_size + 12 * ncolors:]
order = "<" if byte_order == 0 else ">"
def shift(mask):
    return (mask & -mask).bit_length() - 1
colours, magenta, black, total = set(), 0, 0, 0
for y in range(0, height, 2):
    row = pixels[y * bytes_per_line:(y + 1) * bytes_per_line]
    for (value,) in struct.iter_unpack(order + "I", row[:width * 4]):
        rgb = ((value & red_mask) >> shift(red_mask), (value & green_mask) >> shift(green_mask),
               (value & blue_mask) >> shift(blue_mask))
        colours.add(rgb)
        total += 1
        magenta += rgb == (255, 0, 255)
        black += rgb == (0, 0, 0)
print(f"window {width}x{height}: {len(colours)} colours, {100 * magenta / total:.1f} % magenta left behind, "
      f"{100 * black / total:.1f} % black")
if magenta > total // 100 or black > total // 2 or len(colours) < 8:
    sys.exit("FAIL: the window was not drawn anew while the burn ran")
print("ok: the window was drawn anew while the burn ran")
PY

# The burn itself goes on to its end, and the window then ends as --screenshot asks.
status=0
wait "$window_pid" || status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/window.log" >&2
  echo "FAIL: the window ended with status $status" >&2
  exit 1
fi
cmp -s "$work/image.bin" <(head -c 16384 "$box/memory.bin") || { echo "FAIL: the chip does not hold the image" >&2; exit 1; }
echo "ok: the burn ended and the chip holds the image"
