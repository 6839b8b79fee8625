"""Buttons, keypad, keyboard icons, district signs, panels and small UI pictures."""
from common import *  # noqa: F401,F403
from common import BEBAS, DEJAVU_BOLD

# Looks of the game-sheet buttons: amber faces (their labels are black).
GAME_LOOKS = {
    "normal": dict(rim="#6b3300", top="#ffe497", mid="#ffb42e", bot="#f07f12", gloss=0.55, inset=False),
    "press": dict(rim="#5a2a00", top="#c96d0c", mid="#e08e1a", bot="#f0a22a", gloss=0.0, inset=True),
    "inactive": dict(rim="#4a4640", top="#e2ddd2", mid="#bdb6a8", bot="#9b9487", gloss=0.35, inset=False),
    "inactivepress": dict(rim="#3c3934", top="#8e887d", mid="#a39d91", bot="#b3ada1", gloss=0.0, inset=True),
    "disabled": dict(rim="#5a5d66", top="#80838c", mid="#80838c", bot="#80838c", gloss=0.0, inset=False),
}


def game_button_defs():
    d = []
    for name, lk in GAME_LOOKS.items():
        d.append(lin_grad("gb_" + name, [(0, lk["top"]), (0.45, lk["mid"]), (1, lk["bot"])]))
    d.append(lin_grad("gb_gloss", [(0, WHITE, 0.85), (1, WHITE, 0.0)]))
    d.append(lin_grad("gb_inset", [(0, "#000000", 0.45), (0.25, "#000000", 0.0)]))
    d.append(lin_grad("gb_base", [(0, "#000000", 0.0), (1, "#000000", 0.22)]))
    return "".join(d)


def game_button(x, y, w, h, look):
    lk = GAME_LOOKS[look]
    m = 10                      # margin inside the frame
    r = 46
    bx, by, bw, bh = x + m, y + m, w - 2 * m, h - 2 * m
    out = []
    # drop shadow inside the frame (none when pressed: the button sits lower)
    if not lk["inset"] and look != "disabled":
        out.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#000" opacity="0.35"/>'
                   % (bx, by + 6, bw, bh - 4, r))
        bh -= 6
    else:
        by += 4
        bh -= 4
    out.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (bx, by, bw, bh, r, lk["rim"]))
    f = 9
    out.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#gb_%s)"/>'
               % (bx + f, by + f, bw - 2 * f, bh - 2 * f, r - f, look))
    if look != "disabled":
        out.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#gb_base)"/>'
                   % (bx + f, by + f, bw - 2 * f, bh - 2 * f, r - f))
    if lk["gloss"] > 0:
        out.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#gb_gloss)" opacity="%g"/>'
                   % (bx + f + 10, by + f + 6, bw - 2 * f - 20, (bh - 2 * f) * 0.42, r - f - 8, lk["gloss"]))
    if lk["inset"]:
        out.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#gb_inset)"/>'
                   % (bx + f, by + f, bw - 2 * f, bh - 2 * f, r - f))
    if look == "disabled":
        out.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" stroke="#9a9da5" stroke-width="3"/>'
                   % (bx + f + 4, by + f + 4, bw - 2 * f - 8, bh - 2 * f - 8, r - f - 4))
    return "".join(out)


def build_game_sheet(out):
    frames = [
        (0, 0, 250, 250, "normal"), (250, 0, 250, 250, "press"), (500, 0, 250, 250, "inactive"),
        (750, 0, 250, 250, "inactivepress"), (1000, 0, 250, 250, "disabled"),
        (0, 250, 375, 250, "normal"), (375, 250, 750, 250, "normal"),
        (0, 500, 375, 250, "press"), (375, 500, 750, 250, "press"),
        (0, 750, 1250, 250, "normal"), (0, 1000, 1250, 250, "press"),
    ]
    body = "<defs>%s</defs>" % game_button_defs()
    body += "".join(game_button(*f) for f in frames)
    out.add("images/knoppen", 1250, 1250, body)


# Looks of the wide menu buttons and alert buttons: navy faces with a neon rim (white labels).
MENU_LOOKS = {
    "normal": dict(top="#33409a", bot="#131a4a", rim=CYAN, glow=0.9, gloss=0.35, dy=0),
    "press": dict(top="#0b1033", bot="#222c74", rim=AMBER, glow=0.9, gloss=0.0, dy=6),
    "disabled": dict(top="#3d4152", bot="#3d4152", rim="#6b7083", glow=0.0, gloss=0.0, dy=0),
}


