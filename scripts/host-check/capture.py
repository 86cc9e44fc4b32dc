#!/usr/bin/env python3
"""Writes what a window of the X display shows as a PNG.

    capture.py OUT.png [WINDOW_ID]

Reads the window (the whole screen without one) on the display named by DISPLAY and writes its
pixels to OUT.png. Talks to Xlib through ctypes and writes the PNG with zlib, so that a check
needs neither ImageMagick nor anything built. Only 24- and 32-bit true-colour displays (Xvfb's).
"""
import ctypes
import struct
import sys
import zlib

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class XImage(ctypes.Structure):
    # Only the fields read here, in Xlib's order; the functions that follow them are not used.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.c_void_p),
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


class XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int),
        ("y", ctypes.c_int),
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("border_width", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("rest", ctypes.c_char * 256),
    ]


def png_chunk(kind, data):
    chunk = kind + data
    return struct.pack(">I", len(data)) + chunk + struct.pack(">I", zlib.crc32(chunk) & 0xFFFFFFFF)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)

    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("capture.py: cannot open the display")

    window = int(sys.argv[2], 0) if len(sys.argv) == 3 else x.XDefaultRootWindow(display)
    attributes = XWindowAttributes()
    if not x.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        sys.exit("capture.py: no such window")

    image = x.XGetImage(display, window, 0, 0, attributes.width, attributes.height, ALL_PLANES, Z_PIXMAP)
    if not image:
        sys.exit("capture.py: the window's pixels cannot be read (is it shown?)")

    i = image.contents
    if i.bits_per_pixel != 32 or i.red_mask != 0xFF0000 or i.blue_mask != 0xFF:
        sys.exit("capture.py: only 32-bit pixels with red above blue are read")

    width, height, stride = i.width, i.height, i.bytes_per_line
    pixels = ctypes.string_at(i.data, stride * height)

    # The channels swapped in one pass over the whole image, then each row behind its filter byte.
    rgb = bytearray(stride // 4 * 3 * height)
    rgb[0::3] = pixels[2::4]
    rgb[1::3] = pixels[1::4]
    rgb[2::3] = pixels[0::4]
    row_bytes, rgb_stride = width * 3, stride // 4 * 3
    rows = b"".join(b"\x00" + rgb[y * rgb_stride:y * rgb_stride + row_bytes] for y in range(height))

    x.XCloseDisplay(display)

    with open(sys.argv[1], "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(png_chunk(b"IDAT", zlib.compress(rows, 1)))
        out.write(png_chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
