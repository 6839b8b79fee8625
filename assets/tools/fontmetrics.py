"""Advance widths from an OpenType/TrueType font (cmap format 4 + hmtx), stdlib only.

Used by the SVG generator to size text so that it fits its sign or button:
librsvg ignores textLength, so the fit has to be computed beforehand.
"""
import struct


class FontMetrics:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        self.tables = {}
        num_tables = struct.unpack(">H", self.data[4:6])[0]
        for i in range(num_tables):
            rec = self.data[12 + 16 * i: 28 + 16 * i]
            tag, _, offset, length = struct.unpack(">4sIII", rec)
            self.tables[tag.decode("latin-1")] = (offset, length)
        self.units_per_em = struct.unpack(">H", self._table("head")[18:20])[0]
        self.num_hmetrics = struct.unpack(">H", self._table("hhea")[34:36])[0]
        hmtx = self._table("hmtx")
        self.advances = [struct.unpack(">H", hmtx[4 * i: 4 * i + 2])[0] for i in range(self.num_hmetrics)]
        self.cmap = self._read_cmap()

    def _table(self, tag):
        offset, length = self.tables[tag]
        return self.data[offset: offset + length]

    def _read_cmap(self):
        cmap = self._table("cmap")
        n = struct.unpack(">H", cmap[2:4])[0]
        mapping = {}
        for i in range(n):
            pid, eid, off = struct.unpack(">HHI", cmap[4 + 8 * i: 12 + 8 * i])
            fmt = struct.unpack(">H", cmap[off: off + 2])[0]
            if fmt != 4 or (pid, eid) not in ((3, 1), (0, 3), (0, 4)):
                continue
            seg_x2 = struct.unpack(">H", cmap[off + 6: off + 8])[0]
            segs = seg_x2 // 2
            base = off + 14
            ends = struct.unpack(">%dH" % segs, cmap[base: base + seg_x2])
            starts = struct.unpack(">%dH" % segs, cmap[base + seg_x2 + 2: base + 2 * seg_x2 + 2])
            deltas = struct.unpack(">%dh" % segs, cmap[base + 2 * seg_x2 + 2: base + 3 * seg_x2 + 2])
            ro_base = base + 3 * seg_x2 + 2
            offsets = struct.unpack(">%dH" % segs, cmap[ro_base: ro_base + seg_x2])
            for s in range(segs):
                for c in range(starts[s], ends[s] + 1):
                    if c == 0xFFFF:
                        continue
                    if offsets[s] == 0:
                        g = (c + deltas[s]) & 0xFFFF
                    else:
                        addr = ro_base + 2 * s + offsets[s] + 2 * (c - starts[s])
                        g = struct.unpack(">H", cmap[addr: addr + 2])[0]
                        if g:
                            g = (g + deltas[s]) & 0xFFFF
                    mapping[c] = g
            break
        return mapping

    def advance(self, ch):
        g = self.cmap.get(ord(ch), 0)
        return self.advances[min(g, self.num_hmetrics - 1)]

    def width(self, text, size, letter_spacing=0.0):
        """Width of text in user units at font size `size`."""
        units = sum(self.advance(c) for c in text)
        return units * size / self.units_per_em + letter_spacing * max(len(text) - 1, 0)

    def fit_size(self, text, max_width, max_size, letter_spacing=0.0):
        """Largest font size up to max_size at which text is at most max_width wide."""
        w = self.width(text, 1000.0) / 1000.0
        size = max_size
        if w * size + letter_spacing * (len(text) - 1) > max_width:
            size = (max_width - letter_spacing * (len(text) - 1)) / w
        return size
