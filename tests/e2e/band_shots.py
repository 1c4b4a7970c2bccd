#!/usr/bin/env python3
"""Shots of a band of the X screen, as fast as the server gives them, for the end-to-end checks.

    band_shots.py FOLDER X Y WIDTH HEIGHT SECONDS

For up to SECONDS, the rectangle is read from the root window about every 40 ms over one
connection, and each picture that differs from the one before is written to FOLDER/N.png
(the first one always, so that its file says the shooting has begun; SECONDS 0 takes that
one alone). The shooting ends early once the island's shape has changed from the first
picture's (its width or its depth by more than 10 px: a HUD or a banner grew it) and then
come back to it (the HUD or the banner is gone). One line per picture
written goes to standard output: "N MS LEFT RIGHT LIT DEPTH", MS since the start, LEFT and
RIGHT the dark extent of row 20 (the island's body: every channel below 40; "- -" when
none), LIT the pixels of rows 0..39 inside it whose grey is 224 or more (the island's text
and bars as they fade in) and DEPTH the dark pixels of the middle column (how far down the
body reaches, a banner grown in). A HUD shows for 1.7 s, while a busy machine starts one ImageMagick
`import` about once a second: one process with one connection sees the whole of it.
"""
import ctypes
import ctypes.util
import os
import struct
import sys
import time
import zlib


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)
Z_PIXMAP = 2
ROW = 20


def rgb_of(image):
    """The picture as packed RGB bytes (the server gives 32-bit BGRX on a 24-bit screen)."""
    if image.bits_per_pixel != 32:
        raise SystemExit("band_shots: only 32-bit pixels are read")
    raw = ctypes.string_at(image.data, image.bytes_per_line * image.height)
    width = image.width
    rows = [raw[y * image.bytes_per_line:y * image.bytes_per_line + width * 4] for y in range(image.height)]
    packed = b"".join(rows)
    rgb = bytearray(width * image.height * 3)
    rgb[0::3] = packed[2::4]
    rgb[1::3] = packed[1::4]
    rgb[2::3] = packed[0::4]
    return bytes(rgb)


def png(rgb, width, height):
    """The picture as a PNG file's bytes (8-bit RGB, no filter)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    stride = width * 3
    rows = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def is_dark(rgb, i):
    return rgb[i] < 40 and rgb[i + 1] < 40 and rgb[i + 2] < 40


def measure(rgb, width, height):
    middle = width // 2
    depth = sum(1 for y in range(height) if is_dark(rgb, (y * width + middle) * 3))
    row = ROW * width * 3
    dark = [x for x in range(width) if is_dark(rgb, row + 3 * x)]
    if not dark:
        return "-", "-", 0, depth
    left, right = dark[0], dark[-1]
    lit = 0
    for y in range(min(40, height)):
        base = y * width * 3
        for x in range(left, right + 1):
            i = base + 3 * x
            if (rgb[i] * 299 + rgb[i + 1] * 587 + rgb[i + 2] * 114) >= 224 * 1000:
                lit += 1
    return left, right, lit, depth


def main():
    folder, x, y, width, height, seconds = sys.argv[1], *map(int, sys.argv[2:6]), float(sys.argv[6])
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        raise SystemExit("band_shots: no X display")
    root = xlib.XDefaultRootWindow(display)
    os.makedirs(folder, exist_ok=True)
    start = time.monotonic()
    previous = None
    count = 0
    first = None  # the first picture's (left, right, depth)
    changed = False

    def differs(shape, by):
        if shape[0] == "-" or first[0] == "-":
            return shape[0] != first[0]
        return (abs((shape[1] - shape[0]) - (first[1] - first[0])) > by or abs(shape[2] - first[2]) > by)

    while count == 0 or time.monotonic() - start < seconds:
        image = xlib.XGetImage(display, root, x, y, width, height, ALL_PLANES, Z_PIXMAP)
        if image:
            rgb = rgb_of(image.contents)
            xlib.XFree(image.contents.data)
            xlib.XFree(image)
            if rgb != previous:
                previous = rgb
                path = os.path.join(folder, f"{count}.png")
                with open(path + ".tmp", "wb") as out:
                    out.write(png(rgb, width, height))
                os.replace(path + ".tmp", path)
                left, right, lit, depth = measure(rgb, width, height)
                print(count, int((time.monotonic() - start) * 1000), left, right, lit, depth, flush=True)
                count += 1
                shape = (left, right, depth)
                if first is None:
                    first = shape
                elif differs(shape, 10):
                    changed = True
                elif changed and not differs(shape, 3):
                    break
        time.sleep(0.04)


if __name__ == "__main__":
    main()
