#!/usr/bin/env python3
"""Makes the background music "vervelend.mp3": a cheerfully annoying 16-bar polka loop.

The tune is written out below as note lists; every note is one `synth` chain of sox
(a square-wave lead, a sine "glockenspiel" double, a triangle oom-pah bass, plucked
after-beat chords, a synthetic drum kit and a slide whistle). Each voice is rendered for
two passes, the voices are mixed, light effects are applied, and the second pass is cut
out, so the echo tail of the last bar runs on into the first: the loop has no seam.
lame encodes the result. sox runs in repeatable mode (-R), so the output is the same on
every build.

    python3 make_music.py --out vervelend.mp3 [--work DIR] [--sox sox] [--lame lame]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

RATE = 44100
BPM = 140
# One sixteenth note in samples (44100 * 60 / 140 / 4 = 4725, exact).
SIXTEENTH = RATE * 60 // BPM // 4
BAR = 16  # sixteenths per bar (4/4)
BARS = 16

NOTE_INDEX = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def freq(name):
    """'C5', 'F#4', 'Bb3' -> Hz (A4 = 440)."""
    letter, rest = name[0], name[1:]
    semis = NOTE_INDEX[letter]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12.0)


# ------------------------------------------------------------------ the tune
# Lead: (note or "r", length in eighths) per bar; every bar adds up to 8 eighths.
A1 = [("E5", 1), ("G5", 1), ("C6", 1), ("G5", 1), ("E5", 1), ("G5", 1), ("C6", 1), ("r", 1)]
A2 = [("A5", 1), ("A5", 1), ("E5", 1), ("A5", 1), ("C6", 2), ("B5", 1), ("A5", 1)]
A3 = [("F5", 1), ("A5", 1), ("C6", 1), ("A5", 1), ("F5", 1), ("A5", 1), ("C6", 1), ("D6", 1)]
A4 = [("B5", 2), ("G5", 1), ("B5", 1), ("D6", 2), ("r", 2)]
A5 = [("E5", 1), ("G5", 1), ("C6", 1), ("G5", 1), ("E5", 1), ("G5", 1), ("C6", 1), ("E6", 1)]
A6 = [("E6", 1), ("D6", 1), ("C6", 1), ("A5", 1), ("C6", 2), ("A5", 2)]
A7 = [("F5", 1), ("A5", 1), ("C6", 1), ("A5", 1), ("G5", 1), ("B5", 1), ("D6", 1), ("F6", 1)]
A8 = [("E6", 2), ("C6", 2), ("G5", 1), ("E5", 1), ("C5", 2)]
B1 = [("A5", 1), ("A5", 1), ("A5", 1), ("C6", 1), ("F6", 2), ("C6", 2)]
B2 = [("G5", 1), ("G5", 1), ("G5", 1), ("C6", 1), ("E6", 2), ("C6", 2)]
B3 = [("A5", 1), ("C6", 1), ("F6", 1), ("C6", 1), ("A5", 1), ("C6", 1), ("F6", 1), ("A6", 1)]
B4 = [("G6", 2), ("F6", 1), ("E6", 1), ("D6", 2), ("B5", 2)]
END = [("C6", 1), ("G5", 1), ("E5", 1), ("G5", 1), ("C6", 2), ("r", 2)]

LEAD = [A1, A2, A3, A4, A5, A6, A7, A8, B1, B2, B3, B4, A1, A2, A7, END]

# Chords per bar: one chord for the bar, or two (first half, second half).
CHORDS = [["C"], ["Am"], ["F"], ["G"], ["C"], ["Am"], ["F", "G"], ["C"],
          ["F"], ["C"], ["F"], ["G7"], ["C"], ["Am"], ["F", "G"], ["C"]]
CHORD_NOTES = {  # root (bass octave), fifth (bass octave), the after-beat triad
    "C": ("C3", "G2", ["C4", "E4", "G4"]),
    "Am": ("A2", "E2", ["A3", "C4", "E4"]),
    "F": ("F2", "C3", ["F3", "A3", "C4"]),
    "G": ("G2", "D3", ["G3", "B3", "D4"]),
    "G7": ("G2", "D3", ["F3", "B3", "D4"]),
}


class Voice:
    """A monophonic line: a list of sox effect chains, one per note or rest."""

    def __init__(self):
        self.chains = []
        self.length = 0  # in sixteenths

    def note(self, sixteenths, synth, fade_in=0.004, fade_out=0.05, vol=1.0):
        n = sixteenths * SIXTEENTH
        self.chains.append(["synth", "%ds" % n] + synth.split() +
                           ["vol", "%.3f" % vol, "fade", "q", "%.3f" % fade_in, "%ds" % n, "%.3f" % fade_out])
        self.length += sixteenths

    def rest(self, sixteenths):
        if sixteenths <= 0:
            return
        self.chains.append(["synth", "%ds" % (sixteenths * SIXTEENTH), "sine", "100", "vol", "0"])
        self.length += sixteenths

    def at(self, pos):
        """Rests up to the sixteenth `pos`."""
        if pos < self.length:
            raise ValueError("notes overlap in a voice at %d < %d" % (pos, self.length))
        self.rest(pos - self.length)


def compose(passes):
    lead, glock, bass, kick, snare, hat, whistle = (Voice() for _ in range(7))
    stabs = [Voice() for _ in range(3)]
    for p in range(passes):
        base = p * BARS * BAR
        for b in range(BARS):
            bar0 = base + b * BAR
            # lead, and from the B part on a glockenspiel two octaves up doubling it
            lead.at(bar0)
            glock.at(bar0)
            for name, eighths in LEAD[b]:
                if name == "r":
                    lead.rest(2 * eighths)
                    glock.rest(2 * eighths)
                    continue
                f = freq(name)
                # staccato: the note sounds for 70 % of its length
                sound = max(1, int(2 * eighths * 0.7 + 0.5))
                lead.note(sound, "square %.2f" % f, fade_out=0.03, vol=0.30)
                lead.rest(2 * eighths - sound)
                if b >= 8:
                    glock.note(2 * eighths, "sine %.2f" % (f * 2), fade_in=0.002,
                               fade_out=2 * eighths * SIXTEENTH / RATE * 0.9, vol=0.22)
                else:
                    glock.rest(2 * eighths)
            # oom-pah: bass on beats 1 and 3, chords on 2 and 4
            chords = CHORDS[b]
            for beat in range(4):
                chord = chords[0] if len(chords) == 1 or beat < 2 else chords[1]
                root, fifth, triad = CHORD_NOTES[chord]
                pos = bar0 + beat * 4
                if beat % 2 == 0:
                    tone = root if (beat == 0 or len(chords) == 2) else fifth
                    bass.at(pos)
                    bass.note(3, "triangle %.2f" % freq(tone), fade_out=0.08, vol=0.75)
                else:
                    for v, tone in zip(stabs, triad):
                        v.at(pos)
                        v.note(2, "pluck %.2f" % freq(tone), fade_in=0.001, fade_out=0.1, vol=0.30)
            # drums: kick on 1 and 3, snare on 2 and 4, a hat on every off-beat eighth
            for beat in range(4):
                pos = bar0 + beat * 4
                if beat % 2 == 0:
                    kick.at(pos)
                    kick.note(2, "sine 150-45", fade_in=0.001, fade_out=0.09, vol=0.95)
                else:
                    snare.at(pos)
                    snare.note(2, "noise highpass 900 lowpass 6000", fade_in=0.001, fade_out=0.08, vol=0.28)
                hat.at(pos + 2)
                hat.note(1, "noise highpass 7000", fade_in=0.001, fade_out=0.03, vol=0.16)
            # the slide whistle up into the next phrase, at the end of bars 8 and 16
            if b in (7, 15):
                whistle.at(bar0 + 8)
                whistle.note(8, "sine 520-1900", fade_in=0.05, fade_out=0.15, vol=0.26)
    total = passes * BARS * BAR
    voices = {"lead": lead, "glock": glock, "bass": bass, "kick": kick, "snare": snare, "hat": hat,
              "whistle": whistle}
    for i, v in enumerate(stabs):
        voices["stab%d" % i] = v
    for v in voices.values():
        v.at(total)
    return voices


def run(cmd):
    res = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if res.returncode != 0:
        sys.exit("make_music: %s failed (%d):\n%s" % (cmd[0], res.returncode, res.stderr.strip()))


def render(sox, voices, work):
    files = []
    for name, v in voices.items():
        path = os.path.join(work, name + ".wav")
        cmd = [sox, "-R", "-r", str(RATE), "-c", "1", "-n", "-r", str(RATE), "-c", "1", "-b", "16", path]
        for i, chain in enumerate(v.chains):
            if i:
                cmd.append(":")
            cmd += chain
        run(cmd)
        files.append(path)
    return files


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True, help="the MP3 file to write")
    ap.add_argument("--work", help="folder for the intermediate WAV files (default: a temporary one)")
    ap.add_argument("--sox", default="sox", help="the sox program")
    ap.add_argument("--lame", default="lame", help="the lame program")
    args = ap.parse_args()

    work = args.work or tempfile.mkdtemp(prefix="vervelend-")
    os.makedirs(work, exist_ok=True)
    try:
        voices = compose(passes=2)
        files = render(args.sox, voices, work)
        mix = os.path.join(work, "mix.wav")
        loop = os.path.join(work, "loop.wav")
        run([args.sox, "-R", "-m"] + files + [mix])
        loop_len = BARS * BAR * SIXTEENTH
        # a short slap-back echo for some shine, then the second pass cut out
        run([args.sox, "-R", mix, loop, "echo", "0.8", "0.85", "95", "0.18",
             "trim", "%ds" % loop_len, "%ds" % loop_len, "highpass", "30", "lowpass", "11000",
             "gain", "-n", "-1"])
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        tmp_out = args.out + ".part"
        run([args.lame, "--silent", "-m", "m", "-b", "112", "-q", "2",
             "--tt", "Vervelend", "--ta", "Straatwaarde", "--tl", "Straatwaarde", loop, tmp_out])
        os.replace(tmp_out, args.out)
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)
    print("vervelend: %d bars at %d bpm, %.2f s" % (BARS, BPM, BARS * BAR * SIXTEENTH / RATE), file=sys.stderr)


if __name__ == "__main__":
    main()
