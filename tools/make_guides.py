#!/usr/bin/env python3
"""Draws the two guide characters and encodes their clips and button pictures.

Run from the repo root, after tools/make_voices.sh (the mouth follows the voice):
    python3 tools/make_guides.py
Writes assets/guides/{girl,boy}.webm (480x480, 25 fps, 4 s, VP8, no audio track) and
assets/images/guide_{girl,boy}.png (256x256, transparent background).
Needs python3-pil, python3-numpy and ffmpeg. Nothing is random, so a re-run writes
identical files.
"""
import math
import os
import subprocess

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter

SIZE = 480
SCALE = 2  # frames are drawn at twice the size and scaled down for smooth edges
S = SIZE * SCALE
FPS = 25
DURATION = 4.0
OUTLINE_WIDTH = 7
OUTLINE = (70, 45, 62, 255)

SKIN = (255, 216, 184, 255)
SKIN_SHADE = (226, 160, 130, 255)
WHITE = (255, 255, 255, 255)
IRIS = (112, 72, 44, 255)
PUPIL = (38, 24, 22, 255)
MOUTH_INSIDE = (150, 42, 64, 255)
TONGUE = (244, 118, 136, 255)
CHEEK = (255, 140, 160, 110)

GIRL = {
    "name": "girl",
    "hair": (128, 70, 38, 255),
    "top": (244, 112, 182, 255),
    "trim": (150, 92, 214, 255),
    "badge": (150, 92, 214, 255),
    "tie": (255, 96, 170, 255),
}
BOY = {
    "name": "boy",
    "hair": (74, 48, 32, 255),
    "top": (62, 142, 234, 255),
    "trim": (72, 192, 112, 255),
    "badge": (255, 212, 64, 255),
}


# ---------------------------------------------------------------- primitives
# A shape group is drawn in two passes, every primitive grown by the outline width in
# the outline colour first and then filled, so overlapping primitives merge into one
# cleanly outlined shape.

def circle(cx, cy, r):
    return ("ellipse", cx, cy, r, r)


def ellipse(cx, cy, rx, ry):
    return ("ellipse", cx, cy, rx, ry)


def capsule(x1, y1, x2, y2, r):
    return ("capsule", x1, y1, x2, y2, r)


def polygon(points):
    return ("polygon", points)


def draw_primitive(draw, shape, colour, grow):
    kind = shape[0]
    if kind == "ellipse":
        _, cx, cy, rx, ry = shape
        draw.ellipse((cx - rx - grow, cy - ry - grow, cx + rx + grow, cy + ry + grow), fill=colour)
    elif kind == "capsule":
        _, x1, y1, x2, y2, r = shape
        r += grow
        draw.line((x1, y1, x2, y2), fill=colour, width=int(round(2 * r)))
        for x, y in ((x1, y1), (x2, y2)):
            draw.ellipse((x - r, y - r, x + r, y + r), fill=colour)
    elif kind == "polygon":
        points = shape[1]
        draw.polygon(points, fill=colour)
        if grow:
            draw.line(points + [points[0]], fill=colour, width=int(2 * grow), joint="curve")
            for x, y in points:
                draw.ellipse((x - grow, y - grow, x + grow, y + grow), fill=colour)


def draw_group(draw, shapes, colour, outline=True):
    if outline:
        for shape in shapes:
            draw_primitive(draw, shape, OUTLINE, OUTLINE_WIDTH)
    for shape in shapes:
        draw_primitive(draw, shape, colour, 0)


def new_layer():
    return Image.new("RGBA", (S, S), (0, 0, 0, 0))


def mask_of(shapes, grow=0):
    mask = Image.new("L", (S, S), 0)
    draw = ImageDraw.Draw(mask)
    for shape in shapes:
        draw_primitive(draw, shape, 255, grow)
    return mask


def clip_to(layer, mask):
    alpha = ImageChops.multiply(layer.getchannel("A"), mask)
    layer.putalpha(alpha)
    return layer


