#!/usr/bin/env python3
"""Bots that play whole games over HTTP against a real straatwaarde-server on loopback.

Each game is a fresh account: it registers, starts a new game (the tour is the app's own,
so a game without it simply never asks the tour's prices), and plays its trips with the
balance tool's strategies (tools/balance/play.cpp): sell what the district buys, fill the
pocket for the district where the load should fetch most by the districts' mean prices,
and the places each strategy uses. Fights are played in real time as the app plays them:
it polls every round, rolls its shots and flights with the app's own odds and claims only
what it rolled, and waits out the reload and the wait after a flight. The games run in
parallel, one thread and one connection each.

Prints, per strategy, deaths by trip 30/60/100, the net worth at those trips and the run
score (net worth at the last trip, 0 when dead), and the goals it can judge, with 95 %
intervals (Wilson for shares, bootstrap for ratios of means).
"""

import argparse
import hashlib
import http.client
import math
import os
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import tomllib
import urllib.parse

# The app's numbers (app_numbers/numbers.hpp); the server refuses a rules file that changes them.
DRUG_COUNT = 11
DISTRICT_COUNT = 8
TRANSPORT_PRICE = [0, 800, 2000, 5000, 10000, 100000]
LOAN_SHARK, PROSTITUTES, BANK, HOSPITAL, ARMS_DEALER = 1, 2, 3, 5, 6
POCKET_BASE, POCKET_PER_PROSTITUTE = 20, 10
LOAN_SMALL, LOAN_LARGE = 5000, 20000
MAX_HEALTH, HOSPITAL_PER_POINT, HOSPITAL_BASE = 100, 1500, 1500
WEAPON_ID, WEAPON_PRICE, WEAPON_BASE = 4, 15000, 2
SHOT_CHANCE_BASE, SHOT_CHANCE_PER_TARGET, DIRECT_HIT_ROLL = 50, 4, 75
FLEE_CHANCE_BASE, FLEE_CHANCE_PER_PROSTITUTE, FLEE_WAIT_S = 50, 4, 5.0
VERSION = "1.13"

STRATEGIES = {
    # name: (repays, borrowsOnce, vehicles, healBelow, banks, guns, shootsRivals)
    "greedy": dict(repays=True, borrows=False, vehicles=False, heal=0, banks=False, guns=0,
                   rivals=False),
    "careful": dict(repays=True, borrows=False, vehicles=True, heal=65, banks=True, guns=1,
                    rivals=True),
    "leech": dict(repays=False, borrows=True, vehicles=False, heal=0, banks=False, guns=0,
                  rivals=False),
    "borrower": dict(repays=True, borrows=True, vehicles=False, heal=0, banks=False, guns=0,
                     rivals=False),
    "runner": dict(repays=True, borrows=False, vehicles=True, heal=65, banks=True, guns=1,
                   rivals=False),
}


def mean_prices(rules):
    """The mean price of every drug in every district as the rules roll it; 0 where never sold."""
    means = []
    for d in range(DISTRICT_COUNT):
        row = []
        for i, drug in enumerate(rules["drugs"]):
            n = i + 1
            if n in rules["neverSold"][d]:
                row.append(0.0)
                continue
            lo, hi = drug["lo"], drug["hi"]
            if n in rules["cheap"][d]:
                hi = drug["lo"] + (drug["hi"] - drug["lo"]) * rules["cheapTopPercent"] // 100
            if n in rules["dear"][d]:
                lo = drug["lo"] + (drug["hi"] - drug["lo"]) * rules["dearBottomPercent"] // 100
            row.append((lo + hi) / 2)
        means.append(row)
    return means


class Refused(Exception):
    pass


