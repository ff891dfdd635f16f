#!/usr/bin/env python3
"""Checks a screenshot of the game's window (xwd) against frames the
headless game drew (PPM shots), the window's picture scaled by SCALE and
centred in it.

  compare.py exact WINDOW.xwd SCALE SHOT.ppm...
      the window shows exactly one of the shots, every pixel
  compare.py still WINDOW.xwd SCALE LEFT TOP RIGHT BOTTOM SHOT.ppm...
      inside the rectangle, every pixel on which all the shots agree (what
      stands still whatever the timing) is the same in the window"""
import struct
import sys


def read_ppm(path):
    data = open(path, 'rb').read()
    header = b'P6\n640 480\n255\n'
    assert data.startswith(header) and len(data) == len(header) + 640 * 480 * 3, path
    return data[len(header):]


def read_window(path, scale):
    """The window's picture as 640 x 480 RGB bytes, one window pixel of each
    scale x scale block."""
    data = open(path, 'rb').read()
    h = struct.unpack('>25I', data[:100])
    header, width, height, order, bpp, line = h[0], h[4], h[5], h[7], h[11], h[12]
    if bpp != 32:
        sys.exit('a 32-bit window expected, not %d bits' % bpp)
    if width < 640 * scale or height < 480 * scale:
        sys.exit('window %dx%d is smaller than the picture at scale %d' % (width, height, scale))
    left, top = (width - 640 * scale) // 2, (height - 480 * scale) // 2
    start = header + h[19] * 12
    masks = h[14:17]
    shifts = [m.bit_length() - 8 for m in masks]
    out = bytearray()
    fmt = '<I' if order == 0 else '>I'
    for y in range(480):
        row = start + (top + y * scale) * line
        for x in range(640):
            v = struct.unpack_from(fmt, data, row + 4 * (left + x * scale))[0]
            out += bytes(((v & m) >> s) & 255 for m, s in zip(masks, shifts))
    return bytes(out)


def main():
    mode, window, scale = sys.argv[1], sys.argv[2], int(sys.argv[3])
    shown = read_window(window, scale)
    if mode == 'exact':
        shots = sys.argv[4:]
        for shot in shots:
            if read_ppm(shot) == shown:
                print('compare: the window shows %s exactly' % shot.rsplit('/', 1)[-1])
                return
        sys.exit('the window shows none of the %d frames' % len(shots))
    left, top, right, bottom = (int(v) for v in sys.argv[4:8])
    shots = [read_ppm(s) for s in sys.argv[8:]]
    checked = differ = 0
    first = None
    for y in range(top, bottom):
        for x in range(left, right):
            at = 3 * (y * 640 + x)
            want = shots[0][at:at + 3]
            if any(s[at:at + 3] != want for s in shots[1:]):
                continue
            checked += 1
            if shown[at:at + 3] != want:
                differ += 1
                first = first or (x, y, tuple(shown[at:at + 3]), tuple(want))
    area = (right - left) * (bottom - top)
    if checked < area // 3:
        sys.exit('the shots agree on only %d of %d pixels' % (checked, area))
    if differ:
        sys.exit('%d of %d pixels differ, first at (%d, %d): %s instead of %s' % ((differ, checked) + first))
    print('compare: %d pixels that stand still as the headless game drew them' % checked)


main()
