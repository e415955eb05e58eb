#!/usr/bin/env python3
"""Draws the Emotions game's faces into assets/emotions/faces/.

One round, friendly face per emotion and colour, big and simple so that a three-year-old
reads the expression at a glance: happy (mutlu), sad (uzgun), angry (kizgin), surprised
(saskin) and scared (korkmus), each in six skin tones and colours. Deterministic: no
randomness, so an unchanged script writes identical pictures.
Run with the Debian python3 (python3-pil) from the repo root.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFilter

SIZE = 400   # final picture, pixels
SCALE = 4    # drawn large, then scaled down for smooth edges
OUT = "assets/emotions/faces"

INK = (60, 40, 40, 255)          # eyes, brows and mouth lines
MOUTH = (150, 40, 55, 255)       # inside of an open mouth
TONGUE = (240, 120, 130, 255)
WHITE = (255, 255, 255, 255)
TEAR = (90, 170, 245, 255)
CHEEK = (255, 120, 140, 110)

# name: (skin, outline, hair colour or None, hair style)
TONES = {
    "1": ((255, 222, 190), (214, 160, 120), (246, 196, 80), "curls"),
    "2": ((236, 188, 145), (190, 135, 95), (110, 70, 40), "fringe"),
    "3": ((184, 124, 84), (130, 82, 52), (40, 30, 25), "curls"),
    "4": ((128, 84, 56), (86, 54, 34), (25, 20, 20), "tuft"),
    "5": ((255, 212, 70), (225, 160, 30), None, ""),
    "6": ((150, 210, 255), (90, 150, 215), None, ""),
}


def s(v):
    return v * SCALE


def box(cx, cy, rx, ry):
    return [s(cx - rx), s(cy - ry), s(cx + rx), s(cy + ry)]


def thick_line(d, points, width, fill=INK):
    pts = [(s(x), s(y)) for x, y in points]
    d.line(pts, fill=fill, width=s(width), joint="curve")
    r = s(width) / 2
    for x, y in (pts[0], pts[-1]):
        d.ellipse([x - r, y - r, x + r, y + r], fill=fill)


def arc_points(cx, cy, rx, ry, start, end, steps=24):
    """Points of an ellipse arc, angles in degrees (0 right, 90 down)."""
    out = []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def draw_head(img, skin, outline, emotion):
    d = ImageDraw.Draw(img)
    # soft shadow under the head
    shadow = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(shadow).ellipse(box(204, 212, 176, 176), fill=(0, 0, 0, 70))
    img.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(s(6))))
    d = ImageDraw.Draw(img)
    if emotion == "kizgin":
        skin = mix(skin, (255, 90, 70), 0.28)
    d.ellipse(box(200, 200, 176, 176), fill=outline + (255,))
    d.ellipse(box(200, 200, 168, 168), fill=skin + (255,))
    if emotion == "korkmus":
        # a cold blue wash over the forehead, as a fright drains the colour
        wash = Image.new("RGBA", img.size, (0, 0, 0, 0))
        wd = ImageDraw.Draw(wash)
        for i in range(40):
            alpha = int(150 * (1 - i / 40))
            y0 = 32 + i * 3
            wd.rectangle([0, s(y0), s(SIZE), s(y0 + 3)], fill=(120, 150, 230, alpha))
        mask = Image.new("L", img.size, 0)
        ImageDraw.Draw(mask).ellipse(box(200, 200, 168, 168), fill=255)
        img.paste(Image.alpha_composite(img, wash), (0, 0), mask)
    # a shine on the upper left
    shine = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(shine).ellipse(box(130, 110, 50, 30), fill=(255, 255, 255, 70))
    img.alpha_composite(shine.filter(ImageFilter.GaussianBlur(s(8))))


def draw_hair(d, colour, style):
    if colour is None:
        return
    c = colour + (255,)
    if style == "curls":
        for x, y, r in [(120, 62, 34), (160, 44, 36), (200, 38, 38), (240, 44, 36), (280, 62, 34), (95, 92, 26),
                        (305, 92, 26)]:
            d.ellipse(box(x, y, r, r), fill=c)
    elif style == "fringe":
        d.chord(box(200, 95, 166, 75), 180, 360, fill=c)
        for x in (130, 175, 220, 265):
            d.ellipse(box(x, 82, 30, 14), fill=c)
    elif style == "tuft":
        d.polygon([(s(170), s(40)), (s(200), s(2)), (s(205), s(36)), (s(235), s(8)), (s(232), s(44))], fill=c)


def round_eye(d, cx, cy, rx=22, ry=30):
    d.ellipse(box(cx, cy, rx, ry), fill=INK)
    d.ellipse(box(cx - rx * 0.35, cy - ry * 0.4, rx * 0.32, ry * 0.28), fill=WHITE)


def wide_eye(d, cx, cy, r=36, pupil=15, look=(0, 0)):
    d.ellipse(box(cx, cy, r + 4, r + 4), fill=INK)
    d.ellipse(box(cx, cy, r, r), fill=WHITE)
    px, py = cx + look[0], cy + look[1]
    d.ellipse(box(px, py, pupil, pupil), fill=INK)
    d.ellipse(box(px - pupil * 0.35, py - pupil * 0.4, pupil * 0.3, pupil * 0.3), fill=WHITE)


def cheeks(img):
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ld = ImageDraw.Draw(layer)
    ld.ellipse(box(100, 255, 30, 20), fill=CHEEK)
    ld.ellipse(box(300, 255, 30, 20), fill=CHEEK)
    img.alpha_composite(layer.filter(ImageFilter.GaussianBlur(s(4))))


def happy(img, d):
    cheeks(img)
    d = ImageDraw.Draw(img)
    thick_line(d, arc_points(140, 150, 30, 16, 200, 340), 9)
    thick_line(d, arc_points(260, 150, 30, 16, 200, 340), 9)
    round_eye(d, 140, 190)
    round_eye(d, 260, 190)
    # a big open smile with a tongue
    d.chord(box(200, 245, 95, 80), 0, 180, fill=INK)
    d.chord(box(200, 245, 87, 72), 0, 180, fill=MOUTH)
    d.chord(box(200, 245, 87, 10), 0, 180, fill=WHITE)
    d.chord(box(200, 318, 45, 22), 180, 360, fill=TONGUE)


def sad(img, d):
    # brows high in the middle
    thick_line(d, [(108, 158), (168, 132)], 10)
    thick_line(d, [(232, 132), (292, 158)], 10)
    round_eye(d, 140, 198, 19, 25)
    round_eye(d, 260, 198, 19, 25)
    # a deep frown
    thick_line(d, arc_points(200, 330, 70, 45, 200, 340), 12)
    # a tear under the right eye
    d.ellipse(box(272, 262, 16, 20), fill=TEAR)
    d.polygon([(s(258), s(258)), (s(286), s(258)), (s(272), s(228))], fill=TEAR)
    d.ellipse(box(267, 258, 5, 6), fill=WHITE)


def angry(img, d):
    # brows pulled down hard towards the nose
    thick_line(d, [(100, 135), (172, 168)], 14)
    thick_line(d, [(228, 168), (300, 135)], 14)
    # eyes under heavy lids
    for cx in (140, 260):
        d.ellipse(box(cx, 200, 22, 26), fill=INK)
    # gritted teeth in a downturned mouth
    d.rounded_rectangle(box(200, 300, 78, 30), radius=s(24), fill=INK)
    d.rounded_rectangle(box(200, 300, 70, 22), radius=s(18), fill=WHITE)
    d.line([(s(132), s(300)), (s(268), s(300))], fill=INK, width=s(5))
    for x in (165, 200, 235):
        d.line([(s(x), s(280)), (s(x), s(320))], fill=INK, width=s(5))


def surprised(img, d):
    thick_line(d, arc_points(140, 126, 38, 20, 200, 340), 10)
    thick_line(d, arc_points(260, 126, 38, 20, 200, 340), 10)
    wide_eye(d, 140, 190)
    wide_eye(d, 260, 190)
    # a round "oh"
    d.ellipse(box(200, 300, 38, 48), fill=INK)
    d.ellipse(box(200, 300, 30, 40), fill=MOUTH)
    d.ellipse(box(200, 318, 18, 12), fill=TONGUE)


def scared(img, d):
    # worried brows, high in the middle and raised
    thick_line(d, [(100, 138), (165, 108)], 10)
    thick_line(d, [(235, 108), (300, 138)], 10)
    wide_eye(d, 140, 185, 38, 9, (0, 6))
    wide_eye(d, 260, 185, 38, 9, (0, 6))
    # a wide, trembling open mouth with the teeth showing
    top = [(x, 278 + 5 * math.sin((x - 110) / 180 * math.pi * 4)) for x in range(110, 291, 5)]
    bottom = [(x, 330 + 6 * math.sin((x - 110) / 180 * math.pi * 3)) for x in range(290, 109, -5)]
    d.polygon([(s(x), s(y)) for x, y in top + bottom], fill=INK)
    inner_top = [(x, y + 6) for x, y in top[2:-2]]
    inner_bottom = [(x, y - 6) for x, y in bottom[2:-2]]
    d.polygon([(s(x), s(y)) for x, y in inner_top + inner_bottom], fill=MOUTH)
    d.polygon([(s(x), s(y)) for x, y in inner_top + [(x, y + 16) for x, y in reversed(inner_top)]], fill=WHITE)
    # a drop of sweat at the temple
    d.ellipse(box(328, 150, 14, 18), fill=TEAR)
    d.polygon([(s(316), s(146)), (s(340), s(146)), (s(328), s(118))], fill=TEAR)


EMOTIONS = {"mutlu": happy, "uzgun": sad, "kizgin": angry, "saskin": surprised, "korkmus": scared}


def face(emotion, tone):
    skin, outline, hair, style = TONES[tone]
    img = Image.new("RGBA", (s(SIZE), s(SIZE)), (0, 0, 0, 0))
    draw_head(img, skin, outline, emotion)
    d = ImageDraw.Draw(img)
    draw_hair(d, hair, style)
    EMOTIONS[emotion](img, d)
    return img.resize((SIZE, SIZE), Image.LANCZOS)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for emotion in EMOTIONS:
        for tone in TONES:
            face(emotion, tone).save(f"{OUT}/{emotion}_{tone}.png", optimize=True)
    print(f"{len(EMOTIONS) * len(TONES)} faces in {OUT}")
