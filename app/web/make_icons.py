#!/usr/bin/env python3
"""The page's home-screen icons, drawn at build time: the game's road under its sky with the red
car on it, in the colours the game draws them, inside the middle of the square that a round or
squircle mask keeps (a "maskable" icon).
  make_icons.py OUT_DIR SIZE...  ->  OUT_DIR/icon-SIZE.png"""
import struct
import sys
import zlib

SKY = (138, 184, 232)
GRASS = (108, 172, 92)
ROAD = (74, 74, 82)
LINE = (240, 240, 240)
CAR = (232, 40, 36)
GLASS = (18, 26, 44)
SHADE = (128, 20, 18)


def colour(x, y):
    """The picture at (x, y), both 0..1 from the top left."""
    horizon = 0.46
    if y < horizon:
        return SKY
    depth = (y - horizon) / (1.0 - horizon)  # 0 at the horizon, 1 at the bottom
    half = 0.03 + 0.47 * depth              # the road's half width
    if abs(x - 0.5) > half:
        return GRASS
    # The car: a body, its window, its lights' band.
    if 0.30 <= x <= 0.70 and 0.60 <= y <= 0.86:
        if 0.35 <= x <= 0.65 and 0.63 <= y <= 0.72:
            return GLASS
        if y >= 0.80:
            return SHADE
        return CAR
    # The road's edges and its dashed middle line.
    if abs(x - 0.5) > half * 0.92:
        return LINE
    if abs(x - 0.5) < 0.012 + 0.02 * depth and int(depth * 9) % 2 == 0:
        return LINE
    return ROAD


def draw(size):
    rows = []
    n = 2  # samples per pixel side
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            r = g = b = 0
            for sy in range(n):
                for sx in range(n):
                    c = colour((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    r += c[0]
                    g += c[1]
                    b += c[2]
            k = n * n
            row += bytes((r // k, g // k, b // k))
        rows.append(bytes(row))
    return b''.join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    header = struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(pixels, 9)) + chunk(b'IEND', b'')


def main():
    if len(sys.argv) < 3:
        sys.exit('usage: make_icons.py OUT_DIR SIZE...')
    out = sys.argv[1]
    for s in sys.argv[2:]:
        size = int(s)
        with open(f'{out}/icon-{size}.png', 'wb') as f:
            f.write(png(size, draw(size)))


if __name__ == '__main__':
    main()
