#!/usr/bin/python3
"""Draws the game icons of the menu buttons: assets/images/icon_*.png (256x256 RGBA).

Run from the repository root: /usr/bin/python3 tools/make_menu_icons.py
Drawn at 4x and scaled down, so the edges are smooth.
"""
import math
import os

from PIL import Image, ImageDraw

SIZE = 256
SCALE = 4
S = SIZE * SCALE
OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "images")

WHITE = (255, 255, 255, 255)
OUTLINE = (40, 50, 90, 255)
RED = (238, 84, 84, 255)
BLUE = (61, 148, 242, 255)
GREEN = (84, 194, 97, 255)
YELLOW = (255, 212, 56, 255)
ORANGE = (255, 153, 51, 255)
PINK = (242, 110, 160, 255)
PURPLE = (148, 112, 230, 255)


def px(v):
    return int(v * SCALE)


def canvas():
    return Image.new("RGBA", (S, S), (0, 0, 0, 0))


def save(img, name):
    img.resize((SIZE, SIZE), Image.LANCZOS).save(os.path.join(OUT, name))


def shapes():
    img = canvas()
    d = ImageDraw.Draw(img)
    w = px(6)
    d.rounded_rectangle([px(18), px(120), px(118), px(220)], radius=px(10), fill=RED, outline=OUTLINE, width=w)
    d.polygon([(px(128), px(30)), (px(190), px(130)), (px(66), px(130))], fill=YELLOW, outline=OUTLINE)
    d.line([(px(128), px(30)), (px(190), px(130)), (px(66), px(130)), (px(128), px(30))], fill=OUTLINE, width=w, joint="curve")
    d.ellipse([px(138), px(120), px(238), px(220)], fill=BLUE, outline=OUTLINE, width=w)
    save(img, "icon_shapes.png")


def card(d, box, color, angle_label):
    d.rounded_rectangle(box, radius=px(14), fill=WHITE, outline=OUTLINE, width=px(6))
    x0, y0, x1, y1 = box
    inset = px(16)
    d.rounded_rectangle([x0 + inset, y0 + inset, x1 - inset, y1 - inset], radius=px(8), fill=color)
    return angle_label


def cards():
    img = canvas()
    back = canvas()
    d = ImageDraw.Draw(back)
    card(d, [px(40), px(40), px(150), px(200)], PURPLE, None)
    back = back.rotate(14, resample=Image.BICUBIC, center=(px(95), px(200)))
    img.alpha_composite(back)
    front = canvas()
    d = ImageDraw.Draw(front)
    card(d, [px(100), px(50), px(210), px(210)], ORANGE, None)
    # a star on the front card
    cx, cy, r1, r2 = px(155), px(130), px(34), px(14)
    points = []
    for i in range(10):
        r = r1 if i % 2 == 0 else r2
        a = -math.pi / 2 + i * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d.polygon(points, fill=YELLOW, outline=OUTLINE)
    front = front.rotate(-8, resample=Image.BICUBIC, center=(px(155), px(210)))
    img.alpha_composite(front)
    save(img, "icon_cards.png")


def throwing():
    img = canvas()
    d = ImageDraw.Draw(img)
    # target rings
    cx, cy = px(160), px(110)
    for radius, color in ((px(84), RED), (px(62), WHITE), (px(40), RED), (px(18), WHITE)):
        d.ellipse([cx - radius, cy - radius, cx + radius, cy + radius], fill=color, outline=OUTLINE, width=px(5))
    # the ball's path
    for i in range(4):
        t = i / 4
        x = px(40) + t * px(80)
        y = px(214) - t * px(70)
        r = px(5)
        d.ellipse([x - r, y - r, x + r, y + r], fill=(40, 50, 90, 160))
    # the ball
    bx, by, br = px(64), px(196), px(40)
    d.ellipse([bx - br, by - br, bx + br, by + br], fill=GREEN, outline=OUTLINE, width=px(6))
    d.arc([bx - br + px(10), by - br + px(10), bx + br - px(10), by + br - px(10)], 200, 260, fill=WHITE, width=px(6))
    save(img, "icon_throw.png")


def emotions():
    img = canvas()
    d = ImageDraw.Draw(img)
    d.ellipse([px(24), px(24), px(232), px(232)], fill=YELLOW, outline=OUTLINE, width=px(7))
    for ex in (px(92), px(164)):
        d.ellipse([ex - px(14), px(86), ex + px(14), px(122)], fill=OUTLINE)
        d.ellipse([ex - px(5), px(92), ex + px(3), px(102)], fill=WHITE)
    d.arc([px(70), px(100), px(186), px(196)], 20, 160, fill=OUTLINE, width=px(9))
    for cx in (px(62), px(194)):
        d.ellipse([cx - px(16), px(140), cx + px(16), px(162)], fill=(255, 140, 150, 200))
    save(img, "icon_emotions.png")


def new_player():
    img = canvas()
    d = ImageDraw.Draw(img)
    d.ellipse([px(78), px(30), px(178), px(130)], fill=PINK, outline=OUTLINE, width=px(6))
    d.pieslice([px(40), px(130), px(216), px(300)], 180, 360, fill=PINK, outline=OUTLINE, width=px(6))
    d.ellipse([px(160), px(140), px(236), px(216)], fill=GREEN, outline=OUTLINE, width=px(6))
    d.line([(px(198), px(156)), (px(198), px(200))], fill=WHITE, width=px(10))
    d.line([(px(176), px(178)), (px(220), px(178))], fill=WHITE, width=px(10))
    save(img, "icon_new_player.png")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    shapes()
    cards()
    throwing()
    emotions()
    new_player()
