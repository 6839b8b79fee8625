#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server tests and benchmarks.
#
#   pg-test-cluster.sh start   creates and starts a cluster, prints its libpq URL on stdout
#   pg-test-cluster.sh stop    stops the cluster that `start` made and removes its files
#   pg-test-cluster.sh url     prints the URL of the running cluster again
#
# The cluster listens only on a unix socket inside its own 0700 folder (no TCP port, so
# parallel runs never collide), with trust authentication: only its owner (and root) can
# reach the socket. It uses initdb and pg_ctl of the newest /usr/lib/postgresql/*/bin.
# When run as root it runs the server as the system user `postgres` (PostgreSQL refuses
# to run as root); set STRAATWAARDE_PG_USER to choose another.
#
# STRAATWAARDE_PG_STATE names the file that remembers the cluster between start and stop
# (default: ${TMPDIR:-/tmp}/straatwaarde-pg-test.<uid>.state). STRAATWAARDE_PG_FAST=1
# turns fsync off, for test runs that do not care about the database's own durability.
set -euo pipefail

state=${STRAATWAARDE_PG_STATE:-${TMPDIR:-/tmp}/straatwaarde-pg-test.$(id -u).state}

die() {
  echo "pg-test-cluster: $*" >&2
  exit 1
}

find_bin() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
  [ -n "$dir" ] && [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ] ||
    die "no PostgreSQL server found under /usr/lib/postgresql (install the postgresql package)"
  echo "$dir"
}

# Runs a command as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  [ -f "$state" ] || return 0
  local root=
  root=$(sed -n 's/^root=//p' "$state")
  owner=$(sed -n 's/^owner=//p' "$state")
  local bin
  bin=$(sed -n 's/^bin=//p' "$state")
  if [ -n "$root" ] && [ -d "$root/data" ]; then
    as_owner "$bin/pg_ctl" -D "$root/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  # Only ever remove a folder this script made.
  case "$root" in
    */straatwaarde-pg.*) rm -rf -- "$root" ;;
  esac
  rm -f -- "$state"
}

url_of() {
  local root=$1 user=$2
  echo "postgresql:///straatwaarde_test?host=$root/socket&port=5432&user=$user"
}

start_cluster() {
  if [ -f "$state" ]; then
    # A cluster of an earlier run that was not stopped: replace it.
    stop_cluster
  fi
  local bin
  bin=$(find_bin)
  owner=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then
    owner=${STRAATWAARDE_PG_USER:-postgres}
    id -u "$owner" >/dev/null 2>&1 || die "running as root needs the system user '$owner'"
  fi

  # A socket path may be about 100 bytes long; a deep TMPDIR falls back to /tmp.
  local base=${TMPDIR:-/tmp}
  [ ${#base} -gt 60 ] && base=/tmp
  local root
  root=$(mktemp -d "$base/straatwaarde-pg.XXXXXX")
  mkdir -p "$root/data" "$root/socket"
  chmod 700 "$root" "$root/data" "$root/socket"
  [ "$(id -u)" -eq 0 ] && chown -R "$owner" "$root"
  printf 'root=%s\nowner=%s\nbin=%s\n' "$root" "$owner" "$bin" >"$state"

  if ! as_owner "$bin/initdb" -D "$root/data" -U "$owner" --auth=trust --encoding=UTF8 \
      --locale=C.UTF-8 >"$root/initdb.log" 2>&1; then
    cat "$root/initdb.log" >&2
    stop_cluster
    die "initdb failed"
  fi
  local fsync=on
  [ "${STRAATWAARDE_PG_FAST:-0}" = 1 ] && fsync=off
  cat >>"$root/data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$root/socket'
unix_socket_permissions = 0700
port = 5432
max_connections = 300
shared_buffers = 128MB
fsync = $fsync
logging_collector = off
EOF
  if ! as_owner "$bin/pg_ctl" -D "$root/data" -l "$root/server.log" -w -t 60 start >/dev/null; then
    cat "$root/server.log" >&2 || true
    stop_cluster
    die "the cluster did not start"
  fi
  if ! as_owner "$bin/createdb" -h "$root/socket" -p 5432 -U "$owner" straatwaarde_test \
      2>"$root/createdb.log"; then
    cat "$root/createdb.log" >&2
    stop_cluster
    die "cannot create the test database"
  fi
  url_of "$root" "$owner"
}

case "${1:-}" in
  start) start_cluster ;;
  stop) stop_cluster ;;
  url)
    [ -f "$state" ] || die "no cluster is running"
    url_of "$(sed -n 's/^root=//p' "$state")" "$(sed -n 's/^owner=//p' "$state")"
    ;;
  -h | --help)
    sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
    ;;
  *)
    echo "usage: $0 start|stop|url" >&2
    exit 2
    ;;
esac
