#!/usr/bin/env python3
"""Checks the built resources of the app (bin/resources) against what the game needs.

    check_assets.py --resources DIR --assets DIR CHECK

CHECK is one of:
  manifest       every name the game uses is in manifest.txt, nothing else is, every entry exists
  images         every PNG is a valid 8-bit RGB(A) image of the size in images.txt and of its drawn proportions
  sheets         the two button sheets are drawn exactly inside their frames
  fonts          the four fonts are font files that hold the characters the game shows
  music          vervelend.mp3 is an MPEG audio file of 20 to 40 seconds
  sources        the generators reproduce the committed SVG sources and images.txt
Exit status 0 when the check passes; every fault found is printed.
"""
import argparse
import filecmp
import os
import struct
import subprocess
import sys
import tempfile
import zlib

sys.dont_write_bytecode = True  # importing the asset tools must not litter the source tree

# ---------------------------------------------------------------- what the game names
KEYPAD_LABELS = (list("0123456789") + list("qwertyuiop") + list("asdfghjkl") + list("zxcvbnm")
                 + ["backspace", "spatie", "ok", "annuleren", "max"])
DISTRICTS = ["spangen", "tussendijken", "cs", "oudewesten", "dijkzigt", "tarwewijk", "zuidplein", "hillesluis"]
SIGNS = ["spangen", "tussendijken", "centraalstation", "oudewesten", "dijkzigt", "tarwewijk", "zuidplein",
         "hillesluis"]
TRANSPORT = ["lopen", "fiets", "brommer", "auto", "motor", "sportauto"]

REQUIRED_IMAGES = (
    ["knoppen", "menuknoppen", "background", "logo", "by", "studiologo", "knopleeg", "knopleegpress",
     "knopleegdisabled", "klok", "keyb_arrowup", "keyb_backspace", "keyb_space", "keyb_prev", "keyb_next",
     "menu", "maprotterdam", "marker", "plaats_gwk", "plaats_hoeren", "plaats_wapens", "plaats_woekeraar",
     "plaats_ziekenhuis", "gezondheid_goed", "venster", "broekzak", "check", "muur", "exit-sign", "gevecht",
     "politie", "sil-male", "sil-female", "bullet", "loanshark", "handpointing", "verkeerdsbordpijl",
     "pinautomaat"]
    + ["gun%d" % i for i in range(1, 6)]
    + ["press_" + k for k in DISTRICTS]
    + ["bord_" + k for k in SIGNS]
    + ["transport_" + k for k in TRANSPORT]
    + ["knoppen/" + k for k in KEYPAD_LABELS]
    + ["knoppen/" + k for k in ("knop1", "knop1.5", "knoppress1", "knoppress1.5", "plus", "min", "links",
                                "rechts", "stop")])
REQUIRED = (sorted("images/%s.png" % n for n in REQUIRED_IMAGES)
            + ["fonts/default.ttf", "fonts/digit.ttf", "fonts/grimdale.otf", "fonts/myunderwood.otf",
               "vervelend.mp3"])

