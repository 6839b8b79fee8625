#!/usr/bin/env bash
# cluster_bench: the local cluster of scripts/cluster measured. Not a test: run it by hand.
#
#   bench/server/cluster_bench.sh [--servers "1 2 4"] [--seconds S] [--threads T] [--no-faults]
#
# For each number of servers: a cluster on one PostgreSQL (synchronous_commit on, fsync on),
# then server_load's buy/sell and trip runs at 64 and 1000 connections through the balancer
# (its plain-HTTP listener on loopback: TLS is not in these figures) and straight to the
# servers (connection i to server i mod N), each with the CPU seconds that PostgreSQL, the
# servers and HAProxy spent during it. Then, on three servers, the fault runs: kill -9 of
# one server (and how long until the balancer took it out), a rolling restart of all three
# (SIGTERM, wait, start, wait until ready; then again with each server drained at the
# balancer first), and a restart of PostgreSQL, each under 64
# retrying writers: requests answered, retried, answered with an error, given up, and the
# longest wait, and whether every answered write was kept.
# BUILD (STRAATWAARDE_BUILD_DIR, default build/) must hold bin/server_load and the server.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${STRAATWAARDE_BUILD_DIR:-$top/build}
export STRAATWAARDE_BUILD_DIR=$build
export STRAATWAARDE_CLUSTER_DIR=${STRAATWAARDE_CLUSTER_DIR:-${TMPDIR:-/tmp}/straatwaarde-cluster-bench.$(id -u)}
cluster=$top/scripts/cluster
load=$build/bin/server_load
servers="1 2 4"
seconds=4
threads=4
faults=1
while [ $# -gt 0 ]; do
  case "$1" in
    --servers) servers=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --no-faults) faults=0; shift ;;
    -h | --help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "cluster_bench: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$load" ] || { echo "cluster_bench: no $load (cmake --build build)" >&2; exit 1; }
trap '"$cluster" stop >/dev/null 2>&1 || true' EXIT

# CPU seconds (user + system) of the processes given, their children included while alive.
cpu_of() {
  local total=0 pid ticks
  for pid in "$@"; do
    [ -r "/proc/$pid/stat" ] || continue
    ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    total=$((total + ticks))
  done
  echo "$total"
}
postgres_pids() {
  local root
  root=$(sed -n 's/^root=//p' "$STRAATWAARDE_CLUSTER_DIR/pg.state")
  local master
  master=$(head -n 1 "$root/data/postmaster.pid")
  echo "$master" $(ps -o pid= --ppid "$master")
}
server_pids() { cat "$STRAATWAARDE_CLUSTER_DIR"/server-*.pid; }
haproxy_pids() {
  local master
  master=$(cat "$STRAATWAARDE_CLUSTER_DIR/haproxy.master.pid")
  echo "$master" $(ps -o pid= --ppid "$master")
}

# server_load with these targets, then the CPU each part spent during it.
measure() {
  local what=$1
  shift
  local hz pg0 sv0 hp0 pg1 sv1 hp1
  hz=$(getconf CLK_TCK)
  pg0=$(cpu_of $(postgres_pids))
  sv0=$(cpu_of $(server_pids))
  hp0=$(cpu_of $(haproxy_pids))
  echo "-- $what"
  "$load" --runs buy,trip --seconds "$seconds" --accounts 1000 "$@" | tail -n +3
  pg1=$(cpu_of $(postgres_pids))
  sv1=$(cpu_of $(server_pids))
  hp1=$(cpu_of $(haproxy_pids))
  awk -v pg=$((pg1 - pg0)) -v sv=$((sv1 - sv0)) -v hp=$((hp1 - hp0)) -v hz="$hz" 'BEGIN {
    printf "   cpu seconds in these runs (setup included): postgresql %.1f, servers %.1f, haproxy %.1f\n",
      pg / hz, sv / hz, hp / hz }'
}

echo "cluster_bench: $(nproc) cores, $seconds s per run, $threads I/O threads per server"
for n in $servers; do
  addresses=$("$cluster" start "$n" --threads "$threads" --server-args "--registrations-per-ip 0 --log-level warn")
  plain=$(echo "$addresses" | sed -n 2p | sed 's|http://||; s|/$||')
  # shellcheck disable=SC1091
  . "$STRAATWAARDE_CLUSTER_DIR/cluster.env"
  direct=()
  for port in "${server_ports[@]}"; do direct+=(--target "127.0.0.1:$port"); done
  echo
  echo "== $n server(s) on one PostgreSQL"
  measure "through the balancer" --target "$plain"
  measure "straight to the servers" "${direct[@]}"
  "$cluster" stop >/dev/null
done

[ "$faults" = 1 ] || exit 0
echo
echo "== faults on 3 servers, 64 retrying writers"
addresses=$("$cluster" start 3 --threads "$threads" --server-args "--registrations-per-ip 0 --log-level warn")
plain=$(echo "$addresses" | sed -n 2p | sed 's|http://||; s|/$||')
status=0
"$load" --faults --target "$plain" --accounts 64 --seconds 6 \
  --fault-command "'$cluster' kill 2 && '$cluster' wait-down 2" || status=1
"$cluster" start-server 2
"$load" --faults --target "$plain" --accounts 64 --seconds 6 \
  --fault-command "for i in 1 2 3; do '$cluster' restart \$i; done" || status=1
"$load" --faults --target "$plain" --accounts 64 --seconds 6 \
  --fault-command "for i in 1 2 3; do '$cluster' restart \$i --drain; done" || status=1
"$load" --faults --target "$plain" --accounts 64 --seconds 6 \
  --fault-command "'$cluster' pg-restart" || status=1
exit "$status"
