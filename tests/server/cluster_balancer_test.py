#!/usr/bin/env python3
"""The local cluster of scripts/cluster: two servers on one PostgreSQL behind HAProxy with
deploy/haproxy.cfg, spoken to over TLS from several loopback addresses.

Exits 77 (skipped) without haproxy, openssl or a PostgreSQL server, unless
STRAATWAARDE_BALANCER_REQUIRED=1 (scripts/test sets it), when that is a failure.

  cluster_balancer_test.py BUILD_DIR
"""

import hashlib
import http.client
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import time
import urllib.parse

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(top, "build")
cluster = os.path.join(top, "scripts", "cluster")
failures = []


def skip(why):
    if os.environ.get("STRAATWAARDE_BALANCER_REQUIRED") == "1":
        sys.exit("cluster_balancer_test: " + why + " (STRAATWAARDE_BALANCER_REQUIRED=1)")
    print("skipped: " + why)
    sys.exit(77)


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


if not shutil.which("haproxy"):
    skip("haproxy is not installed")
if not shutil.which("openssl"):
    skip("openssl is not installed")
pg = "/usr/lib/postgresql"
if not os.path.isdir(pg) or not any(os.path.exists(f"{pg}/{v}/bin/initdb") for v in os.listdir(pg)):
    skip("no PostgreSQL server under /usr/lib/postgresql")

folder = tempfile.mkdtemp(prefix="straatwaarde-cluster-test.", dir="/tmp")
env = dict(os.environ, STRAATWAARDE_CLUSTER_DIR=folder, STRAATWAARDE_BUILD_DIR=build)


def run(*args):
    return subprocess.run([cluster, *args], env=env, check=True, capture_output=True,
                          text=True, timeout=120).stdout


def post(conn, fields):
    body = urllib.parse.urlencode(fields)
    conn.request("POST", "/api", body, {"Content-Type": "application/x-www-form-urlencoded"})
    answer = conn.getresponse()
    return answer.status, answer.read().decode()


def element(xml, name):
    start = xml.find("<" + name + ">")
    if start < 0:
        return None
    start += len(name) + 2
    return xml[start:xml.find("</" + name + ">", start)]


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


try:
    # The servers also serve a browser build (here a page of its own) behind the balancer.
    web = os.path.join(folder, "web")
    os.mkdir(web)
    with open(os.path.join(web, "index.html"), "w") as page:
        page.write("<!doctype html><title>straatwaarde</title>")
    addresses = run("start", "2", "--web", web, "--server-args", "--registrations-per-ip 2").split()
    tls = urllib.parse.urlsplit(addresses[0])
    context = ssl.create_default_context(cafile=os.path.join(folder, "ca.pem"))

    def connect(source):
        return http.client.HTTPSConnection(tls.hostname, tls.port, context=context, timeout=20,
                                           source_address=(source, 0))

    # The pages every server answers, through TLS.
    for path, status in [("/healthz", 200), ("/readyz", 200), ("/scores", 200),
                         ("/scores.json", 200), ("/", 200), ("/index.html", 200),
                         ("/no-such-page", 404)]:
        conn = connect("127.0.0.1")
        conn.request("GET", path)
        answer = conn.getresponse()
        answer.read()
        check(answer.status == status, f"GET {path}: {answer.status}, not {status}")
        conn.close()

    # Two accounts an address an hour: the servers count the client each PROXY line names,
    # in the database, whichever server the balancer chose.
    cases = [("127.0.0.7", "een", "ok"), ("127.0.0.7", "twee", "ok"),
             ("127.0.0.7", "drie", "bezet"), ("127.0.0.8", "vier", "ok"),
             ("127.0.0.8", "vijf", "ok"), ("127.0.0.8", "zes", "bezet")]
    sessions = {}
    for source, name, expected in cases:
        conn = connect(source)  # a new connection each time: leastconn spreads them
        status, xml = post(conn, {"actie": "maakaccount", "versie": "1.13", "name": name,
                                  "pass": md5("geheim1"), "gratis": "1", "sessie": ""})
        conn.close()
        got = element(xml, "resultaat") if element(xml, "status") == "ok" else element(xml, "status")
        check(status == 200 and got == expected, f"{name} from {source}: {got}, not {expected}")
        if got == "ok":
            sessions[name] = (md5(element(xml, "tekst") + element(xml, "sessie")),
                              element(xml, "sessie"))
    logs = "".join(open(os.path.join(folder, f"server-{i}.log")).read() for i in (1, 2))
    for source in ("127.0.0.7", "127.0.0.8"):
        check("client=" + source in logs, f"the servers' logs name {source}")

    # Server 1 killed: every request still gets its answer (the balancer sends those whose
    # connection failed to server 2), and the balancer takes server 1 out.
    pass_, session = sessions["een"]
    envelope = {"versie": "1.13", "name": "een", "pass": pass_, "sessie": session}
    conn = connect("127.0.0.7")
    status, started = post(conn, dict(envelope, actie="nieuwspel", verzoekid="n1"))
    check(element(started, "status") == "ok", "nieuwspel: " + started)
    run("kill", "1")
    answered = 0
    for i in range(40):
        conn = connect("127.0.0.7")
        try:
            status, xml = post(conn, dict(envelope, actie="status"))
            answered += status == 200 and element(xml, "status") == "ok"
        except OSError as e:
            print("request failed:", e)
        conn.close()
    check(answered == 40, f"{answered} of 40 answered with server 1 killed")
    run("wait-down", "1")  # bounded: fails after 30 s
    # A rolling restart of server 2 with server 1 back: the balancer waits for it.
    run("start-server", "1")
    run("restart", "2")
    conn = connect("127.0.0.8")
    status, xml = post(conn, dict(envelope, actie="nieuwspel", verzoekid="n1"))
    check(xml == started, "a retried request after the restarts: " + xml)
finally:
    try:
        run("stop")
    except Exception as e:  # a failed start stops itself; never leave the folder
        print("stop:", e)
    shutil.rmtree(folder, ignore_errors=True)

if failures:
    print(f"0 passed, {len(failures)} failed")
    sys.exit(1)
print("all cluster checks passed")
