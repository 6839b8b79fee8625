#!/usr/bin/env bash
# A real window: under Xvfb the game opens its window on an X server, plays the splash for
# about three seconds of real time and exits cleanly. Its last frame and display list are
# checked on the way out. A second window, asked twice as large as the X screen, is shrunk to
# fit it in the same proportions. Then, against a real game server on loopback with an account
# of its own, it continues a game and makes one trip on the map.
#
#   scripts/xvfb-smoke.sh [path/to/straatwaarde]
#
# Exits 0 when the run was clean, 1 when it was not, 77 when xvfb-run is not installed
# (apt-get install xvfb), which CTest reports as skipped.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
game=$(realpath -m "${1:-${STRAATWAARDE_BUILD_DIR:-$top/build}/bin/straatwaarde}")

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

# --- a new game and one trip, against the real server -------------------------------------
server=$(dirname "$game")/straatwaarde-server
[ -x "$server" ] || fail "no game server beside the game at $server"
"$server" --listen 127.0.0.1:0 --db "sqlite:$work/server.db" --threads 1 >"$work/server.log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the game server did not come up: $(cat "$work/server.log")"
api="http://127.0.0.1:$port/api"

# An account, stored in the settings as a login would store it.
answer=$(curl -s --data "actie=maakaccount&name=Smoker&pass=$(printf geheim1 | md5sum | cut -c1-32)&gratis=1&versie=1.13&verzoekid=smoke0000000000000000001" "$api")
text=$(printf '%s' "$answer" | sed -n 's/.*<tekst>\([A-Za-z0-9]*\)<\/tekst>.*/\1/p')
session=$(printf '%s' "$answer" | sed -n 's/.*<sessie>\([A-Za-z0-9]*\)<\/sessie>.*/\1/p')
[ -n "$session" ] || fail "no account: $answer"
digest=$(printf '%s%s' "$text" "$session" | md5sum | cut -c1-32)
sed -i "s|<username></username>|<username>Smoker</username>|; s|<password></password>|<password>$digest</password>|; s|<id></id>|<id>$session</id>|" "$work/data/settings.xml"
# A game is started on the server, so the window's Continue opens it without the guided tour.
curl -s --data "actie=nieuwspel&name=Smoker&pass=$digest&sessie=$session&versie=1.13&verzoekid=smoke0000000000000000002" "$api" |
  grep -q '<status>ok</status>' || fail "no new game on the server"

# The splash (7.5 s), Continue, then a walk from spangen to hillesluis (19.2 s); halfway the
# marker is on the road.
cat >"$work/trip.txt" <<'SCRIPT'
9500 tap 640 252
12500 tap 934 519
22000 dump trip-half.json
22100 shot trip-half.png
22200 quit
SCRIPT
status=0
(cd "$work" && timeout 90 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$game" --size 1280x720 --data-dir "$work/data" --server "$api" --script "$work/trip.txt") \
  >"$work/out.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the game exited with $status on the trip"
[ -s "$work/trip-half.json" ] || fail "no display list of the trip"
grep -q '"images/maprotterdam.png"' "$work/trip-half.json" || fail "the map is not shown"
# The marker left spangen (x 303) and has not reached hillesluis (x 934) yet.
marker_x=$(python3 -c 'import json,sys; o=[o for o in json.load(open(sys.argv[1]))["objects"] if o.get("image")=="images/marker.png"]; print(int(o[0]["x"]) if o else -1)' "$work/trip-half.json")
[ "$marker_x" -gt 350 ] && [ "$marker_x" -lt 900 ] || fail "the marker is not on its way (x $marker_x)"
[ "$(stat -c %s "$work/trip-half.png")" -gt 20000 ] || fail "the trip's screenshot looks blank"
grep -q 'actie=verplaats\|verplaats' "$work/server.log" || fail "the server saw no trip"
echo "xvfb-smoke: the window opened, the splash ran, the game continued and the marker travelled"
