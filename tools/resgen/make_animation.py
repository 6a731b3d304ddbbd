#!/usr/bin/env python3
"""Draws the start animation and writes it as res/animation.gif.

A sheet of paper lies on the desk, a photo slides onto it, the figures
"1.1" are stamped below it, red arrows measure the print and a green tick
blinks beside the sheet. Only the first frame covers the whole screen; the
others are the rectangles that change. The sliding photo and the first
tick restore what was beneath them (disposal 3), and the last frame clears
to the background (disposal 2).

The desk is transparent in every frame: the picture control's own
background shows there, the button colour of the desktop's palette, light
or dark, which the player also fills disposal-2 areas and the end of each
cycle with. check_desk plays the frames as the player does and refuses a
file that would show the player's fill anywhere but on the desk, or the
desk's own colour anywhere.
"""

import os
import sys

from gifwrite import Frame, check_gif, encode_gif

WIDTH, HEIGHT = 240, 180

PALETTE = [
    (239, 239, 239),  # 0 desk, transparent: the palette's button colour shows
    (255, 255, 255),  # 1 paper
    (0, 0, 0),        # 2 outline
    (128, 128, 128),  # 3 shadow
    (96, 160, 224),   # 4 sky
    (168, 208, 240),  # 5 light sky
    (64, 160, 64),    # 6 meadow
    (32, 104, 40),    # 7 hill
    (248, 216, 48),   # 8 sun
    (0, 0, 128),      # 9 figures
    (200, 0, 0),      # 10 arrows
    (88, 88, 88),     # 11 photo edge
    (40, 168, 80),    # 12 tick badge
    (120, 88, 48),    # 13 tree trunk
    (255, 255, 255),  # 14 transparent (paper-white where it is not honoured)
    (24, 120, 56),    # 15 badge rim
]
DESK, PAPER, OUTLINE, SHADOW, SKY, LIGHT_SKY, MEADOW, HILL, SUN, FIGURES, ARROW, EDGE, \
    BADGE, TRUNK, TRANSPARENT, RIM = range(16)

SHEET = (70, 14, 100, 140)        # left, top, width, height
PHOTO_SIZE = (80, 56)
PHOTO_AT = (80, 34)
SLIDE_X = [0, 20, 40, 58, 72]
FIGURES_AT = (100, 104)
TICK_CENTRE = (208, 152)
TICK_RADIUS = 11


