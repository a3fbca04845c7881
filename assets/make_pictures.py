#!/usr/bin/python3
"""Draws every picture the switcher embeds as a resource, so that the committed
files under assets/pictures/ are ours and anyone can make them again.

Run with Debian's Python and PIL (apt-get install python3-pil):
    /usr/bin/python3 assets/make_pictures.py [OUTPUT_DIR]
OUTPUT_DIR defaults to assets/pictures beside this script. The output is the
same bytes on every run: no clock, no font files, no unseeded randomness. The
slogan is drawn from stroke outlines defined here rather than from an installed
font, so a machine with other fonts still reproduces the committed files.
"""

import math
import random
import struct
import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw

# Shapes are drawn this many times larger and box-averaged down, which gives
# smooth edges without depending on PIL's antialiasing of individual primitives.
SS = 4


def lerp(a, b, t):
    return a + (b - a) * t


def lerp_rgb(c0, c1, t):
    return tuple(lerp(c0[i], c1[i], t) for i in range(3))


def clamp01(t):
    return 0.0 if t < 0 else 1.0 if t > 1 else t


def smoothstep(t):
    t = clamp01(t)
    return t * t * (3 - 2 * t)


def to_byte(v):
    return max(0, min(255, int(round(v))))


def arc_points(cx, cy, rx, ry, deg0, deg1, steps=48):
    """Points along an ellipse arc; angles in degrees with y pointing down."""
    pts = []
    for i in range(steps + 1):
        a = math.radians(lerp(deg0, deg1, i / steps))
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


def thick_segment(p0, p1, width):
    """The four corners of a straight stroke of the given width from p0 to p1."""
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    return [(p0[0] + nx, p0[1] + ny), (p1[0] + nx, p1[1] + ny),
            (p1[0] - nx, p1[1] - ny), (p0[0] - nx, p0[1] - ny)]


def scaled(points, factor):
    return [(x * factor, y * factor) for x, y in points]


def stroke_path(draw, points, width, fill=255):
    """A polyline with round joins and round caps, in already-scaled units.
    Built from one quad per segment and a disc per point: PIL's own curved
    joins leave spikes on finely divided curves."""
    r = width / 2
    for p0, p1 in zip(points, points[1:]):
        if p0 != p1:
            draw.polygon(thick_segment(p0, p1, width), fill=fill)
    for x, y in points:
        draw.ellipse((x - r, y - r, x + r, y + r), fill=fill)


def rounded_rect_mask(size, box, radius, factor=SS):
    """A smooth-edged mask of a rounded rectangle, at the final size."""
    big = Image.new("L", (size[0] * factor, size[1] * factor), 0)
    x0, y0, x1, y1 = box
    ImageDraw.Draw(big).rounded_rectangle(
        (x0 * factor, y0 * factor, x1 * factor - 1, y1 * factor - 1),
        radius=radius * factor, fill=255)
    return big.reduce(factor)


def long_shadow(mask, reach):
    """Smears a mask towards the lower right by up to `reach` pixels (a flat
    long shadow); doubling the shift each round keeps it to a few pastes."""
    result = mask.copy()
    step = 1
    while step <= reach:
        moved = Image.new("L", result.size, 0)
        moved.paste(result, (step, step))
        result = ImageChops.lighter(result, moved)
        step *= 2
    return result


def union(a, b):
    return ImageChops.lighter(a, b)


def subtract(a, b):
    return ImageChops.subtract(a, b)


def paint(base, colour, mask):
    """Lays a flat colour over an RGB picture through a mask."""
    layer = Image.new("RGB", base.size, colour)
    return Image.composite(layer, base, mask)


def save_jpeg(img, path, quality):
    # Baseline (not progressive) with optimised Huffman tables; PIL writes the
    # JFIF header for RGB pictures.
    img.save(path, "JPEG", quality=quality, optimize=True, progressive=False,
             subsampling="4:2:0")


def save_png(img, path):
    img.save(path, "PNG", optimize=False, compress_level=9)


# ---------------------------------------------------------------------------
# Skin background: the picture the skin element stretches over the window.

SKIN_SIZE = (421, 411)
WINDOW_SIZE = (389, 400)
FOLD_Y = 150

GREY_GREEN = (172, 184, 166)
WARM_TAN = (224, 204, 170)
BROWN = (146, 106, 70)
SLOGAN_INK = (66, 66, 68)
SLOGAN = "LESS NOISE"

