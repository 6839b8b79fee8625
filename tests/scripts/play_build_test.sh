#!/usr/bin/env bash
# What scripts/play builds: configured on its own, as `scripts/build.sh --play` does, the
# build needs no test libraries, its targets make the client, the server and every resource
# the client checks at start-up, and none of the tests, benchmarks or fuzzers. The programs
# of those targets (from the build this test runs in) start: the server answers on loopback
# and the game runs through its splash to the login menu against it.
#
#   tests/scripts/play_build_test.sh SOURCE_DIR BIN_DIR
set -euo pipefail
top=$1
bin=$2
work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "play_build_test: $*" >&2
  exit 1
}

# --- the build list ------------------------------------------------------------------------
STRAATWAARDE_BUILD_DIR=$work/build "$top/scripts/build.sh" --play --configure-only \
  >"$work/targets" 2>"$work/configure.log" || { cat "$work/configure.log" >&2; fail "configuring failed"; }
mapfile -t targets <"$work/targets"
[ "${#targets[@]}" -gt 0 ] || fail "build.sh --play names no targets"
cache=$work/build/CMakeCache.txt
grep -q '^STRAATWAARDE_TESTS:BOOL=OFF$' "$cache" || fail "the play build has the tests on"
grep -q '^STRAATWAARDE_BENCH:BOOL=OFF$' "$cache" || fail "the play build has the benchmarks on"
# Configuring looked for neither GoogleTest nor Google Benchmark.
if grep -Eq '^(GTest|benchmark)_DIR:' "$cache"; then fail "the play build looks for test libraries"; fi

ninja -C "$work/build" -t commands "${targets[@]}" >"$work/commands" || fail "ninja does not know ${targets[*]}"
grep -q 'client/main.cpp' "$work/commands" || fail "the list does not build the client"
grep -q 'server/main.cpp' "$work/commands" || fail "the list does not build the server"
if grep -Eq "$top/(tests|bench|fuzz)/" "$work/commands"; then
  grep -E "$top/(tests|bench|fuzz)/" "$work/commands" | head -3 >&2
  fail "the list builds tests, benchmarks or fuzzers"
fi
# Every resource the client checks at start-up is made by the list.
manifest=$bin/resources/manifest.txt
[ -s "$manifest" ] || fail "no manifest at $manifest"
while IFS= read -r resource; do
  [ -n "$resource" ] || continue
  grep -qF "bin/resources/$resource" "$work/commands" || fail "the list does not make $resource"
done <"$manifest"
grep -qF 'bin/resources/manifest.txt' "$work/commands" || fail "the list does not write the manifest"

# --- the programs start --------------------------------------------------------------------
"$bin/straatwaarde-server" --listen 127.0.0.1:0 --db "sqlite:$work/server.db" 2>"$work/server.log" &
server_pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; fail "the server stopped"; }
  sleep 0.1
done
[ -n "$port" ] || fail "the server did not say where it listens"

# The splash takes 7.5 s of app time; then the login menu shows.
status=0
timeout 60 "$bin/straatwaarde" --headless --run-ms 9000 --data-dir "$work/data" \
  --server "http://127.0.0.1:$port/api" --dump "$work/end.json" >"$work/game.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/game.log" >&2; fail "the game exited with $status"; }
for label in Login Register Exit; do
  grep -q "\"text\": *\"$label\"" "$work/end.json" || fail "the login menu lacks $label"
done
[ -s "$work/data/settings.xml" ] || fail "the game wrote no settings"
echo "play_build_test: ${targets[*]} build the programs and the resources alone, and they start"
