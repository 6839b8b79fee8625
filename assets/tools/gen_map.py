"""The city map (images/maprotterdam.png) and the eight district highlights.

The districts are drawn from their touch blocks, so what the player sees is what
the map's hit blocks catch: every block (map pixels of a 640 x 480 frame) is
covered by its district's shape, grown by a few pixels and smoothed.
"""
import math
import os

from common import *  # noqa: F401,F403
from common import BEBAS

MAP_W, MAP_H = 640, 480


def row(fy, fxs, cols=2, rows=2):
    return [(fx, fy, cols, rows) for fx in fxs]


def steps(a, b, n):
    return [round(a + i * (b - a) / (n - 1), 4) for i in range(n)]


BLOCKS = {
    "spangen": row(0.15, [0.11]) + row(0.23, [0.05, 0.17]) + row(0.27, [0.05]) + row(0.31, [0.05, 0.08, 0.11])
    + row(0.35, [0.08]) + [(0.06, 0.205, 1, 1), (0.11, 0.23, 6, 6)],
    "tussendijken": row(0.27, [0.17, 0.20]) + row(0.31, [0.14, 0.17, 0.20])
    + row(0.35, [0.11, 0.14, 0.17, 0.20, 0.23]) + row(0.39, [0.17, 0.20, 0.23]),
    "cs": row(0.07, steps(0.38, 0.50, 5)) + row(0.11, steps(0.38, 0.50, 5)) + [(0.325, 0.11, 5, 2)],
    "oudewesten": sum((row(fy, [0.38, 0.41, 0.44]) for fy in (0.15, 0.19, 0.23, 0.27)), []) + row(0.31, [0.38, 0.41]),
    "dijkzigt": row(0.31, [0.44, 0.47]) + row(0.35, steps(0.38, 0.50, 5)) + row(0.39, steps(0.32, 0.47, 6))
    + row(0.43, [0.32, 0.35, 0.38]),
    "tarwewijk": row(0.65, [0.40, 0.43, 0.46, 0.58, 0.61, 0.64, 0.67]) + row(0.69, steps(0.40, 0.67, 10))
    + row(0.73, steps(0.46, 0.64, 7)) + row(0.77, steps(0.49, 0.64, 6)) + row(0.81, [0.52, 0.55, 0.58]),
    "zuidplein": row(0.81, [0.61, 0.64]) + sum((row(fy, [0.58, 0.61, 0.64]) for fy in (0.85, 0.89, 0.93)), []),
    "hillesluis": row(0.57, [0.85]) + row(0.61, [0.82, 0.85]) + row(0.65, steps(0.76, 0.88, 5))
    + row(0.69, steps(0.76, 0.88, 5)) + row(0.73, steps(0.79, 0.91, 5)) + row(0.77, steps(0.82, 0.91, 4))
    + row(0.81, steps(0.79, 0.91, 5)),
}
ORDER = ["spangen", "tussendijken", "cs", "oudewesten", "dijkzigt", "tarwewijk", "zuidplein", "hillesluis"]
COUNTS = {"spangen": 10, "tussendijken": 13, "cs": 11, "oudewesten": 14, "dijkzigt": 16, "tarwewijk": 33,
          "zuidplein": 11, "hillesluis": 27}

HIGHLIGHTS = {
    "spangen": (29, 70, 86, 97), "tussendijken": (61, 126, 86, 65), "cs": (185, 30, 135, 34),
    "oudewesten": (234, 67, 59, 103), "dijkzigt": (201, 130, 115, 77), "tarwewijk": (258, 304, 172, 91),
    "zuidplein": (372, 392, 49, 58), "hillesluis": (476, 272, 117, 124),
}
MARKERS = {"spangen": (0.11, 0.20), "tussendijken": (0.17, 0.30), "cs": (0.44, 0.07), "oudewesten": (0.41, 0.19),
           "dijkzigt": (0.41, 0.33), "tarwewijk": (0.58, 0.69), "zuidplein": (0.61, 0.85),
           "hillesluis": (0.85, 0.69)}

COLORS = {
    "spangen": "#4a3a9a", "tussendijken": "#1f6a8a", "cs": "#7a3a8a", "oudewesten": "#2f5aa8",
    "dijkzigt": "#2a7a6a", "tarwewijk": "#8a5a2a", "zuidplein": "#8a2f5a", "hillesluis": "#4f6f2f",
}
# Names: (lines, centre x, centre y, size) in map pixels, placed inside each district clear of its
# marker position and of the place icons drawn over the map.
LABELS = {
    "spangen": (["SPANGEN"], 68, 125, 15), "tussendijken": (["TUSSENDIJKEN"], 96, 177, 12.5),
    "cs": (["CENTRAAL"], 220, 54, 15), "oudewesten": (["OUDE", "WESTEN"], 257, 122, 14),
    "dijkzigt": (["DIJKZIGT"], 238, 196, 16), "tarwewijk": (["TARWEWIJK"], 362, 373, 19),
    "zuidplein": (["ZUIDPLEIN"], 391, 443, 13), "hillesluis": (["HILLESLUIS"], 540, 384, 18),
}