# Skeletons of the slogan's capitals: advance width (in cap heights) and
# polylines inside a box of that width and height 1, y pointing down.
def _s_strokes(w):
    upper = arc_points(w / 2, 0.25, w / 2, 0.25, -25, -270)
    lower = arc_points(w / 2, 0.75, w / 2, 0.25, -90, 155)
    return [upper + lower[1:]]


GLYPHS = {
    "L": (0.48, [[(0, 0), (0, 1), (0.48, 1)]]),
    "E": (0.48, [[(0.48, 0), (0, 0), (0, 1), (0.48, 1)], [(0, 0.5), (0.4, 0.5)]]),
    "S": (0.56, _s_strokes(0.56)),
    "N": (0.62, [[(0, 1), (0, 0), (0.62, 1), (0.62, 0)]]),
    "O": (0.82, [arc_points(0.41, 0.5, 0.41, 0.5, 0, 360, 96)]),
    "I": (0.0, [[(0, 0), (0, 1)]]),
    " ": (0.2, []),
}
GLYPH_WEIGHT = 0.17   # stroke width, in cap heights
GLYPH_GAP = 0.17      # space between two glyphs' strokes


def slogan_mask(size, text, cap, origin, angle_deg, factor=SS):
    """The slogan's coverage, its baseline starting at `origin` and rising to
    the right by `angle_deg`."""
    big = Image.new("L", (size[0] * factor, size[1] * factor), 0)
    draw = ImageDraw.Draw(big)
    a = math.radians(angle_deg)
    weight = GLYPH_WEIGHT * cap
    inner = cap - weight     # skeleton height, so strokes stay inside the cap height
    ox, oy = origin

    def place(px, py):
        # (px, py): along the baseline and up from it; y grows downwards on screen.
        x = ox + px * math.cos(a) - py * math.sin(a)
        y = oy - px * math.sin(a) - py * math.cos(a)
        return x * factor, y * factor

    pen = weight / 2
    for ch in text:
        width, strokes = GLYPHS[ch]
        for stroke in strokes:
            pts = [place(pen + gx * inner, cap - weight / 2 - gy * inner)
                   for gx, gy in stroke]
            stroke_path(draw, pts, weight * factor)
        pen += width * inner + weight + GLYPH_GAP * cap
    return big.reduce(factor)


def window_to_skin(x, y):
    """Where a window point falls on the skin picture, which the element
    stretches into the window less its 1-pixel frame."""
    sx = (x - 1) * SKIN_SIZE[0] / (WINDOW_SIZE[0] - 2)
    sy = (y - 1) * SKIN_SIZE[1] / (WINDOW_SIZE[1] - 2)
    return sx, sy


