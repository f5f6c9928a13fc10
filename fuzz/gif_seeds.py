#!/usr/bin/env python3
"""Writes the seeds of the GIF block fuzzer into the folder given: small real
GIF files (one and several frames, real LZW compression, a local colour
table, a comment, an interlaced picture) and the files made to keep a decoder
busy (an LZW bomb, a 1 x 1 screen holding a 65535 x 65535 picture, data cut
short)."""
import struct
import sys
from pathlib import Path

PALETTE = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255])


class Codes:
    def __init__(self):
        self.out, self.acc, self.bits = bytearray(), 0, 0

    def put(self, code, width):
        self.acc |= code << self.bits
        self.bits += width
        while self.bits >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.bits -= 8

    def finish(self):
        if self.bits:
            self.out.append(self.acc & 0xFF)
        return bytes(self.out)


def sub_blocks(data, min_code_size=2):
    out = bytearray([min_code_size])
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    return bytes(out + b"\0")


def lzw(pixels):
    """Real LZW over four colours, a clear code when the table is full."""
    clear, end = 4, 5
    codes = Codes()
    table, nxt, width = {}, 6, 3
    codes.put(clear, width)
    prefix = pixels[0]
    for k in pixels[1:]:
        if (prefix, k) in table:
            prefix = table[(prefix, k)]
            continue
        codes.put(prefix, width)
        table[(prefix, k)] = nxt
        nxt += 1
        if nxt > (1 << width) and width < 12:
            width += 1
        if nxt == 4096:
            codes.put(clear, width)
            table, nxt, width = {}, 6, 3
        prefix = k
    codes.put(prefix, width)
    if nxt < 4096:
        nxt += 1
        if nxt > (1 << width) and width < 12:
            width += 1
    codes.put(end, width)
    return sub_blocks(codes.finish())


def bomb(codes_count):
    """Each code names the newest table entry: strings grow to 4,091 pixels."""
    codes = Codes()
    width, avail = 3, 6
    codes.put(4, width)
    codes.put(0, width)
    for _ in range(codes_count):
        codes.put(min(avail, 4095), width)
        if avail < 4096:
            avail += 1
            if avail == (1 << width) and width < 12:
                width += 1
    codes.put(5, width)
    return sub_blocks(codes.finish())


def gif(screen, frames, extra=b""):
    out = b"GIF89a" + struct.pack("<HH", *screen) + b"\x91\0\0" + PALETTE
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\0\0\0" + extra
    for size, data, delay, flags in frames:
        out += b"\x21\xf9\x04\x08" + struct.pack("<H", delay) + b"\0\0"
        out += b"\x2c" + struct.pack("<HHHH", 0, 0, *size) + bytes([flags])
        if flags & 0x80:
            out += PALETTE[:6]
        out += data
    return out + b"\x3b"


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    stripes = [((x // 3 + y) % 4) for y in range(24) for x in range(32)]
    seeds = {
        "one_frame.gif": gif((4, 4), [((4, 4), lzw([1] * 16), 10, 0)]),
        "three_frames.gif": gif((32, 24), [((32, 24), lzw([(p + i) % 4 for p in stripes]), 5 * i, 0)
                                            for i in range(3)]),
        "local_table_interlaced.gif": gif((8, 8), [((8, 8), lzw([i % 2 for i in range(64)]), 0, 0xC0)],
                                          extra=b"\x21\xfe\x05hello\0"),
        "bomb.gif": gif((64, 64), [((64, 64), bomb(6000), 10, 0)]),
        "huge_on_one_pixel.gif": gif((1, 1), [((65535, 65535), bomb(20), 10, 0)]),
    }
    whole = seeds["three_frames.gif"]
    seeds["cut_short.gif"] = whole[:whole.index(b"\x2c") + 30]
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
