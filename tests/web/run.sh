#!/usr/bin/env bash
# Plays the browser build in headless Chromium against the real server (play.test.mjs).
# Exits 77 (skipped) when something it needs is missing, unless STRAATWAARDE_WEB_REQUIRED=1,
# when that is a failure.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
web=${STRAATWAARDE_WEB_DIR:-$top/build-web/web}

missing() {
  if [ "${STRAATWAARDE_WEB_REQUIRED:-0}" = 1 ]; then
    echo "web tests: $*" >&2
    exit 1
  fi
  echo "web tests: $*; skipping" >&2
  exit 77
}
command -v node >/dev/null || missing "node is not installed"
command -v chromium >/dev/null || [ -n "${STRAATWAARDE_CHROMIUM:-}" ] || missing "chromium is not installed"
[ -f "$web/index.html" ] || missing "no browser build in $web (scripts/build-web.sh)"
[ -d "$here/node_modules/playwright-core" ] || missing "no playwright-core (npm ci in tests/web)"

cd "$here"
export STRAATWAARDE_WEB_DIR=$web
exec node --test play.test.mjs
