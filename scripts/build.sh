#!/usr/bin/env bash
# Configures and builds into build/ (or $STRAATWAARDE_BUILD_DIR).
#
#   scripts/build.sh [CMAKE_ARGS...]         everything: the game, the server, the tests,
#                                            the benchmarks
#   scripts/build.sh --play [CMAKE_ARGS...]  only what playing needs: the client, the server
#                                            and the game's resources
#   scripts/build.sh --play --configure-only configures as --play does and prints the targets
#                                            it would build, one a line (for the test of it)
#
# A build tree first made by --play has no tests; the full build turns them on in the same
# tree. CMAKE_ARGS go to the first configure only.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${STRAATWAARDE_BUILD_DIR:-$top/build}
jobs=$(nproc 2>/dev/null || echo 2)

play=0
configure_only=0
if [ "${1:-}" = "--play" ]; then
  play=1
  shift
  if [ "${1:-}" = "--configure-only" ]; then
    configure_only=1
    shift
  fi
fi
# The targets a player needs; the client's target depends on the resources (sw_assets).
play_targets=(straatwaarde straatwaarde-server)

if [ ! -f "$build/CMakeCache.txt" ]; then
  if [ "$play" -eq 1 ]; then
    # Without the tests and benchmarks, configuring needs neither GoogleTest nor Benchmark.
    # (With --configure-only, standard output is the target list alone.)
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DSTRAATWAARDE_TESTS=OFF -DSTRAATWAARDE_BENCH=OFF "$@" >&"$((configure_only ? 2 : 1))"
  else
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
elif [ "$play" -eq 0 ] &&
  grep -Eq '^STRAATWAARDE_(TESTS|BENCH):BOOL=OFF$' "$build/CMakeCache.txt"; then
  cmake -S "$top" -B "$build" -DSTRAATWAARDE_TESTS=ON -DSTRAATWAARDE_BENCH=ON >/dev/null
fi

if [ "$configure_only" -eq 1 ]; then
  printf '%s\n' "${play_targets[@]}"
elif [ "$play" -eq 1 ]; then
  cmake --build "$build" -j "$jobs" --target "${play_targets[@]}"
else
  cmake --build "$build" -j "$jobs"
fi
