#!/usr/bin/env python3
"""Draws the Cards game's picture cards into assets/cards/pictures/ (PNG, 300x400).

Each card is a cream rounded card with a coloured border and one clear, bright picture:
coloured balls, shapes, stars to count, fruits, animals and a few things of every day.
Drawn four times larger, then scaled down, for smooth edges. Run from the repo root with
/usr/bin/python3 (needs PIL)."""
import math
import os

from PIL import Image, ImageDraw

S = 4
W, H = 300, 400
OUT = "assets/cards/pictures"

RED = (235, 70, 70)
BLUE = (60, 140, 240)
GREEN = (80, 190, 90)
YELLOW = (255, 205, 40)
ORANGE = (255, 150, 40)
PURPLE = (150, 100, 225)
PINK = (240, 110, 160)
BROWN = (150, 95, 55)
DARK = (50, 50, 70)
WHITE = (255, 255, 255)
GREY = (150, 150, 160)
LEAF = (70, 160, 60)


def p(*xy):
    """Card units (0..300 x 0..400) to drawing pixels."""
    return [v * S for v in xy]


def card(border):
    img = Image.new("RGBA", (W * S, H * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(p(4, 4, 296, 396), radius=34 * S, fill=border)
    d.rounded_rectangle(p(16, 16, 284, 384), radius=26 * S, fill=(255, 252, 240))
    return img, d


def ball(d, colour, cx=150, cy=200, r=95):
    d.ellipse(p(cx - r, cy - r, cx + r, cy + r), fill=colour, outline=DARK, width=4 * S)
    d.arc(p(cx - r, cy - r * 0.35, cx + r, cy + r * 0.35), 0, 180, fill=WHITE, width=10 * S)
    d.ellipse(p(cx - r * 0.55, cy - r * 0.7, cx - r * 0.2, cy - r * 0.35), fill=(255, 255, 255, 200))


def star_points(cx, cy, r, inner=0.45, n=5):
    pts = []
    for i in range(n * 2):
        a = -math.pi / 2 + i * math.pi / n
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def star(d, cx=150, cy=200, r=110, colour=YELLOW):
    d.polygon([(x * S, y * S) for x, y in star_points(cx, cy, r)], fill=colour, outline=DARK, width=4 * S)


def heart(d, colour=PINK):
    pts = []
    for i in range(120):
        t = i / 120 * 2 * math.pi
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append(((150 + x * 6.5) * S, (195 - y * 6.5) * S))
    d.polygon(pts, fill=colour, outline=DARK, width=4 * S)


def count_stars(d, n):
    spots = {1: [(150, 200)], 2: [(150, 120), (150, 280)], 3: [(150, 100), (150, 200), (150, 300)],
             4: [(95, 130), (205, 130), (95, 270), (205, 270)],
             5: [(95, 110), (205, 110), (150, 200), (95, 290), (205, 290)]}[n]
    r = 70 if n == 1 else 52
    for cx, cy in spots:
        star(d, cx, cy, r)


def apple(d, cx=150, cy=215, r=90):
    d.rectangle(p(cx - 5, cy - r - 35, cx + 5, cy - r + 10), fill=BROWN)
    d.ellipse(p(cx + 5, cy - r - 40, cx + 65, cy - r - 5), fill=LEAF, outline=DARK, width=3 * S)
    d.ellipse(p(cx - r, cy - r, cx + 8, cy + r), fill=RED, outline=DARK, width=4 * S)
    d.ellipse(p(cx - 8, cy - r, cx + r, cy + r), fill=RED, outline=DARK, width=4 * S)
    d.ellipse(p(cx - r + 5, cy - r + 4, cx + r - 5, cy + r - 4), fill=RED)
    d.ellipse(p(cx - 55, cy - 55, cx - 25, cy - 10), fill=(255, 255, 255, 190))


def banana(d):
    # A thick crescent lying on its side, tapering to a brown stem at the top right and a
    # dark tip at the lower left: the way a child draws one, not a letter V.
    def centre(t):
        a = math.radians(200 - 150 * t)  # along an arc that bulges down and to the left
        return 175 + 105 * math.cos(a), 210 - 105 * math.sin(a)

    steps = 40
    outer, inner = [], []
    for i in range(steps + 1):
        t = i / steps
        (x0, y0), (x1, y1) = centre(max(t - 0.01, 0)), centre(min(t + 0.01, 1))
        length = math.hypot(x1 - x0, y1 - y0)
        nx, ny = -(y1 - y0) / length, (x1 - x0) / length
        half = 8 + 36 * math.sin(math.pi * t) ** 0.8
        cx, cy = centre(t)
        outer.append((cx + nx * half, cy + ny * half))
        inner.append((cx - nx * half, cy - ny * half))
    pts = [(x * S, (y + 40) * S) for x, y in outer + inner[::-1]]
    d.polygon(pts, fill=YELLOW, outline=DARK, width=4 * S)
    # A paler stripe along the inner curve gives it its roundness.
    stripe = [(x * S, (y + 40) * S) for x, y in (centre(i / 20) for i in range(3, 18))]
    d.line(stripe, fill=(255, 235, 140), width=10 * S)
    sx, sy = centre(1)
    d.line(p(sx, sy + 40, sx + 14, sy + 22), fill=BROWN, width=14 * S)
    tx, ty = centre(0)
    d.ellipse(p(tx - 9, ty + 31, tx + 9, ty + 49), fill=DARK)


def pear(d, cx=150, cy=220):
    pale = (190, 215, 80)
    d.ellipse(p(cx - 90, cy - 30, cx + 90, cy + 130), fill=pale, outline=DARK, width=4 * S)
    d.ellipse(p(cx - 55, cy - 130, cx + 55, cy + 10), fill=pale, outline=DARK, width=4 * S)
    d.ellipse(p(cx - 51, cy - 60, cx + 51, cy + 40), fill=pale)  # joins the two without a seam
    d.line(p(cx, cy - 128, cx + 8, cy - 168), fill=BROWN, width=9 * S)
    d.ellipse(p(cx + 10, cy - 172, cx + 62, cy - 146), fill=LEAF, outline=DARK, width=3 * S)
    d.ellipse(p(cx - 45, cy + 10, cx - 20, cy + 55), fill=(255, 255, 255, 150))


def grapes(d):
    d.line(p(150, 80, 150, 120), fill=BROWN, width=8 * S)
    d.ellipse(p(152, 70, 215, 110), fill=LEAF, outline=DARK, width=3 * S)
    rows = [(4, 135), (3, 185), (3, 235), (2, 285), (1, 330)]
    for count, y in rows:
        for i in range(count):
            x = 150 + (i - (count - 1) / 2) * 46
            d.ellipse(p(x - 27, y - 27, x + 27, y + 27), fill=PURPLE, outline=DARK, width=3 * S)
            d.ellipse(p(x - 15, y - 17, x - 5, y - 7), fill=(255, 255, 255, 170))


def strawberry(d):
    pts = [(150 + 100 * math.cos(a) * (1 - 0.25 * math.sin(a)), 200 + 120 * math.sin(a) * 0.9)
           for a in [math.pi * i / 40 for i in range(-40, 41)]]
    body = [(150 + (x - 150) * (0.55 + 0.45 * (1 - (y - 90) / 230)), y + 20) for x, y in pts]
    d.polygon([(x * S, y * S) for x, y in body], fill=RED, outline=DARK, width=4 * S)
    for x, y in [(120, 160), (170, 150), (145, 200), (110, 230), (185, 215), (150, 260), (130, 300), (170, 290)]:
        d.ellipse(p(x - 5, y - 7, x + 5, y + 7), fill=YELLOW)
    for a in range(5):
        ang = math.pi + a * math.pi / 4
        d.polygon(p(150, 105, 150 + 70 * math.cos(ang - 0.25), 105 + 40 * math.sin(ang - 0.25) - 10,
                    150 + 70 * math.cos(ang + 0.25), 105 + 40 * math.sin(ang + 0.25) - 10), fill=LEAF)


def orange_fruit(d):
    d.ellipse(p(55, 110, 245, 300), fill=ORANGE, outline=DARK, width=4 * S)
    for x, y in [(110, 170), (180, 160), (150, 220), (100, 240), (200, 250), (150, 275)]:
        d.ellipse(p(x - 3, y - 3, x + 3, y + 3), fill=(225, 120, 30))
    d.ellipse(p(150, 80, 215, 118), fill=LEAF, outline=DARK, width=3 * S)
    d.ellipse(p(85, 140, 115, 185), fill=(255, 255, 255, 170))


def cherry(d):
    d.line(p(100, 250, 160, 90), fill=BROWN, width=7 * S)
    d.line(p(205, 260, 160, 90), fill=BROWN, width=7 * S)
    d.ellipse(p(160, 75, 225, 110), fill=LEAF, outline=DARK, width=3 * S)
    for cx, cy in [(100, 270), (205, 280)]:
        d.ellipse(p(cx - 50, cy - 50, cx + 50, cy + 50), fill=(205, 30, 50), outline=DARK, width=4 * S)
        d.ellipse(p(cx - 30, cy - 30, cx - 12, cy - 8), fill=(255, 255, 255, 180))


def cat(d):
    c = (255, 170, 70)
    d.polygon(p(65, 170, 85, 75, 140, 130), fill=c, outline=DARK, width=4 * S)
    d.polygon(p(235, 170, 215, 75, 160, 130), fill=c, outline=DARK, width=4 * S)
    d.ellipse(p(55, 110, 245, 300), fill=c, outline=DARK, width=4 * S)
    for x in (115, 185):
        d.ellipse(p(x - 18, 170, x + 18, 210), fill=GREEN, outline=DARK, width=3 * S)
        d.ellipse(p(x - 6, 178, x + 6, 204), fill=DARK)
    d.polygon(p(140, 225, 160, 225, 150, 238), fill=PINK)
    d.arc(p(122, 225, 152, 260), 20, 160, fill=DARK, width=3 * S)
    d.arc(p(148, 225, 178, 260), 20, 160, fill=DARK, width=3 * S)
    for y, dy in [(240, -8), (252, 4)]:
        d.line(p(120, y, 45, y + dy), fill=DARK, width=3 * S)
        d.line(p(180, y, 255, y + dy), fill=DARK, width=3 * S)


def fish(d):
    d.polygon(p(200, 200, 275, 130, 275, 270), fill=ORANGE, outline=DARK, width=4 * S)
    d.ellipse(p(30, 120, 225, 280), fill=BLUE, outline=DARK, width=4 * S)
    d.arc(p(90, 140, 170, 260), 300, 60, fill=DARK, width=3 * S)
    d.ellipse(p(65, 170, 95, 200), fill=WHITE, outline=DARK, width=3 * S)
    d.ellipse(p(74, 179, 88, 193), fill=DARK)
    for x, y, r in [(60, 90, 12), (40, 55, 8)]:
        d.ellipse(p(x - r, y - r, x + r, y + r), outline=BLUE, width=3 * S)


def bird(d):
    d.ellipse(p(60, 130, 230, 300), fill=(250, 90, 80), outline=DARK, width=4 * S)
    d.ellipse(p(150, 90, 250, 190), fill=(250, 90, 80), outline=DARK, width=4 * S)
    d.polygon(p(245, 130, 285, 145, 245, 160), fill=YELLOW, outline=DARK, width=3 * S)
    d.ellipse(p(200, 118, 222, 140), fill=DARK)
    d.polygon(p(90, 200, 170, 190, 120, 260), fill=(200, 60, 60), outline=DARK, width=3 * S)
    d.polygon(p(70, 220, 20, 190, 30, 250), fill=(200, 60, 60), outline=DARK, width=3 * S)
    d.line(p(130, 295, 120, 340), fill=ORANGE, width=6 * S)
    d.line(p(170, 295, 180, 340), fill=ORANGE, width=6 * S)


def butterfly(d):
    for sx in (-1, 1):
        d.ellipse(p(150 + sx * 10 - (110 if sx > 0 else 0) * 0 + (0 if sx > 0 else -110), 90,
                    150 + sx * 10 + (110 if sx > 0 else 0), 210), fill=PINK, outline=DARK, width=4 * S)
        d.ellipse(p(150 + (15 if sx > 0 else -95), 200, 150 + (95 if sx > 0 else -15), 300), fill=PURPLE,
                  outline=DARK, width=4 * S)
        d.ellipse(p(150 + sx * 60 - 18, 130, 150 + sx * 60 + 18, 166), fill=YELLOW)
    d.ellipse(p(138, 100, 162, 300), fill=DARK)
    d.line(p(145, 105, 120, 60), fill=DARK, width=4 * S)
    d.line(p(155, 105, 180, 60), fill=DARK, width=4 * S)


def ladybug(d):
    d.ellipse(p(110, 85, 190, 160), fill=DARK)
    d.ellipse(p(55, 120, 245, 320), fill=RED, outline=DARK, width=4 * S)
    d.line(p(150, 125, 150, 318), fill=DARK, width=5 * S)
    for x, y in [(100, 180), (200, 180), (95, 255), (205, 255), (130, 295), (170, 295)]:
        d.ellipse(p(x - 17, y - 17, x + 17, y + 17), fill=DARK)
    d.ellipse(p(125, 100, 140, 115), fill=WHITE)
    d.ellipse(p(160, 100, 175, 115), fill=WHITE)


def rabbit(d):
    c = (235, 235, 240)
    for x in (110, 190):
        d.ellipse(p(x - 25, 40, x + 25, 190), fill=c, outline=DARK, width=4 * S)
        d.ellipse(p(x - 12, 60, x + 12, 175), fill=PINK)
    d.ellipse(p(60, 150, 240, 320), fill=c, outline=DARK, width=4 * S)
    for x in (115, 185):
        d.ellipse(p(x - 12, 200, x + 12, 228), fill=DARK)
    d.ellipse(p(138, 240, 162, 258), fill=PINK)
    d.line(p(150, 258, 150, 275), fill=DARK, width=3 * S)
    d.rectangle(p(140, 275, 149, 292), fill=WHITE, outline=DARK, width=2 * S)
    d.rectangle(p(151, 275, 160, 292), fill=WHITE, outline=DARK, width=2 * S)


def sun(d):
    for i in range(12):
        a = i * math.pi / 6
        d.line(p(150 + 80 * math.cos(a), 200 + 80 * math.sin(a), 150 + 125 * math.cos(a), 200 + 125 * math.sin(a)),
               fill=ORANGE, width=12 * S)
    d.ellipse(p(75, 125, 225, 275), fill=YELLOW, outline=DARK, width=4 * S)
    d.ellipse(p(115, 170, 135, 195), fill=DARK)
    d.ellipse(p(165, 170, 185, 195), fill=DARK)
    d.arc(p(110, 180, 190, 245), 20, 160, fill=DARK, width=5 * S)


def flower(d):
    d.line(p(150, 200, 150, 350), fill=LEAF, width=10 * S)
    d.ellipse(p(150, 270, 220, 310), fill=LEAF)
    for i in range(6):
        a = i * math.pi / 3
        x, y = 150 + 55 * math.cos(a), 170 + 55 * math.sin(a)
        d.ellipse(p(x - 40, y - 40, x + 40, y + 40), fill=PINK, outline=DARK, width=3 * S)
    d.ellipse(p(118, 138, 182, 202), fill=YELLOW, outline=DARK, width=3 * S)


def tree(d):
    d.rectangle(p(128, 230, 172, 340), fill=BROWN, outline=DARK, width=3 * S)
    for x, y, r in [(150, 130, 75), (95, 190, 60), (205, 190, 60), (150, 200, 70)]:
        d.ellipse(p(x - r, y - r, x + r, y + r), fill=GREEN)
    for x, y in [(110, 160), (190, 200), (150, 110), (140, 220)]:
        d.ellipse(p(x - 12, y - 12, x + 12, y + 12), fill=RED)


def house(d):
    d.rectangle(p(65, 190, 235, 330), fill=YELLOW, outline=DARK, width=4 * S)
    d.polygon(p(45, 195, 150, 85, 255, 195), fill=RED, outline=DARK, width=4 * S)
    d.rectangle(p(130, 250, 175, 330), fill=BROWN, outline=DARK, width=3 * S)
    d.rectangle(p(85, 215, 120, 250), fill=(170, 220, 255), outline=DARK, width=3 * S)
    d.rectangle(p(188, 215, 220, 250), fill=(170, 220, 255), outline=DARK, width=3 * S)


def car(d):
    d.rounded_rectangle(p(30, 190, 270, 270), radius=20 * S, fill=BLUE, outline=DARK, width=4 * S)
    d.polygon(p(80, 190, 110, 130, 200, 130, 230, 190), fill=BLUE, outline=DARK, width=4 * S)
    d.polygon(p(100, 185, 120, 142, 148, 142, 148, 185), fill=(190, 230, 255))
    d.polygon(p(158, 185, 158, 142, 190, 142, 212, 185), fill=(190, 230, 255))
    for x in (90, 210):
        d.ellipse(p(x - 35, 240, x + 35, 310), fill=DARK)
        d.ellipse(p(x - 14, 261, x + 14, 289), fill=GREY)


def shape(kind, colour):
    def draw(d):
        if kind == "circle":
            d.ellipse(p(50, 100, 250, 300), fill=colour, outline=DARK, width=4 * S)
        elif kind == "square":
            d.rectangle(p(55, 105, 245, 295), fill=colour, outline=DARK, width=4 * S)
        elif kind == "triangle":
            d.polygon(p(150, 85, 260, 300, 40, 300), fill=colour, outline=DARK, width=4 * S)
        elif kind == "rectangle":
            d.rectangle(p(35, 140, 265, 260), fill=colour, outline=DARK, width=4 * S)
    return draw


PICTURES = {
    "ball_red": (RED, lambda d: ball(d, RED)),
    "ball_blue": (BLUE, lambda d: ball(d, BLUE)),
    "ball_green": (GREEN, lambda d: ball(d, GREEN)),
    "ball_yellow": (YELLOW, lambda d: ball(d, YELLOW)),
    "ball_orange": (ORANGE, lambda d: ball(d, ORANGE)),
    "ball_purple": (PURPLE, lambda d: ball(d, PURPLE)),
    "circle": (BLUE, shape("circle", (90, 170, 250))),
    "square": (GREEN, shape("square", (110, 200, 110))),
    "triangle": (ORANGE, shape("triangle", (255, 170, 70))),
    "rectangle": (PURPLE, shape("rectangle", (170, 130, 235))),
    "star": (YELLOW, lambda d: star(d)),
    "heart": (PINK, lambda d: heart(d)),
    "count_1": (YELLOW, lambda d: count_stars(d, 1)),
    "count_2": (YELLOW, lambda d: count_stars(d, 2)),
    "count_3": (YELLOW, lambda d: count_stars(d, 3)),
    "count_4": (YELLOW, lambda d: count_stars(d, 4)),
    "count_5": (YELLOW, lambda d: count_stars(d, 5)),
    "apple": (RED, lambda d: apple(d)),
    "banana": (YELLOW, banana),
    "pear": (GREEN, pear),
    "grapes": (PURPLE, grapes),
    "strawberry": (RED, strawberry),
    "orange": (ORANGE, orange_fruit),
    "cherry": (PINK, cherry),
    "cat": (ORANGE, cat),
    "fish": (BLUE, fish),
    "bird": (RED, bird),
    "butterfly": (PURPLE, butterfly),
    "ladybug": (RED, ladybug),
    "rabbit": (PINK, rabbit),
    "sun": (YELLOW, sun),
    "flower": (PINK, flower),
    "tree": (GREEN, tree),
    "house": (ORANGE, house),
    "car": (BLUE, car),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (border, draw) in PICTURES.items():
        img, d = card(border)
        draw(d)
        img.resize((W, H), Image.LANCZOS).save(os.path.join(OUT, name + ".png"), optimize=True)
    print(f"{len(PICTURES)} cards in {OUT}")


if __name__ == "__main__":
    main()
