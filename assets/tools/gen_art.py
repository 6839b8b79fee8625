"""Pictures: logo and credits, the skyline backdrop, place icons, figures, guns, transport."""
import math
import random

from common import *  # noqa: F401,F403
from common import BEBAS

OUTLINE = "#0b1230"


def build_logo(out):
    w, h = 1192, 413
    s = "STRAATWAARDE"
    size = BEBAS.fit_size(s, 1110, 260, letter_spacing=6)
    base = 262
    d = ("<defs>%s%s%s%s</defs>" % (
        lin_grad("lf", [(0, "#fff3b0"), (0.45, AMBER_LIGHT), (0.55, AMBER), (1, ORANGE)]),
        glow_filter("lg", 14, w, h), glow_filter("lc", 5, w, h),
        lin_grad("ll", [(0, CYAN, 0), (0.2, CYAN, 1), (0.8, CYAN, 1), (1, CYAN, 0)], x2=1, y2=0)))
    t = lambda dx, dy, extra, fill="url(#lf)": text(w / 2 + dx, base + dy, s, size, fill=fill,  # noqa: E731
                                                      extra='letter-spacing="6" ' + extra)
    body = d
    # skyline line-art above the name: cranes, the bridge pylon, towers
    sky = ("M70,118 L70,96 L130,96 L130,60 L150,60 L150,96 L178,96 L178,118 "
           "M250,118 L250,40 L262,40 L262,118 M236,52 L330,52 M262,40 L330,52 L330,70 "
           "M420,118 L420,78 L470,78 L470,118 M490,118 L490,58 L530,58 L530,118 "
           "M720,118 Q735,60 752,14 L760,14 Q760,70 768,118 M756,30 L600,118 M756,40 L640,118 M756,52 L680,118 "
           "M760,30 L900,118 M760,44 L860,118 "
           "M960,118 L960,64 L1000,64 L1000,118 M1010,118 L1010,44 L1050,44 L1050,118 M1060,118 L1060,80 L1110,80 L1110,118")
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="7" stroke-linejoin="round" opacity="0.9" ' \
            'filter="url(#lc)"/>' % (sky, CYAN)
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (sky, "#bff8ff")
    body += '<rect x="40" y="116" width="1112" height="5" fill="url(#ll)"/>'
    # name: glow, extrusion, outline, face
    body += t(0, 0, 'stroke="%s" stroke-width="26" opacity="0.85" filter="url(#lg)"' % ORANGE, fill=ORANGE)
    for i in range(10, 0, -2):
        body += t(i * 0.8, i, 'stroke="%s" stroke-width="16" stroke-linejoin="round"' % "#3a1600", fill="#3a1600")
    body += t(0, 0, 'stroke="%s" stroke-width="16" stroke-linejoin="round"' % NAVY, fill=NAVY)
    body += t(0, 0, 'stroke="#fff6d8" stroke-width="2"')
    # tagline
    tag = "ROTTERDAM BY NIGHT"
    ts = 58
    tw = BEBAS.width(tag, ts, 14)
    body += '<rect x="%g" y="318" width="%g" height="5" fill="%s"/>' % (w / 2 - tw / 2 - 170, 150, CYAN)
    body += '<rect x="%g" y="318" width="%g" height="5" fill="%s"/>' % (w / 2 + tw / 2 + 20, 150, CYAN)
    body += text(w / 2, 342, tag, ts, fill=CYAN, extra='letter-spacing="14" filter="url(#lc)" opacity="0.8"')
    body += text(w / 2, 342, tag, ts, fill="#d8fbff", extra='letter-spacing="14"')
    out.add("images/logo", w, h, body)


def build_credits(out):
    w, h = 429, 309
    body = "<defs>%s</defs>" % glow_filter("g", 8, w, h)
    body += text(w / 2, 222, "by", 230, fill=CYAN, font=SANS_FONT, extra='filter="url(#g)" opacity="0.9"')
    body += text(w / 2, 222, "by", 230, fill="#e6fdff", font=SANS_FONT,
                 extra='stroke="%s" stroke-width="4"' % NAVY)
    body += '<rect x="60" y="262" width="309" height="6" rx="3" fill="%s"/>' % AMBER
    out.add("images/by", w, h, body)

    # studio logo: an invented studio, "Havenlicht Games", with a harbour light
    w, h = 451, 139
    body = "<defs>%s%s</defs>" % (glow_filter("g", 6, w, h),
                                   rad_grad("beam", [(0, AMBER_LIGHT, 0.9), (1, AMBER, 0)]))
    body += '<path d="M70,40 L8,10 L8,76 Z" fill="url(#beam)" opacity="0.7"/>'
    body += '<path d="M70,40 L132,10 L132,76 Z" fill="url(#beam)" opacity="0.7"/>'
    body += ('<path d="M56,128 L62,52 L78,52 L84,128 Z" fill="#e9eef8" stroke="%s" stroke-width="3"/>'
             '<rect x="61" y="70" width="18" height="10" fill="#d8283c"/><rect x="60" y="96" width="20" height="10" '
             'fill="#d8283c"/><rect x="58" y="30" width="24" height="22" rx="3" fill="%s" stroke="%s" '
             'stroke-width="3"/><path d="M54,30 L70,16 L86,30 Z" fill="#d8283c" stroke="%s" stroke-width="3"/>'
             '<circle cx="70" cy="41" r="7" fill="#fff8d0" filter="url(#g)"/>'
             % (NAVY, AMBER_LIGHT, NAVY, NAVY))
    body += '<path d="M20,128 Q45,118 70,128 T120,128" fill="none" stroke="%s" stroke-width="4"/>' % CYAN
    body += text(148, 78, "HAVENLICHT", 70, fill=AMBER_LIGHT, anchor="start",
                 extra='letter-spacing="3" stroke="%s" stroke-width="2"' % NAVY)
    body += text(150, 122, "GAMES", 40, fill=CYAN, anchor="start", extra='letter-spacing="22"')
    out.add("images/studiologo", w, h, body)


