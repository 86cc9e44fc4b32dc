#!/usr/bin/env python3
"""Draws the effect panel's backplate, resources/images/Orvel_Filter_Backplate.png: the panel's
746 x 431 base layout at twice its size (1492 x 862), so it stays sharp up to an editor scale of
2. Only the palette's greys: a top bar and a bottom control row in MONO_800 with MONO_600 edges,
between them a field shading from MONO_700 to MONO_800 with a recessed display well in MONO_900.
Run again after changing the layout:  scripts/draw-backplate.py [OUTPUT]"""
import struct
import sys
import zlib

SCALE = 2
WIDTH, HEIGHT = 746 * SCALE, 431 * SCALE

MONO_600 = (0x43, 0x4C, 0x5A)
MONO_700 = (0x35, 0x3D, 0x47)
MONO_800 = (0x28, 0x2C, 0x33)
MONO_900 = (0x1C, 0x1F, 0x24)

TOP_BAR_BOTTOM = 27 * SCALE       # the preset bar: (0, 1, w, 26)
BOTTOM_ROW_TOP = 398 * SCALE      # the gain sliders and meters start at y 405
WELL = (9 * SCALE, 36 * SCALE, 737 * SCALE, 390 * SCALE)   # left, top, right, bottom


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def row(y):
    if y < TOP_BAR_BOTTOM - 1 or y > BOTTOM_ROW_TOP:
        return bytes(MONO_800) * WIDTH
    if y == TOP_BAR_BOTTOM - 1 or y == BOTTOM_ROW_TOP:
        return bytes(MONO_600) * WIDTH
    field = bytes(mix(MONO_700, MONO_800, (y - TOP_BAR_BOTTOM) / (BOTTOM_ROW_TOP - TOP_BAR_BOTTOM)))
    left, top, right, bottom = WELL
    if y < top or y >= bottom:
        return field * WIDTH
    # The well: a MONO_900 inset whose lower edge catches a MONO_600 highlight.
    inner = bytes(MONO_600) if y == bottom - 1 else bytes(MONO_900)
    return field * left + inner * (right - left) + field * (WIDTH - right)


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else 'resources/images/Orvel_Filter_Backplate.png'
    raw = b''.join(b'\x00' + row(y) for y in range(HEIGHT))
    png = (b'\x89PNG\r\n\x1a\n'
           + chunk(b'IHDR', struct.pack('>IIBBBBB', WIDTH, HEIGHT, 8, 2, 0, 0, 0))
           + chunk(b'IDAT', zlib.compress(raw, 9))
           + chunk(b'IEND', b''))
    with open(output, 'wb') as f:
        f.write(png)


if __name__ == '__main__':
    main()
