#!/usr/bin/python3
"""Compares pixmetra-gifinfo with ImageMagick's identify and with Pillow.

usage: crosscheck.py PIXMETRA-GIFINFO [GIF...]

For every GIF the frame count, each frame's left, top, width, height, delay
and disposal method must agree with both readers. Without GIF arguments it
first writes a set of animations with ImageMagick, gifsicle and Pillow into a
temporary folder (optimised sub-rectangles, local colour tables, comments,
looping extensions, transparency, every disposal method) and checks those.
Needs /usr/bin/convert, /usr/bin/identify and /usr/bin/gifsicle; Pillow is
used when /usr/bin/python3 can import it. Not part of the test run.
"""

import os
import re
import subprocess
import sys
import tempfile

IDENTIFY = "/usr/bin/identify"
CONVERT = "/usr/bin/convert"
GIFSICLE = "/usr/bin/gifsicle"
IM_DISPOSAL = {"Undefined": 0, "None": 1, "Background": 2, "Previous": 3}
FRAME_LINE = re.compile(
    r"frame (\d+): left (\d+) top (\d+) width (\d+) height (\d+) "
    r"delay (-?\d+) disposal (\d+) span (\d+)$")

try:
    from PIL import Image, ImageDraw
except ImportError:
    Image = None


def run(args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, **kwargs)


def gifinfo_frames(gifinfo, path):
    out = run([gifinfo, path], text=True).stdout.splitlines()
    frames = []
    count = None
    for line in out:
        m = FRAME_LINE.match(line)
        if m:
            n, left, top, width, height, delay, disposal, _ = map(int, m.groups())
            # Other readers show a frame without graphic control extension as delay 0.
            frames.append((left, top, width, height, max(delay, 0), disposal))
        elif line.startswith("frames: "):
            count = int(line.split()[1])
    if count != len(frames):
        raise RuntimeError(f"{path}: frames line says {count}, {len(frames)} frame lines")
    return frames


def identify_frames(path):
    out = run([IDENTIFY, "-format", "%X %Y %w %h %T %D\n", path], text=True).stdout
    frames = []
    for line in out.splitlines():
        x, y, w, h, delay, dispose = line.split()
        frames.append((int(x), int(y), int(w), int(h), int(delay), IM_DISPOSAL.get(dispose, -1)))
    return frames


def pillow_frames(path):
    frames = []
    with Image.open(path) as im:
        for index in range(getattr(im, "n_frames", 1)):
            im.seek(index)
            x0, y0, x1, y1 = im.tile[0][1] if im.tile else im.dispose_extent
            delay = im.info.get("duration", 0) // 10
            frames.append((x0, y0, x1 - x0, y1 - y0, delay, getattr(im, "disposal_method", 0)))
    return frames


def disposal_agrees(reader, ours, theirs, previous):
    if theirs == -1:  # identify has no name for methods 4..7
        return True
    # Pillow 9 keeps the previous frame's method when a frame's bits are 0.
    if reader == "pillow" and ours == 0 and theirs == previous:
        return True
    return ours == theirs


def compare(name, ours, theirs, reader):
    problems = []
    if len(ours) != len(theirs):
        problems.append(f"{reader}: {len(theirs)} frames, gifinfo {len(ours)}")
    fields = ("left", "top", "width", "height", "delay", "disposal")
    previous = 0
    for index, (a, b) in enumerate(zip(ours, theirs)):
        for field, x, y in zip(fields, a, b):
            same = disposal_agrees(reader, x, y, previous) if field == "disposal" else x == y
            if not same:
                problems.append(f"{reader}: frame {index} {field} {y}, gifinfo {x}")
        previous = b[-1]
    return problems