def build_background(out):
    w, h = 1280, 960
    rnd = random.Random(1964)
    horizon = 600
    d = [lin_grad("sky", [(0, "#03051a"), (0.35, "#0c1140"), (0.62, "#24195a"), (0.78, "#5a2a6a"),
                          (0.9, "#c8552a"), (1, "#ff9a3a")]),
         lin_grad("water", [(0, "#1a1240"), (0.15, "#0c0f30"), (1, "#03051a")]),
         rad_grad("moon", [(0, "#fff8e0"), (0.7, "#ffe9b0"), (1, "#ffd880")]),
         rad_grad("halo", [(0, "#ffe9b0", 0.35), (1, "#ffe9b0", 0)]),
         glow_filter("g4", 4, w, h), glow_filter("g10", 10, w, h), glow_filter("g2", 2, w, h),
         '<filter id="ref" filterUnits="userSpaceOnUse" x="0" y="0" width="%d" height="%d">'
         '<feGaussianBlur stdDeviation="3 10"/></filter>' % (w, h)]
    body = ["<defs>%s</defs>" % "".join(d)]
    body.append('<rect width="%d" height="%d" fill="url(#sky)"/>' % (w, horizon))
    # stars
    for _ in range(170):
        x, y = rnd.uniform(0, w), rnd.uniform(0, horizon * 0.75) ** 1.0
        r = rnd.choice([0.8, 1.0, 1.2, 1.6, 2.2])
        body.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#fff" opacity="%.2f"/>' % (x, y * 0.8, r,
                                                                                           rnd.uniform(0.3, 0.95)))
    # moon with a halo
    body.append('<circle cx="1090" cy="150" r="120" fill="url(#halo)"/>')
    body.append('<mask id="crescent"><rect width="%d" height="%d" fill="#fff"/>'
                '<circle cx="1112" cy="138" r="40" fill="#000"/></mask>' % (w, h))
    body.append('<circle cx="1090" cy="150" r="46" fill="url(#moon)" mask="url(#crescent)"/>')
    # far skyline
    x = 0
    far = []
    while x < w:
        bw = rnd.randint(26, 70)
        bh = rnd.randint(40, 150)
        far.append((x, bw, bh))
        x += bw + rnd.randint(0, 6)
    for (x, bw, bh) in far:
        body.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#1d1a52"/>' % (x, horizon - bh, bw, bh))
    # near skyline: towers with lit windows
    near = [(250, 60, 230), (318, 44, 170), (372, 70, 270), (452, 50, 200), (520, 36, 140),
            (600, 90, 310), (700, 56, 250), (890, 80, 360), (980, 64, 300), (1054, 48, 210),
            (1110, 70, 260), (1190, 90, 180)]
    for (x, bw, bh) in near:
        y0 = horizon - bh
        body.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#0a0c28"/>' % (x, y0, bw, bh))
        for wy in range(y0 + 12, horizon - 10, 14):
            for wx in range(x + 6, x + bw - 8, 10):
                if rnd.random() < 0.28:
                    col = rnd.choice([AMBER_LIGHT, AMBER_LIGHT, "#ffe9a8", CYAN, "#9fd8ff"])
                    body.append('<rect x="%d" y="%d" width="5" height="7" fill="%s" opacity="%.2f"/>'
                                % (wx, wy, col, rnd.uniform(0.5, 1)))
    # "De Rotterdam"-like stacked towers with a neon top line
    for (x, y0, bw) in [(900, 180, 70), (930, 230, 80), (880, 270, 60)]:
        body.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#0d1033" stroke="#2a3a8a" stroke-width="1"/>'
                    % (x, y0, bw, horizon - y0))
    body.append('<rect x="900" y="180" width="70" height="3" fill="%s" filter="url(#g2)"/>' % CYAN)
    # Euromast: a slim tower with its crow's nest and a needle
    body.append('<rect x="150" y="250" width="22" height="%d" fill="#0a0c28"/>' % (horizon - 250))
    body.append('<rect x="134" y="300" width="54" height="18" rx="6" fill="#0a0c28"/>')
    body.append('<rect x="134" y="306" width="54" height="4" fill="%s" filter="url(#g2)"/>' % AMBER)
    body.append('<rect x="156" y="150" width="10" height="100" fill="#0a0c28"/>')
    body.append('<rect x="159" y="90" width="4" height="60" fill="#0a0c28"/>')
    body.append('<circle cx="161" cy="88" r="4" fill="#ff3040" filter="url(#g2)"/>')
    # cube houses: tilted squares on poles
    for i, cx in enumerate(range(470, 600, 30)):
        cy = horizon - 70 - (i % 2) * 6
        body.append('<rect x="%d" y="%d" width="26" height="26" fill="#14174a" stroke="%s" stroke-width="2" '
                    'transform="rotate(45 %d %d)"/>' % (cx - 13, cy - 13, AMBER if i % 2 else "#ffcf70", cx, cy))
        body.append('<rect x="%d" y="%d" width="4" height="%d" fill="#0a0c28"/>' % (cx - 2, cy + 16, horizon - cy - 16))
    # port cranes at the left
    for cx, top in [(40, 330), (100, 360)]:
        body.append('<path d="M%d,%d L%d,%d L%d,%d L%d,%d Z" fill="#0a0c28"/>'
                    % (cx - 10, horizon, cx - 4, top, cx + 4, top, cx + 10, horizon))
        body.append('<path d="M%d,%d L%d,%d L%d,%d L%d,%d Z" fill="#0a0c28"/>'
                    % (cx - 30, top + 4, cx + 90, top + 4, cx + 90, top + 14, cx - 30, top + 14))
        body.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="#0a0c28" stroke-width="2"/>'
                    % (cx + 70, top + 14, cx + 70, top + 90))
        body.append('<circle cx="%d" cy="%d" r="3" fill="#ff3040" filter="url(#g2)"/>' % (cx, top - 2))
    # water
    body.append('<rect x="0" y="%d" width="%d" height="%d" fill="url(#water)"/>' % (horizon, w, h - horizon))
    # Erasmus bridge: the bent pylon, fan of cables, the deck
    px, py = 760, 250
    deck = horizon - 26
    cables = ""
    for i in range(9):
        t = 0.12 + i * 0.1
        ax, ay = px + 6 - t * 6, py + 10 + t * 120
        cables += "M%.1f,%.1f L%.1f,%d " % (ax, ay, px - 60 - i * 42, deck)
    for i in range(5):
        t = 0.12 + i * 0.16
        ax, ay = px + 6 - t * 6, py + 10 + t * 100
        cables += "M%.1f,%.1f L%.1f,%d " % (ax, ay, px + 90 + i * 36, deck)
    body.append('<path d="%s" stroke="#cfe8ff" stroke-width="3" opacity="0.55" filter="url(#g2)"/>' % cables)
    body.append('<path d="%s" stroke="#eaf6ff" stroke-width="1.4"/>' % cables)
    pylon = ("M%d,%d L%d,%d L%d,%d L%d,%d L%d,%d L%d,%d L%d,%d Z M%d,%d L%d,%d L%d,%d Z" % (
        px - 46, deck, px - 8, 420, px, py, px + 12, py, px + 8, 420, px + 48, deck, px + 30, deck,
        px - 28, deck, px + 3, 440, px + 30, deck))
    body.append('<path d="%s" fill="#e8f4ff" fill-rule="evenodd" opacity="0.9" filter="url(#g4)"/>' % pylon)
    body.append('<path d="%s" fill="#f6fbff" fill-rule="evenodd"/>' % pylon)
    body.append('<rect x="250" y="%d" width="800" height="8" fill="#dfefff"/>' % deck)
    body.append('<rect x="250" y="%d" width="800" height="3" fill="%s" filter="url(#g2)"/>' % (deck + 8, CYAN))
    for bx in range(300, 1050, 110):
        body.append('<rect x="%d" y="%d" width="10" height="%d" fill="#0a0c28"/>' % (bx, deck + 8, horizon - deck))
    # quay with a row of street lights
    body.append('<rect x="0" y="%d" width="%d" height="6" fill="#0a0c28"/>' % (horizon - 4, w))
    for lx in range(20, w, 64):
        body.append('<circle cx="%d" cy="%d" r="2.5" fill="%s" filter="url(#g2)"/>' % (lx, horizon - 8, AMBER_LIGHT))
    # reflections in the water
    refl = []
    for (x, bw, bh) in near:
        for _ in range(3):
            rx = x + rnd.uniform(0, bw)
            refl.append('<rect x="%.1f" y="%d" width="%.1f" height="%d" fill="%s" opacity="%.2f"/>'
                        % (rx, horizon + 6, rnd.uniform(3, 8), rnd.randint(60, 200),
                           rnd.choice([AMBER, AMBER_LIGHT, CYAN]), rnd.uniform(0.25, 0.55)))
    refl.append('<rect x="%d" y="%d" width="20" height="300" fill="#eaf6ff" opacity="0.35"/>' % (px - 8, horizon + 6))
    refl.append('<rect x="1078" y="%d" width="24" height="260" fill="#ffe9b0" opacity="0.3"/>' % (horizon + 10))
    body.append('<g filter="url(#ref)">%s</g>' % "".join(refl))
    for _ in range(90):
        y = rnd.uniform(horizon + 10, h)
        x = rnd.uniform(0, w)
        body.append('<rect x="%.1f" y="%.1f" width="%.1f" height="1.6" fill="%s" opacity="%.2f"/>'
                    % (x, y, rnd.uniform(20, 90) * (0.5 + (y - horizon) / 360), rnd.choice(["#5a6ac8", CYAN, AMBER]),
                       rnd.uniform(0.15, 0.4)))
    out.add("images/background", w, h, "".join(body))


# ---------------------------------------------------------------- figures

def man_path():
    # A standing man, 160 x 400 box, facing the viewer.
    return ("M80,10 C100,10 110,26 110,48 C110,70 98,86 80,86 C62,86 50,70 50,48 C50,26 60,10 80,10 Z "
            "M66,86 L94,86 L96,100 C122,104 138,112 142,134 L152,236 C153,248 138,250 136,238 L124,150 "
            "L120,232 L118,382 C118,394 96,394 96,382 L88,248 L72,248 L64,382 C64,394 42,394 42,382 "
            "L40,232 L36,150 L24,238 C22,250 7,248 8,236 L18,134 C22,112 38,104 64,100 Z")


def woman_path():
    return ("M80,14 C99,14 108,28 108,48 C108,68 98,82 80,82 C62,82 52,68 52,48 C52,28 61,14 80,14 Z "
            "M54,40 C50,70 46,96 40,110 L58,100 C54,80 56,60 60,40 Z M106,40 C110,70 114,96 120,110 L102,100 "
            "C106,80 104,60 100,40 Z "
            "M70,82 L90,82 L92,96 C112,100 122,110 124,128 L132,214 C133,226 120,228 118,216 L110,140 "
            "L104,168 L132,270 L100,270 L98,372 L104,386 L88,388 L86,372 L82,270 L78,270 L74,372 L72,388 "
            "L56,386 L62,372 L60,270 L28,270 L56,168 L50,140 L42,216 C40,228 27,226 28,214 L36,128 "
            "C38,110 48,100 68,96 Z")


