#!/usr/bin/env python3
"""pg_restart: the game server while the test PostgreSQL cluster restarts under it.

Starts straatwaarde-server (or --server PATH) on loopback against the cluster that
scripts/pg-test-cluster.sh started (its state file: $STRAATWAARDE_PG_STATE), uses every
pooled connection, restarts PostgreSQL with pg_ctl while the server idles, then asks
/readyz and "status" 40 times each, one after the other, and prints how many failed.
Not a test: run it by hand. Bounded: 40 requests of each kind, 20 s a request at most.
"""
import argparse, hashlib, http.client, os, re, subprocess, sys, threading, time

parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
parser.add_argument("--server", default=os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])),
                                                     "..", "..", "build", "bin", "straatwaarde-server"))
parser.add_argument("--state", default=os.environ.get("STRAATWAARDE_PG_STATE", ""))
args = parser.parse_args()
state = dict(line.strip().split("=", 1) for line in open(args.state) if "=" in line)
root, owner, pgbin = state["root"], state["owner"], state["bin"]
as_owner = ["runuser", "-u", owner, "--"] if os.getuid() == 0 else []
base = f"postgresql:///%s?host={root}/socket&port=5432&user={owner}"
subprocess.run(as_owner + [f"{pgbin}/psql", base % "postgres", "-qc",
                           "CREATE DATABASE straatwaarde_restart"],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
server = subprocess.Popen([args.server, "--listen", "127.0.0.1:0", "--db", base % "straatwaarde_restart",
                           "--threads", "4", "--log-level", "warn", "--registrations-per-ip", "0"],
                          stderr=subprocess.PIPE, text=True)
port = None
for line in server.stderr:
    found = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
    if found:
        port = int(found.group(1))
        break
if port is None:
    sys.exit("pg_restart: the server did not start")
threading.Thread(target=lambda: [None for _ in server.stderr], daemon=True).start()


def ask(method, path, body=None):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=20)
    try:
        c.request(method, path, body, {"Content-Type": "application/x-www-form-urlencoded"} if body else {})
        r = c.getresponse()
        return r.status, r.read().decode()
    except OSError:
        return 0, ""
    finally:
        c.close()


md5 = lambda t: hashlib.md5(t.encode()).hexdigest()
name = "herstart%d" % (int(time.time()) % 100000000)
_, made = ask("POST", "/api", f"actie=maakaccount&versie=1.13&gratis=1&sessie=&name={name}&pass={md5('geheim1')}")
text = re.search(r"<tekst>(\w+)</tekst>", made).group(1)
session = re.search(r"<sessie>(\w+)</sessie>", made).group(1)
envelope = f"versie=1.13&name={name}&pass={md5(text + session)}&sessie={session}"
ask("POST", "/api", "actie=nieuwspel&" + envelope)
for _ in range(2):  # 64 at once, twice: every one of the 32 pooled connections is used
    threads = [threading.Thread(target=ask, args=("GET", "/readyz")) for _ in range(64)]
    [t.start() for t in threads]
    [t.join() for t in threads]
subprocess.run(as_owner + [f"{pgbin}/pg_ctl", "-D", root + "/data", "-m", "fast", "-w",
                           "-l", root + "/restart.log", "restart"],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(1)
not_ready = sum(ask("GET", "/readyz")[0] != 200 for _ in range(40))
failed = sum("<status>ok</status>" not in ask("POST", "/api", "actie=status&" + envelope)[1] for _ in range(40))
print(f"after a PostgreSQL restart: {not_ready} of 40 /readyz not 200, {failed} of 40 \"status\" not ok")
server.terminate()
server.wait()
