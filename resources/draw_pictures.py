#!/usr/bin/env python3
"""Draws the program's pictures: the nine 16 x 16 toolbar images and the 109 x 39 logo, each at
1x, 2x and 3x for high-density screens (name@2x.png, name@3x.png), and the icon: 32 x 32 in 256
colours for the window, in the desktop's sizes from 16 to 256 and as SVG for installing.
Dark strokes carry a light outline and the logo has no background, so every picture reads on a
light and on a dark palette.

Shapes are drawn in picture units and sampled SCALE x SCALE times a pixel, so edges come out
smooth. Only the standard library is used. Run it from anywhere; the files go to pictures/
beside it and are committed, so the build does not need Python.
"""

import math
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent / "pictures"
SCALE = 4


# --- shapes: each tests a point (x, y) in picture units and knows its bounding box ----------

class Shape:
    def __init__(self, inside, box):
        self.inside = inside
        self.box = box  # x0, y0, x1, y1 in picture units

    def __call__(self, x, y):
        x0, y0, x1, y1 = self.box
        return x0 <= x <= x1 and y0 <= y <= y1 and self.inside(x, y)


def rect(x0, y0, x1, y1):
    return Shape(lambda x, y: True, (x0, y0, x1, y1))


def circle(cx, cy, r):
    return Shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                 (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r, width):
    reach = r + width / 2
    return Shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2,
                 (cx - reach, cy - reach, cx + reach, cy + reach))