class Client:
    """One account's connection; every request is posted as the app posts it."""

    def __init__(self, host, port):
        self.host, self.port = host, port
        self.conn = None
        self.env = {}
        self.requests = 0

    def post(self, fields):
        body = urllib.parse.urlencode(fields)
        for attempt in range(5):
            try:
                if self.conn is None:
                    self.conn = http.client.HTTPConnection(self.host, self.port, timeout=60)
                self.conn.request("POST", "/api", body,
                                  {"Content-Type": "application/x-www-form-urlencoded"})
                text = self.conn.getresponse().read().decode()
                self.requests += 1
                return text
            except (OSError, http.client.HTTPException):
                if self.conn is not None:
                    self.conn.close()
                self.conn = None
                time.sleep(0.2 * (attempt + 1))
        raise Refused("the server did not answer")

    def register(self, name):
        made = self.post({"actie": "maakaccount", "versie": VERSION, "gratis": "1", "sessie": "",
                          "name": name, "pass": hashlib.md5(b"geheim1").hexdigest()})
        text, session = element(made, "tekst"), element(made, "sessie")
        if not text or not session:
            raise Refused("registration refused: " + made[:200])
        digest = hashlib.md5((text + session).encode()).hexdigest()
        self.env = {"versie": VERSION, "name": name, "pass": digest, "sessie": session}

    def act(self, actie, **fields):
        answer = self.post({"actie": actie, **self.env, **{k: str(v) for k, v in fields.items()}})
        return element(answer, "status"), answer


def element(xml, name):
    m = re.search("<%s>(.*?)</%s>" % (name, name), xml, re.S)
    return m.group(1) if m else None


def drugs(xml, name):
    part = element(xml, name) or ""
    return [int(x) for x in re.findall(r"<drug>(-?\d+)</drug>", part)]


class State:
    def __init__(self, xml):
        num = lambda n: int(element(xml, n) or 0)
        self.district = num("plaats")
        self.transport = num("typevervoer")
        self.cash, self.bank, self.loan = num("geldcontant"), num("geldbank"), num("lening")
        self.owned = [True] + [element(xml, n) == "ja" for n in
                               ("vervoerfiets", "vervoerbrommer", "vervoerauto", "vervoermotor",
                                "vervoersportauto")]
        self.health = num("gezondheid")
        self.prostitutes, self.weapons = num("aantalhoeren"), num("aantalwapens")
        self.officers = num("gevechtpolitie")
        self.rival = element(xml, "gevechtnaam") or ""
        self.rival_prostitutes = num("gevechthoeren")
        self.prices, self.units = drugs(xml, "prijzen"), drugs(xml, "voorraad")

    def fighting(self):
        return self.officers > 0 or self.rival != ""

    def worth(self):
        return self.cash + self.bank - self.loan + sum(u * p for u, p in
                                                       zip(self.units, self.prices))

    def room(self):
        return POCKET_BASE + POCKET_PER_PROSTITUTE * self.prostitutes - sum(self.units)