# ---------------------------------------------------------------- the pose
# One pose per frame: how open the mouth and eyes are, how far the waving arm has
# risen, the wave angle, the head tilt and the body's up-and-down bob.

def ease(x):
    x = min(max(x, 0.0), 1.0)
    return x * x * (3 - 2 * x)


def pose_at(t, mouth_open):
    raise_amount = ease(t / 0.5)
    wave = math.sin(2 * math.pi * 2.0 * (t - 0.5)) if t > 0.5 else 0.0
    blink_centre, blink_half = 2.2, 0.1
    eye_open = min(1.0, abs(t - blink_centre) / blink_half) if abs(t - blink_centre) < blink_half else 1.0
    return {
        "mouth": mouth_open,
        "eyes": eye_open,
        "raise": raise_amount,
        "wave": wave,
        "tilt": 3.0 * math.sin(2 * math.pi * t / 2.0),
        "bob": 5.0 * math.sin(2 * math.pi * t / 1.0),
    }


def limb_points(shoulder, upper_angle, fore_angle, upper_len=130, fore_len=150):
    """Angles in degrees, 0 pointing straight down, positive turning towards screen right."""
    sx, sy = shoulder
    ex = sx + upper_len * math.sin(math.radians(upper_angle))
    ey = sy + upper_len * math.cos(math.radians(upper_angle))
    hx = ex + fore_len * math.sin(math.radians(fore_angle))
    hy = ey + fore_len * math.cos(math.radians(fore_angle))
    return (sx, sy), (ex, ey), (hx, hy), fore_angle


def hand_shapes(hx, hy, angle):
    """An open hand: four fingers fanned along the forearm, and the palm with its thumb."""
    fingers = []
    for spread in (-36, -12, 12, 36):
        a = math.radians(angle + spread)
        bx, by = hx + 20 * math.sin(a), hy + 20 * math.cos(a)
        tx, ty = hx + 70 * math.sin(a), hy + 70 * math.cos(a)
        fingers.append(capsule(bx, by, tx, ty, 13))
    a = math.radians(angle - 80)
    palm = [capsule(hx, hy, hx + 54 * math.sin(a), hy + 54 * math.cos(a), 14), circle(hx, hy, 40)]
    return fingers, palm


def draw_arm(layer, character, shoulder, upper_angle, fore_angle, lengths=(130, 150)):
    draw = ImageDraw.Draw(layer)
    (sx, sy), (ex, ey), (hx, hy), angle = limb_points(shoulder, upper_angle, fore_angle, *lengths)
    fingers, palm = hand_shapes(hx, hy, angle)
    # Each finger gets its own outline so the fingers read as separate, not as a mitten.
    for finger in fingers:
        draw_group(draw, [finger], SKIN)
    draw_group(draw, [capsule(sx, sy, ex, ey, 30), capsule(ex, ey, hx, hy, 28)] + palm, SKIN)
    sleeve_x = sx + 0.75 * (ex - sx)
    sleeve_y = sy + 0.75 * (ey - sy)
    draw_group(draw, [capsule(sx, sy, sleeve_x, sleeve_y, 44)], character["top"])


# ---------------------------------------------------------------- body parts

def draw_body(layer, character, pose):
    draw = ImageDraw.Draw(layer)
    # The resting arm hangs at the side; the waving arm rises during the first half second.
    draw_arm(layer, character, (335, 670), -26, -14, (110, 110))
    lift = pose["raise"]
    upper = 22 + (112 - 22) * lift
    fore = 14 + (166 + 20 * pose["wave"] - 14) * lift
    draw_arm(layer, character, (628, 670), upper, fore)

    draw_group(draw, [capsule(480, 540, 480, 610, 44)], SKIN)
    draw_group(draw, [polygon([(305, 720), (380, 610), (580, 610), (655, 720), (655, 1020), (305, 1020)]),
                      circle(400, 690, 96), circle(560, 690, 96)], character["top"])
    draw_group(draw, [ellipse(480, 612, 60, 30)], SKIN)
    draw.arc((412, 572, 548, 652), 0, 180, fill=OUTLINE, width=26)
    draw.arc((416, 576, 544, 648), 0, 180, fill=character["trim"], width=14)
    draw_badge(draw, character)