# Width : height as the screens draw the images (a screen stretches nothing).
RATIOS = {
    "knoppen": (1250, 1250), "menuknoppen": (1392, 864),
    "logo": (1192, 413), "by": (429, 309), "studiologo": (451, 139),
    "knopleeg": (29, 6), "knopleegpress": (29, 6), "knopleegdisabled": (29, 6), "klok": (1, 1),
    "keyb_arrowup": (1, 1), "keyb_backspace": (1, 1), "keyb_space": (1, 1), "keyb_prev": (1, 1),
    "keyb_next": (1, 1),
    "knoppen/knop1": (1, 1), "knoppen/knoppress1": (1, 1), "knoppen/knop1.5": (3, 2), "knoppen/knoppress1.5": (3, 2),
    "knoppen/plus": (1, 1), "knoppen/min": (1, 1), "knoppen/links": (1, 1), "knoppen/rechts": (1, 1),
    "maprotterdam": (640, 480), "marker": (185, 138),
    "plaats_gwk": (1, 1), "plaats_wapens": (1, 1), "plaats_woekeraar": (1, 1), "plaats_ziekenhuis": (1, 1),
    "plaats_hoeren": (50, 122), "gezondheid_goed": (1, 1), "broekzak": (656, 765), "venster": (6, 9),
    "check": (1, 1), "bullet": (271, 73), "handpointing": (525, 281), "verkeerdsbordpijl": (1139, 805),
    # the place screens and the fight cover 70 % of a 16:9 screen's width and its full height
    "muur": (0.7 * 16, 9), "pinautomaat": (0.7 * 16, 9), "gevecht": (0.7 * 16, 9), "menu": (0.5 * 16, 9),
}
RATIOS.update({"bord_" + k: (200, 73) for k in SIGNS})
RATIOS.update({"transport_" + k: (1, 1) for k in TRANSPORT})
RATIOS["knoppen/stop"] = (1, 1)
RATIOS.update({"knoppen/" + k: ((3, 2) if k in ("ok", "annuleren", "max") else (1, 1)) for k in KEYPAD_LABELS})
# District highlights are drawn to their rectangles of the 640 x 480 map frame.
HIGHLIGHTS = {"spangen": (86, 97), "tussendijken": (86, 65), "cs": (135, 34), "oudewesten": (59, 103),
              "dijkzigt": (115, 77), "tarwewijk": (172, 91), "zuidplein": (49, 58), "hillesluis": (117, 124)}
RATIOS.update({"press_" + k: v for k, v in HIGHLIGHTS.items()})

# Frames of the two button sheets: (x, y, w, h).
GAME_FRAMES = [(0, 0, 250, 250), (250, 0, 250, 250), (500, 0, 250, 250), (750, 0, 250, 250), (1000, 0, 250, 250),
               (0, 250, 375, 250), (375, 250, 750, 250), (0, 500, 375, 250), (375, 500, 750, 250),
               (0, 750, 1250, 250), (0, 1000, 1250, 250)]
MENU_FRAMES = [(0, 0, 1392, 288), (0, 288, 1392, 288), (0, 576, 1392, 288)]

TEXT_CHARS = ("".join(chr(c) for c in range(0x20, 0x7f)) + "€éëïóöüèà")
FONT_CHARS = {"grimdale": TEXT_CHARS, "default": TEXT_CHARS, "myunderwood": TEXT_CHARS, "digit": "0123456789"}


class Faults:
    def __init__(self):
        self.items = []

    def __call__(self, msg):
        self.items.append(msg)

    def report(self, what):
        for m in self.items:
            print("FAIL %s: %s" % (what, m))
        if not self.items:
            print("ok %s" % what)
        return 1 if self.items else 0


# ---------------------------------------------------------------- readers
def read_manifest(res):
    with open(os.path.join(res, "manifest.txt"), encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip()]