class Bot:
    def __init__(self, client, strategy, means, seed, trips, horizons):
        self.c, self.S, self.means = client, STRATEGIES[strategy], means
        self.dice = random.Random(seed)
        self.trips, self.horizons = trips, horizons
        self.borrowed = False
        self.last_fill_cost = 0
        self.g = None
        self.result = {"died": 0, "worth": {}, "fights": 0, "refused": 0, "trips": 0,
                       "late": []}

    def status(self):
        st, xml = self.c.act("status")
        if st != "ok":
            raise Refused("status: " + xml[:200])
        self.g = State(xml)
        return self.g

    def act(self, actie, **fields):
        st, _ = self.c.act(actie, **fields)
        return st

    def mean(self, district, drug):
        return self.means[district - 1][drug]

    def hospital_price(self):
        return (MAX_HEALTH - self.g.health) * HOSPITAL_PER_POINT + HOSPITAL_BASE

    def reserve(self):
        return max(20000, self.last_fill_cost * 3 // 2)

    def can_repay(self):
        g = self.g
        return self.S["repays"] and g.loan > 0 and g.cash >= g.loan + self.reserve()

    def guns_wanted(self):
        return min(self.S["guns"], WEAPON_BASE + self.g.prostitutes)

    # --- trading, as the balance tool trades

    def fill(self, to, cash):
        g = self.g
        cands = [i for i in range(DRUG_COUNT) if g.prices[i] > 0 and self.mean(to, i) > g.prices[i]]
        best, best_buys = 0.0, []
        for order in range(2):
            def key(i):
                margin = self.mean(to, i) - g.prices[i]
                return margin if order == 0 else margin / g.prices[i]
            cands.sort(key=key, reverse=True)
            money, room, value, buys = cash, g.room(), 0.0, []
            for i in cands:
                n = min(room, money // g.prices[i])
                if n <= 0:
                    continue
                buys.append((i, n))
                value += n * (self.mean(to, i) - g.prices[i])
                money -= n * g.prices[i]
                room -= n
            if value > best:
                best, best_buys = value, buys
        for i in range(DRUG_COUNT):
            if g.units[i] > 0:
                best += g.units[i] * self.mean(to, i) * 0.5
        return best, best_buys

    def best_destination(self, cash):
        best, best_value = 0, -1.0
        for d in range(1, DISTRICT_COUNT + 1):
            if d == self.g.district:
                continue
            v = self.fill(d, cash)[0]
            if v > best_value:
                best, best_value = d, v
        return best

    def places(self):
        g, S = self.status(), self.S
        here = g.district
        if here == LOAN_SHARK:
            if S["borrows"] and not self.borrowed:
                self.borrowed = True
                for amount in (LOAN_LARGE, LOAN_SMALL):
                    for _ in range(20):
                        if self.act("leen", bedrag=amount) != "ok":
                            break
            elif self.can_repay():
                self.act("betaalterug", bedrag=0)
            g = self.status()
        if here == ARMS_DEALER:
            for _ in range(5):
                if not (g.weapons < self.guns_wanted() and g.cash >= WEAPON_PRICE + 5000):
                    break
                if self.act("koopwapen", id=WEAPON_ID) != "ok":
                    break
                g = self.status()
        if here == HOSPITAL and S["heal"] > 0 and g.health < MAX_HEALTH and \
                g.cash >= self.hospital_price():
            self.act("opereer")
            g = self.status()
        if here == BANK and S["banks"]:
            keep = self.reserve() + (g.loan + g.loan // 5 if S["repays"] and g.loan > 0 else 0)
            if g.cash > keep:
                self.act("geldstorten", bedrag=g.cash - keep)
            elif g.bank > 0:
                self.act("geldopnemen", bedrag=min(g.bank, keep - g.cash))
            g = self.status()
        if S["vehicles"]:
            for v in range(g.transport + 1, len(TRANSPORT_PRICE) + 1):
                price = TRANSPORT_PRICE[v - 1]
                if not g.owned[v - 1] and g.cash >= 4 * price:
                    if self.act("koopvervoer", vervoer=v) == "ok":
                        g = self.status()

    def trade_stop(self):
        self.places()
        g = self.g
        for i in range(DRUG_COUNT):
            if g.units[i] > 0 and g.prices[i] > 0:
                self.act("verkoopdrugs", drugsnummer=i + 1, aantal=g.units[i])
        g = self.status()
        S, to, keep = self.S, 0, 0
        hurt = S["heal"] > 0 and g.health < S["heal"]
        if hurt and g.district != HOSPITAL and g.cash >= self.hospital_price():
            to, keep = HOSPITAL, self.hospital_price()
        elif hurt and S["banks"] and g.cash + g.bank >= self.hospital_price() and g.bank > 0 \
                and g.district != BANK:
            to = BANK
        elif self.can_repay() and g.cash >= g.loan + g.loan // 5 + self.reserve() and \
                g.district != LOAN_SHARK:
            to, keep = LOAN_SHARK, g.loan + g.loan // 5
        elif g.weapons < self.guns_wanted() and g.district != ARMS_DEALER and \
                g.cash >= WEAPON_PRICE + 20000:
            to, keep = ARMS_DEALER, WEAPON_PRICE
        elif S["banks"] and g.cash > 3 * self.reserve() and g.district != BANK:
            to = BANK
        elif S["banks"] and g.cash < 5000 and g.bank > 0 and g.district != BANK:
            to = BANK
        spend = max(0, g.cash - keep)
        if to == 0:
            to = self.best_destination(spend)
        cost = 0
        for i, n in self.fill(to, spend)[1]:
            cost += n * g.prices[i]
            self.act("koopdrugs", drugsnummer=i + 1, aantal=n)
        if cost > 0:
            self.last_fill_cost = cost
        return to

    # --- the fight, in real time

    def fight(self):
        g = self.g
        police = g.officers > 0
        shoot = (not police) and self.S["rivals"]
        period = 5.0 if police else 2.5  # the rules' rounds, which the app polls at
        start = time.monotonic()
        next_poll, next_move = start + period, start + 0.8
        limit = start + 600
        self.result["fights"] += 1
        while True:
            poll = next_poll <= next_move
            when = next_poll if poll else next_move
            delay = when - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            if time.monotonic() > limit:
                return "stuck"
            if poll:
                next_poll += period
                self.act("gevechtstatus")
            elif not shoot or g.weapons == 0:
                chance = 100 - (FLEE_CHANCE_BASE + FLEE_CHANCE_PER_PROSTITUTE * g.prostitutes)
                rolled = self.dice.randint(1, 100) < chance
                next_move = time.monotonic() + FLEE_WAIT_S + 0.2
                if rolled:
                    st = self.act("vlucht", gevlucht="ja")
                    if st == "nietgevlucht":
                        self.result["refused"] += 1
            else:
                raak = ""
                targets = g.officers if police else g.rival_prostitutes
                if self.dice.randint(1, 100) < SHOT_CHANCE_BASE + SHOT_CHANCE_PER_TARGET * targets:
                    if police:
                        raak = "politie"
                    else:
                        direct = self.dice.randint(1, 100) < DIRECT_HIT_ROLL
                        raak = "hoer" if direct and g.rival_prostitutes > 0 else "speler"
                self.act("schiet", raak=raak)
                next_move = time.monotonic() + 5.0 + 0.2  # the rules' reload, and a touch
            # How late the answer came against the app's own pace (a busy bench, a slow
            # server): every late second gives the opponent rounds the tool's bots do not meet.
            self.result["late"].append(time.monotonic() - when)
            g = self.status()
            if g.health <= 0:
                return "died"
            if not g.fighting():
                return "over"

    def trip(self, to):
        st, xml = self.c.act("verplaats", naarwijk=to)
        if st != "ok":
            raise Refused("trip refused: " + xml[:200])
        self.act("aangekomen")
        g = self.status()
        if g.health <= 0:
            return False
        if g.fighting():
            end = self.fight()
            if end != "over":
                if end == "died":
                    self.act("overleden")
                return False
            self.act("sluitgevecht")
            self.status()
        return True

    def play(self):
        self.act("nieuwspel")
        for t in range(1, self.trips + 1):
            to = self.trade_stop()
            alive = self.trip(to)
            self.result["trips"] = t
            if not alive:
                self.result["died"] = t
                break
            if t in self.horizons:
                self.result["worth"][t] = self.g.worth()
        for h in self.horizons:
            self.result["worth"].setdefault(h, 0)
        return self.result


# --- statistics

def wilson(k, n, z=1.96):
    if n == 0:
        return (0.0, 0.0)
    p = k / n
    d = 1 + z * z / n
    c = (p + z * z / (2 * n)) / d
    h = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return (c - h, c + h)


def ratio_ci(a, b, rounds=2000, rng=None):
    rng = rng or random.Random(1)
    ra = []
    for _ in range(rounds):
        sa = sum(rng.choice(a) for _ in a) / len(a)
        sb = sum(rng.choice(b) for _ in b) / len(b)
        if sb != 0:
            ra.append(sa / sb)
    ra.sort()
    if not ra:
        return (float("nan"), float("nan"))
    return (ra[int(0.025 * len(ra))], ra[int(0.975 * len(ra)) - 1])


def money(x):
    for unit, div in (("M", 1e6), ("k", 1e3)):
        if abs(x) >= div:
            return "%.1f%s" % (x / div, unit) if unit == "M" else "%.0f%s" % (x / div, unit)
    return "%.0f" % x


def quantile(xs, q):
    xs = sorted(xs)
    return xs[min(len(xs) - 1, int(q * len(xs)))] if xs else 0


# --- the server

def kept_runs(db):
    """The run score the server kept for each account, from its own SQLite file."""
    try:
        with sqlite3.connect("file:%s?mode=ro" % db, uri=True) as conn:
            return dict(conn.execute("SELECT a.name, r.worth FROM runs r "
                                     "JOIN accounts a ON a.id = r.account_id"))
    except sqlite3.Error as e:
        print("the server's runs could not be read:", e, file=sys.stderr)
        return {}


def start_server(binary, threads):
    if not os.access(binary, os.X_OK):
        sys.exit("no server at %s: build it (cmake --build build -j 4 --target "
                 "straatwaarde-server) or name it with --server" % binary)
    folder = tempfile.mkdtemp(prefix="straatwaarde-httpbots-")
    proc = subprocess.Popen([binary, "--listen", "127.0.0.1:0", "--db",
                             "sqlite:" + os.path.join(folder, "server.db"), "--threads",
                             str(threads), "--registrations-per-ip", "0", "--max-conns-per-ip",
                             "0", "--log-level", "warn"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    port, seen = None, ""
    deadline = time.monotonic() + 20
    while port is None and time.monotonic() < deadline:
        line = proc.stderr.readline()
        if not line:
            break
        seen += line
        m = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
        if m:
            port = int(m.group(1))
    if port is None:
        proc.kill()
        shutil.rmtree(folder, ignore_errors=True)
        sys.exit("the server did not start:\n" + seen)
    # Keep reading its log so that it never blocks on a full pipe.
    threading.Thread(target=lambda: [None for _ in proc.stderr], daemon=True).start()
    return proc, port, folder


def main():
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter,
                                 epilog="Plays against a server it starts on 127.0.0.1 with a "
                                        "fresh SQLite file, or against --port on 127.0.0.1.")
    ap.add_argument("--server", default=os.path.join(top, "build", "bin", "straatwaarde-server"),
                    help="the server binary to start (default: build/bin/straatwaarde-server)")
    ap.add_argument("--port", type=int, help="play against a server already on 127.0.0.1:PORT")
    ap.add_argument("--rules", default=os.path.join(top, "server", "rules", "default.toml"),
                    help="the rules file the server plays (for the districts' mean prices)")
    ap.add_argument("--games", type=int, default=100, help="games per strategy (default 100)")
    ap.add_argument("--strategies", default="careful,greedy,leech,borrower",
                    help="comma-separated, of: " + ", ".join(STRATEGIES) +
                         "; NAME:N plays N games of that one")
    ap.add_argument("--trips", type=int, default=100, help="trips a game (default 100)")
    ap.add_argument("--server-threads", type=int, default=4)
    ap.add_argument("--max-minutes", type=float, default=15,
                    help="games not over by then are left out and counted (default 15)")
    ap.add_argument("--seed", type=int, default=1, help="first seed of the app's dice")
    args = ap.parse_args()
    counts = {}
    for item in (s for s in args.strategies.split(",") if s):
        name, _, n = item.partition(":")
        if name not in STRATEGIES:
            ap.error("unknown strategy " + name)
        if n and not n.isdigit():
            ap.error("a strategy's count wants a number: " + item)
        counts[name] = int(n) if n else args.games
    names = list(counts)
    if not all(1 <= n <= 2000 for n in counts.values()) or not 1 <= args.trips <= 1000:
        ap.error("games per strategy want 1..2000 and --trips 1..1000")
    with open(args.rules, "rb") as f:
        means = mean_prices(tomllib.load(f))

    proc, folder = None, None
    if args.port:
        port = args.port
    else:
        proc, port, folder = start_server(args.server, args.server_threads)
    horizons = [h for h in (30, 60, 100) if h <= args.trips]
    if args.trips not in horizons:
        horizons.append(args.trips)
    results = {s: [] for s in names}
    errors = []
    requests = [0]
    lock = threading.Lock()
    run_id = "%x" % (int(time.time()) % 0xFFFFFF)

    def one(strategy, i):
        client = Client("127.0.0.1", port)
        try:
            client.register("hb%s%s%d" % (run_id, strategy[:3], i))
            bot = Bot(client, strategy, means, args.seed + i * 7919 + len(strategy), args.trips,
                      horizons)
            r = bot.play()
            r["name"] = client.env["name"]
            with lock:
                results[strategy].append(r)
        except Exception as e:  # a game that broke off counts as failed, never as played
            with lock:
                errors.append("%s %d: %s" % (strategy, i, e))
        finally:
            with lock:
                requests[0] += client.requests

    began = time.monotonic()
    threads = [threading.Thread(target=one, args=(s, i), daemon=True)
               for i in range(max(counts.values())) for s in names if i < counts[s]]
    for t in threads:
        t.start()
        time.sleep(0.01)  # spread the registrations a little
    deadline = began + args.max_minutes * 60
    # A line a minute on stderr, so that a long run shows it is alive.
    next_line = began + 60
    while time.monotonic() < deadline and any(t.is_alive() for t in threads):
        time.sleep(1)
        if time.monotonic() < next_line:
            continue
        next_line += 60
        with lock:
            finished = sum(len(r) for r in results.values()) + len(errors)
        print("%.0f s: %d of %d games over" % (time.monotonic() - began, finished, len(threads)),
              file=sys.stderr, flush=True)
    wall = time.monotonic() - began
    unfinished = sum(t.is_alive() for t in threads)
    with lock:
        done = {s: list(r) for s, r in results.items()}
        total_requests = requests[0]
    if proc is not None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
        kept = kept_runs(os.path.join(folder, "server.db"))
        shutil.rmtree(folder, ignore_errors=True)

    print("%d games over HTTP, %d trips, one daily city (the server's today); "
          "%.0f s wall, %d requests, %d unfinished, %d failed" %
          (len(threads), args.trips, wall, total_requests, unfinished, len(errors)))
    for e in errors[:5]:
        print("  failed:", e)
    print()
    last = args.trips
    cols = " | ".join("died by %d" % h for h in horizons)
    print("| strategy | games | %s (95 %% CI) | worth at %d (p10 / median / p90) | "
          "run score mean | fights per game |" % (cols, last))
    print("|---|---|%s---|---|---|" % ("---|" * len(horizons)))
    for s in names:
        rs = done[s]
        n = len(rs)
        if n == 0:
            print("| %s | 0 |" % s)
            continue
        cells = []
        for h in horizons:
            k = sum(1 for r in rs if 0 < r["died"] <= h)
            lo, hi = wilson(k, n)
            cells.append("%.1f %% (%.0f-%.0f)" % (100 * k / n, 100 * lo, 100 * hi)
                         if h == last else "%.1f %%" % (100 * k / n))
        w = [r["worth"][last] for r in rs]
        print("| %s | %d | %s | %s / %s / %s | %s | %.1f |" %
              (s, n, " | ".join(cells), money(quantile(w, 0.1)), money(quantile(w, 0.5)),
               money(quantile(w, 0.9)), money(sum(w) / n), sum(r["fights"] for r in rs) / n))
    print()
    score = {s: [r["worth"][last] for r in done[s]] for s in names}
    if "careful" in score and score["careful"]:
        rs = done["careful"]
        k = sum(1 for r in rs if r["died"] == 0)
        lo, hi = wilson(k, len(rs))
        print("careful player alive at trip %d: %.1f %% (95 %% CI %.1f-%.1f %%; target 80-90 %%)"
              % (last, 100 * k / len(rs), 100 * lo, 100 * hi))
    if score.get("greedy") and sum(score["greedy"]) != 0:
        g = score["greedy"]
        for other, target in (("leech", "at most 80 %"), ("borrower", "target 0 to +10 %")):
            if not score.get(other):
                continue
            r = (sum(score[other]) / len(score[other])) / (sum(g) / len(g))
            lo, hi = ratio_ci(score[other], g)
            if other == "leech":
                print("leech vs greedy, mean run score: %.0f %% (95 %% CI %.0f-%.0f %%; %s)" %
                      (100 * r, 100 * lo, 100 * hi, target))
            else:
                print("borrowing to the cap and repaying vs not borrowing: %+.1f %% "
                      "(95 %% CI %+.0f to %+.0f %%; %s)" %
                      (100 * (r - 1), 100 * (lo - 1), 100 * (hi - 1), target))
    if proc is not None:
        # The server scores the run itself; its figure must be the bots' own.
        ours = [r for s in names for r in done[s]]
        differ = [r for r in ours if kept.get(r["name"]) != r["worth"][last]]
        print("run scores the server kept that differ from the bots' count: %d of %d "
              "(%d of them died in the last trip's fight)" %
              (len(differ), len(ours), sum(1 for r in differ if r["died"] == last)))
        for r in differ[:3]:
            print("  %s: the bots' %d, the server's %s, died at trip %d" %
                  (r["name"], r["worth"][last], kept.get(r["name"]), r["died"]))
    late = sorted(x for s in names for r in done[s] for x in r["late"])
    if late:
        print("fight moves and polls answered behind the app's pace: mean %.0f ms, p99 %.0f ms, "
              "most %.0f ms" % (1000 * sum(late) / len(late), 1000 * quantile(late, 0.99),
                                1000 * late[-1]))
    refused = sum(r["refused"] for s in names for r in done[s])
    print("claims the server did not believe: %d" % refused)
    return 0 if not errors and not unfinished else 1


if __name__ == "__main__":
    sys.exit(main())
