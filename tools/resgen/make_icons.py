#!/usr/bin/env python3
"""Draws the preview's icons (16-colour VGA palette: the sheet and the two
arrows) and writes them as PNG into res/icons; the application icon comes
from make_app_icons.py. Run it again after changing a drawing; the build
uses the committed PNGs."""

import os
import sys

from pngwrite import write_png

CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (128, 128, 128, 255)
LIGHT = (192, 192, 192, 255)
NAVY = (0, 0, 128, 255)
RED = (255, 0, 0, 255)
MAROON = (128, 0, 0, 255)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[CLEAR] * size for _ in range(size)]

    def set(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        """Fills the inclusive rectangle (x0, y0)-(x1, y1)."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def bevel(self, x0, y0, x1, y1, top_left, bottom_right):
        for x in range(x0, x1 + 1):
            self.set(x, y0, top_left)
            self.set(x, y1, bottom_right)
        for y in range(y0, y1 + 1):
            self.set(x0, y, top_left)
            self.set(x1, y, bottom_right)
        self.set(x1, y0, bottom_right)
        self.set(x0, y1, bottom_right)

    def outline(self, colour):
        """Rings every drawn pixel with colour where the icon is clear."""
        drawn = [(x, y) for y in range(self.size) for x in range(self.size) if self.px[y][x] != CLEAR]
        for x, y in drawn:
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < self.size and 0 <= ny < self.size and self.px[ny][nx] == CLEAR:
                        self.px[ny][nx] = colour

    def glyph(self, x0, y0, rows, colour):
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                if c == "#":
                    self.set(x0 + dx, y0 + dy, colour)


# The sheet fills columns 6..25 and rows 3..28; the arrows of icons 131 and
# 132 span the same extent, so they measure the sheet beside them. Their
# black lines get a white rim, so that they show on dark backgrounds too.
SHEET_LEFT, SHEET_RIGHT, SHEET_TOP, SHEET_BOTTOM = 6, 25, 3, 28
EAR = 6


def sheet_icon():
    c = Canvas(32)
    c.fill(SHEET_LEFT, SHEET_TOP, SHEET_RIGHT, SHEET_BOTTOM, WHITE)
    for x in range(SHEET_LEFT, SHEET_RIGHT + 1):
        c.set(x, SHEET_BOTTOM, BLACK)
    for y in range(SHEET_TOP, SHEET_BOTTOM + 1):
        c.set(SHEET_LEFT, y, BLACK)
        c.set(SHEET_RIGHT, y, BLACK)
    for x in range(SHEET_LEFT, SHEET_RIGHT - EAR + 1):
        c.set(x, SHEET_TOP, BLACK)
    # Dog-eared corner: cut away, then folded down in grey.
    for i in range(EAR):
        for j in range(EAR - i):
            c.set(SHEET_RIGHT - j, SHEET_TOP + i, CLEAR)
    for i in range(1, EAR):
        for j in range(1, i):
            c.set(SHEET_RIGHT - EAR + j, SHEET_TOP + i, LIGHT)
    for i in range(EAR + 1):
        c.set(SHEET_RIGHT - EAR + i, SHEET_TOP + i, BLACK)
    c.fill(SHEET_RIGHT - EAR, SHEET_TOP, SHEET_RIGHT - EAR, SHEET_TOP + EAR, BLACK)
    c.fill(SHEET_RIGHT - EAR, SHEET_TOP + EAR, SHEET_RIGHT, SHEET_TOP + EAR, BLACK)
    # A photo on the sheet.
    c.fill(SHEET_LEFT + 3, SHEET_TOP + 10, SHEET_RIGHT - 3, SHEET_BOTTOM - 4, NAVY)
    c.bevel(SHEET_LEFT + 3, SHEET_TOP + 10, SHEET_RIGHT - 3, SHEET_BOTTOM - 4, GREY, GREY)
    c.outline(WHITE)
    return c


def horizontal_arrow(c, x0, x1, y):
    for x in range(x0, x1 + 1):
        c.set(x, y, BLACK)
    for d in range(1, 4):
        for dy in range(-d, d + 1):
            c.set(x0 + d, y + dy, BLACK)
            c.set(x1 - d, y + dy, BLACK)


def vertical_arrow(c, y0, y1, x):
    for y in range(y0, y1 + 1):
        c.set(x, y, BLACK)
    for d in range(1, 4):
        for dx in range(-d, d + 1):
            c.set(x + dx, y0 + d, BLACK)
            c.set(x + dx, y1 - d, BLACK)


def width_arrow_icon():
    c = Canvas(32)
    horizontal_arrow(c, SHEET_LEFT, SHEET_RIGHT, 28)
    c.outline(WHITE)
    return c


def height_arrow_icon():
    c = Canvas(32)
    vertical_arrow(c, SHEET_TOP, SHEET_BOTTOM, 3)
    c.outline(WHITE)
    return c


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "res", "icons")
    os.makedirs(out, exist_ok=True)
    icons = {
        "icon130.png": sheet_icon(),
        "icon131.png": width_arrow_icon(),
        "icon132.png": height_arrow_icon(),
    }
    for name, canvas in icons.items():
        write_png(os.path.join(out, name), canvas.px)


if __name__ == "__main__":
    main()