def silhouette(path_d, rim, fid):
    w, h = 160, 400
    body = "<defs>%s%s</defs>" % (glow_filter(fid, 4, w, h), lin_grad(fid + "f", [(0, "#1a1d3a"), (1, "#05060f")]))
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="7" opacity="0.8" filter="url(#%s)"/>' % (
        path_d, rim, fid)
    body += '<path d="%s" fill="url(#%sf)" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>' % (
        path_d, fid, rim)
    return body


# A cap with its brim to one side, so a mirrored figure shows which way it faces.
def cap(rim):
    return ('<path d="M49,40 C49,18 62,6 80,6 C98,6 111,18 111,38 L136,40 C140,41 140,47 135,47 '
            'L108,46 C96,42 64,42 51,47 Z" fill="#10132a" stroke="%s" stroke-width="2.5" '
            'stroke-linejoin="round"/><path d="M80,6 L80,42" stroke="%s" stroke-width="1.5" '
            'opacity="0.6"/>' % (rim, rim))


def build_figures(out):
    out.add("images/sil-male", 160, 400, silhouette(man_path(), CYAN, "m") + cap(CYAN))
    out.add("images/sil-female", 160, 400, silhouette(woman_path(), MAGENTA, "f"))
    # police officer: dark blue uniform, cap, reflective band with the word POLITIE
    body = "<defs>%s%s</defs>" % (glow_filter("pg", 4, 160, 400),
                                   lin_grad("pu", [(0, "#2a3c80"), (1, "#101a44")]))
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="7" opacity="0.7" filter="url(#pg)"/>' % (
        man_path(), "#7fb2ff")
    body += '<path d="%s" fill="url(#pu)" stroke="#9fc4ff" stroke-width="2.5" stroke-linejoin="round"/>' % man_path()
    body += '<ellipse cx="80" cy="52" rx="26" ry="30" fill="#d9a070"/>'
    body += '<path d="M62,64 Q80,76 98,64" fill="none" stroke="#7a4a2a" stroke-width="3"/>'
    body += '<rect x="66" y="46" width="10" height="5" rx="2" fill="#1a1020"/><rect x="84" y="46" width="10" ' \
            'height="5" rx="2" fill="#1a1020"/>'
    body += '<path d="M50,36 C52,14 108,14 110,36 Z" fill="#14204c" stroke="#9fc4ff" stroke-width="2"/>'
    body += '<rect x="50" y="34" width="60" height="8" fill="#fff"/>'
    for i in range(6):
        body += '<rect x="%d" y="34" width="5" height="8" fill="%s"/>' % (50 + i * 10, "#1f4aa8")
    body += '<path d="M46,42 L114,42 L104,48 L56,48 Z" fill="#0a1030"/>'
    body += '<circle cx="80" cy="27" r="5" fill="%s"/>' % AMBER
    body += '<path d="M30,140 L130,128 L130,152 L30,164 Z" fill="#e8eef8"/>'
    body += '<path d="M30,150 L130,138 L130,143 L30,155 Z" fill="#d8283c"/>'
    body += text(80, 154, "POLITIE", 17, fill="#1f4aa8", extra='transform="rotate(-7 80 150)"')
    body += '<rect x="38" y="226" width="84" height="10" fill="#0a0a14"/><rect x="112" y="228" width="14" ' \
            'height="26" rx="3" fill="#0a0a14"/>'
    body += '<path d="M100,108 L112,104 L114,116 L102,118 Z" fill="%s"/>' % AMBER
    out.add("images/politie", 160, 400, body)


def build_loanshark(out):
    w, h = 400, 500
    d = ("<defs>%s%s%s%s"
         '<pattern id="pin" width="14" height="14" patternUnits="userSpaceOnUse">'
         '<rect width="14" height="14" fill="#262636"/><rect x="6" width="2" height="14" fill="#3e3e56"/></pattern>'
         '<clipPath id="frame"><rect x="8" y="8" width="384" height="484" rx="28"/></clipPath></defs>'
         % (lin_grad("bg", [(0, "#1c2262"), (1, "#07091e")]),
            rad_grad("skin", [(0, "#e8ad7c"), (0.8, "#c98b5e"), (1, "#a86c44")], cx=0.45, cy=0.4),
            glow_filter("gl", 6, w, h), lin_grad("lens", [(0, "#20224a"), (1, "#05050c")])))
    b = [d, '<g clip-path="url(#frame)">', '<rect width="400" height="500" fill="url(#bg)"/>']
    rnd = random.Random(7)
    for _ in range(18):  # city bokeh
        b.append('<circle cx="%d" cy="%d" r="%d" fill="%s" opacity="%.2f" filter="url(#gl)"/>'
                 % (rnd.randint(0, 400), rnd.randint(0, 300), rnd.randint(8, 22),
                    rnd.choice([AMBER, CYAN, MAGENTA, AMBER_LIGHT]), rnd.uniform(0.2, 0.45)))
    # suit and shirt
    b.append('<path d="M10,500 L30,420 C50,380 110,362 160,352 L240,352 C290,362 350,380 370,420 L390,500 Z" '
             'fill="url(#pin)"/>')
    b.append('<path d="M160,352 L200,470 L240,352 Z" fill="#eceef6"/>')
    b.append('<path d="M150,352 L200,480 L168,420 L120,380 Z" fill="#15151f"/>')
    b.append('<path d="M250,352 L200,480 L232,420 L280,380 Z" fill="#15151f"/>')
    b.append('<path d="M190,368 L210,368 L216,392 L206,470 L194,470 L184,392 Z" fill="#c0162b"/>')
    b.append('<path d="M186,356 L214,356 L210,372 L190,372 Z" fill="#9a0f22"/>')
    b.append('<path d="M166,356 Q200,420 234,356" fill="none" stroke="#ffcc33" stroke-width="5" '
             'stroke-dasharray="7 3"/>')
    b.append('<path d="M300,420 L336,414 L334,424 L300,430 Z" fill="#ffffff" opacity="0.85"/>')  # pocket square
    # neck, ears, head
    b.append('<rect x="168" y="290" width="64" height="70" fill="#b87a4e"/>')
    b.append('<ellipse cx="122" cy="236" rx="14" ry="24" fill="#c98b5e"/>')
    b.append('<ellipse cx="278" cy="236" rx="14" ry="24" fill="#c98b5e"/>')
    b.append('<path d="M122,200 C122,130 278,130 278,200 L278,260 C278,320 240,338 200,338 C160,338 122,320 122,260 Z" '
             'fill="url(#skin)"/>')
    b.append('<path d="M130,270 C140,320 170,336 200,336 C230,336 260,320 270,270 C262,300 236,318 200,318 '
             'C164,318 138,300 130,270 Z" fill="#6a4a3a" opacity="0.35"/>')  # stubble
    b.append('<ellipse cx="284" cy="256" rx="4" ry="5" fill="#ffcc33"/>')  # earring
    # hat
    b.append('<path d="M130,160 C128,110 148,76 200,72 C252,76 272,110 270,160 Z" fill="#17171f"/>')
    b.append('<path d="M176,80 Q200,96 224,80" fill="none" stroke="#2a2a36" stroke-width="6"/>')
    b.append('<path d="M130,140 L270,140 L270,162 L130,162 Z" fill="#b01c2b"/>')
    b.append('<ellipse cx="200" cy="166" rx="128" ry="22" fill="#101018"/>')
    b.append('<ellipse cx="200" cy="160" rx="110" ry="12" fill="#22222c"/>')
    # sunglasses with neon reflections
    b.append('<path d="M136,206 L192,206 L188,240 C186,250 146,252 142,240 Z" fill="url(#lens)" '
             'stroke="#cfcfdc" stroke-width="3"/>')
    b.append('<path d="M208,206 L264,206 L258,240 C254,252 214,250 212,240 Z" fill="url(#lens)" '
             'stroke="#cfcfdc" stroke-width="3"/>')
    b.append('<path d="M192,212 Q200,206 208,212" fill="none" stroke="#cfcfdc" stroke-width="4"/>')
    b.append('<path d="M148,214 L164,214 L150,236 Z" fill="%s" opacity="0.7"/>' % CYAN)
    b.append('<path d="M220,214 L236,214 L222,236 Z" fill="%s" opacity="0.7"/>' % MAGENTA)
    # nose, moustache, grin with a gold tooth, scar
    b.append('<path d="M200,236 C196,256 188,266 194,272 C200,276 208,274 210,270" fill="none" '
             'stroke="#8a5636" stroke-width="4" stroke-linecap="round"/>')
    b.append('<path d="M164,286 C180,276 196,278 200,282 C204,278 222,276 238,286 C224,290 210,290 200,288 '
             'C190,290 176,290 164,286 Z" fill="#2a1a14"/>')
    b.append('<path d="M170,296 Q204,318 238,294 Q206,306 170,296 Z" fill="#5a1a1a"/>')
    b.append('<rect x="210" y="298" width="10" height="8" rx="2" fill="#ffcc33"/>')
    b.append('<rect x="196" y="299" width="12" height="7" rx="2" fill="#f4f4f4"/>')
    b.append('<path d="M246,250 L262,280" stroke="#8a4a36" stroke-width="4" stroke-linecap="round"/>')
    # cigar with smoke
    b.append('<path d="M228,300 L300,318 L298,330 L226,310 Z" fill="#6b3d1f"/>')
    b.append('<path d="M262,309 L268,310 L266,322 L260,320 Z" fill="#c0162b"/>')
    b.append('<path d="M298,318 L306,320 L304,332 L296,330 Z" fill="%s" filter="url(#gl)"/>' % ORANGE)
    b.append('<path d="M298,318 L306,320 L304,332 L296,330 Z" fill="%s"/>' % AMBER_LIGHT)
    b.append('<path d="M306,314 C320,290 296,270 314,246 C330,226 310,206 326,186" fill="none" stroke="#c8cce0" '
             'stroke-width="6" stroke-linecap="round" opacity="0.45"/>')
    b.append('</g>')
    b.append('<rect x="8" y="8" width="384" height="484" rx="28" fill="none" stroke="%s" stroke-width="8"/>' % AMBER)
    b.append('<rect x="2" y="2" width="396" height="496" rx="32" fill="none" stroke="%s" stroke-width="4"/>' % NAVY)
    out.add("images/loanshark", w, h, "".join(b))


