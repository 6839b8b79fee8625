#!/bin/sh
# Regenerates the measured tables of docs/balance.md: plays the balance tool on the four
# rules tables (the first round's, the two rounds' after it, the built-in one) and puts its
# output between the markers of the document, leaving the text around them alone.
#
#   tools/balance/regenerate.sh [BUILD_DIR]    (default: build; the tool must be built)
#
# GAMES (default 1000) and THREADS (default 4) set the tool's --games and --threads.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
tool=$build/bin/balance
doc=$root/docs/balance.md
begin='<!-- the tables below come from tools/balance/regenerate.sh: begin -->'
end='<!-- the tables above come from tools/balance/regenerate.sh: end -->'
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
    sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
fi
[ -x "$tool" ] || { echo "regenerate.sh: no balance tool at $tool; build the target balance" >&2; exit 1; }
grep -qF -- "$begin" "$doc" && grep -qF -- "$end" "$doc" ||
    { echo "regenerate.sh: $doc lacks its markers" >&2; exit 1; }
tables=$(mktemp)
next=$(mktemp)
trap 'rm -f "$tables" "$next"' EXIT
cd "$root"
"$tool" --games "${GAMES:-1000}" --threads "${THREADS:-4}" \
    --rules tools/balance/before.toml --rules tools/balance/previous.toml \
    --rules tools/balance/runs.toml --rules server/rules/default.toml >"$tables"
awk -v begin="$begin" -v end="$end" -v tables="$tables" '
    $0 == begin { print; print ""; while ((getline line < tables) > 0) print line; skip = 1; next }
    $0 == end { skip = 0 }
    !skip { print }
' "$doc" >"$next"
cat "$next" >"$doc"
echo "regenerate.sh: $doc updated"