def read_images_txt(assets):
    sizes = {}
    with open(os.path.join(assets, "images.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            path, w, h = line.split()
            sizes[path] = (int(w), int(h))
    return sizes


def png_header(path):
    with open(path, "rb") as f:
        head = f.read(33)
    if len(head) < 33 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", head[16:29])
    return w, h, depth, ctype, interlace


def png_alpha(path):
    """The alpha channel of an 8-bit RGBA, non-interlaced PNG, as rows of bytes."""
    w, h, depth, ctype, interlace = png_header(path)
    if (depth, ctype, interlace) != (8, 6, 0):
        raise ValueError("expected 8-bit RGBA without interlacing")
    with open(path, "rb") as f:
        data = f.read()
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride, bpp = w * 4, 4
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 0xFF
            elif ftype == 2:
                line[i] = (line[i] + b) & 0xFF
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
            elif ftype != 0:
                raise ValueError("bad PNG filter %d" % ftype)
        rows.append(bytes(line[3::4]))
        prev = line
    return w, h, rows


def font_cmap(path):
    sys.path.insert(0, os.path.join(ARGS.assets, "tools"))
    from fontmetrics import FontMetrics  # noqa: E402
    return FontMetrics(path).cmap


def mp3_duration(path):
    """Seconds of MPEG-1/2 Layer III audio, counted frame by frame."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 0
    if data[:3] == b"ID3":
        size = data[6:10]
        pos = 10 + ((size[0] << 21) | (size[1] << 14) | (size[2] << 7) | size[3])
    bitrates = {3: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
                2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]}
    rates = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}
    frames, seconds = 0, 0.0
    while pos + 4 <= len(data):
        if data[pos] != 0xFF or (data[pos + 1] & 0xE0) != 0xE0:
            if data[pos:pos + 3] == b"TAG":  # ID3v1 at the end
                break
            raise ValueError("lost frame sync at byte %d" % pos)
        version = (data[pos + 1] >> 3) & 3
        layer = (data[pos + 1] >> 1) & 3
        br_idx = data[pos + 2] >> 4
        sr_idx = (data[pos + 2] >> 2) & 3
        padding = (data[pos + 2] >> 1) & 1
        if layer != 1 or version == 1 or br_idx in (0, 15) or sr_idx == 3:
            raise ValueError("not a Layer III frame at byte %d" % pos)
        rate = rates[version][sr_idx]
        bitrate = bitrates[3 if version == 3 else 2][br_idx] * 1000
        samples = 1152 if version == 3 else 576
        size = samples // 8 * bitrate // rate + padding
        frames += 1
        seconds += samples / rate
        pos += size
    return frames, seconds


# ---------------------------------------------------------------- checks
def check_manifest(res, assets, fault):
    entries = read_manifest(res)
    if len(set(entries)) != len(entries):
        fault("manifest.txt lists an entry twice")
    for e in entries:
        if e.startswith("/") or ".." in e.split("/"):
            fault("manifest entry %r is not a plain relative path" % e)
            continue
        p = os.path.join(res, e)
        if not os.path.isfile(p) or os.path.getsize(p) == 0:
            fault("%s is in the manifest but missing or empty" % e)
    for e in sorted(set(REQUIRED) - set(entries)):
        fault("%s is needed by the game but not in the manifest" % e)
    for e in sorted(set(entries) - set(REQUIRED)):
        fault("%s is in the manifest but no screen uses it" % e)
    listed = set(read_images_txt(assets))
    for e in sorted(set(e for e in entries if e.endswith(".png")) ^ listed):
        fault("%s: manifest.txt and images.txt disagree" % e)


def check_images(res, assets, fault):
    sizes = read_images_txt(assets)
    for path, (w, h) in sorted(sizes.items()):
        try:
            pw, ph, depth, ctype, _ = png_header(os.path.join(res, path))
        except (OSError, ValueError) as e:
            fault("%s: %s" % (path, e))
            continue
        if (pw, ph) != (w, h):
            fault("%s is %dx%d, images.txt says %dx%d" % (path, pw, ph, w, h))
        if depth != 8 or ctype not in (2, 6):
            fault("%s is not 8-bit RGB or RGBA" % path)
        key = path[len("images/"):-len(".png")]
        if key in RATIOS:
            rw, rh = RATIOS[key]
            # 0.5 % leaves room for rounding to whole pixels, not for a different shape
            if abs(pw / ph - rw / rh) > 0.005 * (rw / rh):
                fault("%s is %dx%d, not in the proportion %g:%g" % (path, pw, ph, rw, rh))


def check_sheet(path, frames, fault):
    w, h, alpha = png_alpha(path)
    inside = [bytearray(w) for _ in range(h)]
    for (x, y, fw, fh) in frames:
        if x + fw > w or y + fh > h:
            fault("%s: frame %s lies outside the %dx%d sheet" % (path, (x, y, fw, fh), w, h))
            continue
        for yy in range(y + 2, y + fh - 2):
            for xx in range(x + 2, x + fw - 2):
                inside[yy][xx] = 1
        cx, cy = x + fw // 2, y + fh // 2
        if alpha[cy][cx] < 250:
            fault("%s: nothing drawn in the middle of frame %s" % (path, (x, y, fw, fh)))
        # the button fills its frame: opaque at a quarter of the frame from each side
        for (px, py) in [(x + fw // 4, cy), (x + 3 * fw // 4, cy), (cx, y + fh // 4), (cx, y + 3 * fh // 4)]:
            if alpha[py][px] < 250:
                fault("%s: frame %s is not filled at (%d, %d)" % (path, (x, y, fw, fh), px, py))
    spill = 0
    first = None
    for yy in range(h):
        row, mask = alpha[yy], inside[yy]
        for xx in range(w):
            if row[xx] > 8 and not mask[xx]:
                spill += 1
                first = first or (xx, yy)
    if spill:
        fault("%s: %d pixels drawn outside the frames (first at %s)" % (path, spill, first))


def check_sheets(res, fault):
    check_sheet(os.path.join(res, "images/knoppen.png"), GAME_FRAMES, fault)
    check_sheet(os.path.join(res, "images/menuknoppen.png"), MENU_FRAMES, fault)


def check_fonts(res, fault):
    for name, chars in FONT_CHARS.items():
        found = [f for f in (name + ".ttf", name + ".otf") if os.path.isfile(os.path.join(res, "fonts", f))]
        if len(found) != 1:
            fault("fonts/%s: expected exactly one of .ttf and .otf, found %s" % (name, found))
            continue
        path = os.path.join(res, "fonts", found[0])
        with open(path, "rb") as f:
            magic = f.read(4)
        if magic not in (b"\x00\x01\x00\x00", b"OTTO", b"true"):
            fault("%s is not a TrueType or OpenType font" % found[0])
            continue
        cmap = font_cmap(path)
        missing = "".join(c for c in chars if not cmap.get(ord(c)))
        if missing:
            fault("fonts/%s has no glyph for %r" % (found[0], missing))


def check_music(res, fault):
    try:
        frames, seconds = mp3_duration(os.path.join(res, "vervelend.mp3"))
    except (OSError, ValueError) as e:
        fault("vervelend.mp3: %s" % e)
        return
    if not 20.0 <= seconds <= 40.0:
        fault("vervelend.mp3 plays %.2f s, not 20 to 40 s" % seconds)
    print("vervelend.mp3: %d frames, %.2f s" % (frames, seconds))


def check_sources(assets, fault):
    with tempfile.TemporaryDirectory(prefix="sw-assets-") as tmp:
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
        res = subprocess.run([sys.executable, os.path.join(assets, "tools", "gen_svgs.py"), "--out", tmp],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
        if res.returncode != 0:
            fault("gen_svgs.py failed: %s" % res.stderr.strip())
            return
        made = set()
        for root, _, files in os.walk(os.path.join(tmp, "images")):
            for f in files:
                made.add(os.path.relpath(os.path.join(root, f), tmp))
        committed = set()
        for root, _, files in os.walk(os.path.join(assets, "images")):
            for f in files:
                if f.endswith(".svg"):
                    committed.add(os.path.relpath(os.path.join(root, f), assets))
        for p in sorted(made - committed):
            fault("%s is generated but not committed" % p)
        for p in sorted(committed - made):
            fault("%s is committed but no generator makes it" % p)
        for p in sorted(made & committed) + ["images.txt"]:
            if not filecmp.cmp(os.path.join(tmp, p), os.path.join(assets, p), shallow=False):
                fault("%s differs from what the generators write; run assets/tools/gen_svgs.py" % p)


def main():
    global ARGS
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--resources", required=True, help="the built resource folder (bin/resources)")
    ap.add_argument("--assets", required=True, help="the assets source folder")
    ap.add_argument("check", choices=["manifest", "images", "sheets", "fonts", "music", "sources"])
    ARGS = ap.parse_args()
    fault = Faults()
    try:
        if ARGS.check == "manifest":
            check_manifest(ARGS.resources, ARGS.assets, fault)
        elif ARGS.check == "images":
            check_images(ARGS.resources, ARGS.assets, fault)
        elif ARGS.check == "sheets":
            check_sheets(ARGS.resources, fault)
        elif ARGS.check == "fonts":
            check_fonts(ARGS.resources, fault)
        elif ARGS.check == "music":
            check_music(ARGS.resources, fault)
        else:
            check_sources(ARGS.assets, fault)
    except (OSError, ValueError) as e:
        fault(str(e))
    return fault.report(ARGS.check)


ARGS = None

if __name__ == "__main__":
    sys.exit(main())