def block_rects(key):
    """(left, top, right, bottom) in map pixels."""
    out = []
    for fx, fy, c, r in BLOCKS[key]:
        cx, cy, w, h = fx * MAP_W, fy * MAP_H, c * 10, r * 10
        out.append((cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2))
    return out


CELL = 2.0
GROW = 9.0


def label_grid():
    gw, gh = int(MAP_W / CELL), int(MAP_H / CELL)
    best = [[(1e9, None)] * gw for _ in range(gh)]
    for key in ORDER:
        for (l, t, r, b) in block_rects(key):
            x0, x1 = max(0, int((l - GROW) / CELL)), min(gw - 1, int((r + GROW) / CELL) + 1)
            y0, y1 = max(0, int((t - GROW) / CELL)), min(gh - 1, int((b + GROW) / CELL) + 1)
            for gy in range(y0, y1 + 1):
                py = (gy + 0.5) * CELL
                for gx in range(x0, x1 + 1):
                    px = (gx + 0.5) * CELL
                    dx = max(l - px, 0, px - r)
                    dy = max(t - py, 0, py - b)
                    if dx == 0 and dy == 0:
                        d = -min(px - l, r - px, py - t, b - py)
                    else:
                        d = math.hypot(dx, dy)
                    if d <= GROW and d < best[gy][gx][0]:
                        best[gy][gx] = (d, key)
    return [[c[1] for c in line] for line in best]


def trace(grid, key):
    """Closed outlines (lists of points in map pixels) of the cells labelled key."""
    gh, gw = len(grid), len(grid[0])
    inside = lambda x, y: 0 <= x < gw and 0 <= y < gh and grid[y][x] == key  # noqa: E731
    edges = {}
    for y in range(gh):
        for x in range(gw):
            if not inside(x, y):
                continue
            # clockwise around the cell, keeping the inside on the right
            if not inside(x, y - 1):
                edges.setdefault((x, y), []).append((x + 1, y))
            if not inside(x + 1, y):
                edges.setdefault((x + 1, y), []).append((x + 1, y + 1))
            if not inside(x, y + 1):
                edges.setdefault((x + 1, y + 1), []).append((x, y + 1))
            if not inside(x - 1, y):
                edges.setdefault((x, y + 1), []).append((x, y))
    loops = []
    while edges:
        start = next(iter(edges))
        loop = [start]
        cur = start
        prev_dir = None
        while True:
            outs = edges[cur]
            if len(outs) > 1 and prev_dir is not None:
                # at a pinch point turn right first so that loops stay simple
                def turn(o):
                    d = (o[0] - cur[0], o[1] - cur[1])
                    cross = prev_dir[0] * d[1] - prev_dir[1] * d[0]
                    return -cross
                outs.sort(key=turn)
            nxt = outs.pop(0)
            if not outs:
                del edges[cur]
            prev_dir = (nxt[0] - cur[0], nxt[1] - cur[1])
            cur = nxt
            if cur == start:
                break
            loop.append(cur)
        loops.append([(x * CELL, y * CELL) for (x, y) in loop])
    return loops


def simplify(points):
    out = []
    n = len(points)
    for i in range(n):
        a, b, c = points[i - 1], points[i], points[(i + 1) % n]
        if (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]) != 0:
            out.append(b)
    return out


def chaikin(points, rounds=3):
    for _ in range(rounds):
        n = len(points)
        new = []
        for i in range(n):
            a, b = points[i], points[(i + 1) % n]
            new.append((0.75 * a[0] + 0.25 * b[0], 0.75 * a[1] + 0.25 * b[1]))
            new.append((0.25 * a[0] + 0.75 * b[0], 0.25 * a[1] + 0.75 * b[1]))
        points = new
    return points


def district_paths():
    grid = label_grid()
    paths = {}
    for key in ORDER:
        loops = [chaikin(simplify(lp)) for lp in trace(grid, key) if len(lp) > 8]
        paths[key] = " ".join("M" + " L".join("%.1f,%.1f" % p for p in lp) + " Z" for lp in loops)
    return paths


