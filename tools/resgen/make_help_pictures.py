#!/usr/bin/env python3
"""Draws the pictures of the help book (paper, photo, cut lines) and writes
them as PNG into res/help/bilder. Run it again after changing a drawing and
then tools/resgen/make_help.sh; the build uses the committed Help.chm."""

import os
import sys

from pngwrite import write_png

BACK = (236, 236, 236, 255)
PAPER = (255, 255, 255, 255)
EDGE = (0, 0, 0, 255)
SKY = (120, 170, 225, 255)
GRASS = (70, 150, 60, 255)
SUN = (250, 210, 40, 255)
# A marker line as the window draws it: etched, a dark row or column and a
# light one beside it; both lines look the same.
ETCH_DARK = (128, 128, 128, 255)
ETCH_LIGHT = (255, 255, 255, 255)
ARROW = (170, 0, 0, 255)

SCALE = 8  # pixels per centimetre of paper


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.px = [[BACK] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def fill(self, x0, y0, w, h, colour):
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                self.set(x, y, colour)

    def outline(self, x0, y0, w, h, colour):
        for x in range(x0, x0 + w):
            self.set(x, y0, colour)
            self.set(x, y0 + h - 1, colour)
        for y in range(y0, y0 + h):
            self.set(x0, y, colour)
            self.set(x0 + w - 1, y, colour)


def paper(c, x, y, w_cm, h_cm):
    w, h = round(w_cm * SCALE), round(h_cm * SCALE)
    c.fill(x, y, w, h, PAPER)
    return x, y, w, h


def photo(c, x, y, w, h):
    """A landscape: sky, meadow and sun."""
    for py in range(h):
        for px in range(w):
            colour = SKY if py < h * 0.6 else GRASS
            dx, dy = px - w * 0.72, py - h * 0.3
            if dx * dx + dy * dy < (h * 0.14) ** 2:
                colour = SUN
            c.set(x + px, y + py, colour)


def arrow_right(c, x0, x1, y):
    for x in range(x0, x1 + 1):
        c.fill(x, y - 1, 1, 3, ARROW)
    for d in range(1, 7):
        c.fill(x1 - d, y - d, 1, 2 * d + 1, ARROW)


def white_border():
    """3000 x 2000 pixels on 20 x 10 cm: the picture is 15 x 10 cm, the rest
    of the paper stays white."""
    c = Canvas(20 * SCALE + 40, 10 * SCALE + 40)
    x, y, w, h = paper(c, 20, 20, 20, 10)
    photo(c, x + round(2.5 * SCALE), y, round(15 * SCALE), h)
    c.outline(x - 1, y - 1, w + 2, h + 2, EDGE)
    return c


def crop():
    """3000 x 2000 pixels on 20 x 10 cm without white borders: the picture is
    20 x 13.33 cm; 3.33 cm of it hang over, half at the top, half at the
    bottom. The preview shows the whole picture as it is, nothing washed out;
    the marker lines lie in the cut strip against the paper's edges."""
    img_w, img_h = 20 * SCALE, round(13.33 * SCALE)
    c = Canvas(img_w + 40, img_h + 40)
    px, py = 20, 20
    paper_h = 10 * SCALE
    half = (img_h - paper_h) // 2
    photo(c, px, py, img_w, img_h)
    for top in (py + half - 2, py + img_h - half):
        c.fill(px, top, img_w, 1, ETCH_DARK)
        c.fill(px, top + 1, img_w, 1, ETCH_LIGHT)
    return c


def turned_paper():
    """3000 x 2000 pixels on 10 x 15 cm: upright the picture is 10 x 6.66 cm
    with a lot of white; turned to 15 x 10 cm it fills the paper."""
    c = Canvas(10 * SCALE + 15 * SCALE + 100, 15 * SCALE + 40)
    x, y, w, h = paper(c, 20, 20, 10, 15)
    pic_h = round(6.66 * SCALE)
    photo(c, x, y + (h - pic_h) // 2, w, pic_h)
    c.outline(x - 1, y - 1, w + 2, h + 2, EDGE)
    arrow_right(c, x + w + 14, x + w + 46, y + h // 2)
    x2 = x + w + 60
    y2 = y + (h - 10 * SCALE) // 2
    x2, y2, w2, h2 = paper(c, x2, y2, 15, 10)
    photo(c, x2, y2, w2, h2)
    c.outline(x2 - 1, y2 - 1, w2 + 2, h2 + 2, EDGE)
    return c


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "res", "help", "bilder")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "rand.png": white_border(),
        "beschnitt.png": crop(),
        "gedreht.png": turned_paper(),
    }
    for name, canvas in pictures.items():
        write_png(os.path.join(out, name), canvas.px)


if __name__ == "__main__":
    main()