# ---------------------------------------------------------------- guns

def gun_svg(parts):
    w, h = 384, 256
    return ("<defs>%s%s%s</defs><g filter='url(#s)'>%s</g>"
            % (sticker_filter("s", w, h, inner=4, outer=8),
               lin_grad("metal", [(0, "#7c8698"), (0.45, "#3a4150"), (1, "#1c2029")]),
               lin_grad("gold", [(0, "#fff0a0"), (0.5, "#e8b020"), (1, "#8a5a00")]), parts))


def build_guns(out):
    st = 'stroke="#0b0f1c" stroke-width="3" stroke-linejoin="round"'
    wood = "#8a4a22"
    revolver = (
        '<rect x="40" y="82" width="170" height="26" rx="5" fill="url(#metal)" %s/>'
        '<rect x="40" y="76" width="10" height="8" fill="#3a4150"/>'
        '<rect x="196" y="70" width="70" height="52" rx="14" fill="url(#metal)" %s/>'
        '<line x1="206" y1="84" x2="256" y2="84" stroke="#0b0f1c" stroke-width="3"/>'
        '<line x1="206" y1="108" x2="256" y2="108" stroke="#0b0f1c" stroke-width="3"/>'
        '<path d="M260,74 L300,70 L316,56 L324,64 L310,84 L318,110 L250,124 Z" fill="url(#metal)" %s/>'
        '<path d="M262,118 L318,104 L346,196 C350,212 330,222 316,212 L270,150 Z" fill="%s" %s/>'
        '<path d="M286,140 L322,130 M292,160 L330,150 M300,180 L336,170" stroke="#5a2a10" stroke-width="3"/>'
        '<path d="M220,120 C220,160 262,164 268,132" fill="none" stroke="#1c2029" stroke-width="8"/>'
        '<path d="M236,122 L246,146" stroke="#0b0f1c" stroke-width="5" stroke-linecap="round"/>'
        % (st, st, st, wood, st))
    pistol = ((
        '<path d="M60,70 L300,70 L306,76 L306,112 L60,112 Z" fill="url(#metal)" %s/>'
        '<path d="M190,74 L290,74" stroke="#0b0f1c" stroke-width="2"/>'
        + "".join('<line x1="%d" y1="78" x2="%d" y2="106" stroke="#0b0f1c" stroke-width="2"/>' % (x, x)
                  for x in range(250, 296, 8)) +
        '<path d="M170,112 L306,112 L296,124 L290,124 L318,222 L248,230 L232,138 L170,138 Z" fill="#23272f" %s/>'
        '<path d="M188,138 C188,176 232,180 238,148" fill="none" stroke="#23272f" stroke-width="8"/>'
        '<path d="M206,136 L212,160" stroke="#0b0f1c" stroke-width="5" stroke-linecap="round"/>'
        '<path d="M258,150 L296,146 M262,170 L302,166 M266,190 L306,186" stroke="#3a4150" stroke-width="3"/>'
        '<rect x="64" y="64" width="8" height="8" fill="#23272f"/>')
        % (st, st))
    pistol = '<g transform="translate(0,-18)">%s</g>' % pistol
    shotgun = (
        '<rect x="18" y="72" width="210" height="20" rx="4" fill="url(#metal)" %s/>'
        '<rect x="18" y="92" width="210" height="20" rx="4" fill="url(#metal)" %s/>'
        '<circle cx="22" cy="82" r="5" fill="#0b0f1c"/><circle cx="22" cy="102" r="5" fill="#0b0f1c"/>'
        '<path d="M150,112 L226,112 L226,128 L160,128 Z" fill="%s" %s/>'
        '<path d="M224,66 L276,66 L280,112 L224,116 Z" fill="url(#metal)" %s/>'
        '<path d="M276,70 L300,70 L366,150 C372,170 350,184 336,170 L278,120 Z" fill="%s" %s/>'
        '<path d="M300,96 L350,150" stroke="#5a2a10" stroke-width="3"/>'
        '<path d="M236,116 C236,150 272,154 276,124" fill="none" stroke="#1c2029" stroke-width="7"/>'
        '<path d="M252,116 L258,136" stroke="#0b0f1c" stroke-width="5" stroke-linecap="round"/>'
        % (st, st, wood, st, st, wood, st))
    uzi = ((  # the gold one, the gun that is for sale
        '<rect x="70" y="72" width="210" height="58" rx="6" fill="url(#gold)" %s/>'
        '<rect x="30" y="90" width="44" height="18" rx="3" fill="url(#gold)" %s/>'
        '<rect x="22" y="92" width="10" height="14" fill="#6a4400"/>'
        '<path d="M280,84 L346,84 L352,132 L342,132 L338,98 L280,98 Z" fill="#3a2a00" %s/>'
        '<rect x="150" y="130" width="34" height="104" rx="5" fill="url(#gold)" %s/>'
        '<path d="M110,130 C110,164 150,166 152,140" fill="none" stroke="#8a5a00" stroke-width="8"/>'
        '<path d="M124,130 L130,150" stroke="#3a2a00" stroke-width="5" stroke-linecap="round"/>'
        + "".join('<rect x="%d" y="82" width="8" height="18" rx="2" fill="#8a5a00"/>' % x for x in range(92, 150, 14)) +
        '<rect x="200" y="66" width="30" height="8" rx="2" fill="#8a5a00"/>'
        '<circle cx="260" cy="104" r="8" fill="#fff6c0"/>')
        % (st, st, st, st))
    uzi = '<g transform="translate(0,-22)">%s</g>' % uzi
    rifle = (
        '<rect x="8" y="86" width="200" height="14" rx="3" fill="url(#metal)" %s/>'
        '<rect x="140" y="76" width="110" height="36" rx="5" fill="url(#metal)" %s/>'
        '<rect x="160" y="56" width="76" height="16" rx="8" fill="#23272f" %s/>'
        '<path d="M190,72 L196,76 M206,72 L200,76" stroke="#0b0f1c" stroke-width="3"/>'
        '<path d="M150,112 L190,112 L180,190 L152,192 Z" fill="#23272f" %s/>'
        '<path d="M250,80 L290,80 L376,104 L376,150 L300,130 L262,140 L250,112 Z" fill="%s" %s/>'
        '<path d="M212,112 C212,146 248,150 252,120" fill="none" stroke="#1c2029" stroke-width="7"/>'
        '<path d="M228,112 L234,132" stroke="#0b0f1c" stroke-width="5" stroke-linecap="round"/>'
        '<rect x="60" y="100" width="80" height="12" rx="4" fill="%s" %s/>'
        % (st, st, st, st, "#5a3a22", st, wood, st))
    for i, parts in enumerate([revolver, pistol, shotgun, uzi, rifle], start=1):
        out.add("images/gun%d" % i, 384, 256, gun_svg(parts))


# ---------------------------------------------------------------- icons

def sticker_icon(name, w, h, parts, inner=5, outer=9):
    out_body = "<defs>%s</defs><g filter='url(#s)'>%s</g>" % (sticker_filter("s", w, h, inner, outer), parts)
    return out_body


