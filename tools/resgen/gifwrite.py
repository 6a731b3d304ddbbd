"""GIF89a writer with a variable-length LZW coder, standard library only.

An image is a list of rows of palette indices. Each frame names its place
on the logical screen, its delay, its disposal method and, optionally, a
transparent index.
"""

import struct

MAX_CODES = 4096


class _BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.bits = 0

    def write(self, code, size):
        self.acc |= code << self.bits
        self.bits += size
        while self.bits >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.bits -= 8

    def flush(self):
        if self.bits:
            self.out.append(self.acc & 0xFF)
        self.acc = 0
        self.bits = 0
        return bytes(self.out)


def lzw_encode(indices, min_code_size):
    """Codes for the index stream, starting with a clear code and starting
    over with a clear code whenever the code table is full."""
    clear = 1 << min_code_size
    end = clear + 1
    writer = _BitWriter()

    def reset():
        return {bytes([i]): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, code_size = reset()
    writer.write(clear, code_size)
    if not indices:
        writer.write(end, code_size)
        return writer.flush()
    prefix = bytes([indices[0]])
    for value in indices[1:]:
        extended = prefix + bytes([value])
        if extended in table:
            prefix = extended
            continue
        writer.write(table[prefix], code_size)
        table[extended] = next_code
        next_code += 1
        # The decoder adds each entry one code later, so it widens its codes
        # once the entry after 2**size has been made.
        if next_code - 1 == (1 << code_size) and code_size < 12:
            code_size += 1
        if next_code == MAX_CODES:
            writer.write(clear, code_size)
            table, next_code, code_size = reset()
        prefix = bytes([value])
    writer.write(table[prefix], code_size)
    if next_code == (1 << code_size) and code_size < 12:
        code_size += 1
    writer.write(end, code_size)
    return writer.flush()


def lzw_decode(data, min_code_size, count):
    """The inverse of lzw_encode, used to check what we write."""
    clear = 1 << min_code_size
    end = clear + 1
    pos = 0
    acc = 0
    bits = 0
    out = []
    table = None
    code_size = min_code_size + 1
    next_code = end + 1
    previous = None
    while True:
        while bits < code_size:
            if pos >= len(data):
                raise ValueError("LZW data ends without an end code")
            acc |= data[pos] << bits
            pos += 1
            bits += 8
        code = acc & ((1 << code_size) - 1)
        acc >>= code_size
        bits -= code_size
        if code == clear:
            table = [[i] for i in range(clear)] + [None, None]
            code_size = min_code_size + 1
            next_code = end + 1
            previous = None
            continue
        if code == end:
            break
        if table is None:
            raise ValueError("LZW data does not start with a clear code")
        if code < len(table) and table[code] is not None:
            entry = table[code]
        elif code == next_code and previous is not None:
            entry = previous + [previous[0]]
        else:
            raise ValueError("bad LZW code %d" % code)
        out.extend(entry)
        if previous is not None and next_code < MAX_CODES:
            table.append(previous + [entry[0]])
            next_code += 1
            if next_code == (1 << code_size) and code_size < 12:
                code_size += 1
        previous = entry
    if len(out) != count:
        raise ValueError("decoded %d pixels, expected %d" % (len(out), count))
    return out


def _sub_blocks(data):
    out = bytearray()
    for start in range(0, len(data), 255):
        piece = data[start:start + 255]
        out.append(len(piece))
        out += piece
    out.append(0)
    return bytes(out)


def _unblock(data, pos):
    out = bytearray()
    while True:
        size = data[pos]
        pos += 1
        if size == 0:
            return bytes(out), pos
        out += data[pos:pos + size]
        pos += size


class Frame:
    def __init__(self, left, top, rows, delay, disposal, transparent=None, comment=None):
        self.left = left
        self.top = top
        self.rows = rows
        self.delay = delay
        self.disposal = disposal
        self.transparent = transparent
        self.comment = comment

    @property
    def width(self):
        return len(self.rows[0])

    @property
    def height(self):
        return len(self.rows)


def encode_gif(width, height, palette, background, frames, loop=0, comment=None):
    """palette: list of (r, g, b), padded to a power of two of 2..256."""
    table_bits = max(1, (len(palette) - 1).bit_length())
    entries = 1 << table_bits
    colours = list(palette) + [(0, 0, 0)] * (entries - len(palette))
    min_code_size = max(2, table_bits)

    out = bytearray(b"GIF89a")
    packed = 0x80 | ((table_bits - 1) << 4) | (table_bits - 1)
    out += struct.pack("<HHBBB", width, height, packed, background, 0)
    for r, g, b in colours:
        out += bytes((r, g, b))
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01" + struct.pack("<H", loop) + b"\x00"
    if comment:
        out += b"\x21\xFE" + _sub_blocks(comment.encode("ascii"))
    for frame in frames:
        if not (0 <= frame.left and frame.left + frame.width <= width
                and 0 <= frame.top and frame.top + frame.height <= height):
            raise ValueError("frame outside the logical screen")
        flags = frame.disposal << 2
        if frame.transparent is not None:
            flags |= 1
        out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, flags, frame.delay,
                           frame.transparent or 0, 0)
        out += struct.pack("<BHHHHB", 0x2C, frame.left, frame.top, frame.width, frame.height, 0)
        indices = [i for row in frame.rows for i in row]
        out.append(min_code_size)
        out += _sub_blocks(lzw_encode(indices, min_code_size))
    out.append(0x3B)
    return bytes(out)


def check_gif(data, frames):
    """Walks the written file and decodes every image back."""
    packed = data[10]
    pos = 13 + 3 * (1 << ((packed & 7) + 1)) if packed & 0x80 else 13
    images = []
    while data[pos] != 0x3B:
        if data[pos] == 0x21:
            _, pos = _unblock(data, pos + 2)
        elif data[pos] == 0x2C:
            w, h = struct.unpack_from("<HH", data, pos + 5)
            pos += 10
            min_code_size = data[pos]
            body, pos = _unblock(data, pos + 1)
            images.append(lzw_decode(body, min_code_size, w * h))
        else:
            raise ValueError("unknown block 0x%02X" % data[pos])
    if len(images) != len(frames):
        raise ValueError("wrote %d images, expected %d" % (len(images), len(frames)))
    for image, frame in zip(images, frames):
        if image != [i for row in frame.rows for i in row]:
            raise ValueError("an image does not decode to what was written")
