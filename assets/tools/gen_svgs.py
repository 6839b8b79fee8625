#!/usr/bin/env python3
"""Writes every image source of the game (assets/images/**.svg) and assets/images.txt.

Run it after changing a drawing:  python3 assets/tools/gen_svgs.py
The build only rasterises the committed SVGs; it does not run this script. A test
regenerates everything into a scratch folder and fails when the committed files differ.
"""
import argparse
import sys

from common import ASSETS, Output
import gen_art
import gen_map
import gen_ui

MODULES = [gen_ui, gen_art, gen_map]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=ASSETS,
                    help="folder that receives images/, images.txt and tools/map_check.svg "
                         "(default: the assets folder itself)")
    args = ap.parse_args()
    out = Output(args.out)
    for m in MODULES:
        m.build(out)
    out.write_list()
    print("%d images written under %s" % (len(out.images), args.out), file=sys.stderr)


if __name__ == "__main__":
    main()