def build_icons(out):
    st = 'stroke="%s" stroke-width="6" stroke-linejoin="round"' % OUTLINE
    # health: a heart with a pulse line
    heart = ('<defs>%s</defs>' % lin_grad("hr", [(0, "#ff6a7a"), (1, "#c0102a")]) +
             '<path d="M128,214 C60,164 26,130 26,88 C26,56 52,34 82,34 C104,34 120,46 128,62 C136,46 152,34 174,34 '
             'C204,34 230,56 230,88 C230,130 196,164 128,214 Z" fill="url(#hr)" %s/>'
             '<path d="M58,70 C62,54 76,48 90,50" fill="none" stroke="#fff" stroke-width="8" stroke-linecap="round" '
             'opacity="0.7"/>'
             '<path d="M44,118 L92,118 L106,90 L124,150 L140,104 L152,118 L212,118" fill="none" stroke="#fff" '
             'stroke-width="10" stroke-linejoin="round" stroke-linecap="round"/>' % st)
    out.add("images/gezondheid_goed", 256, 256, sticker_icon("h", 256, 256, heart))

    # bank / exchange office: a columned front and a coin
    cols = "".join('<rect x="%d" y="104" width="20" height="86" fill="#dfe6f6" %s/>' % (x, st)
                   for x in (50, 90, 130, 170))
    bank = ('<path d="M26,94 L114,36 L202,94 Z" fill="#dfe6f6" %s/>'
            '<rect x="30" y="92" width="168" height="16" fill="#c5cfe6" %s/>%s'
            '<rect x="24" y="188" width="180" height="18" fill="#c5cfe6" %s/>'
            '<rect x="14" y="204" width="200" height="16" fill="#aab6d2" %s/>'
            '<circle cx="114" cy="70" r="12" fill="%s" %s/>'
            '<circle cx="188" cy="178" r="48" fill="%s" %s/><circle cx="188" cy="178" r="36" fill="none" '
            'stroke="#b07800" stroke-width="5"/>'
            '<path d="M176,160 L200,178 L176,196 M200,160 L176,178 L200,196" fill="none" stroke="#8a5a00" '
            'stroke-width="0"/>'
            '<path d="M170,168 L206,168 L196,158 M206,188 L170,188 L180,198" fill="none" stroke="#7a4a00" '
            'stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>'
            % (st, st, cols, st, st, AMBER, st, AMBER, st))
    out.add("images/plaats_gwk", 256, 256, sticker_icon("b", 256, 256, bank))

    # arms dealer: a pistol over a crosshair
    arms = ('<circle cx="128" cy="128" r="92" fill="none" stroke="#ff3d4a" stroke-width="12"/>'
            '<path d="M128,20 L128,60 M128,196 L128,236 M20,128 L60,128 M196,128 L236,128" stroke="#ff3d4a" '
            'stroke-width="12" stroke-linecap="round"/>'
            '<g transform="rotate(-12 128 128)">'
            '<path d="M40,92 L210,92 L216,98 L216,128 L40,128 Z" fill="#3a4150" %s/>'
            '<path d="M130,128 L216,128 L206,138 L228,212 L176,218 L164,148 L130,148 Z" fill="#23272f" %s/>'
            '<path d="M140,148 C140,176 170,178 174,156" fill="none" stroke="#23272f" stroke-width="8"/>'
            + "".join('<line x1="%d" y1="98" x2="%d" y2="124" stroke="#0b0f1c" stroke-width="3"/>' % (x, x)
                      for x in range(170, 212, 8)) + '</g>') % (st, st)
    out.add("images/plaats_wapens", 256, 256, sticker_icon("w", 256, 256, arms))

    # loan shark: a money bag with a shark's grin and a fin
    shark = ('<defs>%s</defs>' % lin_grad("bag", [(0, "#e9c46a"), (1, "#a8761e")]) +
             '<path d="M116,14 C140,30 150,52 152,66 L110,66 C112,50 114,30 116,14 Z" fill="#5a6a8a" %s/>'
             '<path d="M96,64 L160,64 L150,84 C214,110 230,160 222,196 C214,232 180,244 128,244 '
             'C76,244 42,232 34,196 C26,160 42,110 106,84 Z" fill="url(#bag)" %s/>'
             '<path d="M98,84 L158,84" stroke="%s" stroke-width="10" stroke-linecap="round"/>'
             '<path d="M62,160 Q128,220 194,160 Q128,188 62,160 Z" fill="#5a1020" %s/>'
             '<path d="M70,164 L80,184 L90,170 L100,190 L112,174 L124,194 L136,174 L148,192 L160,172 L172,186 '
             'L184,166" fill="#fff" stroke="#fff" stroke-width="2" stroke-linejoin="round"/>'
             '<circle cx="96" cy="130" r="10" fill="%s"/><circle cx="160" cy="130" r="10" fill="%s"/>'
             '<path d="M80,112 L110,122 M176,112 L146,122" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
             % (st, st, OUTLINE, st, OUTLINE, OUTLINE, OUTLINE))
    out.add("images/plaats_woekeraar", 256, 256, sticker_icon("l", 256, 256, shark))

    # hospital: the blue square with a white H
    hosp = ('<rect x="28" y="28" width="200" height="200" rx="30" fill="#1f4aa8" %s/>'
            '<rect x="40" y="40" width="176" height="176" rx="22" fill="none" stroke="#fff" stroke-width="6"/>'
            '<path d="M82,70 L110,70 L110,114 L146,114 L146,70 L174,70 L174,186 L146,186 L146,140 L110,140 '
            'L110,186 L82,186 Z" fill="#fff"/>'
            '<circle cx="196" cy="60" r="26" fill="#fff" %s/>'
            '<path d="M190,42 L202,42 L202,54 L214,54 L214,66 L202,66 L202,78 L190,78 L190,66 L178,66 L178,54 '
            'L190,54 Z" fill="#e0203a"/>' % (st, st))
    out.add("images/plaats_ziekenhuis", 256, 256, sticker_icon("z", 256, 256, hosp))

    # prostitutes: a woman in a red dress, 50:122
    w, h = 200, 488
    lady = ('<defs>%s</defs>' % lin_grad("dr", [(0, "#ff4f9a"), (1, "#b0105a")]) +
            '<path d="M58,70 C50,20 150,20 142,70 C150,110 160,150 150,170 C138,140 136,110 134,80 C130,150 70,150 66,80 '
            'C64,110 62,140 50,170 C40,150 50,110 58,70 Z" fill="#3a1a2a" %s/>'
            '<path d="M100,20 C128,20 140,42 140,68 C140,92 128,110 100,110 C72,110 60,92 60,68 C60,42 72,20 100,20 Z" '
            'fill="#e8b08a" %s/>'
            '<path d="M62,62 C66,30 134,30 138,62 C124,44 104,40 100,52 C92,42 74,46 62,62 Z" fill="#3a1a2a"/>'
            '<path d="M84,110 L116,110 L118,128 C146,134 154,150 156,176 L160,262 L146,264 L138,190 L130,208 '
            'L174,360 L26,360 L70,208 L62,190 L54,264 L40,262 L44,176 C46,150 54,134 82,128 Z" fill="url(#dr)" %s/>'
            '<path d="M76,360 L80,450 L66,466 L96,466 L94,450 L96,360 Z" fill="#e8b08a" %s/>'
            '<path d="M104,360 L106,450 L104,466 L134,466 L120,450 L124,360 Z" fill="#e8b08a" %s/>'
            '<path d="M62,456 L98,456 L98,472 L60,472 Z M102,456 L138,456 L140,472 L102,472 Z" fill="#d0104a" %s/>'
            '<path d="M86,84 Q100,92 114,84" fill="none" stroke="#a0103a" stroke-width="5" stroke-linecap="round"/>'
            '<circle cx="84" cy="66" r="4" fill="%s"/><circle cx="116" cy="66" r="4" fill="%s"/>'
            % (st, st, st, st, st, st, OUTLINE, OUTLINE))
    out.add("images/plaats_hoeren", w, h, sticker_icon("p", w, h, lady, inner=6, outer=11))

    # pocket: the back pocket of a pair of jeans, 656:765
    w, h = 328, 383
    pocket = ('<defs>%s<pattern id="tw" width="8" height="8" patternUnits="userSpaceOnUse">'
              '<path d="M0,8 L8,0" stroke="#ffffff" stroke-opacity="0.08" stroke-width="2"/></pattern></defs>'
              % lin_grad("dn", [(0, "#4a78c8"), (1, "#1f3f86")]) +
              '<path d="M24,24 L304,24 L296,250 L164,356 L32,250 Z" fill="url(#dn)" %s/>'
              '<path d="M24,24 L304,24 L296,250 L164,356 L32,250 Z" fill="url(#tw)"/>'
              '<path d="M42,44 L286,44 L280,238 L164,332 L48,238 Z" fill="none" stroke="%s" stroke-width="5" '
              'stroke-dasharray="12 8"/>'
              '<path d="M56,150 Q164,200 272,150" fill="none" stroke="%s" stroke-width="5" stroke-dasharray="12 8"/>'
              '<path d="M56,172 Q164,222 272,172" fill="none" stroke="%s" stroke-width="5" stroke-dasharray="12 8"/>'
              '<rect x="270" y="30" width="14" height="30" rx="3" fill="#c0162b"/>'
              % (st, AMBER, AMBER, AMBER))
    out.add("images/broekzak", w, h, sticker_icon("k", w, h, pocket, inner=6, outer=10))

    # marker: the player's position, a glowing target, 185:138
    w, h = 370, 276
    cx, cy = w / 2, h / 2
    mk = "<defs>%s%s</defs>" % (glow_filter("mg", 8, w, h), rad_grad("mc", [(0, "#fff6c0"), (1, AMBER)]))
    mk += '<ellipse cx="%g" cy="%g" rx="160" ry="115" fill="%s" opacity="0.18"/>' % (cx, cy, CYAN)
    for rx, ry, sw, col in [(160, 115, 10, CYAN), (104, 74, 10, CYAN), (50, 36, 8, AMBER)]:
        mk += '<ellipse cx="%g" cy="%g" rx="%d" ry="%d" fill="none" stroke="%s" stroke-width="%d" filter="url(#mg)"/>' % (
            cx, cy, rx, ry, col, sw + 6)
        mk += '<ellipse cx="%g" cy="%g" rx="%d" ry="%d" fill="none" stroke="%s" stroke-width="%d"/>' % (
            cx, cy, rx, ry, "#e8fdff" if col == CYAN else AMBER_LIGHT, sw - 4)
    for (x1, y1, x2, y2) in [(cx, 6, cx, 50), (cx, h - 6, cx, h - 50), (10, cy, 70, cy), (w - 10, cy, w - 70, cy)]:
        mk += '<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="#e8fdff" stroke-width="8" stroke-linecap="round"/>' % (
            x1, y1, x2, y2)
    mk += '<circle cx="%g" cy="%g" r="22" fill="url(#mc)" stroke="%s" stroke-width="5"/>' % (cx, cy, NAVY)
    out.add("images/marker", w, h, mk)

    # bullet, pointing to the right, 271:73
    w, h = 542, 146
    bl = "<defs>%s%s%s%s</defs>" % (
        lin_grad("br", [(0, "#fff0a0"), (0.5, "#d8a020"), (1, "#7a5000")]),
        lin_grad("cu", [(0, "#ffc0a0"), (0.5, "#c8602a"), (1, "#6a2a10")]),
        lin_grad("tr", [(0, AMBER, 0), (1, AMBER_LIGHT, 0.85)], x2=1, y2=0), glow_filter("bg", 6, w, h))
    bl += '<path d="M10,73 L250,46 L250,100 Z" fill="url(#tr)" filter="url(#bg)"/>'
    bl += '<path d="M40,73 L250,54 L250,92 Z" fill="url(#tr)"/>'
    bl += '<rect x="240" y="38" width="170" height="70" rx="6" fill="url(#br)" stroke="%s" stroke-width="5"/>' % NAVY
    bl += '<rect x="230" y="34" width="18" height="78" rx="4" fill="url(#br)" stroke="%s" stroke-width="5"/>' % NAVY
    bl += ('<path d="M406,38 L440,38 C500,44 528,62 532,73 C528,84 500,102 440,108 L406,108 Z" fill="url(#cu)" '
           'stroke="%s" stroke-width="5"/>' % NAVY)
    bl += '<path d="M420,50 C470,52 500,62 512,70" fill="none" stroke="#fff" stroke-width="5" opacity="0.6"/>'
    out.add("images/bullet", w, h, bl)

    # pointing hand, a white cartoon glove pointing to the right, 525:281; the fingertip is the
    # middle of the right edge, so a pointer placed beside a target and turned towards it aims well
    w, h = 525, 281
    hs = 'stroke="%s" stroke-width="10" stroke-linejoin="round" stroke-linecap="round"' % OUTLINE
    glove, shade = "#fffaf0", "#d9d2c4"
    hand = ("<defs>%s</defs>" % sticker_filter("hp", w, h, inner=0.01, outer=5, outer_color="#ffffff") +
            '<g filter="url(#hp)">'
            # cuff
            '<rect x="14" y="70" width="78" height="172" rx="16" fill="%s" %s/>' % (CYAN, hs) +
            '<path d="M38,80 L38,232 M62,80 L62,232" stroke="#0a8aa8" stroke-width="7"/>'
            # fist
            '<rect x="84" y="66" width="200" height="190" rx="64" fill="%s" %s/>' % (glove, hs) +
            # three curled fingers under the index finger
            '<rect x="200" y="146" width="118" height="42" rx="21" fill="%s" %s/>' % (glove, hs) +
            '<rect x="196" y="184" width="110" height="40" rx="20" fill="%s" %s/>' % (glove, hs) +
            '<rect x="190" y="220" width="96" height="36" rx="18" fill="%s" %s/>' % (glove, hs) +
            # the index finger, its tip at the right edge
            '<rect x="220" y="106" width="292" height="58" rx="29" fill="%s" %s/>' % (glove, hs) +
            '<path d="M470,116 C488,116 496,124 498,134" fill="none" stroke="%s" stroke-width="5" '
            'stroke-linecap="round"/>' % shade +
            '<path d="M300,120 L440,120" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>'
            # thumb, lying along the curled fingers
            '<path d="M132,150 C150,128 200,126 262,134 C284,137 290,160 270,166 C236,172 190,170 160,180 Z" '
            'fill="%s" %s/>' % (glove, hs) +
            # the seams of the glove on the back of the hand
            '<path d="M120,96 C140,86 170,82 196,84 M112,214 C130,226 150,232 176,232" fill="none" stroke="%s" '
            'stroke-width="7" stroke-linecap="round"/>' % shade +
            '</g>')
    out.add("images/handpointing", w, h, hand)

    # road-sign arrow, pointing to the left, 1139:805
    w, h = 570, 403
    arrow = "M20,201 L250,16 L250,112 L550,112 L550,290 L250,290 L250,386 Z"
    inner = "M62,201 L226,69 L226,136 L526,136 L526,266 L226,266 L226,333 Z"
    ar = "<defs>%s%s</defs>" % (lin_grad("af", [(0, "#ffd34a"), (1, "#ff9a10")]), glow_filter("ag", 8, w, h))
    ar += '<path d="%s" fill="%s" opacity="0.6" filter="url(#ag)"/>' % (arrow, AMBER)
    ar += '<path d="%s" fill="#111" stroke="%s" stroke-width="10" stroke-linejoin="round"/>' % (arrow, NAVY)
    ar += '<path d="%s" fill="none" stroke="#fff" stroke-width="14" stroke-linejoin="round" transform="translate(0,0)" ' \
          'opacity="1"/>' % inner
    ar += '<path d="%s" fill="url(#af)"/>' % inner
    for i in range(3):  # chevrons of a detour sign
        x = 300 + i * 76
        ar += '<path d="M%d,160 L%d,201 L%d,242" fill="none" stroke="#111" stroke-width="22" stroke-linejoin="round" ' \
              'stroke-linecap="round"/>' % (x + 40, x, x + 40)
    out.add("images/verkeerdsbordpijl", w, h, ar)

    # exit sign: the green pictogram of a person running out of a door, with an arrow
    w, h = 320, 160
    ex = "<defs>%s%s</defs>" % (lin_grad("eg", [(0, "#2ed27a"), (1, "#0f8a46")]), glow_filter("eg2", 6, w, h))
    ex += '<rect x="8" y="8" width="304" height="144" rx="14" fill="#2ed27a" opacity="0.7" filter="url(#eg2)"/>'
    ex += '<rect x="8" y="8" width="304" height="144" rx="14" fill="url(#eg)" stroke="%s" stroke-width="4"/>' % NAVY
    ex += '<rect x="18" y="18" width="284" height="124" rx="8" fill="none" stroke="#eafff2" stroke-width="4"/>'
    ex += '<rect x="196" y="30" width="70" height="100" fill="none" stroke="#fff" stroke-width="8"/>'
    ex += '<rect x="204" y="38" width="54" height="88" fill="#0a5a2e" opacity="0.5"/>'
    ex += ('<circle cx="158" cy="40" r="11" fill="#fff"/>'
           '<path d="M154,54 L170,56 L186,76 L200,72 M162,58 L150,92 L170,110 L164,132 M150,92 L134,108 L118,104 '
           'M158,64 L138,70 L128,86" fill="none" stroke="#fff" stroke-width="11" stroke-linecap="round" '
           'stroke-linejoin="round"/>')
    ex += '<path d="M34,80 L66,52 L66,68 L104,68 L104,92 L66,92 L66,108 Z" fill="#fff"/>'
    out.add("images/exit-sign", w, h, ex)


