#!/usr/bin/env python3
"""Writes what an X screen shows to a PNG file.

    capture-screen.py FILE.png

Captures the root window of the display named by DISPLAY (24 or 32 bits a pixel, as Xvfb's
screens are). Talks to Xlib through ctypes and writes the PNG with zlib, so that nothing needs
installing beside what the host check already needs (ImageMagick's import is not among it).
"""
import ctypes
import struct
import sys
import zlib

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as the pixels' layout.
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
    ]


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def main():
    if len(sys.argv) != 2:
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
    xlib.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = xlib.XOpenDisplay(None)
    if not display:
        print("capture-screen.py: no X display", file=sys.stderr)
        return 1

    width, height = xlib.XDisplayWidth(display, 0), xlib.XDisplayHeight(display, 0)
    image_pointer = xlib.XGetImage(display, xlib.XDefaultRootWindow(display), 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
    if not image_pointer:
        print("capture-screen.py: the screen could not be read", file=sys.stderr)
        xlib.XCloseDisplay(display)
        return 1

    image = image_pointer.contents
    if image.bits_per_pixel != 32:
        print("capture-screen.py: %d bits a pixel are not read here" % image.bits_per_pixel, file=sys.stderr)
        xlib.XDestroyImage(image_pointer)
        xlib.XCloseDisplay(display)
        return 1

    pixels = ctypes.string_at(image.data, image.bytes_per_line * height)
    rows = []
    for y in range(height):
        # Xvfb keeps a pixel as blue, green, red and a byte unused; PNG wants red, green, blue.
        line = pixels[y * image.bytes_per_line:y * image.bytes_per_line + width * 4]
        row = bytearray(width * 3)
        row[0::3], row[1::3], row[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(b"\0" + bytes(row))

    xlib.XDestroyImage(image_pointer)
    xlib.XCloseDisplay(display)

    with open(sys.argv[1], "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n")
        file.write(png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        file.write(png_chunk(b"IDAT", zlib.compress(b"".join(rows), 6)))
        file.write(png_chunk(b"IEND", b""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
