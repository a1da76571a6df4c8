#!/usr/bin/env python3
"""Draws the thirteen taskbar icons and writes them as .ico files.

Each picture is a 16x16 ASCII drawing below: '#' is a drawn (black) pixel,
'.' is transparent. Every icon file holds one 16x16 image with an AND mask.
The logo is stored at 2 bits per pixel with a four-grey palette, the others
at 1 bit per pixel with a black and white palette; all of them draw only in
black, so every colour pixel is palette index 0 and the mask alone carries
the shape.

Run it with no arguments to (re)write the .ico files next to this script;
pass a directory to write them there instead.
"""

import os
import struct
import sys

SIZE = 16

# RGBQUAD entries are blue, green, red, reserved.
BLACK = (0x00, 0x00, 0x00, 0x00)
DARK_GREY = (0x80, 0x80, 0x80, 0x00)
LIGHT_GREY = (0xC0, 0xC0, 0xC0, 0x00)
WHITE = (0xFF, 0xFF, 0xFF, 0x00)

GREYS = (BLACK, DARK_GREY, LIGHT_GREY, WHITE)
MONO = (BLACK, WHITE)

# File name, bits per pixel, palette, picture (top row first).
# The order is the order of the resources, 102 upwards.
ICONS = [
    ("logo.ico", 2, GREYS, [
        "................",
        "#######.....##..",
        "#######....####.",
        "#######....####.",
        "..###.....##..##",
        "..###.....##..##",
        "..###.....##..##",
        "..###....##....#",
        "..###....##....#",
        "..###....#######",
        "..###....#######",
        "..###....##....#",
        "..###....##....#",
        "..###....##....#",
        "..###....##....#",
        "................",
    ]),
    ("tree.ico", 1, MONO, [
        ".......##.......",
        "......####......",
        ".....######.....",
        "....########....",
        "......####......",
        ".....######.....",
        "....########....",
        "...##########...",
        ".....######.....",
        "....########....",
        "...##########...",
        "..############..",
        ".##############.",
        "......####......",
        "......####......",
        "......####......",
    ]),
    ("smily.ico", 1, MONO, [
        ".....######.....",
        "...##......##...",
        "..#..........#..",
        ".#............#.",
        ".#...##..##...#.",
        "#....##..##....#",
        "#....##..##....#",
        "#..............#",
        "#..............#",
        "#..##......##..#",
        "#...##....##...#",
        ".#...######...#.",
        ".#....####....#.",
        "..#..........#..",
        "...##......##...",
        ".....######.....",
    ]),
    ("circle.ico", 1, MONO, [
        ".....######.....",
        "...##########...",
        "..############..",
        ".##############.",
        ".##############.",
        "################",
        "################",
        "################",
        "################",
        "################",
        "################",
        ".##############.",
        ".##############.",
        "..############..",
        "...##########...",
        ".....######.....",
    ]),
    ("glass.ico", 1, MONO, [
        "....####........",
        "..########......",
        ".###....###.....",
        ".##......##.....",
        "##........##....",
        "##........##....",
        "##........##....",
        "##........##....",
        ".##......##.....",
        ".###....###.....",
        "..#########.....",
        "....####.###....",
        ".........####...",
        "..........####..",
        "...........####.",
        "............###.",
    ]),
    ("pc.ico", 1, MONO, [
        ".##############.",
        ".##############.",
        ".##..........##.",
        ".##..........##.",
        ".##..........##.",
        ".##..........##.",
        ".##..........##.",
        ".##############.",
        ".##############.",
        "......####......",
        "...##########...",
        "................",
        "################",
        "#.#.#.#.#.#.#.##",
        "##.#.#.#.#.#.#.#",
        "################",
    ]),
    ("watch.ico", 1, MONO, [
        ".....######.....",
        "...##......##...",
        "..#....##....#..",
        ".#.....##.....#.",
        ".#.....##.....#.",
        "#......##......#",
        "#......##......#",
        "#.#....######.##",
        "#.#....######.##",
        "#..............#",
        "#..............#",
        ".#............#.",
        ".#............#.",
        "..#....##....#..",
        "...##......##...",
        ".....######.....",
    ]),
    ("pen.ico", 1, MONO, [
        ".............##.",
        "............####",
        "...........#####",
        "..........#####.",
        ".........#.###..",
        "........###.#...",
        ".......#####....",
        "......#####.....",
        ".....#####......",
        "....#####.......",
        "...#####........",
        "..#####.........",
        "..####..........",
        ".###............",
        ".##.............",
        "#...............",
    ]),
    ("folder.ico", 1, MONO, [
        "................",
        "................",
        ".######.........",
        "########........",
        "################",
        "##............##",
        "##............##",
        "##............##",
        "##............##",
        "##............##",
        "##............##",
        "##............##",
        "##............##",
        "################",
        "################",
        "................",
    ]),
    ("disk.ico", 1, MONO, [
        "##############..",
        "#..#########..#.",
        "#..#####..##...#",
        "#..#####..##...#",
        "#..#####..##...#",
        "#..#########...#",
        "#..............#",
        "#..............#",
        "#.############.#",
        "#.#..........#.#",
        "#.#..........#.#",
        "#.#..........#.#",
        "#.#..........#.#",
        "#.#..........#.#",
        "#.#..........#.#",
        "################",
    ]),
    ("arrow.ico", 1, MONO, [
        ".......##.......",
        "......####......",
        ".....######.....",
        "....########....",
        "...##########...",
        "..############..",
        ".##############.",
        "################",
        ".....######.....",
        ".....######.....",
        ".....######.....",
        ".....######.....",
        ".....######.....",
        ".....######.....",
        ".....######.....",
        ".....######.....",
    ]),
    ("light.ico", 1, MONO, [
        ".....######.....",
        "...##......##...",
        "..#..........#..",
        ".#............#.",
        ".#...##.......#.",
        ".#..#.........#.",
        ".#..#.........#.",
        ".#............#.",
        "..#..........#..",
        "...#........#...",
        "....#......#....",
        "....########....",
        ".....######.....",
        "....########....",
        ".....######.....",
        "......####......",
    ]),
    ("triangle.ico", 1, MONO, [
        ".......##.......",
        ".......##.......",
        "......####......",
        "......####......",
        ".....######.....",
        ".....######.....",
        "....########....",
        "....########....",
        "...##########...",
        "...##########...",
        "..############..",
        "..############..",
        ".##############.",
        ".##############.",
        "################",
        "################",
    ]),
]