def draw_badge(draw, character):
    if character["name"] == "girl":
        shapes = [circle(456, 772, 26), circle(504, 772, 26), polygon([(432, 782), (528, 782), (480, 840)])]
    else:
        points = []
        for k in range(10):
            r = 56 if k % 2 == 0 else 24
            a = math.radians(-90 + 36 * k)
            points.append((480 + r * math.cos(a), 790 + r * math.sin(a)))
        shapes = [polygon(points)]
    draw_group(draw, shapes, character["badge"])


def draw_pigtails(layer, character):
    draw = ImageDraw.Draw(layer)
    for side in (-1, 1):
        tail = [ellipse(480 + side * 250, 430, 62, 100), circle(480 + side * 230, 350, 50)]
        draw_group(draw, tail, character["hair"])
        draw_group(draw, [circle(480 + side * 200, 320, 32)], character["tie"])
        draw_group(draw, [circle(480 + side * 200, 320, 12)], (255, 180, 220, 255), outline=False)


FACE = ellipse(480, 400, 190, 176)


def draw_hair_back(draw, character):
    if character["name"] == "girl":
        draw_group(draw, [ellipse(480, 356, 206, 190)], character["hair"])
    else:
        tufts = [polygon([(430, 196), (446, 134), (486, 186)]), polygon([(478, 186), (522, 128), (530, 192)])]
        draw_group(draw, [ellipse(480, 340, 198, 172)] + tufts, character["hair"])


def draw_fringe(head, character):
    """The hair over the forehead, cut off at the face's edge."""
    layer = new_layer()
    draw = ImageDraw.Draw(layer)
    if character["name"] == "girl":
        shapes = [ellipse(480, 240, 220, 100)] + [circle(x, 318, 40) for x in (338, 410, 552, 624)]
        shapes.append(ellipse(480, 300, 56, 46))
    else:
        shapes = [ellipse(480, 238, 220, 96), ellipse(392, 300, 96, 46), ellipse(560, 288, 86, 40),
                  circle(660, 330, 50), circle(300, 330, 50)]
    draw_group(draw, shapes, character["hair"])
    # Grown by the outline width so the fringe also covers the face's own outline.
    head.alpha_composite(clip_to(layer, mask_of([FACE], OUTLINE_WIDTH)))


def draw_eye(head, cx, cy, openness, lashes):
    draw = ImageDraw.Draw(head)
    if openness < 0.2:  # shut: a soft smiling curve
        draw.arc((cx - 42, cy - 30, cx + 42, cy + 26), 20, 160, fill=OUTLINE, width=10)
        return
    ry = 60 * openness
    white = ellipse(cx, cy, 50, ry)
    draw_group(draw, [white], WHITE)
    layer = new_layer()
    inner = ImageDraw.Draw(layer)
    inner.ellipse((cx - 40, cy - 32, cx + 40, cy + 48), fill=IRIS)
    inner.ellipse((cx - 24, cy - 14, cx + 24, cy + 34), fill=PUPIL)
    inner.ellipse((cx - 30, cy - 24, cx - 4, cy + 2), fill=WHITE)
    inner.ellipse((cx + 10, cy + 20, cx + 23, cy + 33), fill=WHITE)
    head.alpha_composite(clip_to(layer, mask_of([white])))
    if lashes:
        top = cy - ry
        for dx, dy, lx, ly in ((26, 6, 44, -14), (40, 18, 62, 4)):
            draw.line((cx + dx * lashes, top + dy, cx + lx * lashes, top + ly), fill=OUTLINE, width=8)