def menu_button(w, h, look, prefix):
    """A 29:6 button drawn in a w x h box (the box is the whole image or frame)."""
    lk = MENU_LOOKS[look]
    s = h / 288.0
    d = [lin_grad(prefix + "f", [(0, lk["top"]), (1, lk["bot"])]),
         lin_grad(prefix + "g", [(0, WHITE, 0.8), (1, WHITE, 0)]),
         '<filter id="%sb" filterUnits="userSpaceOnUse" x="0" y="0" width="%g" height="%g">'
         '<feGaussianBlur stdDeviation="%g"/></filter>' % (prefix, w, h, 5 * s)]
    m = 26 * s
    r = (h - 2 * m) / 2.6
    y0 = m + lk["dy"] * s
    bw, bh = w - 2 * m, h - 2 * m - 8 * s
    parts = ["<defs>%s</defs>" % "".join(d)]
    if look != "press":
        parts.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#000" opacity="0.45"/>'
                     % (m, y0 + 8 * s, bw, bh, r))
    if lk["glow"] > 0:
        parts.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" stroke="%s" '
                     'stroke-width="%g" opacity="%g" filter="url(#%sb)"/>'
                     % (m, y0, bw, bh, r, lk["rim"], 12 * s, lk["glow"], prefix))
    parts.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#%sf)" stroke="%s" stroke-width="%g"/>'
                 % (m, y0, bw, bh, r, prefix, lk["rim"], 9 * s))
    parts.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" stroke="#000" '
                 'stroke-opacity="0.35" stroke-width="%g"/>' % (m + 9 * s, y0 + 9 * s, bw - 18 * s, bh - 18 * s,
                                                                r - 9 * s, 3 * s))
    if lk["gloss"] > 0:
        parts.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#%sg)" opacity="%g"/>'
                     % (m + 30 * s, y0 + 12 * s, bw - 60 * s, bh * 0.4, r * 0.7, prefix, lk["gloss"]))
    if look == "press":
        # the shadow of the rim across the sunken face, kept inside the face
        parts.append('<clipPath id="%sc"><rect x="%g" y="%g" width="%g" height="%g" rx="%g"/></clipPath>'
                     % (prefix, m + 9 * s, y0 + 9 * s, bw - 18 * s, bh - 18 * s, r - 9 * s))
        parts.append('<rect x="%g" y="%g" width="%g" height="%g" fill="#000" opacity="0.25" clip-path="url(#%sc)"/>'
                     % (m, y0, bw, 9 * s + bh * 0.3, prefix))
    return "".join(parts)


def build_menu_buttons(out):
    w, h = 1392, 288
    body = ""
    for i, look in enumerate(["normal", "press", "disabled"]):
        body += '<g transform="translate(0,%d)">%s</g>' % (i * h, menu_button(w, h, look, "m%d" % i))
    out.add("images/menuknoppen", 1392, 864, body)
    for name, look in [("knopleeg", "normal"), ("knopleegpress", "press"), ("knopleegdisabled", "disabled")]:
        out.add("images/" + name, 1392, 288, menu_button(1392, 288, look, "k"), px_w=580, px_h=120)


# Keypad: backs and language-neutral labels.
def key_back(w, h, press):
    rim = AMBER if press else CYAN
    top, bot = ("#0b1033", "#27307a") if press else ("#3a48a8", "#141b4e")
    d = ("<defs>%s%s<filter id='kb' filterUnits='userSpaceOnUse' x='0' y='0' width='%g' height='%g'>"
         "<feGaussianBlur stdDeviation='5'/></filter></defs>"
         % (lin_grad("kf", [(0, top), (1, bot)]), lin_grad("kg", [(0, WHITE, 0.7), (1, WHITE, 0)]), w, h))
    m, r = 10, 26
    dy = 5 if press else 0
    body = d
    if not press:
        body += '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#000" opacity="0.4"/>' % (
            m, m + 6, w - 2 * m, h - 2 * m - 4, r)
    body += ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" stroke="%s" stroke-width="8" '
             'opacity="0.8" filter="url(#kb)"/>' % (m, m + dy, w - 2 * m, h - 2 * m - 6, r, rim))
    body += ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#kf)" stroke="%s" stroke-width="6"/>'
             % (m, m + dy, w - 2 * m, h - 2 * m - 6, r, rim))
    if not press:
        body += ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#kg)" opacity="0.35"/>'
                 % (m + 14, m + 8, w - 2 * m - 28, (h - 2 * m) * 0.38, r - 8))
    return body