def build_walls(out):
    # muur.png: a brick wall, lit from above, for the arms dealer
    w, h = 896, 720
    d = ("<defs>"
         '<pattern id="brick" width="80" height="40" patternUnits="userSpaceOnUse">'
         '<rect width="80" height="40" fill="#4a2622"/>'
         '<rect x="2" y="2" width="76" height="16" rx="2" fill="#7a3a2c"/>'
         '<rect x="-38" y="22" width="76" height="16" rx="2" fill="#6e3428"/>'
         '<rect x="42" y="22" width="76" height="16" rx="2" fill="#83412f"/>'
         '<rect x="2" y="2" width="76" height="3" fill="#9a5540" opacity="0.6"/></pattern>'
         "%s%s%s</defs>" % (rad_grad("lamp", [(0, "#ffcf80", 0.55), (0.5, "#ff9a40", 0.18), (1, "#000", 0)],
                                     cx=0.5, cy=0.05, r=0.8),
                            rad_grad("vig", [(0, "#000", 0), (0.7, "#000", 0.25), (1, "#000", 0.75)]),
                            glow_filter("mg", 6, w, h)))
    b = d + '<rect width="%d" height="%d" fill="url(#brick)"/>' % (w, h)
    rnd = random.Random(3)
    for _ in range(40):  # a few darker, worn bricks
        x, y = rnd.randrange(0, w, 40), rnd.randrange(0, h, 20)
        b += '<rect x="%d" y="%d" width="36" height="16" fill="#2a1412" opacity="%.2f"/>' % (x + 2, y + 2,
                                                                                            rnd.uniform(0.2, 0.5))
    b += '<rect width="%d" height="%d" fill="url(#lamp)"/>' % (w, h)
    b += '<rect width="%d" height="%d" fill="url(#vig)"/>' % (w, h)
    # a pegboard where the guns hang, and a neon tube
    b += '<rect x="60" y="150" width="776" height="390" rx="10" fill="#1c1a22" opacity="0.85" stroke="#0a0a10" ' \
         'stroke-width="6"/>'
    for y in range(176, 530, 32):
        for x in range(86, 820, 32):
            b += '<circle cx="%d" cy="%d" r="3.5" fill="#07070b"/>' % (x, y)
    b += '<rect x="180" y="96" width="536" height="10" rx="5" fill="%s" filter="url(#mg)"/>' % MAGENTA
    b += '<rect x="180" y="96" width="536" height="10" rx="5" fill="#ffd0e6"/>'
    b += '<rect x="0" y="640" width="%d" height="80" fill="#15121a"/>' % w
    b += '<rect x="0" y="640" width="%d" height="6" fill="#2a2430"/>' % w
    out.add("images/muur", w, h, b)

    # gevecht.png: a back alley at night, lit by one street lamp
    d = ("<defs>"
         '<pattern id="br2" width="64" height="32" patternUnits="userSpaceOnUse">'
         '<rect width="64" height="32" fill="#3a2630"/><rect x="2" y="2" width="60" height="13" fill="#5a3640"/>'
         '<rect x="-30" y="18" width="60" height="12" fill="#523038"/><rect x="34" y="18" width="60" height="12" '
         'fill="#5e3a44"/></pattern>'
         "%s%s%s%s</defs>" % (lin_grad("sk", [(0, "#05071a"), (1, "#1a1650")]),
                              lin_grad("gr", [(0, "#2a3050"), (1, "#12162e")]),
                              rad_grad("pool", [(0, "#ffd890", 0.5), (0.6, "#ffb050", 0.15), (1, "#000", 0)]),
                              glow_filter("lg", 10, w, h)))
    b = d + '<rect width="%d" height="120" fill="url(#sk)"/>' % w
    b += '<rect x="0" y="80" width="%d" height="340" fill="url(#br2)"/>' % w
    b += '<rect x="0" y="70" width="%d" height="14" fill="#1a1218"/>' % w
    b += '<rect x="330" y="150" width="90" height="150" fill="#12101a" stroke="#0a080e" stroke-width="6"/>'  # door
    b += '<rect x="560" y="140" width="120" height="80" fill="%s" opacity="0.5"/>' % AMBER  # lit window
    b += '<path d="M560,180 L680,180 M620,140 L620,220" stroke="#2a1a10" stroke-width="6"/>'
    b += '<rect x="0" y="420" width="%d" height="300" fill="url(#gr)"/>' % w
    for i in range(-6, 14):  # pavement joints in perspective
        b += '<line x1="%d" y1="420" x2="%d" y2="720" stroke="#0c0f22" stroke-width="3" opacity="0.6"/>' % (
            448 + i * 60, 448 + i * 160)
    for y in (470, 540, 630):
        b += '<line x1="0" y1="%d" x2="%d" y2="%d" stroke="#0c0f22" stroke-width="3" opacity="0.6"/>' % (y, w, y)
    b += '<ellipse cx="448" cy="430" rx="520" ry="330" fill="url(#pool)"/>'
    b += '<rect x="780" y="40" width="14" height="600" fill="#0c0c14"/>'  # lamp post
    b += '<path d="M786,44 Q786,20 740,24 L720,24" fill="none" stroke="#0c0c14" stroke-width="10"/>'
    b += '<ellipse cx="716" cy="30" rx="26" ry="10" fill="#fff0c0" filter="url(#lg)"/>'
    b += '<ellipse cx="716" cy="30" rx="18" ry="6" fill="#fffbe8"/>'
    b += '<ellipse cx="250" cy="620" rx="120" ry="18" fill="%s" opacity="0.18"/>' % CYAN  # puddle
    b += '<rect x="40" y="330" width="100" height="90" rx="6" fill="#1a2a3a" stroke="#0a1018" stroke-width="4"/>'  # bin
    b += '<rect x="34" y="322" width="112" height="14" rx="4" fill="#22364a"/>'
    out.add("images/gevecht", w, h, b)


