#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (or $STRAATWAARDE_WEB_BUILD_DIR): the page,
# its script, the WebAssembly module and the packed resources land in build-web/web/, which
# `straatwaarde-server --web build-web/web` serves beside the game's /api.
#
#   scripts/build-web.sh            installs what is missing, builds the libraries once
#                                   (scripts/web-deps.sh), then the game; prints the page's folder
#
# Needs Debian's emscripten (installed here with the rest of scripts/packages-web.txt).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${STRAATWAARDE_WEB_BUILD_DIR:-$top/build-web}
jobs=$(nproc 2>/dev/null || echo 2)

"$top/scripts/setup.sh" --web
deps=$("$top/scripts/web-deps.sh")
# emscripten's optimiser needs node's acorn, which Debian keeps here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset web -S "$top" -B "$build" -DSTRAATWAARDE_WEB_DEPS="$deps" \
    -DCMAKE_PREFIX_PATH="$deps" -DCMAKE_FIND_ROOT_PATH="$deps" >&2
else
  cmake -S "$top" -B "$build" -DSTRAATWAARDE_WEB_DEPS="$deps" -DCMAKE_PREFIX_PATH="$deps" \
    -DCMAKE_FIND_ROOT_PATH="$deps" >/dev/null
fi
cmake --build "$build" -j "$jobs" --target straatwaarde >&2
echo "$build/web"