def label_text(w, h, s, size=None, font=DISPLAY_FONT, metrics=BEBAS, fill=WHITE, max_w=None):
    size = size or h * 0.62
    size = metrics.fit_size(s, max_w or w * 0.8, size)
    # Bebas caps sit at about 0.7 of the size; centre them optically.
    base = h / 2 + size * (0.35 if font == DISPLAY_FONT else 0.36)
    shadow = text(w / 2 + 3, base + 4, s, size, fill="#000", font=font, extra='opacity="0.55"')
    return shadow + text(w / 2, base, s, size, fill=fill, font=font)


def build_keypad(out):
    for wf, name in [(1, "1"), (1.5, "1.5")]:
        w, h = int(160 * wf), 160
        out.add("images/knoppen/knop" + name, w, h, key_back(w, h, False))
        out.add("images/knoppen/knoppress" + name, w, h, key_back(w, h, True))
    for c in "0123456789qwertyuiopasdfghjklzxcvbnm":
        out.add("images/knoppen/" + c, 160, 160, label_text(160, 160, c.upper(), size=112))
    # backspace: a left-pointing key cap with a cross
    bs = ('<g transform="translate(80,80)" stroke-linejoin="round">'
          '<path d="M-52,0 L-22,-32 L50,-32 L50,32 L-22,32 Z" fill="none" stroke="#000" stroke-opacity="0.5" '
          'stroke-width="12" transform="translate(3,4)"/>'
          '<path d="M-52,0 L-22,-32 L50,-32 L50,32 L-22,32 Z" fill="none" stroke="#fff" stroke-width="11"/>'
          '<path d="M-2,-14 L26,14 M26,-14 L-2,14" stroke="%s" stroke-width="10" stroke-linecap="round"/></g>'
          % AMBER)
    out.add("images/knoppen/backspace", 160, 160, bs)
    sp = ('<path d="M34,78 L34,104 L126,104 L126,78" fill="none" stroke="#000" stroke-opacity="0.5" '
          'stroke-width="12" stroke-linecap="round" stroke-linejoin="round" transform="translate(3,4)"/>'
          '<path d="M34,78 L34,104 L126,104 L126,78" fill="none" stroke="#fff" stroke-width="11" '
          'stroke-linecap="round" stroke-linejoin="round"/>')
    out.add("images/knoppen/spatie", 160, 160, sp)
    out.add("images/knoppen/ok", 240, 160, label_text(240, 160, "OK", size=104, fill="#7dffb0"))
    out.add("images/knoppen/max", 240, 160, label_text(240, 160, "MAX", size=104, fill=AMBER_LIGHT))
    # the bank's own keypad ends in Stop
    out.add("images/knoppen/stop", 160, 160, label_text(160, 160, "STOP", size=72))
    cross = ('<g transform="translate(120,80)" stroke-linecap="round">'
             '<path d="M-30,-30 L30,30 M30,-30 L-30,30" stroke="#000" stroke-opacity="0.55" stroke-width="22" '
             'transform="translate(3,4)"/>'
             '<path d="M-30,-30 L30,30 M30,-30 L-30,30" stroke="#ff5a6a" stroke-width="20"/></g>')
    out.add("images/knoppen/annuleren", 240, 160, cross)


def build_arrows(out):
    """plus, min, links, rechts: dark glyphs laid over the amber game buttons."""
    def glyph(path_d):
        return ('<defs>%s</defs><g filter="url(#s)"><path d="%s" fill="%s"/></g>'
                % (sticker_filter("s", 128, 128, inner=0.01, outer=4, outer_color="#fff4d6"), path_d, NAVY))
    plus = "M52,22 h24 v30 h30 v24 h-30 v30 h-24 v-30 h-30 v-24 h30 Z"
    minus = "M22,52 h84 v24 h-84 Z"
    rechts = "M36,20 L96,64 L36,108 L36,84 L66,64 L36,44 Z"
    links = "M92,20 L32,64 L92,108 L92,84 L62,64 L92,44 Z"
    for n, d in [("plus", plus), ("min", minus), ("rechts", rechts), ("links", links)]:
        out.add("images/knoppen/" + n, 128, 128, glyph(d))