# ---------------------------------------------------------------- transport

def build_cash_machine(out):
    # pinautomaat.png: the front of the bank's cash machine, drawn to the place screen (70 % of
    # a 16:9 screen's width, its full height). The game lays the display, the six soft keys and
    # the keypad over the frames drawn here: the display at 0.32-0.68 of the screen's width and
    # 0.09-0.45 of its height, soft keys at 0.275 and 0.725 of the width, the keypad around the
    # middle from 0.56 of the height down, one key every 0.105 of the height.
    w, h = 896, 720
    d = "<defs>%s%s%s%s</defs>" % (
        lin_grad("casing", [(0, "#5d6675", 1), (0.5, "#454d5b", 1), (1, "#2c323d", 1)]),
        lin_grad("plate", [(0, "#8a93a3", 1), (1, "#5b6372", 1)]),
        lin_grad("bezel", [(0, "#15181e", 1), (1, "#262b34", 1)]),
        glow_filter("lamp", 5, w, h))
    b = d + '<rect width="%d" height="%d" fill="#1a1e26"/>' % (w, h)
    # the casing, set into the wall
    b += '<rect x="24" y="12" width="848" height="700" rx="26" fill="url(#casing)" stroke="#11141a" ' \
         'stroke-width="6"/>'
    b += '<rect x="40" y="26" width="816" height="6" rx="3" fill="#ffffff" opacity="0.12"/>'
    # the display's bezel and the marks that join each soft key to the display
    b += '<rect x="192" y="42" width="512" height="304" rx="22" fill="url(#bezel)" stroke="#0b0d11" ' \
         'stroke-width="4"/>'
    b += '<rect x="212" y="60" width="472" height="268" rx="10" fill="#050807"/>'
    for y in (118.8, 205.2, 291.6):
        for x1, x2 in ((196, 206), (690, 700)):
            b += '<rect x="%g" y="%g" width="%g" height="4" fill="#9aa3b2"/>' % (x1, y - 2, x2 - x1)
    # rails the soft keys sit in
    for x in (118, 698):
        b += '<rect x="%d" y="70" width="80" height="260" rx="12" fill="#2a2f39" stroke="#1a1d24" ' \
             'stroke-width="3"/>' % x
    # the keypad's steel plate, with a hood against prying eyes
    b += '<rect x="318" y="352" width="260" height="330" rx="18" fill="url(#plate)" stroke="#2a2f39" ' \
         'stroke-width="4"/>'
    b += '<path d="M306,356 L590,356 L574,340 L322,340 Z" fill="#20242c"/>'
    # the card slot with its green light, and a card pictogram above it
    b += '<rect x="642" y="392" width="176" height="120" rx="14" fill="#2a2f39" stroke="#1a1d24" ' \
         'stroke-width="3"/>'
    b += '<rect x="690" y="410" width="80" height="50" rx="6" fill="none" stroke="#c8d0dc" stroke-width="4"/>'
    b += '<rect x="700" y="422" width="18" height="14" rx="2" fill="#e0b84a"/>'
    b += '<rect x="662" y="478" width="136" height="12" rx="6" fill="#07090c"/>'
    b += '<rect x="662" y="494" width="136" height="4" rx="2" fill="#38ff8a" filter="url(#lamp)"/>'
    b += '<rect x="662" y="494" width="136" height="4" rx="2" fill="#b8ffd2"/>'
    # the receipt slot
    b += '<rect x="78" y="392" width="176" height="60" rx="12" fill="#2a2f39" stroke="#1a1d24" ' \
         'stroke-width="3"/>'
    b += '<rect x="98" y="416" width="136" height="10" rx="5" fill="#07090c"/>'
    # the cash dispenser: a shutter behind a lit frame
    b += '<rect x="78" y="540" width="176" height="110" rx="14" fill="#2a2f39" stroke="#1a1d24" ' \
         'stroke-width="3"/>'
    b += '<rect x="96" y="574" width="140" height="44" rx="6" fill="#07090c" stroke="%s" stroke-width="3" ' \
         'filter="url(#lamp)"/>' % AMBER
    b += '<rect x="96" y="574" width="140" height="44" rx="6" fill="#07090c" stroke="%s" stroke-width="2"/>' \
         % AMBER_LIGHT
    for y in range(582, 614, 8):
        b += '<rect x="104" y="%d" width="124" height="3" fill="#1c2028"/>' % y
    # the bank's sign on the right, a stack of coins
    b += '<rect x="642" y="540" width="176" height="110" rx="14" fill="%s" stroke="#0b1230" ' \
         'stroke-width="3"/>' % SIGN_BLUE
    for i, y in enumerate((612, 598, 584, 570)):
        b += '<ellipse cx="730" cy="%d" rx="40" ry="12" fill="%s" stroke="#7a5a10" stroke-width="3"/>' \
             % (y, AMBER_LIGHT if i % 2 else AMBER)
    return out.add("images/pinautomaat", w, h, b)