ICONDIR = struct.Struct("<HHH")            # reserved, type, count
ICONDIRENTRY = struct.Struct("<BBBBHHII")  # w, h, colours, reserved, planes, bpp, size, offset
BITMAPINFOHEADER = struct.Struct("<IiiHHIIiiII")


def check_picture(name, rows):
    """Rejects a drawing that is not 16 rows of 16 '#'/'.' characters."""
    if len(rows) != SIZE:
        raise ValueError(f"{name}: {len(rows)} rows, want {SIZE}")
    for y, row in enumerate(rows):
        if len(row) != SIZE or set(row) - set("#."):
            raise ValueError(f"{name}: row {y} is not {SIZE} of '#' and '.': {row!r}")


def row_stride(bpp):
    """Bytes per bitmap row: each row is padded to a multiple of 4 bytes."""
    return (SIZE * bpp + 31) // 32 * 4


def pack_rows(values, bpp):
    """Packs per-pixel values into bottom-up, 4-byte padded bitmap rows."""
    stride = row_stride(bpp)
    out = bytearray()
    for row in reversed(values):
        bits = 0
        for v in row:
            bits = (bits << bpp) | v
        used = SIZE * bpp
        bits <<= stride * 8 - used  # first pixel sits in the high bits
        out += bits.to_bytes(stride, "big")
    return bytes(out)


def image_bytes(rows, bpp, palette):
    """BITMAPINFOHEADER, palette, colour bitmap and AND mask of one picture."""
    # Drawn and transparent pixels both take palette index 0 (black): where the
    # mask is 1 a zero colour leaves the screen untouched.
    colour = [[0] * SIZE for _ in rows]
    mask = [[0 if c == "#" else 1 for c in row] for row in rows]
    xor = pack_rows(colour, bpp)
    and_mask = pack_rows(mask, 1)
    header = BITMAPINFOHEADER.pack(
        BITMAPINFOHEADER.size, SIZE, SIZE * 2, 1, bpp, 0,
        len(xor) + len(and_mask), 0, 0, 0, 0)
    colours = b"".join(bytes(q) for q in palette)
    return header + colours + xor + and_mask


def ico_bytes(rows, bpp, palette):
    """A whole .ico file holding the single 16x16 image."""
    image = image_bytes(rows, bpp, palette)
    offset = ICONDIR.size + ICONDIRENTRY.size
    return (ICONDIR.pack(0, 1, 1)
            + ICONDIRENTRY.pack(SIZE, SIZE, len(palette), 0, 1, bpp,
                                len(image), offset)
            + image)


def main(argv):
    out_dir = argv[1] if len(argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, bpp, palette, rows in ICONS:
        check_picture(name, rows)
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(ico_bytes(rows, bpp, palette))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