def mouth_outline(open_amount):
    """Points of an open smiling mouth; its height grows with `open_amount`."""
    half_width = 52 - 8 * open_amount
    height = 14 + 50 * open_amount
    top, bottom = [], []
    for k in range(25):
        u = -1 + 2 * k / 24
        x = 480 + half_width * u
        y_top = 508 + 10 * (1 - u * u)
        top.append((x, y_top))
        bottom.append((x, y_top + height * math.sqrt(max(0.0, 1 - u * u))))
    return top + bottom[::-1], height


def draw_mouth(head, open_amount):
    draw = ImageDraw.Draw(head)
    if open_amount < 0.08:
        draw.arc((420, 462, 540, 540), 25, 155, fill=OUTLINE, width=9)
        return
    points, height = mouth_outline(open_amount)
    shape = polygon(points)
    draw_group(draw, [shape], MOUTH_INSIDE)
    layer = new_layer()
    inner = ImageDraw.Draw(layer)
    inner.ellipse((450, 510 + height * 0.55, 510, 530 + height * 1.1), fill=TONGUE)
    inner.rectangle((400, 480, 560, 522), fill=WHITE)
    head.alpha_composite(clip_to(layer, mask_of([shape])))


def draw_head(character, pose):
    head = new_layer()
    draw = ImageDraw.Draw(head)
    draw_hair_back(draw, character)
    if character["name"] == "boy":
        draw_group(draw, [circle(292, 420, 36), circle(668, 420, 36)], SKIN)
        draw.arc((272, 396, 306, 444), 100, 260, fill=SKIN_SHADE, width=6)
        draw.arc((654, 396, 688, 444), -80, 80, fill=SKIN_SHADE, width=6)
    draw_group(draw, [FACE], SKIN)
    draw_fringe(head, character)

    cheeks = new_layer()
    ImageDraw.Draw(cheeks).ellipse((306, 460, 382, 506), fill=CHEEK)
    ImageDraw.Draw(cheeks).ellipse((578, 460, 654, 506), fill=CHEEK)
    head.alpha_composite(cheeks)

    lashes = 1 if character["name"] == "girl" else 0
    draw_eye(head, 400, 410, pose["eyes"], -lashes)
    draw_eye(head, 560, 410, pose["eyes"], lashes)
    brow_lift = 8 * pose["mouth"]
    for cx in (400, 560):
        draw.arc((cx - 42, 332 - brow_lift, cx + 42, 372 - brow_lift), 205, 335, fill=character["hair"], width=10)
    draw.arc((466, 452, 494, 478), 20, 160, fill=SKIN_SHADE, width=6)
    draw_mouth(head, pose["mouth"])
    return head.rotate(pose["tilt"], resample=Image.BICUBIC, center=(480, 570))


def draw_character(character, pose):
    layer = new_layer()
    if character["name"] == "girl":
        pigtails = new_layer()
        draw_pigtails(pigtails, character)
        layer.alpha_composite(pigtails.rotate(pose["tilt"], resample=Image.BICUBIC, center=(480, 570)))
    draw_body(layer, character, pose)
    layer.alpha_composite(draw_head(character, pose))
    bob = int(round(pose["bob"]))
    moved = new_layer()
    moved.alpha_composite(layer, (0, max(bob, 0)), (0, max(-bob, 0)))
    return moved


# ---------------------------------------------------------------- background

def background():
    """Light sky with a soft round glow behind the guide and a few faint clouds."""
    y = np.linspace(0.0, 1.0, S)[:, None]
    top, bottom = np.array([170, 218, 252]), np.array([222, 242, 255])
    sky = (top + (bottom - top) * y[..., None]) * np.ones((1, S, 1))
    xx, yy = np.meshgrid(np.arange(S), np.arange(S))
    glow = np.exp(-(((xx - S / 2) ** 2 + (yy - S * 0.48) ** 2) / (2 * (S * 0.3) ** 2)))
    sky = sky + (255 - sky) * 0.55 * glow[..., None]
    image = Image.fromarray(np.clip(sky, 0, 255).astype(np.uint8), "RGB").convert("RGBA")
    clouds = new_layer()
    draw = ImageDraw.Draw(clouds)
    for cx, cy, k in ((150, 150, 1.0), (820, 230, 0.8), (120, 760, 0.7), (850, 820, 0.9)):
        for dx, dy, r in ((-50, 10, 46), (0, -14, 60), (55, 8, 44), (0, 20, 46)):
            draw.ellipse((cx + k * (dx - r), cy + k * (dy - r), cx + k * (dx + r), cy + k * (dy + r)),
                         fill=(255, 255, 255, 150))
    image.alpha_composite(clouds.filter(ImageFilter.GaussianBlur(3)))
    return image


