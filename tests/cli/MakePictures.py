#!/usr/bin/env python3
"""Writes the small pictures the recorded command-line runs read."""
import os
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def exif_orientation(orientation):
    # Little-endian TIFF with one IFD entry: Orientation (0x0112), SHORT, 1.
    ifd = struct.pack("<H", 1) + struct.pack("<HHIHH", 0x0112, 3, 1, orientation, 0) + struct.pack("<I", 0)
    return b"II*\x00" + struct.pack("<I", 8) + ifd


def png(path, width, height, ppm=None, orientation=None):
    row = b"\x00" + bytes([200, 120, 40]) * width
    data = zlib.compress(row * height, 9)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    if ppm is not None:
        out += chunk(b"pHYs", struct.pack(">IIB", ppm, ppm, 1))
    if orientation is not None:
        out += chunk(b"eXIf", exif_orientation(orientation))
    out += chunk(b"IDAT", data) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(out)


def bmp(path, width, height):
    stride = (width * 3 + 3) & ~3
    pixels = (bytes([40, 120, 200]) * width + b"\x00" * (stride - width * 3)) * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def gif(path, width, height):
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80, 0, 0)
    out += bytes([0, 0, 0, 255, 255, 255])
    out += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    # A minimum code size of 2 and a clear code followed by the end code.
    out += bytes([2, 2, 0x4C, 0x01, 0]) + b";"
    with open(path, "wb") as f:
        f.write(out)


def main():
    folder = sys.argv[1]
    os.makedirs(os.path.join(folder, "ordner", "innen"), exist_ok=True)
    png(os.path.join(folder, "quer.png"), 300, 200, ppm=11811)
    png(os.path.join(folder, "hoch.png"), 200, 300)
    png(os.path.join(folder, "gedreht.png"), 300, 200, orientation=6)
    png(os.path.join(folder, "quadrat.png"), 250, 250)
    png(os.path.join(folder, "schmal.png"), 400, 1)
    bmp(os.path.join(folder, "bild.bmp"), 120, 80)
    gif(os.path.join(folder, "bild.gif"), 64, 48)
    png(os.path.join(folder, "ordner", "a.png"), 160, 120)
    png(os.path.join(folder, "ordner", "innen", "b.png"), 90, 160)
    with open(os.path.join(folder, "ordner", "notiz.txt"), "w") as f:
        f.write("kein Bild\n")
    with open(os.path.join(folder, "text.txt"), "w") as f:
        f.write("kein Bild\n")
    with open(os.path.join(folder, "kurz.png"), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n\x00\x00")
    open(os.path.join(folder, "leer.png"), "wb").close()


if __name__ == "__main__":
    main()
