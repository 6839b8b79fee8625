#!/usr/bin/env python3
"""PostgreSQL's own CPU per request in server_load's runs.

Runs server_load with the arguments given (after --), samples the CPU time of every
process named postgres on this machine five times a second (its live processes, plus the
exited backends its postmaster has counted), and adds to each PostgreSQL row of the
output the cores PostgreSQL used during that run and its CPU per request (per trip, for
the trip run). The database must be on this machine, e.g. the test cluster of
scripts/pg-test-cluster.sh:

  STRAATWAARDE_TEST_PG=$(scripts/pg-test-cluster.sh start) \\
    bench/server/pg_cpu.py -- build/bin/server_load --store postgresql --runs buy,trip
"""

import argparse
import os
import re
import subprocess
import sys
import threading
import time

TICKS = os.sysconf("SC_CLK_TCK")


def postgres_ticks():
    """CPU ticks of all postgres processes, with the reaped children of the postmaster."""
    stats = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                text = f.read()
        except OSError:
            continue
        name = text[text.find("(") + 1:text.rfind(")")]
        if name != "postgres":
            continue
        fields = text[text.rfind(")") + 2:].split()
        # fields[1] is the parent; 11..14 are utime, stime, cutime, cstime.
        stats[pid] = (fields[1], [int(x) for x in fields[11:15]])
    total = 0
    for parent, (utime, stime, cutime, cstime) in stats.values():
        total += utime + stime
        if parent not in stats:  # the postmaster: its children that have exited
            total += cutime + cstime
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog=__doc__.split("\n\n", 1)[1])
    parser.add_argument("--seconds", type=float, default=None,
                        help="length of each run, as server_load's --seconds (read from its "
                             "arguments when given there; default 4)")
    parser.add_argument("command", nargs=argparse.REMAINDER,
                        help="-- server_load and its arguments")
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("give the server_load command after --")
    seconds = args.seconds
    if seconds is None:
        seconds = 4.0
        if "--seconds" in command:
            seconds = float(command[command.index("--seconds") + 1])

    samples = []
    done = threading.Event()

    def sample():
        while not done.is_set():
            samples.append((time.monotonic(), postgres_ticks()))
            time.sleep(0.2)

    sampler = threading.Thread(target=sample)
    sampler.start()
    try:
        process = subprocess.Popen(["stdbuf", "-oL"] + command, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
    except OSError as e:
        done.set()
        sampler.join()
        sys.exit(f"pg_cpu: cannot run {command[0]}: {e}")
    rows = []
    for line in process.stdout:
        rows.append((time.monotonic(), line.rstrip("\n")))
    process.wait()
    done.set()
    sampler.join()

    def ticks_at(t):
        for (t0, v0), (t1, v1) in zip(samples, samples[1:]):
            if t0 <= t <= t1:
                return v0 + (v1 - v0) * (t - t0) / (t1 - t0) if t1 > t0 else v0
        return None

    # A row is printed as its run ends; the run's middle, away from its start and end.
    margin = min(0.3, seconds / 5)
    for end, line in rows:
        numbers = re.search(r"\s(\d+)\s+(\d+)\s", line)
        if "postgresql" not in line or not numbers:
            print(line)
            continue
        rate = int(numbers.group(2))
        a, b = ticks_at(end - seconds + margin), ticks_at(end - margin)
        if a is None or b is None or rate == 0:
            print(line)
            continue
        cores = (b - a) / TICKS / (seconds - 2 * margin)
        print(f"{line}   postgresql {cores:.2f} cores, {cores * 1e6 / rate:.0f} us a request")
    sys.exit(process.returncode)


if __name__ == "__main__":
    main()