def distance_to_segment(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def segment(x0, y0, x1, y1, width):
    w = width / 2
    return Shape(lambda x, y: distance_to_segment(x, y, x0, y0, x1, y1) <= w,
                 (min(x0, x1) - w, min(y0, y1) - w, max(x0, x1) + w, max(y0, y1) + w))


def polyline(points, width):
    parts = [segment(*a, *b, width) for a, b in zip(points, points[1:])]
    w = width / 2
    return Shape(lambda x, y: any(p(x, y) for p in parts),
                 (min(p[0] for p in points) - w, min(p[1] for p in points) - w,
                  max(p[0] for p in points) + w, max(p[1] for p in points) + w))


def polygon(points, grow=0.0):
    """The polygon, widened by `grow` on every side when given (an outline beneath it)."""
    edges = list(zip(points, points[1:] + points[:1]))

    def inside(x, y):
        result = False
        for (xa, ya), (xb, yb) in edges:
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                result = not result
        return result or (grow > 0 and any(
            distance_to_segment(x, y, *a, *b) <= grow for a, b in edges))
    return Shape(inside, (min(p[0] for p in points) - grow, min(p[1] for p in points) - grow,
                          max(p[0] for p in points) + grow, max(p[1] for p in points) + grow))


def arc(cx, cy, r, width, start, end):
    """Degrees, counter-clockwise on screen (y down), from start to end."""
    def inside(x, y):
        if abs(math.hypot(x - cx, y - cy) - r) > width / 2:
            return False
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (angle - start) % 360 <= (end - start) % 360
    reach = r + width / 2
    return Shape(inside, (cx - reach, cy - reach, cx + reach, cy + reach))


def ellipse_ring(cx, cy, rx, ry, width):
    def inside(x, y):
        if rx == 0:
            return abs(x - cx) <= width / 2 and abs(y - cy) <= ry
        d = math.hypot((x - cx) / rx, (y - cy) / ry)
        return abs(d - 1) * min(rx, ry) <= width / 2
    return Shape(inside, (cx - rx - width, cy - ry - width, cx + rx + width, cy + ry + width))


# --- canvas ------------------------------------------------------------------------------------

class Canvas:
    """A picture of width x height units, drawn at `scale` pixels a unit."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.layers = []
        self.background = background

    def draw(self, shape, color):
        self.layers.append((shape, color if len(color) == 4 else (*color, 255)))

    def pixels(self, scale=1):
        """Rows of (r, g, b, a), each pixel the mean of its samples (alpha weighted)."""
        rows = []
        step = 1 / (SCALE * scale)
        for py in range(self.height * scale):
            y_top, y_bottom = py / scale, (py + 1) / scale
            row_layers = [(s, c) for s, c in self.layers
                          if s.box[1] <= y_bottom and s.box[3] >= y_top]
            row = []
            for px in range(self.width * scale):
                x_left, x_right = px / scale, (px + 1) / scale
                layers = [(s, c) for s, c in row_layers
                          if s.box[0] <= x_right and s.box[2] >= x_left]
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SCALE):
                    for sx in range(SCALE):
                        x = x_left + (sx + 0.5) * step
                        y = y_top + (sy + 0.5) * step
                        color = self.background
                        for shape, c in reversed(layers):
                            if shape(x, y):
                                color = c
                                break
                        a = color[3] / 255
                        acc[0] += color[0] * a
                        acc[1] += color[1] * a
                        acc[2] += color[2] * a
                        acc[3] += a
                n = SCALE * SCALE
                alpha = acc[3] / n
                if alpha == 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append(tuple(round(acc[i] / acc[3]) for i in range(3))
                               + (round(alpha * 255),))
            rows.append(row)
        return rows


# --- files ------------------------------------------------------------------------------------

def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def write_png_rgba(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    path.write_bytes(b"\x89PNG\r\n\x1a\n"
                     + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                     + png_chunk(b"IDAT", zlib.compress(raw, 9))
                     + png_chunk(b"IEND", b""))


def write_png_palette(path, rows):
    """At most 256 colours: channels are coarsened until the picture fits a palette."""
    step = 1
    while True:
        def snap(p):
            if p[3] == 0:
                return (0, 0, 0, 0)
            return tuple(min(255, round(v / step) * step) for v in p)
        snapped = [[snap(p) for p in row] for row in rows]
        colors = sorted({p for row in snapped for p in row})
        if len(colors) <= 256:
            break
        step += 1
    index = {c: i for i, c in enumerate(colors)}
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(index[p] for p in row) for row in snapped)
    path.write_bytes(b"\x89PNG\r\n\x1a\n"
                     + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
                     + png_chunk(b"PLTE", bytes(v for c in colors for v in c[:3]))
                     + png_chunk(b"tRNS", bytes(c[3] for c in colors))
                     + png_chunk(b"IDAT", zlib.compress(raw, 9))
                     + png_chunk(b"IEND", b""))


# --- the pictures -----------------------------------------------------------------------------

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
LIGHT = (192, 192, 192)
NAVY = (0, 0, 128)
BLUE = (32, 80, 200)
RED = (200, 24, 24)
YELLOW = (255, 220, 0)
ORANGE = (232, 140, 0)
BROWN = (150, 90, 40)
# The outline under dark strokes: all but invisible on a light palette, it carries them on a
# dark one.
HALO = (255, 255, 255, 230)


def sheet(canvas, x0, y0, x1, y1):
    canvas.draw(rect(x0, y0, x1, y1), BLACK)
    canvas.draw(rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1), WHITE)
    for y in range(int(y0) + 3, int(y1) - 1, 2):
        canvas.draw(rect(x0 + 2.5, y, x1 - 2.5, y + 0.9), GREY)


def copy_image():
    c = Canvas(16, 16)
    sheet(c, 1, 1, 9, 11)
    sheet(c, 6, 5, 15, 15)
    return c


def cut_image():
    c = Canvas(16, 16)
    c.draw(segment(4.5, 1.5, 9.5, 10, 1.6), GREY)
    c.draw(segment(11.5, 1.5, 6.5, 10, 1.6), LIGHT)
    c.draw(circle(8, 8.3, 0.8), BLACK)
    c.draw(ring(5, 12.3, 2.2, 1.4), RED)
    c.draw(ring(11, 12.3, 2.2, 1.4), RED)
    return c


def delete_image():
    c = Canvas(16, 16)
    # A light outline keeps the black cross visible on a dark palette.
    c.draw(segment(3.5, 3.5, 12.5, 12.5, 4.2), HALO)
    c.draw(segment(12.5, 3.5, 3.5, 12.5, 4.2), HALO)
    c.draw(segment(3.5, 3.5, 12.5, 12.5, 2.6), BLACK)
    c.draw(segment(12.5, 3.5, 3.5, 12.5, 2.6), BLACK)
    return c


def paste_image():
    c = Canvas(16, 16)
    c.draw(rect(1.5, 2.5, 11.5, 14.5), BLACK)
    c.draw(rect(2.5, 3.5, 10.5, 13.5), BROWN)
    c.draw(rect(4.5, 1, 8.5, 4.5), BLACK)
    c.draw(rect(5.5, 2, 7.5, 3.5), LIGHT)
    sheet(c, 6.5, 6.5, 15, 15.5)
    return c


def undo_image():
    c = Canvas(16, 16)
    c.draw(arc(8.5, 9.5, 5, 3.4, 0, 160), HALO)
    c.draw(segment(13.5, 9.5, 13.5, 12, 3.4), HALO)
    c.draw(polygon([(0.8, 14.5), (1.2, 7.2), (7.5, 10.8)], grow=0.7), HALO)
    c.draw(arc(8.5, 9.5, 5, 2, 0, 160), BLUE)
    c.draw(segment(13.5, 9.5, 13.5, 12, 2), BLUE)
    c.draw(polygon([(0.8, 14.5), (1.2, 7.2), (7.5, 10.8)]), BLUE)
    return c


def red_arrow_image():
    c = Canvas(16, 16)
    c.draw(polygon([(1.5, 6), (8.5, 6), (8.5, 2.5), (14.5, 8), (8.5, 13.5), (8.5, 10),
                    (1.5, 10)]), RED)
    return c


def brush_image():
    c = Canvas(16, 16)
    c.draw(polygon([(5.5, 8), (8, 10.5), (5, 14.5), (1.5, 15), (2, 11.5)], grow=0.8), HALO)
    c.draw(segment(14, 2, 8.5, 7.5, 2.2), BROWN)
    c.draw(segment(8.5, 7.5, 6.8, 9.2, 2.8), GREY)
    c.draw(polygon([(5.5, 8), (8, 10.5), (5, 14.5), (1.5, 15), (2, 11.5)]), BLACK)
    c.draw(polygon([(3, 12), (5, 13.5), (2.5, 14.2)]), RED)
    return c


def arrowhead_image():
    c = Canvas(16, 16)
    c.draw(polygon([(14.5, 1.5), (4, 4.5), (8.5, 7.5), (11.5, 12)], grow=0.8), HALO)
    c.draw(polygon([(14.5, 1.5), (4, 4.5), (8.5, 7.5), (11.5, 12)]), BLACK)
    return c


def sun_image():
    c = Canvas(16, 16)
    for k in range(8):
        a = math.radians(k * 45)
        c.draw(segment(8 + 5 * math.cos(a), 8 + 5 * math.sin(a),
                       8 + 7.3 * math.cos(a), 8 + 7.3 * math.sin(a), 1.4), ORANGE)
    c.draw(circle(8, 8, 4.2), ORANGE)
    c.draw(circle(8, 8, 3.4), YELLOW)
    return c


def globe(c, cx, cy, r, line):
    c.draw(circle(cx, cy, r), (70, 140, 230))
    c.draw(ellipse_ring(cx, cy, r * 0.45, r, line), WHITE)
    c.draw(ellipse_ring(cx, cy, 0, r, line), WHITE)
    c.draw(rect(cx - r, cy - line / 2, cx + r, cy + line / 2), WHITE)
    for t in (-0.5, 0.5):
        half = r * math.sqrt(1 - t * t)
        c.draw(rect(cx - half, cy + t * r - line / 2, cx + half, cy + t * r + line / 2), WHITE)
    c.draw(ring(cx, cy, r, line * 1.2), NAVY)


def icon_image():
    c = Canvas(32, 32)
    globe(c, 13, 13, 11.5, 1.1)
    c.draw(segment(21, 21, 29.5, 29.5, 4), BROWN)
    c.draw(circle(19.5, 19.5, 6.3), NAVY)
    c.draw(circle(19.5, 19.5, 4.8), (220, 240, 255, 200))
    return c


# Letters in a box 6 wide and 10 high, as strokes.
LETTERS = {
    "B": [[(0, 0), (0, 10)], [(0, 0), (3.3, 0)], [(0, 5), (3.6, 5)], [(0, 10), (3.8, 10)],
          ("arc", 3.3, 2.5, 2.5, 270, 90), ("arc", 3.8, 7.5, 2.5, 270, 90)],
    "R": [[(0, 0), (0, 10)], [(0, 0), (3.3, 0)], [(0, 5), (3.3, 5)], [(2.6, 5), (5.6, 10)],
          ("arc", 3.3, 2.5, 2.5, 270, 90)],
    "E": [[(5, 0), (0, 0), (0, 10), (5, 10)], [(0, 5), (4.2, 5)]],
    "N": [[(0, 10), (0, 0), (5.5, 10), (5.5, 0)]],
    "M": [[(0, 10), (0, 0), (3.25, 7), (6.5, 0), (6.5, 10)]],
    "A": [[(0, 10), (3, 0), (6, 10)], [(1.1, 6.5), (4.9, 6.5)]],
}
ADVANCE = {"B": 8.2, "R": 8.4, "E": 7.2, "N": 8.4, "M": 9.4, "A": 8.6}


def text(c, word, x, y, scale, width, color):
    for ch in word:
        for stroke in LETTERS[ch]:
            if isinstance(stroke, tuple):
                _, cx, cy, r, a0, a1 = stroke
                c.draw(arc(x + cx * scale, y + cy * scale, r * scale, width, a0, a1), color)
            else:
                c.draw(polyline([(x + px * scale, y + py * scale) for px, py in stroke], width),
                       color)
        x += ADVANCE[ch] * scale


def logo_image():
    # No background of its own: the window's shows through, light or dark, and a light outline
    # carries the dark letters on a dark one.
    c = Canvas(109, 39)
    c.draw(circle(19, 19.5, 16.8), HALO)
    globe(c, 19, 19.5, 15.5, 1.4)
    text(c, "BRENMAR", 39, 9, 1.15, 4.0, HALO)
    text(c, "BRENMAR", 39, 9, 1.15, 2.1, NAVY)
    c.draw(rect(38, 25.5, 104, 29), HALO)
    c.draw(rect(39, 26.5, 103, 28), RED)
    return c


def icon_svg():
    """The icon as a scalable drawing, the same shapes as icon_image()."""
    cx, cy, r, line = 13, 13, 11.5, 1.1
    lines = []
    for t in (-0.5, 0.5):
        half = r * math.sqrt(1 - t * t)
        lines.append(f'<rect x="{cx - half:.3f}" y="{cy + t * r - line / 2:.3f}" '
                     f'width="{2 * half:.3f}" height="{line}" fill="#fff"/>')
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <circle cx="{cx}" cy="{cy}" r="{r}" fill="#468ce6"/>
  <ellipse cx="{cx}" cy="{cy}" rx="{r * 0.45:.3f}" ry="{r}" fill="none" stroke="#fff" stroke-width="{line}"/>
  <rect x="{cx - line / 2:.3f}" y="{cy - r}" width="{line}" height="{2 * r}" fill="#fff"/>
  <rect x="{cx - r}" y="{cy - line / 2:.3f}" width="{2 * r}" height="{line}" fill="#fff"/>
  {lines[0]}
  {lines[1]}
  <circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="#000080" stroke-width="{line * 1.2:.3f}"/>
  <line x1="21" y1="21" x2="29.5" y2="29.5" stroke="#965a28" stroke-width="4" stroke-linecap="round"/>
  <circle cx="19.5" cy="19.5" r="6.3" fill="#000080"/>
  <circle cx="19.5" cy="19.5" r="4.8" fill="#dcf0ff" fill-opacity="0.784"/>
</svg>
"""


TOOLBAR_IMAGES = [copy_image, cut_image, delete_image, paste_image, undo_image,
                  red_arrow_image, brush_image, arrowhead_image, sun_image]


# The application icon in the sizes desktops look for, beside the 32 x 32 one (icon.png).
ICON_SIZES = [16, 22, 24, 48, 64, 128, 256]


def main():
    OUT.mkdir(exist_ok=True)
    for i, draw in enumerate(TOOLBAR_IMAGES):
        picture = draw()
        write_png_rgba(OUT / f"toolbar-{i}.png", picture.pixels())
        for scale in (2, 3):
            write_png_rgba(OUT / f"toolbar-{i}@{scale}x.png", picture.pixels(scale))
    # The 32 x 32 icon keeps to 256 colours, as the window icon was designed.
    write_png_palette(OUT / "icon.png", icon_image().pixels())
    icons = OUT / "icons"
    icons.mkdir(exist_ok=True)
    for size in ICON_SIZES:
        picture = icon_image()
        # Drawn in 32-unit picture space and sampled at the size asked for.
        picture.width = picture.height = size
        rows = scaled(picture, size / 32)
        write_png_rgba(icons / f"{size}.png", rows)
    (icons / "scalable.svg").write_text(icon_svg())
    logo = logo_image()
    write_png_rgba(OUT / "logo.png", logo.pixels())
    for scale in (2, 3):
        write_png_rgba(OUT / f"logo@{scale}x.png", logo.pixels(scale))


def scaled(picture, factor):
    """The picture drawn at a factor that need not be whole, as rows of pixels."""
    shrunk = Canvas(picture.width, picture.height, picture.background)
    for shape, color in picture.layers:
        shrunk.draw(Shape(lambda x, y, s=shape: s(x / factor, y / factor),
                          tuple(v * factor for v in shape.box)), color)
    return shrunk.pixels()


if __name__ == "__main__":
    main()