def build_transport(out):
    st = 'stroke="%s" stroke-width="7" stroke-linejoin="round" stroke-linecap="round"' % OUTLINE

    def wheel(cx, cy, r, spokes=True):
        s = '<circle cx="%g" cy="%g" r="%g" fill="none" %s stroke-width="12"/>' % (cx, cy, r, st)
        s = s.replace('stroke-width="7" stroke-linejoin="round" stroke-linecap="round" stroke-width="12"',
                      'stroke-width="12"')
        if spokes:
            for a in range(0, 180, 45):
                dx, dy = r * math.cos(math.radians(a)), r * math.sin(math.radians(a))
                s += '<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="3"/>' % (
                    cx - dx, cy - dy, cx + dx, cy + dy, OUTLINE)
        s += '<circle cx="%g" cy="%g" r="6" fill="%s"/>' % (cx, cy, OUTLINE)
        return s

    def tyre(cx, cy, r):
        return ('<circle cx="%g" cy="%g" r="%g" fill="#15182a" %s/><circle cx="%g" cy="%g" r="%g" fill="#b8c2d8" %s/>'
                % (cx, cy, r, st, cx, cy, r * 0.45, st))

    shoes = ('<path d="M30,150 L40,96 L78,96 C92,120 120,128 160,134 C200,140 222,156 222,178 L222,192 L30,192 Z" '
             'fill="%s" %s/>' % (CYAN, st) +
             '<path d="M30,178 L222,178 L222,196 C222,204 214,208 206,208 L40,208 C34,208 30,204 30,196 Z" '
             'fill="#f4f6ff" %s/>' % st +
             '<path d="M86,112 L100,104 M98,122 L114,112 M112,130 L128,120" %s/>' % st +
             '<path d="M46,150 C90,156 150,150 190,160" fill="none" stroke="#fff" stroke-width="6" '
             'stroke-linecap="round"/>'
             '<path d="M40,96 L34,70 L78,70 L78,96" fill="%s" %s/>' % ("#1aa6c8", st))
    bike = (wheel(66, 168, 44) + wheel(192, 168, 44) +
            '<path d="M66,168 L110,100 L176,100 L192,168 M110,100 L128,168 L176,100 M128,168 L66,168" fill="none" '
            'stroke="%s" stroke-width="9" stroke-linejoin="round" stroke-linecap="round"/>' % "#d8283c" +
            '<path d="M104,88 L126,88" %s stroke-width="10"/>' % st.replace('stroke-width="7" ', '') +
            '<path d="M176,100 L168,70 L188,64" fill="none" %s/>' % st +
            '<circle cx="128" cy="168" r="10" fill="none" %s/>' % st)
    scooter = (tyre(62, 178, 30) + tyre(196, 178, 30) +
               '<path d="M40,170 C36,130 70,118 110,122 L150,122 C160,150 180,150 196,146 L226,150 C230,164 222,176 '
               '210,176 L90,176 C84,170 70,166 40,170 Z" fill="%s" %s/>' % (AMBER_LIGHT, st) +
               '<path d="M192,146 L178,64 L160,60 M178,64 L198,58" fill="none" %s/>' % st +
               '<path d="M70,118 C74,104 120,102 136,114 L70,118 Z" fill="#23272f" %s/>' % st +
               '<circle cx="188" cy="82" r="9" fill="#fff8c0" %s/>' % st)
    car = (
        '<path d="M20,170 L24,134 C30,120 50,114 70,112 L92,78 C98,70 108,66 120,66 L176,66 C190,66 200,72 206,84 '
        'L222,112 C236,116 240,126 240,140 L240,170 Z" fill="#3a7ad8" %s/>' % st +
        '<path d="M100,84 L122,84 L122,112 L82,112 Z M136,84 L176,84 C184,84 190,88 194,96 L204,112 L136,112 Z" '
        'fill="#bfe8ff" %s/>' % st +
        tyre(70, 172, 28) + tyre(192, 172, 28) +
        '<rect x="226" y="128" width="14" height="12" rx="3" fill="#fff8c0"/>'
        '<rect x="20" y="132" width="10" height="12" rx="3" fill="#ff3040"/>')
    moto = (tyre(58, 172, 36) + tyre(200, 172, 36) +
            '<path d="M58,172 L104,124 L168,124 L200,172" fill="none" %s/>' % st +
            '<path d="M92,118 C100,96 150,92 168,112 L168,130 L92,130 Z" fill="#d8283c" %s/>' % st +
            '<path d="M40,118 L96,118 L96,130 L48,132 Z" fill="#23272f" %s/>' % st +
            '<path d="M168,112 L186,70 L206,66 M186,70 L172,64" fill="none" %s/>' % st +
            '<path d="M104,150 L160,150 L150,170 L112,170 Z" fill="#8a94a8" %s/>' % st +
            '<path d="M104,164 L40,160" %s stroke-width="9"/>' % st.replace('stroke-width="7" ', ''))
    sports = (
        '<path d="M12,168 L16,140 C50,128 86,120 110,102 C130,90 170,88 196,98 L236,120 C246,126 248,140 246,152 '
        'L244,168 Z" fill="#ff3040" %s/>' % st +
        '<path d="M118,106 C134,96 168,94 188,102 L206,116 L110,118 Z" fill="#bfe8ff" %s/>' % st +
        '<path d="M12,130 L40,124 L40,140 L14,142 Z" fill="#23272f" %s/>' % st +
        '<path d="M60,142 L220,136" stroke="#fff" stroke-width="6" stroke-linecap="round" opacity="0.7"/>' +
        tyre(66, 170, 26) + tyre(202, 170, 26))
    for key, parts in [("lopen", shoes), ("fiets", bike), ("brommer", scooter), ("auto", car), ("motor", moto),
                       ("sportauto", sports)]:
        body = ("<defs>%s</defs><g filter='url(#s)' transform='translate(0,-14)'>%s</g>"
                % (sticker_filter("s", 256, 256, inner=5, outer=9), parts))
        out.add("images/transport_" + key, 256, 256, body)


def build(out):
    build_logo(out)
    build_credits(out)
    build_background(out)
    build_figures(out)
    build_loanshark(out)
    build_guns(out)
    build_icons(out)
    build_walls(out)
    build_cash_machine(out)
    build_transport(out)