# The Maas from the east edge to the port in the south-west, between the north and the south districts.
RIVER = [(660, 214), (600, 220), (540, 226), (480, 236), (420, 256), (360, 262), (300, 258), (240, 252),
         (180, 256), (120, 268), (60, 290), (-20, 318)]


def river_svg():
    d = smooth_path(RIVER)
    s = '<path d="%s" fill="none" stroke="#0e3a6e" stroke-width="62" stroke-linecap="round" stroke-linejoin="round"/>' % d
    s += '<path d="%s" fill="none" stroke="#0b2c58" stroke-width="50" stroke-linecap="round"/>' % d
    s += ('<path d="%s" fill="none" stroke="%s" stroke-width="1.6" stroke-dasharray="10 14" opacity="0.55" '
          'transform="translate(0,-8)"/>' % (d, CYAN))
    s += ('<path d="%s" fill="none" stroke="%s" stroke-width="1.2" stroke-dasharray="6 18" opacity="0.45" '
          'transform="translate(0,9)"/>' % (d, AMBER_LIGHT))
    # port basins of the south-west bank
    for (x, y, w, h) in [(20, 330, 150, 26), (40, 372, 180, 24), (16, 414, 130, 22), (196, 318, 40, 60)]:
        s += '<rect x="%d" y="%d" width="%d" height="%d" rx="6" fill="#0b2c58" stroke="#0e3a6e" stroke-width="5"/>' % (
            x, y, w, h)
    # the Maashaven beside the Tarwewijk and a harbour on the north bank
    s += '<path d="M250,268 L262,296 L330,296 L336,276 Z" fill="#0b2c58" stroke="#0e3a6e" stroke-width="4"/>'
    s += '<rect x="120" y="212" width="44" height="30" rx="5" fill="#0b2c58" stroke="#0e3a6e" stroke-width="4"/>'
    return s


def bridges_svg():
    s = ""
    # the Erasmus bridge and the Willems bridge: a deck over the river with a dark casing and railings
    for (x1, y1, x2, y2, col) in [(344, 226, 362, 300, "#e8f4ff"), (470, 208, 490, 272, "#ff6a5a")]:
        s += '<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="#05081a" stroke-width="11" stroke-linecap="round"/>' % (
            x1, y1, x2, y2)
        s += '<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % (
            x1, y1, x2, y2, col)
        s += '<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="#05081a" stroke-width="1.2" stroke-dasharray="3 3"/>' % (
            x1, y1, x2, y2)
    # the railway into the central station
    s += ('<path d="M250,0 L250,30 M262,0 L262,30" stroke="#8a94b8" stroke-width="2" opacity="0.7"/>'
          '<path d="M246,4 L266,4 M246,12 L266,12 M246,20 L266,20" stroke="#8a94b8" stroke-width="1.5" opacity="0.6"/>')
    return s


def streets_pattern(pid, angle, color):
    return ('<pattern id="%s" width="16" height="16" patternUnits="userSpaceOnUse" patternTransform="rotate(%g)">'
            '<path d="M0,8 L16,8 M8,0 L8,16" stroke="%s" stroke-width="1" opacity="0.22"/></pattern>'
            % (pid, angle, color))


