#!/usr/bin/env python3
"""Draws the end screen's balloon: white, so that the game tints it with any colour."""
from PIL import Image, ImageDraw, ImageFilter

SCALE = 4  # drawn large, then scaled down for smooth edges
W, H = 160, 300


def draw():
    img = Image.new("RGBA", (W * SCALE, H * SCALE), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = SCALE
    # string
    d.line([(80 * s, 200 * s), (74 * s, 240 * s), (86 * s, 270 * s), (78 * s, 298 * s)],
           fill=(120, 120, 130, 255), width=3 * s, joint="curve")
    # body and knot
    d.ellipse([10 * s, 5 * s, 150 * s, 190 * s], fill=(245, 245, 245, 255))
    d.polygon([(72 * s, 200 * s), (88 * s, 200 * s), (80 * s, 186 * s)], fill=(225, 225, 225, 255))
    # soft shade on the lower right and a shine on the upper left
    shade = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(shade).ellipse([60 * s, 70 * s, 160 * s, 200 * s], fill=(0, 0, 0, 40))
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).ellipse([10 * s, 5 * s, 150 * s, 190 * s], fill=255)
    shade = shade.filter(ImageFilter.GaussianBlur(18 * s))
    img = Image.composite(Image.alpha_composite(img, shade), img, mask)
    d = ImageDraw.Draw(img)
    d.ellipse([38 * s, 30 * s, 62 * s, 70 * s], fill=(255, 255, 255, 255))
    return img.resize((W, H), Image.LANCZOS)


if __name__ == "__main__":
    draw().save("assets/images/balloon.png", optimize=True)