def make_samples(folder):
    def p(name):
        return os.path.join(folder, name)

    im = [CONVERT]
    run(im + ["-size", "120x90", "-delay", "10", "xc:red", "-delay", "25", "xc:green",
              "-delay", "0", "xc:blue", "-loop", "0", p("im_basic.gif")])
    run(im + ["-size", "100x100", "xc:white",
              "(", "+clone", "-fill", "black", "-draw", "rectangle 10,10 30,30", ")",
              "(", "+clone", "-fill", "red", "-draw", "circle 60,60 70,70", ")",
              "(", "+clone", "-fill", "blue", "-draw", "rectangle 80,5 95,40", ")",
              "-set", "delay", "7", "-loop", "0", "-layers", "Optimize", p("im_optimize.gif")])
    run(im + ["-size", "60x40", "xc:none", "-dispose", "Background", "-delay", "20",
              "-page", "+5+5", "-size", "20x10", "xc:yellow",
              "-dispose", "Previous", "-delay", "30", "-page", "+30+20", "xc:blue",
              "-dispose", "None", "-delay", "40", "-page", "+0+0", "-size", "60x40", "xc:gray",
              "-loop", "3", p("im_dispose.gif")])
    run(im + ["-size", "30x30", "xc:gray", "-comment", "made for the cross-check", p("im_comment.gif")])
    run(im + ["rose:", "(", "rose:", "-rotate", "180", ")", "(", "rose:", "-negate", ")",
              "(", "rose:", "-colorspace", "gray", ")", "-delay", "15", "-loop", "0", p("im_rose.gif")])
    run(im + ["logo:", "-resize", "50%", "(", "+clone", "-swirl", "90", ")",
              "(", "+clone", "-swirl", "90", ")", "-set", "delay", "12",
              "-layers", "OptimizePlus", p("im_logo_optimize_plus.gif")])

    gs = [GIFSICLE]
    run(gs + ["-O3", p("im_rose.gif"), "-o", p("gs_o3.gif")])
    run(gs + ["--loopcount=forever", "--comment", "merged", "--delay", "5", "--disposal", "background",
              "-t", "#FF0000", p("im_basic.gif"), "--delay", "9", "--disposal", "previous",
              p("im_rose.gif"), "-o", p("gs_merge_local_tables.gif")])
    run(gs + ["--unoptimize", p("im_optimize.gif"), "-o", p("gs_unoptimize.gif")])
    run(gs + ["--crop", "10,5+50x30", p("im_rose.gif"), "-o", p("gs_crop.gif")])
    run(gs + ["--disposal", "4", "--delay", "65535", p("im_basic.gif"), "-o", p("gs_disposal4.gif")])
    run(gs + ["--no-extensions", "--no-loopcount", "--delay", "0", p("im_dispose.gif"), "-o", p("gs_no_ext.gif")])

    if Image is not None:
        frames = []
        for i in range(6):
            frame = Image.new("RGB", (64, 48), (255, 255, 255))
            draw = ImageDraw.Draw(frame)
            draw.ellipse((4 + i * 8, 8, 20 + i * 8, 24), fill=(200, 30 * i, 10))
            frames.append(frame)
        frames[0].save(p("pil_anim.gif"), save_all=True, append_images=frames[1:],
                       duration=[30, 40, 50, 60, 70, 80], loop=0, disposal=[0, 1, 2, 3, 2, 1],
                       comment=b"pillow frames")
        frames[0].save(p("pil_transparent.gif"), save_all=True, append_images=frames[1:],
                       duration=100, loop=2, transparency=0, optimize=True, disposal=2)
        frames[0].convert("P").save(p("pil_still.gif"))


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    gifinfo = argv[1]
    with tempfile.TemporaryDirectory(prefix="gif-crosscheck-") as folder:
        paths = argv[2:]
        if not paths:
            make_samples(folder)
            paths = sorted(os.path.join(folder, n) for n in os.listdir(folder))
        failures = 0
        for path in paths:
            name = os.path.basename(path)
            ours = gifinfo_frames(gifinfo, path)
            problems = compare(name, ours, identify_frames(path), "identify")
            if Image is not None:
                problems += compare(name, ours, pillow_frames(path), "pillow")
            status = "ok" if not problems else "MISMATCH"
            print(f"{status:8} {name}: {len(ours)} frames")
            for problem in problems:
                print(f"         {problem}")
            failures += bool(problems)
    print(f"{len(paths) - failures} of {len(paths)} files agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
