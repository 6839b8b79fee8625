#!/usr/bin/env bash
# Installs the Debian packages that are missing:
#
#   scripts/setup.sh          what building and playing need (scripts/packages.txt)
#   scripts/setup.sh --test   that and what the test suite needs (scripts/packages-test.txt)
#                             and the browser build (scripts/packages-web.txt)
#   scripts/setup.sh --web    what playing needs and the browser build (scripts/packages-web.txt)
#
# Uses sudo only when not running as root. Safe to run again: it installs nothing
# when everything is present.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

lists=("$here/packages.txt")
case "${1:-}" in
  "") ;;
  --test) lists+=("$here/packages-test.txt" "$here/packages-web.txt") ;;
  --web) lists+=("$here/packages-web.txt") ;;
  *) echo "setup: unknown argument '$1' (try --test or --web)" >&2; exit 64 ;;
esac

mapfile -t wanted < <(cat "${lists[@]}" | grep -Ev '^\s*(#|$)')
missing=()
# The browser tests run on node and npm; a node that came with npm of its own (not Debian's)
# is kept as it is.
if [ "${1:-}" = --test ] && ! command -v npm >/dev/null; then
  wanted+=(nodejs npm)
fi
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null; then
  echo "setup: these packages are missing and there is no apt-get: ${missing[*]}" >&2
  exit 1
fi
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
echo "setup: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