def skin_background():
    w, h = SKIN_SIZE
    rng = random.Random(20240611)
    img = Image.new("RGB", SKIN_SIZE)
    px = img.load()
    for y in range(h):
        for x in range(w):
            # Grey-green top left easing into tan; the brown gathers only along
            # the right edge and the bottom, below and beside the labels.
            s = 0.45 * x / (w - 1) + 0.55 * y / (h - 1)
            c = lerp_rgb(GREY_GREEN, WARM_TAN, smoothstep(s / 0.75))
            brown = 0.8 * smoothstep((s - 0.6) / 0.4) ** 1.5
            c = lerp_rgb(c, BROWN, brown)
            # A faint paper grain keeps the gradient from banding.
            grain = (rng.random() - 0.5) * 3.0
            px[x, y] = tuple(to_byte(v + grain) for v in c)

    # The slogan rises from the lower left; its lower part runs under the fold.
    ink = slogan_mask(SKIN_SIZE, SLOGAN, cap=50, origin=(40, 176), angle_deg=17)
    cut = Image.new("L", SKIN_SIZE, 0)
    ImageDraw.Draw(cut).rectangle((0, 0, w - 1, FOLD_Y - 1), fill=255)
    ink = Image.eval(ink, lambda v: v * 215 // 255)
    ink = ImageChops.multiply(ink, cut)
    img = paint(img, SLOGAN_INK, ink)

    # The fold: a soft shade just below a light crease, then a hairline.
    px = img.load()
    for y in range(FOLD_Y, min(h, FOLD_Y + 14)):
        shade = 0.06 * (1 - (y - FOLD_Y) / 14) ** 2
        for x in range(w):
            px[x, y] = tuple(to_byte(v * (1 - shade)) for v in px[x, y])
    for x in range(w):
        px[x, FOLD_Y - 1] = tuple(to_byte(lerp(v, 255, 0.22)) for v in px[x, FOLD_Y - 1])
        px[x, FOLD_Y] = tuple(to_byte(v * 0.9) for v in px[x, FOLD_Y])
    return img


# ---------------------------------------------------------------------------
# Window background: never shown (the skin paints over it), but embedded.

def window_background():
    # Drawn small and enlarged: it is a smooth picture, and this keeps the
    # script quick and the JPEG small.
    sw, sh = 240, 150
    img = Image.new("RGB", (sw, sh))
    px = img.load()
    sky_top, sky_low = (176, 198, 214), (236, 232, 220)
    hill_far, hill_near = (158, 180, 172), (122, 150, 132)
    for y in range(sh):
        for x in range(sw):
            c = lerp_rgb(sky_top, sky_low, smoothstep(y / (sh * 0.72)))
            far = sh * 0.62 + 9 * math.sin(x / sw * 2 * math.pi * 0.8 + 0.6)
            near = sh * 0.76 + 12 * math.sin(x / sw * 2 * math.pi * 0.55 + 2.4)
            if y > far:
                c = lerp_rgb(c, hill_far, smoothstep((y - far) / 3))
            if y > near:
                c = lerp_rgb(c, hill_near, smoothstep((y - near) / 3))
                c = lerp_rgb(c, (108, 132, 116), (y - near) / (sh - near + 1) * 0.5)
            px[x, y] = tuple(to_byte(v) for v in c)
    return img.resize((1200, 750), Image.BICUBIC)


# ---------------------------------------------------------------------------
# Caption buttons: white glyphs over a per-state ground.

CAPTION_SIZE = (27, 22)
CLOSE_RED = (218, 54, 16)
CLOSE_DARK_RED = (164, 27, 0)
DISABLED_GREY = (235, 235, 235)


def glyph_mask(kind, factor=8):
    w, h = CAPTION_SIZE
    big = Image.new("L", (w * factor, h * factor), 0)
    draw = ImageDraw.Draw(big)
    f = factor
    if kind == "dropdown":
        draw.rectangle((10 * f, 7 * f, 17 * f - 1, 8 * f - 1), fill=255)
        draw.polygon(scaled([(9.5, 10), (17.5, 10), (13.5, 14)], f), fill=255)
    elif kind == "minimise":
        draw.rectangle((9 * f, 13 * f, 18 * f - 1, 14 * f - 1), fill=255)
    elif kind == "close":
        for p0, p1 in (((9.2, 6.7), (17.8, 15.3)), ((17.8, 6.7), (9.2, 15.3))):
            draw.polygon(scaled(thick_segment(p0, p1, 1.35), f), fill=255)
    else:
        raise ValueError(kind)
    return big.reduce(factor)


def caption_button(kind, state):
    mask = glyph_mask(kind)
    glyph_alpha = 255 if kind == "close" else 204
    glyph_colour = (255, 255, 255)
    if state == "normal":
        ground = (0, 0, 0, 0)
    elif state == "hot":
        ground = CLOSE_RED + (255,) if kind == "close" else (255, 255, 255, 77)
    elif state == "pressed":
        ground = CLOSE_DARK_RED + (255,) if kind == "close" else (0, 0, 0, 26)
    elif state == "disabled":
        ground = (0, 0, 0, 0)
        glyph_colour, glyph_alpha = DISABLED_GREY, 179
    else:
        raise ValueError(state)
    base = Image.new("RGBA", CAPTION_SIZE, ground)
    glyph = Image.new("RGBA", CAPTION_SIZE, glyph_colour + (0,))
    glyph.putalpha(Image.eval(mask, lambda v: v * glyph_alpha // 255))
    out = Image.alpha_composite(base, glyph)
    return clear_hidden(out)


def clear_hidden(img):
    """Zeroes the colour of fully transparent pixels, so that what cannot be
    seen does not vary with how it was composed."""
    px = img.load()
    w, h = img.size
    for y in range(h):
        for x in range(w):
            if px[x, y][3] == 0:
                px[x, y] = (0, 0, 0, 0)
    return img


# ---------------------------------------------------------------------------
# Icons: a teal rounded square with a long flat shadow.

TEAL_HIGH = (0, 191, 214)
TEAL_LOW = (0, 174, 195)
LIME = (150, 214, 40)
PENCIL_WHITE = (255, 255, 255)
PENCIL_SHADE = (226, 238, 240)


def teal_ground(size, factor):
    w, h = size[0] * factor, size[1] * factor
    img = Image.new("RGB", (w, h), TEAL_HIGH)
    ImageDraw.Draw(img).rectangle((0, h // 2, w - 1, h - 1), fill=TEAL_LOW)
    return img


def shade_through(img, mask, amount):
    """Darkens a picture by `amount` (0..1) where the mask is set."""
    dark = Image.eval(img, lambda v: int(v * (1 - amount)))
    return Image.composite(dark, img, mask)


def caption_icon():
    size, f = (128, 128), SS
    img = teal_ground(size, f)

    # The pencil lies from the upper right down to its point at the middle left.
    tail, point = (100, 26), (30, 70)
    ux, uy = point[0] - tail[0], point[1] - tail[1]
    length = math.hypot(ux, uy)
    ux, uy = ux / length, uy / length
    nx, ny = -uy, ux
    half = 9.5
    cone = 20

    def at(along, across):
        return ((tail[0] + ux * along + nx * across) * f,
                (tail[1] + uy * along + ny * across) * f)

    body = [at(0, -half), at(length - cone, -half), at(length - cone, half), at(0, half)]
    ferrule = [at(8, -half), at(13, -half), at(13, half), at(8, half)]
    tip = [at(length - cone, -half), at(length, 0), at(length - cone, half)]
    lead = [at(length - 7, -half * 7 / cone), at(length, 0), at(length - 7, half * 7 / cone)]

    pencil = Image.new("L", img.size, 0)
    d = ImageDraw.Draw(pencil)
    d.polygon(body, fill=255)
    d.polygon(tip, fill=255)

    # The stroke it has just drawn, leaving the point and running right.
    p0, c, p1 = (31, 73), (40, 92), (102, 90)
    curve = []
    for i in range(41):
        t = i / 40
        curve.append(((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * c[0] + t * t * p1[0],
                      (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * c[1] + t * t * p1[1]))
    stroke = Image.new("L", img.size, 0)
    stroke_path(ImageDraw.Draw(stroke), scaled(curve, f), 6.5 * f)

    shadow = subtract(long_shadow(union(pencil, stroke), 128 * f), union(pencil, stroke))
    img = shade_through(img, shadow, 0.16)
    img = paint(img, LIME, stroke)
    img = paint(img, PENCIL_WHITE, pencil)
    shading = Image.new("L", img.size, 0)
    ImageDraw.Draw(shading).polygon(ferrule, fill=255)
    ImageDraw.Draw(shading).polygon(
        [at(length - cone, half * 0.15), at(length, 0), at(length - cone, half)], fill=255)
    img = paint(img, PENCIL_SHADE, shading)
    lead_mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(lead_mask).polygon(lead, fill=255)
    img = paint(img, LIME, lead_mask)

    return finish_icon(img, size, (4, 4, 124, 124), 26, f)


def program_icon():
    """The taskbar icon: the same teal square, with a white turning arrow
    (putting the old face back) around a lime dot."""
    size, f = (48, 48), 8
    img = teal_ground(size, f)
    cx, cy, r, thick = 23.0, 23.0, 11.0, 4.2

    ring = Image.new("L", img.size, 0)
    outer = arc_points(cx, cy, r + thick / 2, r + thick / 2, -60, 215, 80)
    inner = arc_points(cx, cy, r - thick / 2, r - thick / 2, 215, -60, 80)
    ImageDraw.Draw(ring).polygon(scaled(outer + inner, f), fill=255)
    # The arrowhead sits on the arc's open end and points along it.
    end = math.radians(-60)
    ex, ey = cx + r * math.cos(end), cy + r * math.sin(end)
    tx, ty = -math.sin(end), math.cos(end)      # direction of travel at the end
    ox, oy = math.cos(end), math.sin(end)       # outwards
    head = [(ex + ox * 5.2, ey + oy * 5.2), (ex - ox * 5.2, ey - oy * 5.2),
            (ex - tx * 6.5, ey - ty * 6.5)]
    ImageDraw.Draw(ring).polygon(scaled(head, f), fill=255)

    dot = Image.new("L", img.size, 0)
    ImageDraw.Draw(dot).ellipse(scaled([(cx - 4.2, cy - 4.2), (cx + 4.2, cy + 4.2)], f), fill=255)

    marks = union(ring, dot)
    img = shade_through(img, subtract(long_shadow(marks, 48 * f), marks), 0.16)
    img = paint(img, PENCIL_WHITE, ring)
    img = paint(img, LIME, dot)
    return finish_icon(img, size, (1, 1, 47, 47), 10, f)


def finish_icon(big_rgb, size, box, radius, factor):
    """Brings the drawn picture down to size and cuts it to the rounded square.
    Colour and coverage are reduced separately so the edge keeps its teal."""
    rgb = big_rgb.reduce(factor)
    img = rgb.convert("RGBA")
    img.putalpha(rounded_rect_mask(size, box, radius, factor))
    return clear_hidden(img)


def ico_bytes(img):
    """An icon file with one 32-bit BMP image (colour with alpha, then the
    1-bit mask), which every Windows icon loader reads."""
    w, h = img.size
    px = img.load()
    colour = bytearray()
    mask_row = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(h)):
        row = bytearray(mask_row)
        for x in range(w):
            r, g, b, a = px[x, y]
            colour += bytes((b, g, r, a))
            if a == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    image = header + bytes(colour) + bytes(mask)
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


# ---------------------------------------------------------------------------
# Push-button faces, stretched by the kit as a nine-part grid.

BUTTON_SIZE = (90, 29)
BUTTON_BORDER = (4, 98, 183)
BUTTON_FACE = (4, 122, 213)
BUTTON_LINE = (5, 147, 222)
PRESSED_DARKER = 3
HOT_FACE_TOP = (46, 188, 243)
HOT_FACE_BOTTOM = (28, 162, 237)
HOT_FACE_ENDS = (14, 141, 232)
HOT_LINE = (17, 163, 237)
HOT_LINE_TOP = (56, 205, 246)
CORNER_EDGE_ALPHA = 112     # the two pixels beside each cut corner


def button_face(face_at, line_at):
    """face_at(x, y) and line_at(x, y) give the face and inner-line colours;
    the border and its rounded corners are the same for every state."""
    w, h = BUTTON_SIZE
    img = Image.new("RGBA", BUTTON_SIZE)
    px = img.load()
    for y in range(h):
        for x in range(w):
            edge_x = x in (0, w - 1)
            edge_y = y in (0, h - 1)
            near_x = x in (1, w - 2)
            near_y = y in (1, h - 2)
            if edge_x and edge_y:
                px[x, y] = BUTTON_BORDER + (0,)
            elif (edge_x and near_y) or (edge_y and near_x):
                px[x, y] = BUTTON_BORDER + (CORNER_EDGE_ALPHA,)
            elif edge_x or edge_y or (near_x and near_y):
                # The inner diagonal pixel carries the border round the corner.
                px[x, y] = BUTTON_BORDER + (255,)
            elif near_x or near_y:
                px[x, y] = tuple(to_byte(v) for v in line_at(x, y)) + (255,)
            else:
                px[x, y] = tuple(to_byte(v) for v in face_at(x, y)) + (255,)
    return img


def button_normal():
    return button_face(lambda x, y: BUTTON_FACE, lambda x, y: BUTTON_LINE)


def button_pressed():
    darker = lambda c: tuple(v - PRESSED_DARKER for v in c)
    return button_face(lambda x, y: darker(BUTTON_FACE), lambda x, y: darker(BUTTON_LINE))


def _glow_across(x):
    # 1 at the middle, easing to 0 at the two ends.
    w = BUTTON_SIZE[0]
    u = abs(x - (w - 1) / 2) / ((w - 1) / 2)
    return 1 - smoothstep(u)


def button_hot():
    h = BUTTON_SIZE[1]

    def face(x, y):
        down = (y - 2) / (h - 5)
        centre = lerp_rgb(HOT_FACE_TOP, HOT_FACE_BOTTOM, smoothstep(down))
        return lerp_rgb(HOT_FACE_ENDS, centre, _glow_across(x))

    def line(x, y):
        if y == 1:
            return lerp_rgb(HOT_LINE, HOT_LINE_TOP, _glow_across(x))
        return HOT_LINE

    return button_face(face, line)


# ---------------------------------------------------------------------------

def make_all(out_dir):
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    save_jpeg(skin_background(), out / "skin_background.jpg", quality=92)
    save_jpeg(window_background(), out / "window_background.jpg", quality=82)
    for kind in ("dropdown", "minimise", "close"):
        for state in ("normal", "hot", "pressed", "disabled"):
            save_png(caption_button(kind, state), out / f"caption_{kind}_{state}.png")
    (out / "caption_icon.ico").write_bytes(ico_bytes(caption_icon()))
    (out / "program_icon.ico").write_bytes(ico_bytes(program_icon()))
    save_png(button_normal(), out / "button_normal.png")
    save_png(button_hot(), out / "button_hot.png")
    save_png(button_pressed(), out / "button_pressed.png")


def main(argv):
    if len(argv) > 2:
        print("usage: make_pictures.py [OUTPUT_DIR]", file=sys.stderr)
        return 2
    out_dir = argv[1] if len(argv) == 2 else Path(__file__).resolve().parent / "pictures"
    make_all(out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