def map_body(paths, with_labels=True):
    d = ["<defs>",
         lin_grad("land", [(0, "#161b3e"), (1, "#10142e")]),
         rad_grad("vig", [(0, "#000", 0), (0.75, "#000", 0.1), (1, "#000", 0.55)]),
         '<pattern id="blocks" width="12" height="12" patternUnits="userSpaceOnUse">'
         '<rect x="1.5" y="1.5" width="9" height="9" rx="1" fill="#1e2450"/></pattern>',
         glow_filter("mglow", 3, MAP_W, MAP_H),
         '<filter id="lshadow" filterUnits="userSpaceOnUse" x="0" y="0" width="640" height="480">'
         '<feGaussianBlur in="SourceAlpha" stdDeviation="1.2"/><feOffset dx="0.8" dy="1"/>'
         '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>']
    for i, key in enumerate(ORDER):
        d.append(streets_pattern("st_" + key, [0, 20, 8, 32, 14, -12, 0, 24][i], "#ffffff"))
    d.append("</defs>")
    b = ["".join(d), '<rect width="640" height="480" fill="url(#land)"/>',
         '<rect width="640" height="480" fill="url(#blocks)" opacity="0.8"/>']
    b.append(river_svg())
    # a park along the river next to Dijkzigt
    b.append('<path d="M190,222 C200,214 250,216 280,222 L276,236 C250,240 206,240 192,234 Z" fill="#173a2a" '
             'stroke="#1f5a3a" stroke-width="1.5"/>')
    for key in ORDER:
        b.append('<path d="%s" fill="%s" stroke="#05081a" stroke-width="4" stroke-linejoin="round"/>'
                 % (paths[key], COLORS[key]))
        b.append('<path d="%s" fill="url(#st_%s)"/>' % (paths[key], key))
        b.append('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="1.3" '
                 'stroke-linejoin="round"/>' % paths[key])
    b.append(bridges_svg())
    if with_labels:
        for key in ORDER:
            lines, x, y, size = LABELS[key]
            for i, line in enumerate(lines):
                ly = y + (i - (len(lines) - 1) / 2) * size * 1.05 + size * 0.35
                common = 'letter-spacing="1" stroke-linejoin="round"'
                b.append(text(x, ly, line, size, fill="#05081a", extra=common + ' stroke="#05081a" stroke-width="3.5" '
                              'opacity="0.85"'))
                b.append(text(x, ly, line, size, fill="#f4f7ff", extra=common))
    # frame
    b.append('<rect width="640" height="480" fill="url(#vig)"/>')
    b.append('<rect x="3" y="3" width="634" height="474" rx="10" fill="none" stroke="%s" stroke-width="3" '
             'filter="url(#mglow)"/>' % CYAN)
    b.append('<rect x="3" y="3" width="634" height="474" rx="10" fill="none" stroke="#c8f8ff" stroke-width="1.5"/>')
    # compass
    b.append('<g transform="translate(604,40)"><circle r="20" fill="#0b1230" stroke="%s" stroke-width="1.5"/>'
             '<path d="M0,-16 L5,0 L0,16 L-5,0 Z" fill="#8a94b8"/><path d="M0,-16 L5,0 L-5,0 Z" fill="%s"/>'
             '%s</g>' % (AMBER, AMBER, text(0, -22, "N", 11, fill=AMBER)))
    return "".join(b)


def build(out):
    for key in ORDER:
        assert len(BLOCKS[key]) == COUNTS[key], key
    paths = district_paths()
    out.add("images/maprotterdam", MAP_W, MAP_H, map_body(paths), px_w=1280, px_h=960)
    # highlights: the district's shape glowing, cut to its rectangle
    for key in ORDER:
        l, t, w, h = HIGHLIGHTS[key]
        body = ('<defs><clipPath id="c"><rect x="%d" y="%d" width="%d" height="%d"/></clipPath>'
                '<filter id="g" filterUnits="userSpaceOnUse" x="%d" y="%d" width="%d" height="%d">'
                '<feGaussianBlur stdDeviation="3"/></filter>%s</defs>'
                % (l, t, w, h, l - 10, t - 10, w + 20, h + 20,
                   rad_grad("hf", [(0, AMBER_LIGHT, 0.75), (1, AMBER, 0.45)])))
        body += '<g clip-path="url(#c)">'
        body += '<path d="%s" fill="url(#hf)"/>' % paths[key]
        body += '<path d="%s" fill="none" stroke="%s" stroke-width="6" filter="url(#g)"/>' % (paths[key], ORANGE)
        body += '<path d="%s" fill="none" stroke="#fff6d0" stroke-width="2"/>' % paths[key]
        body += '</g>'
        out.add("images/press_" + key, w, h, body, view_box="%d %d %d %d" % (l, t, w, h), px_w=2 * w, px_h=2 * h)
    # a check image for alignment: map, rectangles, blocks, marker points and icon centres
    dbg = map_body(paths, with_labels=False)
    for key in ORDER:
        for (l, t, r, b) in block_rects(key):
            dbg += '<rect x="%g" y="%g" width="%g" height="%g" fill="none" stroke="#fff" stroke-width="0.6"/>' % (
                l, t, r - l, b - t)
        l, t, w, h = HIGHLIGHTS[key]
        dbg += '<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#ff0" stroke-width="1.2" ' \
               'stroke-dasharray="4 2"/>' % (l, t, w, h)
        mx, my = MARKERS[key]
        dbg += '<circle cx="%g" cy="%g" r="4" fill="#f0f"/>' % (mx * MAP_W, my * MAP_H)
    for (x, y, w, h) in [(320, 40, 48, 48), (145, 165, 33.6, 82), (270, 320, 48, 48), (35, 155, 48, 48),
                         (305, 170, 48, 48)]:
        dbg += '<rect x="%g" y="%g" width="%g" height="%g" fill="none" stroke="#0f0" stroke-width="1"/>' % (
            x - w / 2, y - h / 2, w, h)
    write_if_changed(os.path.join(out.root, "tools", "map_check.svg"),
                     '<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="960" viewBox="0 0 640 480">%s</svg>'
                     % dbg)
