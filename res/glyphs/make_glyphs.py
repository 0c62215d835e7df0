#!/usr/bin/env python3
"""Draws the tool-bar glyphs (16 x 16, 16 colours) and the document icon.

The glyphs use the classic button colours where they should follow the desktop's scheme:
light grey is the button face, dark grey the shadow, black the text, white the highlight.
Run it from this folder to write the .bmp files again; the build only reads them.
"""
import struct

PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
K, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, FACE, GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, CYAN, W = range(16)


class Glyph:
    def __init__(self, size=16):
        self.size = size
        self.px = [[FACE] * size for _ in range(size)]

    def set(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def box(self, x0, y0, x1, y1, c, inside=None):
        if inside is not None:
            self.fill(x0, y0, x1, y1, inside)
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def page(self, x0, y0, x1, y1):
        self.box(x0, y0, x1, y1, K, W)
        for i in range(3):
            self.line(x1 - 3 + i, y0, x1, y0 + 3 - i, FACE)
        self.line(x1 - 3, y0, x1 - 3, y0 + 3, K)
        self.line(x1 - 3, y0 + 3, x1, y0 + 3, K)
        self.line(x1 - 3, y0, x1, y0 + 3, K)

    def text_lines(self, x0, x1, ys, c=GREY):
        for y in ys:
            self.line(x0, y, x1, y, c)

    def magnifier(self, cx, cy, r=3):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if d <= r * r:
                    self.set(x, y, CYAN if d < (r - 1) ** 2 + 1 else K)
        self.line(cx + r - 1, cy + r - 1, cx + r + 3, cy + r + 3, K)
        self.line(cx + r, cy + r - 1, cx + r + 3, cy + r + 2, K)

    def arrow_right(self, x0, y, x1, c):
        self.line(x0, y, x1, y, c)
        for i in range(1, 4):
            self.line(x1 - i, y - i, x1 - i, y + i, c)

    def arrow_left(self, x0, y, x1, c):
        self.line(x0, y, x1, y, c)
        for i in range(1, 4):
            self.line(x0 + i, y - i, x0 + i, y + i, c)

    def window(self, x0, y0, x1, y1):
        self.box(x0, y0, x1, y1, K, W)
        self.fill(x0 + 1, y0 + 1, x1 - 1, y0 + 2, NAVY)

    def grid(self, x0, y0, x1, y1, rows, cols):
        self.box(x0, y0, x1, y1, K, W)
        for y in rows:
            self.line(x0, y, x1, y, GREY)
        for x in cols:
            self.line(x, y0, x, y1, GREY)


def g_new():
    g = Glyph(); g.page(3, 1, 12, 14); return g

def g_open():
    g = Glyph()
    g.box(1, 4, 13, 13, K, YELLOW)
    g.fill(2, 3, 6, 3, K); g.set(1, 4, K)
    g.line(3, 8, 15, 8, K); g.line(3, 8, 1, 13, K); g.line(15, 8, 13, 13, K)
    g.fill(4, 9, 13, 12, OLIVE)
    g.line(9, 1, 12, 1, K); g.line(13, 2, 14, 3, K); g.line(14, 3, 14, 5, K)
    return g

def g_save():
    g = Glyph()
    g.box(1, 1, 14, 14, K, NAVY)
    g.fill(4, 2, 11, 7, W)
    g.fill(4, 10, 11, 14, FACE); g.box(4, 10, 11, 14, K)
    g.fill(9, 11, 10, 13, NAVY)
    return g

def g_print():
    g = Glyph()
    g.page(4, 1, 11, 7)
    g.box(1, 7, 14, 12, K, FACE)
    g.line(2, 8, 13, 8, W)
    g.set(12, 9, LIME)
    g.box(3, 11, 12, 14, K, W)
    return g

def g_preview():
    g = Glyph(); g.page(1, 1, 10, 14); g.text_lines(3, 7, [5, 7, 9]); g.magnifier(9, 8, 3); return g

def g_page_setup():
    g = Glyph(); g.page(3, 1, 12, 14)
    g.line(5, 3, 5, 12, BLUE); g.line(10, 5, 10, 12, BLUE); g.line(5, 12, 10, 12, BLUE)
    g.text_lines(6, 9, [6, 8, 10])
    return g

def g_delete():
    g = Glyph()
    for i in range(10):
        for d in (0, 1):
            g.set(3 + i + d, 3 + i, RED); g.set(12 - i + d, 3 + i, RED)
    return g

def g_copy():
    g = Glyph(); g.page(1, 1, 8, 10); g.text_lines(3, 5, [4, 6, 8])
    g.page(6, 5, 14, 14); g.text_lines(8, 11, [9, 11])
    return g

def g_paste():
    g = Glyph()
    g.box(1, 2, 11, 14, K, OLIVE); g.box(4, 1, 8, 3, K, GREY)
    g.page(7, 6, 14, 15); g.text_lines(9, 11, [10, 12])
    return g

def g_undo():
    g = Glyph()
    g.line(5, 6, 10, 6, NAVY); g.line(5, 7, 10, 7, NAVY)
    g.line(11, 7, 13, 9, NAVY); g.line(11, 6, 14, 9, NAVY); g.line(13, 10, 13, 12, NAVY); g.line(14, 10, 14, 12, NAVY)
    for i in range(4):
        g.line(5 - i, 6 - i, 5 - i, 7 + i, NAVY)
    g.line(12, 13, 11, 13, NAVY)
    return g

def g_redo():
    g = Glyph(); u = g_undo()
    for y in range(16):
        for x in range(16):
            g.px[y][x] = u.px[y][15 - x]
    return g

def g_copy_above():
    g = Glyph()
    g.grid(1, 1, 14, 14, [5, 10], [7])
    g.fill(8, 2, 13, 4, NAVY); g.fill(8, 11, 13, 13, YELLOW)
    g.line(10, 6, 10, 9, RED); g.line(11, 6, 11, 9, RED); g.line(9, 8, 12, 8, RED); g.line(8, 7, 13, 7, RED)
    return g

def g_add_row():
    g = Glyph()
    g.grid(1, 1, 10, 10, [4, 7], [5])
    g.fill(11, 8, 12, 15, GREEN); g.fill(8, 11, 15, 12, GREEN)
    return g

def g_bold():
    g = Glyph()
    g.fill(4, 2, 6, 13, K)
    g.fill(7, 2, 10, 3, K); g.fill(10, 3, 11, 6, K); g.fill(7, 7, 10, 8, K)
    g.fill(11, 8, 12, 12, K); g.fill(7, 12, 11, 13, K)
    return g

def g_fields():
    g = Glyph()
    g.grid(1, 2, 14, 13, [5, 9], [5, 10])
    g.fill(2, 3, 13, 4, TEAL)
    g.line(5, 3, 5, 4, W); g.line(10, 3, 10, 4, W)
    return g

def g_search():
    g = Glyph(); g.magnifier(6, 6, 4); return g

def g_search_next():
    g = Glyph(); g.magnifier(5, 5, 4); g.arrow_right(8, 13, 15, GREEN); return g

def g_messages():
    g = Glyph(); g.window(1, 1, 14, 13)
    g.line(3, 6, 12, 6, RED); g.line(3, 8, 10, 8, BLUE); g.line(3, 10, 11, 10, BLUE)
    return g

def g_next_window():
    g = Glyph(); g.window(0, 2, 9, 11); g.arrow_right(7, 12, 15, GREEN); return g

def g_previous_window():
    g = Glyph(); g.window(6, 2, 15, 11); g.arrow_left(0, 12, 8, GREEN); return g

def g_html():
    g = Glyph()
    g.page(3, 1, 12, 14)
    g.line(7, 5, 5, 7, BLUE); g.line(5, 7, 7, 9, BLUE)
    g.line(9, 5, 11, 7, BLUE); g.line(11, 7, 9, 9, BLUE)
    g.fill(4, 11, 11, 12, TEAL)
    return g


# The print preview's bar.
def g_previous_page():
    g = Glyph(); g.page(5, 1, 14, 14); g.text_lines(7, 11, [4, 11]); g.arrow_left(0, 8, 9, NAVY); return g

def g_next_page():
    g = Glyph(); g.page(1, 1, 10, 14); g.text_lines(3, 7, [4, 11]); g.arrow_right(6, 8, 15, NAVY); return g

def g_one_page():
    g = Glyph(); g.page(3, 1, 12, 14); g.text_lines(5, 9, [5, 7, 9, 11]); return g

def g_two_pages():
    g = Glyph(); g.page(0, 2, 7, 13); g.page(8, 2, 15, 13)
    g.text_lines(2, 4, [6, 8, 10]); g.text_lines(10, 12, [6, 8, 10])
    return g

def g_close_preview():
    g = Glyph(); g.page(1, 1, 10, 14); g.text_lines(3, 7, [5, 7, 9])
    for i in range(6):
        for d in (0, 1):
            g.set(9 + i + d, 9 + i, RED); g.set(14 - i + d, 9 + i, RED)
    return g


GLYPHS = {2141: g_new, 2142: g_open, 2145: g_save, 24337: g_print, 2158: g_preview, 2159: g_page_setup,
          2172: g_delete, 2173: g_copy, 2147: g_paste, 2169: g_undo, 2170: g_redo, 2551: g_copy_above,
          2177: g_add_row, 2217: g_bold, 220: g_fields, 2190: g_search, 2191: g_search_next,
          2244: g_messages, 2247: g_next_window, 2248: g_previous_window, 2204: g_html,
          24500: g_previous_page, 24501: g_next_page, 24502: g_one_page, 24503: g_two_pages,
          24505: g_close_preview, 24506: g_print}


def about_picture():
    """The about box's picture: an open ledger with ruled columns, a tick and a coin."""
    g = Glyph(64)
    g.fill(0, 0, 63, 63, FACE)
    g.box(4, 10, 59, 55, NAVY, NAVY)          # the cover behind the pages
    g.box(7, 8, 31, 52, K, W)                 # left page
    g.box(32, 8, 56, 52, K, W)                # right page
    for y in range(14, 50, 5):
        g.line(10, y, 28, y, GREY)
        g.line(35, y, 53, y, GREY)
    g.line(22, 12, 22, 50, RED)               # the amount columns
    g.line(47, 12, 47, 50, RED)
    g.line(37, 30, 41, 35, GREEN)             # a tick on the right page
    g.line(41, 35, 50, 22, GREEN)
    g.line(37, 31, 41, 36, GREEN)
    g.line(41, 36, 50, 23, GREEN)
    for y in range(44, 62):
        for x in range(44, 62):
            d = (x - 52.5) ** 2 + (y - 52.5) ** 2
            if d <= 64:
                g.set(x, y, YELLOW)
            elif d <= 90:
                g.set(x, y, OLIVE)
    g.line(51, 48, 51, 57, OLIVE)             # the coin's mark
    g.line(54, 48, 54, 57, OLIVE)
    return g


def bmp_bytes(g):
    """A 4-bit bitmap file: file header, info header, the 16 colours, rows bottom up."""
    row = b''
    rows = []
    for y in range(g.size - 1, -1, -1):
        row = bytes((g.px[y][x] << 4) | g.px[y][x + 1] for x in range(0, g.size, 2))
        rows.append(row + b'\0' * ((4 - len(row) % 4) % 4))
    bits = b''.join(rows)
    palette = b''.join(struct.pack('<BBBB', b, gr, r, 0) for (r, gr, b) in PALETTE)
    info = struct.pack('<IiiHHIIiiII', 40, g.size, g.size, 1, 4, 0, len(bits), 2835, 2835, 16, 0)
    offset = 14 + len(info) + len(palette)
    return struct.pack('<2sIHHI', b'BM', offset + len(bits), 0, 0, offset) + info + palette + bits


def icon_image(size):
    """The document icon: a page with a small grid, 32 bits a pixel with its mask."""
    s = size / 16
    px = [[None] * size for _ in range(size)]
    def fill(x0, y0, x1, y1, c):
        for y in range(int(y0 * s), int((y1 + 1) * s)):
            for x in range(int(x0 * s), int((x1 + 1) * s)):
                px[y][x] = c
    fill(2, 0, 13, 15, (0, 0, 0)); fill(3, 1, 12, 14, (255, 255, 255))
    fill(4, 4, 11, 5, (0, 0, 128))
    for y in (7, 9, 11, 13):
        fill(4, y, 11, y, (128, 128, 128))
    fill(7, 6, 7, 13, (128, 128, 128))
    xor = b''.join(struct.pack('<BBBB', *(reversed(px[y][x]) if px[y][x] else (0, 0, 0)), 255 if px[y][x] else 0)
                   for y in range(size - 1, -1, -1) for x in range(size))
    mask_row = (size + 31) // 32 * 4
    mask = b''
    for y in range(size - 1, -1, -1):
        bits = 0
        row = bytearray(mask_row)
        for x in range(size):
            if px[y][x] is None:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(row)
    info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def ico_bytes(sizes):
    images = [icon_image(n) for n in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b''.join(images)


if __name__ == '__main__':
    for cmd, make in GLYPHS.items():
        with open(f'{cmd}.bmp', 'wb') as f:
            f.write(bmp_bytes(make()))
    with open('about.bmp', 'wb') as f:
        f.write(bmp_bytes(about_picture()))
    with open('document.ico', 'wb') as f:
        f.write(ico_bytes([16, 32]))
