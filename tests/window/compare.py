#!/usr/bin/env python3
"""compare.py WINDOW.xwd SCALE SHOT.png [SHOT.png ...]

Checks a screenshot of the game's window against frames of the headless
game: every pixel on which all the headless shots agree must be the same in
the window, scaled by SCALE. Where the shots differ (monsters that wander
by their own timing) the window may show anything. Fails when the shots
agree on too little of the screen for the check to mean anything."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat, width, height = 8, b'', 0, 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            assert depth == 8 and colour == 2, 'only 8-bit RGB shots'
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 3] if x >= 3 else 0
            b = prev[x]
            c = prev[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, rows


def read_xwd(path):
    data = open(path, 'rb').read()
    h = struct.unpack('>25I', data[:100])
    header, width, height, order, bpp, line = h[0], h[4], h[5], h[7], h[11], h[12]
    assert bpp == 32, 'a 32-bit window expected'
    masks = h[14:17]
    start = header + h[19] * 12
    shifts = [m.bit_length() - 8 for m in masks]
    rows = []
    for y in range(height):
        row = data[start + y * line:start + y * line + width * 4]
        out = bytearray()
        for x in range(width):
            v = struct.unpack('<I' if order == 0 else '>I', row[4 * x:4 * x + 4])[0]
            out += bytes(((v & m) >> s) for m, s in zip(masks, shifts))
        rows.append(bytes(out))
    return width, height, rows


def main():
    window, scale, shots = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    ww, wh, wrows = read_xwd(window)
    frames = [read_png(s) for s in shots]
    if ww < 640 * scale or wh < 480 * scale:
        sys.exit('window %dx%d is smaller than the picture at scale %d' % (ww, wh, scale))
    left, top = (ww - 640 * scale) // 2, (wh - 480 * scale) // 2
    checked = differ = 0
    first = None
    for y in range(480):
        for x in range(640):
            want = frames[0][2][y][3 * x:3 * x + 3]
            if any(f[2][y][3 * x:3 * x + 3] != want for f in frames[1:]):
                continue
            checked += 1
            wx, wy = left + x * scale, top + y * scale
            if wrows[wy][3 * wx:3 * wx + 3] != want:
                differ += 1
                first = first or (x, y, tuple(want), tuple(wrows[wy][3 * wx:3 * wx + 3]))
    if checked < 640 * 480 // 2:
        sys.exit('the shots agree on only %d pixels' % checked)
    if differ:
        sys.exit('%d of %d pixels differ, first at %s: %s instead of %s' % (differ, checked, first[:2], first[3], first[2]))
    print('compare: %d pixels as the headless game drew them' % checked)


main()
