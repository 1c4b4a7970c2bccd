#!/usr/bin/env python3
"""Prints "pixel=R,G,B at=<Unix time in ms>" each time one pixel of the X screen changes.

    screen_pixel_watch.py X Y SECONDS

Reads the root window through Xlib every few milliseconds: what a person sees there, which a
window's own state (shown, hidden) may be ahead of. The first line is "watching=1".
"""
import ctypes
import sys
import time


class XImageHead(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte))]


def main() -> int:
    x, y, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(XImageHead)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        print("no display", file=sys.stderr)
        return 1
    root = xlib.XDefaultRootWindow(display)
    z_pixmap, all_planes = 2, 0xFFFFFFFF
    print("watching=1", flush=True)
    last = None
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        image = xlib.XGetImage(display, root, x, y, 1, 1, all_planes, z_pixmap)
        if image:
            data = image.contents.data
            colour = f"{data[2]},{data[1]},{data[0]}"  # 32-bit pixels in blue, green, red order
            xlib.XFree(ctypes.cast(data, ctypes.c_void_p))
            xlib.XFree(image)
            if colour != last:
                print(f"pixel={colour} at={int(time.time() * 1000)}", flush=True)
                last = colour
        time.sleep(0.003)
    return 0


if __name__ == "__main__":
    sys.exit(main())
