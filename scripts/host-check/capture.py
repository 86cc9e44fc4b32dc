#!/usr/bin/env python3
"""Writes what the screen shows, a rectangle of it or one window, as a PNG file.

    capture.py OUT.png [X Y WIDTH HEIGHT | WINDOW_ID]

Reads the root window (or the window named) of the display named by DISPLAY (24 or 32 bits a pixel, as Xvfb's
screens are). The same pixels always give the same file, so two captures of one rectangle can
be compared byte for byte. Talks to Xlib through ctypes and writes the PNG with zlib, so that
nothing needs installing (Debian's Xvfb comes without ImageMagick's import or xwd).
"""
import ctypes
import struct
import sys
import zlib

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFFFFFFFFFF


class XWindowAttributes(ctypes.Structure):
    # The head of Xlib's XWindowAttributes, as far as the size; room for the rest.
    _fields_ = [
        ("x", ctypes.c_int),
        ("y", ctypes.c_int),
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("border_width", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("rest", ctypes.c_char * 256),
    ]


class XImage(ctypes.Structure):
    # The head of Xlib's XImage, as far as the pixels' layout.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) not in (2, 3, 6):
        print(__doc__, file=sys.stderr)
        return 2

    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                               ctypes.c_ulong, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xlib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]

    display = xlib.XOpenDisplay(None)
    if not display:
        print("capture.py: no X display", file=sys.stderr)
        return 1

    window = xlib.XDefaultRootWindow(display)
    if len(sys.argv) == 6:
        x, y, width, height = (int(v) for v in sys.argv[2:6])
    elif len(sys.argv) == 3:
        window = int(sys.argv[2], 0)
        attributes = XWindowAttributes()
        if not xlib.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
            print("capture.py: no such window", file=sys.stderr)
            return 1
        x, y, width, height = 0, 0, attributes.width, attributes.height
    else:
        x, y, width, height = 0, 0, xlib.XDisplayWidth(display, 0), xlib.XDisplayHeight(display, 0)

    image = xlib.XGetImage(display, window, x, y, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        print(f"capture.py: the screen has no rectangle {width}x{height}+{x}+{y}", file=sys.stderr)
        return 1

    head = image.contents
    if head.bits_per_pixel != 32 or head.byte_order != 0 or head.red_mask != 0xFF0000 or head.blue_mask != 0xFF:
        print(f"capture.py: {head.bits_per_pixel} bits a pixel with red mask {head.red_mask:#x} is not read here",
              file=sys.stderr)
        return 1

    data = ctypes.string_at(head.data, head.bytes_per_line * height)
    rows = []
    for row in range(height):
        line = data[row * head.bytes_per_line:row * head.bytes_per_line + 4 * width]
        # Blue, green, red and a spare byte a pixel (least significant byte first).
        rgb = bytearray(3 * width)
        rgb[0::3] = line[2::4]
        rgb[1::3] = line[1::4]
        rgb[2::3] = line[0::4]
        rows.append(bytes(rgb))

    xlib.XCloseDisplay(display)

    with open(sys.argv[1], "wb") as out:
        out.write(png(width, height, rows))

    return 0


if __name__ == "__main__":
    sys.exit(main())
