#!/usr/bin/env python3
"""Renders the application icon, a photo on a sheet with crop marks, from
its SVG drawings with rsvg-convert (Debian package librsvg2-bin): the
theme's PNGs in packaging/icons and the window's icon 128 (32 and 16
pixels) in res/icons. Each size comes from the drawing made for its grid,
so that the small ones stay sharp. The build uses the committed files."""

import os
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ICONS = os.path.join(ROOT, "packaging", "icons")
SCALABLE = os.path.join(ICONS, "scalable", "pixmetra.svg")
GRID_16 = os.path.join(ICONS, "pixmetra-16.svg")
GRID_24 = os.path.join(ICONS, "pixmetra-24.svg")

# Each size: its drawing, and the part of the drawing's grid it shows.
SIZES = {
    16: (GRID_16, None),
    22: (GRID_24, "1 1 22 22"),
    24: (GRID_24, None),
    32: (SCALABLE, None),
    48: (SCALABLE, None),
    64: (SCALABLE, None),
    128: (SCALABLE, None),
    256: (SCALABLE, None),
}


def render(drawing, view, size, out):
    with open(drawing) as f:
        svg = f.read()
    if view is not None:
        svg = svg.replace('viewBox="0 0 24 24"', 'viewBox="%s"' % view, 1)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg)
        source = f.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", out, source], check=True)
    finally:
        os.unlink(source)


def main():
    for size, (drawing, view) in SIZES.items():
        folder = os.path.join(ICONS, "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        render(drawing, view, size, os.path.join(folder, "pixmetra.png"))
    res = os.path.join(ROOT, "res", "icons")
    render(SCALABLE, None, 32, os.path.join(res, "icon128.png"))
    render(GRID_16, None, 16, os.path.join(res, "icon128_16.png"))


if __name__ == "__main__":
    main()
