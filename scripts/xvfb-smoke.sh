#!/usr/bin/env bash
# A real window: under Xvfb the game opens its window on an X server, plays the splash for
# about three seconds of real time and exits cleanly. Its last frame and display list are
# checked on the way out. A second window, asked twice as large as the X screen, is shrunk to
# fit it in the same proportions.
#
#   scripts/xvfb-smoke.sh [path/to/straatwaarde]
#
# Exits 0 when the run was clean, 1 when it was not, 77 when xvfb-run is not installed
# (apt-get install xvfb), which CTest reports as skipped.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
game=${1:-${STRAATWAARDE_BUILD_DIR:-$top/build}/bin/straatwaarde}

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-smoke: xvfb-run is not installed; skipping" >&2
  exit 77
fi
if [ ! -x "$game" ]; then
  echo "xvfb-smoke: no game at $game (build it first)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A real X window this time, whatever the test environment says; no sound card is needed.
export SDL_VIDEODRIVER=x11
export SDL_AUDIODRIVER=dummy

status=0
timeout 60 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$game" --size 1280x720 --run-ms 3000 --data-dir "$work/data" \
  --server http://127.0.0.1:9/api --dump "$work/end.json" --screenshot "$work/end.png" \
  >"$work/out.log" 2>&1 || status=$?

fail() {
  echo "xvfb-smoke: $*" >&2
  sed 's/^/  | /' "$work/out.log" >&2
  exit 1
}

[ "$status" -eq 0 ] || fail "the game exited with $status"
[ -s "$work/end.json" ] || fail "no display list was written"
# At about 3 s the splash shows its backdrop and logo, and the credit is fading in.
for image in images/background.png images/logo.png images/by.png; do
  grep -q "\"$image\"" "$work/end.json" || fail "the last frame lacks $image"
done
[ -s "$work/end.png" ] || fail "no screenshot was written"
size=$(stat -c %s "$work/end.png")
# A flat 1280x720 PNG compresses to a few kilobytes; the splash does not.
[ "$size" -gt 20000 ] || fail "the screenshot looks blank ($size bytes)"
[ -s "$work/data/settings.xml" ] || fail "the settings file was not created"

# --size larger than the display: the window shrinks to fit, 16:9 still.
status=0
timeout 60 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$game" --size 2560x1440 --run-ms 300 --data-dir "$work/data" \
  --server http://127.0.0.1:9/api --dump "$work/big.json" >"$work/out.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the oversized window exited with $status"
screen=$(grep -o '"screen": *\[[0-9]*, *[0-9]*\]' "$work/big.json" | grep -o '[0-9][0-9]*' | tr '\n' ' ')
read -r big_w big_h <<<"$screen"
[ -n "${big_h:-}" ] || fail "the dump of the oversized window has no screen size"
[ "$big_w" -le 1280 ] && [ "$big_h" -le 720 ] || fail "the window is ${big_w}x${big_h}, larger than the display"
[ $((big_w * 9)) -ge $((big_h * 16 - 16)) ] && [ $((big_w * 9)) -le $((big_h * 16 + 16)) ] ||
  fail "the window is ${big_w}x${big_h}, no longer 16:9"
grep -q "shrunk from 2560x1440" "$work/out.log" || fail "the game did not say it shrank the window"
echo "xvfb-smoke: the window opened, the splash ran for 3 s and the game exited cleanly;" \
  "an oversized window became ${big_w}x${big_h}"