def build_keyboard_icons(out):
    def icon(inner):
        return ('<g transform="translate(3,4)" opacity="0.5">%s</g>%s'
                % (inner.replace("#fff", "#000"), inner))
    st = 'fill="none" stroke="#fff" stroke-width="10" stroke-linejoin="round" stroke-linecap="round"'
    arrowup = '<path d="M64,16 L108,62 L84,62 L84,108 L44,108 L44,62 L20,62 Z" %s/>' % st
    backspace = ('<path d="M12,64 L42,30 L116,30 L116,98 L42,98 Z" %s/>'
                 '<path d="M62,48 L94,80 M94,48 L62,80" %s/>' % (st, st))
    space = '<path d="M18,62 L18,92 L110,92 L110,62" %s/>' % st
    prev = '<path d="M84,18 L38,64 L84,110" %s stroke-width="16"/>' % st[:-1].replace('stroke-width="10"', "")
    nxt = '<path d="M44,18 L90,64 L44,110" %s stroke-width="16"/>' % st[:-1].replace('stroke-width="10"', "")
    prev = '<path d="M84,18 L38,64 L84,110" fill="none" stroke="#fff" stroke-width="16" stroke-linejoin="round" stroke-linecap="round"/>'
    nxt = '<path d="M44,18 L90,64 L44,110" fill="none" stroke="#fff" stroke-width="16" stroke-linejoin="round" stroke-linecap="round"/>'
    for n, inner in [("arrowup", arrowup), ("backspace", backspace), ("space", space), ("prev", prev),
                     ("next", nxt)]:
        out.add("images/keyb_" + n, 128, 128, icon(inner))


DISTRICT_NAMES = [
    ("spangen", "Spangen"), ("tussendijken", "Tussendijken"), ("centraalstation", "Centraal Station"),
    ("oudewesten", "Oude Westen"), ("dijkzigt", "Dijkzigt"), ("tarwewijk", "Tarwewijk"),
    ("zuidplein", "Zuidplein"), ("hillesluis", "Hillesluis"),
]


def build_signs(out):
    """Dutch street-name signs: blue plate, white rim, white capitals."""
    w, h = 600, 219
    for key, name in DISTRICT_NAMES:
        s = name.upper()
        size = BEBAS.fit_size(s, w - 110, 150, letter_spacing=4)
        body = ("<defs>%s%s</defs>" % (lin_grad("p", [(0, "#2b5cc4"), (1, "#173a8a")]),
                                       lin_grad("g", [(0, WHITE, 0.35), (1, WHITE, 0)])))
        body += '<rect x="6" y="10" width="588" height="203" rx="26" fill="#000" opacity="0.4"/>'
        body += '<rect x="4" y="4" width="592" height="203" rx="26" fill="url(#p)" stroke="#0b1a44" stroke-width="4"/>'
        body += '<rect x="20" y="20" width="560" height="171" rx="16" fill="none" stroke="#fff" stroke-width="9"/>'
        body += '<rect x="30" y="28" width="540" height="70" rx="10" fill="url(#g)"/>'
        for sx in (40, 560):  # screws
            body += '<circle cx="%d" cy="105" r="6" fill="#c9d3ea" stroke="#0b1a44" stroke-width="2"/>' % sx
        body += text(300, 105 + size * 0.35, s, size, extra='letter-spacing="4"')
        out.add("images/bord_" + key, w, h, body)