# ---------------------------------------------------------------- voice-driven mouth

def voice_levels(voice_path, frames):
    """Mouth opening per frame (0..1) from the loudness of the guide's voice track."""
    if not os.path.exists(voice_path):
        raise SystemExit(f"{voice_path} is missing: run tools/make_voices.sh first")
    rate = 22050
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", voice_path, "-f", "f32le", "-ac", "1",
                          "-ar", str(rate), "-"], check=True, capture_output=True).stdout
    samples = np.frombuffer(raw, dtype="<f4")
    window = int(0.05 * rate)
    levels = []
    for i in range(frames):
        centre = int(i / FPS * rate)
        chunk = samples[max(0, centre - window // 2):centre + window // 2]
        rms = float(np.sqrt(np.mean(chunk ** 2))) if len(chunk) else 0.0
        levels.append(20 * math.log10(rms + 1e-6))
    levels = np.array(levels)
    loud = np.percentile(levels, 90)
    opening = np.clip((levels - (loud - 24)) / 20, 0.0, 1.0)
    # Light smoothing keeps the jaw from jittering between frames.
    smoothed = np.convolve(opening, [0.25, 0.5, 0.25], mode="same")
    return np.where(smoothed < 0.12, 0.0, smoothed)


# ---------------------------------------------------------------- output

def encode(frames, path):
    command = ["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24",
               "-s", f"{SIZE}x{SIZE}", "-r", str(FPS), "-i", "-",
               "-an", "-c:v", "libvpx", "-pix_fmt", "yuv420p", "-b:v", "900k", "-crf", "10",
               "-g", "50", "-auto-alt-ref", "0", "-threads", "1", "-deadline", "good", "-cpu-used", "1",
               "-fflags", "+bitexact", "-flags", "+bitexact", path]
    process = subprocess.Popen(command, stdin=subprocess.PIPE)
    for frame in frames:
        process.stdin.write(frame.tobytes())
    process.stdin.close()
    if process.wait() != 0:
        raise SystemExit(f"ffmpeg failed for {path}")


def render_clip(character, sky):
    frame_count = int(DURATION * FPS)
    mouth = voice_levels(os.path.join("assets", "voices", character["name"] + "_guide.ogg"), frame_count)
    for i in range(frame_count):
        pose = pose_at(i / FPS, float(mouth[i]))
        frame = sky.copy()
        frame.alpha_composite(draw_character(character, pose))
        yield frame.convert("RGB").resize((SIZE, SIZE), Image.LANCZOS)


def save_still(character, path):
    pose = pose_at(1.25, 0.0)
    pose.update({"tilt": 0.0, "bob": 0.0, "wave": 0.3})
    character_layer = draw_character(character, pose)
    character_layer.resize((256, 256), Image.LANCZOS).save(path, optimize=True)


def main():
    os.makedirs(os.path.join("assets", "guides"), exist_ok=True)
    os.makedirs(os.path.join("assets", "images"), exist_ok=True)
    sky = background()
    for character in (GIRL, BOY):
        name = character["name"]
        clip_path = os.path.join("assets", "guides", name + ".webm")
        encode(render_clip(character, sky), clip_path)
        save_still(character, os.path.join("assets", "images", "guide_" + name + ".png"))
        print(f"{clip_path}: {int(DURATION * FPS)} frames")


if __name__ == "__main__":
    main()