class Screen:
    def __init__(self, colour=DESK):
        self.px = [[colour] * WIDTH for _ in range(HEIGHT)]

    def copy(self):
        other = Screen()
        other.px = [row[:] for row in self.px]
        return other

    def set(self, x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            self.px[y][x] = colour

    def fill(self, left, top, width, height, colour):
        for y in range(top, top + height):
            for x in range(left, left + width):
                self.set(x, y, colour)

    def crop(self, left, top, width, height):
        return [self.px[y][left:left + width] for y in range(top, top + height)]


def draw_sheet(s):
    left, top, width, height = SHEET
    s.fill(left + 3, top + 3, width, height, SHADOW)
    s.fill(left, top, width, height, PAPER)
    for x in range(left, left + width):
        s.set(x, top, OUTLINE)
        s.set(x, top + height - 1, OUTLINE)
    for y in range(top, top + height):
        s.set(left, y, OUTLINE)
        s.set(left + width - 1, y, OUTLINE)


def draw_photo(s, left, top):
    width, height = PHOTO_SIZE
    for y in range(height):
        band = LIGHT_SKY if y > height // 3 else SKY
        for x in range(width):
            s.set(left + x, top + y, band)
    sun_x, sun_y = left + 60, top + 13
    for y in range(-6, 7):
        for x in range(-6, 7):
            if x * x + y * y <= 36:
                s.set(sun_x + x, sun_y + y, SUN)
    for x in range(width):
        hill = top + 30 + abs(x - 28) * abs(x - 28) // 40
        meadow = top + 40 - (x // 16) % 2
        for y in range(max(hill, top + 22), top + height):
            s.set(left + x, y, HILL)
        for y in range(meadow, top + height):
            s.set(left + x, y, MEADOW)
    s.fill(left + 66, top + 36, 2, 8, TRUNK)
    for y in range(-5, 5):
        for x in range(-5, 6):
            if x * x + y * y * 2 <= 30:
                s.set(left + 67 + x, top + 32 + y, HILL)
    for x in range(width):
        s.set(left + x, top, EDGE)
        s.set(left + x, top + height - 1, EDGE)
    for y in range(height):
        s.set(left, top + y, EDGE)
        s.set(left + width - 1, top + y, EDGE)


ONE = [
    "..#..",
    ".##..",
    "#.#..",
    "..#..",
    "..#..",
    "..#..",
    "#####",
]
DOT = ["#"]
SCALE = 3


def draw_glyph(s, left, top, rows, colour):
    for gy, row in enumerate(rows):
        for gx, c in enumerate(row):
            if c == "#":
                s.fill(left + gx * SCALE, top + gy * SCALE, SCALE, SCALE, colour)


def draw_figures(s):
    left, top = FIGURES_AT
    draw_glyph(s, left, top, ONE, FIGURES)
    draw_glyph(s, left + 18, top + 6 * SCALE, DOT, FIGURES)
    draw_glyph(s, left + 24, top, ONE, FIGURES)


FIGURES_BOX = (FIGURES_AT[0], FIGURES_AT[1], 24 + 5 * SCALE, 7 * SCALE)


def draw_arrows(s):
    left, top = PHOTO_AT
    width, height = PHOTO_SIZE
    y = top + height + 6
    for x in range(left, left + width):
        s.set(x, y, ARROW)
    for d in range(1, 4):
        for dy in range(-d, d + 1):
            s.set(left + d, y + dy, ARROW)
            s.set(left + width - 1 - d, y + dy, ARROW)
    x = left + width + 5
    for yy in range(top, top + height):
        s.set(x, yy, ARROW)
    for d in range(1, 4):
        for dx in range(-d, d + 1):
            s.set(x + dx, top + d, ARROW)
            s.set(x + dx, top + height - 1 - d, ARROW)


ARROWS_BOX = (PHOTO_AT[0], PHOTO_AT[1], PHOTO_SIZE[0] + 9, PHOTO_SIZE[1] + 10)


def draw_tick(s):
    cx, cy = TICK_CENTRE
    r = TICK_RADIUS
    for y in range(-r, r + 1):
        for x in range(-r, r + 1):
            d = x * x + y * y
            if d <= r * r:
                s.set(cx + x, cy + y, RIM if d > (r - 2) * (r - 2) else BADGE)
    for i in range(5):
        s.fill(cx - 6 + i, cy + i - 1, 2, 2, PAPER)
    for i in range(9):
        s.fill(cx - 2 + i, cy + 3 - i, 2, 2, PAPER)


TICK_BOX = (TICK_CENTRE[0] - TICK_RADIUS, TICK_CENTRE[1] - TICK_RADIUS,
            2 * TICK_RADIUS + 1, 2 * TICK_RADIUS + 1)


def clip(left, top, width, height):
    right = min(left + width, WIDTH)
    bottom = min(top + height, HEIGHT)
    left = max(left, 0)
    top = max(top, 0)
    return left, top, right - left, bottom - top


def build_frames():
    frames = []
    desk = Screen()
    draw_sheet(desk)
    scenes = [desk]
    frames.append(Frame(0, 0, desk.crop(0, 0, WIDTH, HEIGHT), 40, 1, transparent=DESK))

    for x, delay in zip(SLIDE_X, [6, 6, 8, 10, 10]):
        scene = desk.copy()
        draw_photo(scene, x, PHOTO_AT[1])
        box = clip(x, PHOTO_AT[1], *PHOTO_SIZE)
        frames.append(Frame(box[0], box[1], scene.crop(*box), delay, 3, transparent=DESK))
        scenes.append(scene)

    placed = desk.copy()
    draw_photo(placed, *PHOTO_AT)
    frames.append(Frame(PHOTO_AT[0], PHOTO_AT[1], placed.crop(*PHOTO_AT, *PHOTO_SIZE), 50, 1, transparent=DESK))
    scenes.append(placed)

    stamped = placed.copy()
    draw_figures(stamped)
    rows = stamped.crop(*FIGURES_BOX)
    before = placed.crop(*FIGURES_BOX)
    for y, row in enumerate(rows):
        for x, value in enumerate(row):
            if value == before[y][x]:
                if value != PAPER:
                    raise ValueError("only paper may show through the figures")
                row[x] = TRANSPARENT
    frames.append(Frame(FIGURES_BOX[0], FIGURES_BOX[1], rows, 60, 1, transparent=TRANSPARENT))
    scenes.append(stamped)

    ticked = stamped.copy()
    draw_tick(ticked)
    if any(v != DESK for row in stamped.crop(*TICK_BOX) for v in row):
        raise ValueError("the blinking tick must lie on the bare desk")
    frames.append(Frame(TICK_BOX[0], TICK_BOX[1], ticked.crop(*TICK_BOX), 30, 3, transparent=DESK))
    scenes.append(ticked)

    measured = stamped.copy()
    draw_arrows(measured)
    frames.append(Frame(ARROWS_BOX[0], ARROWS_BOX[1], measured.crop(*ARROWS_BOX), 60, 1, transparent=DESK))
    scenes.append(measured)

    final = measured.copy()
    draw_tick(final)
    frames.append(Frame(TICK_BOX[0], TICK_BOX[1], final.crop(*TICK_BOX), 250, 2, transparent=DESK))
    scenes.append(final)
    return frames, scenes


FILL = -1  # the player's background: a fresh canvas, disposal 2, a cycle's end


def check_desk(frames, scenes, cycles=2):
    """Plays the frames as the picture control does and fails when a shown
    frame differs from its scene: the player's fill anywhere but on the
    desk, or the desk's own colour (which is never drawn) anywhere."""
    screen = Screen(FILL)
    for cycle in range(cycles):
        for number, (frame, scene) in enumerate(zip(frames, scenes)):
            saved = screen.crop(frame.left, frame.top, frame.width, frame.height)
            for dy, row in enumerate(frame.rows):
                for dx, value in enumerate(row):
                    if value != frame.transparent:
                        screen.set(frame.left + dx, frame.top + dy, value)
            wrong = sum(1 for y in range(HEIGHT) for x in range(WIDTH)
                        if screen.px[y][x] != (FILL if scene.px[y][x] == DESK else scene.px[y][x]))
            if wrong:
                raise ValueError("cycle %d, frame %d shows %d pixels other than its scene"
                                 % (cycle, number, wrong))
            if frame.disposal == 2:
                screen.fill(frame.left, frame.top, frame.width, frame.height, FILL)
            elif frame.disposal == 3:
                for dy, row in enumerate(saved):
                    for dx, value in enumerate(row):
                        screen.set(frame.left + dx, frame.top + dy, value)
        screen.fill(0, 0, WIDTH, HEIGHT, FILL)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "res", "animation.gif")
    frames, scenes = build_frames()
    check_desk(frames, scenes)
    data = encode_gif(WIDTH, HEIGHT, PALETTE, DESK, frames, loop=0,
                      comment="Pixmetra start animation")
    check_gif(data, frames)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
