"""Shared palette, fonts and helpers for the SVG generators."""
import os

from fontmetrics import FontMetrics

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(HERE)

# Night-time port city palette.
NAVY = "#0b1230"
NAVY_DEEP = "#060a1d"
INDIGO = "#1c2260"
INDIGO_LIGHT = "#2e3a8c"
AMBER = "#ffb020"
AMBER_LIGHT = "#ffd36a"
ORANGE = "#ff7a1a"
CYAN = "#2ee6ff"
CYAN_DARK = "#0aa6c2"
MAGENTA = "#ff3d8b"
SIGN_BLUE = "#1f4aa8"
WHITE = "#ffffff"

DISPLAY_FONT = "Bebas Neue"
SANS_FONT = "DejaVu Sans"

BEBAS = FontMetrics("/usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf")
DEJAVU_BOLD = FontMetrics("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")


def write_if_changed(path, content):
    """Leaves an unchanged file alone, so the build re-rasterises only what was redrawn."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


class Output:
    """Collects the generated SVGs and the raster size of each image."""

    def __init__(self, root=ASSETS):
        self.root = root
        self.images = []

    def add(self, name, width, height, body, view_box=None, px_w=None, px_h=None):
        """name is the resource path without extension, e.g. 'images/logo'."""
        vb = view_box or "0 0 %g %g" % (width, height)
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
               'width="%g" height="%g" viewBox="%s">\n%s\n</svg>\n' % (width, height, vb, body))
        path = os.path.join(self.root, name + ".svg")
        write_if_changed(path, svg)
        self.images.append((name + ".png", int(px_w or width), int(px_h or height)))

    def write_list(self):
        lines = ["# resource path, raster width, raster height (from assets/<path>.svg)"]
        for name, w, h in sorted(self.images):
            lines.append("%s %d %d" % (name, w, h))
        write_if_changed(os.path.join(self.root, "images.txt"), "\n".join(lines) + "\n")


def text(x, y, s, size, fill=WHITE, font=DISPLAY_FONT, anchor="middle", weight="bold", extra=""):
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    return ('<text x="%g" y="%g" font-family="%s" font-weight="%s" font-size="%g" fill="%s" '
            'text-anchor="%s" %s>%s</text>' % (x, y, font, weight, size, fill, anchor, extra, s))


def lin_grad(gid, stops, x1=0, y1=0, x2=0, y2=1):
    st = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a)
                 for (o, c, a) in [(s + (1,))[:3] for s in stops])
    return ('<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">%s</linearGradient>'
            % (gid, x1, y1, x2, y2, st))


def rad_grad(gid, stops, cx=0.5, cy=0.5, r=0.5):
    st = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a)
                 for (o, c, a) in [(s + (1,))[:3] for s in stops])
    return '<radialGradient id="%s" cx="%g" cy="%g" r="%g">%s</radialGradient>' % (gid, cx, cy, r, st)


def glow_filter(fid, std, w, h):
    return ('<filter id="%s" filterUnits="userSpaceOnUse" x="0" y="0" width="%g" height="%g">'
            '<feGaussianBlur stdDeviation="%g"/></filter>' % (fid, w, h, std))


def sticker_filter(fid, w, h, inner=5, outer=9, inner_color=WHITE, outer_color=NAVY):
    """Outline around any drawing: a light band and a dark rim, so icons read on
    dark maps as well as on amber buttons."""
    return ('<filter id="{id}" filterUnits="userSpaceOnUse" x="0" y="0" width="{w}" height="{h}">'
            '<feMorphology in="SourceAlpha" operator="dilate" radius="{o}" result="do"/>'
            '<feFlood flood-color="{oc}" result="fo"/><feComposite in="fo" in2="do" operator="in" result="rim"/>'
            '<feMorphology in="SourceAlpha" operator="dilate" radius="{i}" result="di"/>'
            '<feFlood flood-color="{ic}" result="fi"/><feComposite in="fi" in2="di" operator="in" result="band"/>'
            '<feMerge><feMergeNode in="rim"/><feMergeNode in="band"/><feMergeNode in="SourceGraphic"/></feMerge>'
            '</filter>').format(id=fid, w=w, h=h, o=outer, i=inner, oc=outer_color, ic=inner_color)


def shadow_filter(fid, w, h, dx=0, dy=4, std=4, opacity=0.6):
    return ('<filter id="%s" filterUnits="userSpaceOnUse" x="0" y="0" width="%g" height="%g">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%g"/><feOffset dx="%g" dy="%g" result="o"/>'
            '<feComponentTransfer><feFuncA type="linear" slope="%g"/></feComponentTransfer>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
            % (fid, w, h, std, dx, dy, opacity))


def fmt_pts(points):
    return " ".join("%.2f,%.2f" % p for p in points)


def smooth_path(points, closed=False, tension=1.0):
    """Catmull-Rom through the points, as cubic Bezier path data."""
    n = len(points)
    if n < 2:
        return ""
    d = "M%.2f,%.2f" % points[0]
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = points[(i - 1) % n] if closed or i > 0 else points[i]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed or i + 2 < n else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d += " C%.2f,%.2f %.2f,%.2f %.2f,%.2f" % (c1 + c2 + p2)
    if closed:
        d += " Z"
    return d