def build_panels(out):
    # menu.png: the side panels' background, a steel-blue board. Its tone lies half-way between
    # black and white in contrast (about 4.5 : 1 to either), because the panels carry both the
    # white values under the info buttons and black rules and labels.
    w, h = 640, 720
    body = "<defs>%s%s%s</defs>" % (
        lin_grad("pf", [(0, "#6b7bb0"), (1, "#5d6da0")]),
        lin_grad("pe", [(0, CYAN, 0.0), (0.5, CYAN, 0.9), (1, CYAN, 0.0)]),
        '<pattern id="brush" width="24" height="24" patternUnits="userSpaceOnUse" patternTransform="rotate(-30)">'
        '<path d="M0,6 L24,6" stroke="#ffffff" stroke-width="1.5" opacity="0.06"/>'
        '<path d="M0,17 L24,17" stroke="#000000" stroke-width="1.5" opacity="0.06"/></pattern>')
    body += '<rect width="640" height="720" fill="%s"/>' % NAVY
    body += '<rect x="10" y="10" width="620" height="700" rx="18" fill="url(#pf)"/>'
    body += '<rect x="10" y="10" width="620" height="700" rx="18" fill="url(#brush)"/>'
    body += '<rect x="10" y="10" width="620" height="700" rx="18" fill="none" stroke="%s" stroke-width="5"/>' % AMBER
    body += '<rect x="21" y="21" width="598" height="678" rx="11" fill="none" stroke="#3d4a78" stroke-width="2"/>'
    for x in (4, 632):
        body += '<rect x="%d" y="60" width="4" height="600" fill="url(#pe)"/>' % x
    for (x, y) in [(34, 34), (606, 34), (34, 686), (606, 686), (34, 360), (606, 360)]:
        body += ('<circle cx="%d" cy="%d" r="6" fill="#a9b4d0" stroke="#2a3358" stroke-width="2"/>'
                 '<path d="M%d,%d L%d,%d" stroke="#2a3358" stroke-width="2"/>' % (x, y, x - 3, y - 3, x + 3, y + 3))
    out.add("images/menu", w, h, body)

    # venster.png: a lit window in a dark facade (its value text is black).
    w, h = 160, 240
    body = "<defs>%s%s</defs>" % (lin_grad("wl", [(0, "#fff1b8"), (0.6, "#ffd36a"), (1, "#ffb43c")]),
                                  glow_filter("wg", 8, w, h))
    body += '<rect x="6" y="6" width="148" height="228" rx="10" fill="%s" opacity="0.9" filter="url(#wg)"/>' % AMBER
    body += '<rect x="8" y="8" width="144" height="224" rx="8" fill="#2a1e16"/>'
    body += '<rect x="18" y="18" width="124" height="204" rx="4" fill="url(#wl)"/>'
    body += '<rect x="18" y="18" width="124" height="204" rx="4" fill="none" stroke="#5a3a1a" stroke-width="4"/>'
    body += '<rect x="10" y="222" width="140" height="10" rx="3" fill="#4a3a30"/>'
    out.add("images/venster", w, h, body)


def build_misc(out):
    # check.png: a neon green check mark
    body = "<defs>%s</defs><g filter='url(#s)'><path d='M18,66 L50,98 L110,26' fill='none' stroke='#35e07a' " \
           "stroke-width='20' stroke-linecap='round' stroke-linejoin='round'/></g>" % sticker_filter(
               "s", 128, 128, inner=4, outer=7)
    out.add("images/check", 128, 128, body)

    # klok.png: the wait clock; hands of unequal length so a turn reads as turning
    c, R = 128, 118
    body = "<defs>%s%s</defs>" % (rad_grad("kf", [(0, "#26307a"), (1, "#0b1030")]), glow_filter("kg", 5, 256, 256))
    body += '<circle cx="%d" cy="%d" r="%d" fill="none" stroke="%s" stroke-width="10" filter="url(#kg)"/>' % (
        c, c, R - 4, CYAN)
    body += '<circle cx="%d" cy="%d" r="%d" fill="url(#kf)" stroke="%s" stroke-width="8"/>' % (c, c, R - 6, CYAN)
    import math
    for i in range(12):
        a = math.radians(i * 30)
        r1, r2 = (R - 36, R - 16) if i % 3 == 0 else (R - 26, R - 16)
        body += '<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%d" stroke-linecap="round"/>' % (
            c + r1 * math.sin(a), c - r1 * math.cos(a), c + r2 * math.sin(a), c - r2 * math.cos(a),
            WHITE if i % 3 == 0 else "#9fb4ff", 9 if i % 3 == 0 else 5)
    # a sweep behind the minute hand shows the direction of the turn
    body += ('<path d="M128,128 L128,34 A94,94 0 0,1 209.4,81 Z" fill="%s" opacity="0.22"/>' % AMBER)
    body += '<line x1="128" y1="128" x2="128" y2="36" stroke="%s" stroke-width="10" stroke-linecap="round"/>' % AMBER
    body += '<line x1="128" y1="128" x2="176" y2="156" stroke="%s" stroke-width="14" stroke-linecap="round"/>' % ORANGE
    body += '<circle cx="128" cy="128" r="12" fill="%s" stroke="%s" stroke-width="4"/>' % (AMBER_LIGHT, NAVY)
    out.add("images/klok", 256, 256, body)


def build(out):
    build_game_sheet(out)
    build_menu_buttons(out)
    build_keypad(out)
    build_arrows(out)
    build_keyboard_icons(out)
    build_signs(out)
    build_panels(out)
    build_misc(out)
