#!/usr/bin/env python3
"""Writes the application icon for the desktop's hicolor theme into
packaging/icons: PNGs in the usual sizes and a scalable SVG, all from the
drawing of icon 128 in make_icons.py (scaled up pixel by pixel, so the
desktop shows the same icon as the window). The build uses the committed
files."""

import os
import sys

from make_icons import application_icon
from pngwrite import write_png

# Each size: the drawing it starts from and the whole factor it is scaled by.
SIZES = {16: (16, 1), 22: (22, 1), 24: (24, 1), 32: (32, 1), 48: (16, 3), 64: (32, 2), 128: (32, 4), 256: (32, 8)}


def scaled(canvas, factor):
    rows = []
    for row in canvas.px:
        wide = [p for p in row for _ in range(factor)]
        rows.extend([list(wide) for _ in range(factor)])
    return rows


def svg(canvas):
    """One rectangle per run of equal pixels in a row, on a 32-unit grid."""
    size = canvas.size
    parts = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
        'shape-rendering="crispEdges">' % (size * 4, size * 4, size, size),
    ]
    for y, row in enumerate(canvas.px):
        x = 0
        while x < size:
            colour = row[x]
            end = x
            while end + 1 < size and row[end + 1] == colour:
                end += 1
            if colour[3] > 0:
                parts.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                             % (x, y, end - x + 1, colour[0], colour[1], colour[2]))
            x = end + 1
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "packaging", "icons")
    for size, (drawing, factor) in SIZES.items():
        folder = os.path.join(out, "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, "pixmetra.png"), scaled(application_icon(drawing), factor))
    folder = os.path.join(out, "scalable")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "pixmetra.svg"), "w") as f:
        f.write(svg(application_icon(32)))


if __name__ == "__main__":
    main()
