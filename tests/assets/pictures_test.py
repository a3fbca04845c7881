#!/usr/bin/python3
"""Guards the pictures the program embeds: the formats the Windows loaders
expect, the colours the window's look depends on, and that the drawing script
still makes exactly the committed files.

Run with Debian's Python and PIL: /usr/bin/python3 tests/assets/pictures_test.py
"""

import struct
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PICTURES = ROOT / "assets" / "pictures"
SCRIPT = ROOT / "assets" / "make_pictures.py"

try:
    from PIL import Image
except ImportError:
    print("pictures: PIL is missing; install it with apt-get install -y python3-pil")
    print("0 passed, 1 failed")
    sys.exit(1)

CAPTION_KINDS = ("dropdown", "minimise", "close")
CAPTION_STATES = ("normal", "hot", "pressed", "disabled")
CAPTIONS = [f"caption_{k}_{s}.png" for k in CAPTION_KINDS for s in CAPTION_STATES]
BUTTONS = ["button_normal.png", "button_hot.png", "button_pressed.png"]
JPEGS = {"skin_background.jpg": (421, 411), "window_background.jpg": (1200, 750)}
ICONS = {"caption_icon.ico": 128, "program_icon.ico": 48}
ALL_FILES = sorted(CAPTIONS + BUTTONS + list(JPEGS) + list(ICONS))

passed = 0
failures = []


def check(ok, what):
    global passed
    if ok:
        passed += 1
    else:
        failures.append(what)


def near(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def read(name):
    return (PICTURES / name).read_bytes()


# --- PNGs -----------------------------------------------------------------

def check_png_format():
    for name, size in [(n, (27, 22)) for n in CAPTIONS] + [(n, (90, 29)) for n in BUTTONS]:
        data = read(name)
        # IHDR straight after the signature: width, height, bit depth, colour type.
        width, height, depth, colour_type = struct.unpack(">IIBB", data[16:26])
        check(data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR",
              f"{name}: not a PNG")
        check((width, height) == size, f"{name}: size {width}x{height}, want {size}")
        check((depth, colour_type) == (8, 6),
              f"{name}: bit depth {depth} colour type {colour_type}, want 8-bit RGBA")


def pixels(name):
    return Image.open(PICTURES / name).convert("RGBA")


def check_caption_buttons():
    # (file, pixel, expected RGBA, tolerance): a corner shows the state's ground.
    grounds = [
        ("caption_close_hot.png", (218, 54, 16, 255)),
        ("caption_close_pressed.png", (164, 27, 0, 255)),
        ("caption_dropdown_hot.png", (255, 255, 255, 77)),
        ("caption_minimise_pressed.png", (0, 0, 0, 26)),
        ("caption_close_normal.png", (0, 0, 0, 0)),
        ("caption_minimise_disabled.png", (0, 0, 0, 0)),
    ]
    for name, want in grounds:
        got = pixels(name).getpixel((1, 20))
        check(near(got, want, 1) if want[3] else got[3] == 0,
              f"{name}: ground {got}, want {want}")

    # The glyph's strongest pixel: white at the state's alpha, pale grey when disabled.
    glyphs = [
        ("caption_dropdown_normal.png", (255, 255, 255), 204),
        ("caption_minimise_normal.png", (255, 255, 255), 204),
        ("caption_close_normal.png", (255, 255, 255), 255),
        ("caption_close_disabled.png", (235, 235, 235), 179),
        ("caption_dropdown_disabled.png", (235, 235, 235), 179),
    ]
    for name, colour, alpha in glyphs:
        img = pixels(name)
        strongest = max(img.getdata(), key=lambda p: p[3])
        check(abs(strongest[3] - alpha) <= 3 and near(strongest[:3], colour, 2),
              f"{name}: glyph {strongest}, want {colour} at alpha {alpha}")

    # Glyph placement: the minimise bar lies below the middle; the close X is
    # centred and reaches its pixel at the centre.
    bar_rows = {y for (x, y) in _opaque(pixels("caption_minimise_normal.png"))}
    check(bar_rows and min(bar_rows) > 11, f"minimise bar rows {sorted(bar_rows)}, want below 11")
    check(pixels("caption_close_normal.png").getpixel((13, 11))[3] > 200,
          "close X does not cross at the centre")


def _opaque(img):
    w, h = img.size
    return [(x, y) for y in range(h) for x in range(w) if img.getpixel((x, y))[3] > 100]


def check_push_buttons():
    normal, hot, pressed = (pixels(n) for n in BUTTONS)
    expected = [
        ("normal face", normal, (45, 14), (4, 122, 213, 255), 0),
        ("normal border", normal, (0, 14), (4, 98, 183, 255), 0),
        ("normal inner line", normal, (45, 1), (5, 147, 222, 255), 0),
        ("normal inner line at the side", normal, (88, 14), (5, 147, 222, 255), 0),
        ("hot border", hot, (45, 28), (4, 98, 183, 255), 0),
        ("hot top centre", hot, (45, 2), (46, 188, 243, 255), 4),
        ("hot inner line at top centre", hot, (45, 1), (56, 205, 246, 255), 4),
        ("hot left end", hot, (2, 14), (14, 141, 232, 255), 4),
        ("hot right end", hot, (87, 14), (14, 141, 232, 255), 4),
        ("hot bottom centre", hot, (45, 26), (28, 162, 237, 255), 4),
        ("hot inner line at the side", hot, (1, 14), (17, 163, 237, 255), 4),
    ]
    for what, img, xy, want, tolerance in expected:
        got = img.getpixel(xy)
        check(near(got, want, tolerance), f"button {what} at {xy}: {got}, want {want}")

    w, h = 90, 29
    for name, img in zip(BUTTONS, (normal, hot, pressed)):
        for cx, cy, dx, dy in ((0, 0, 1, 1), (w - 1, 0, -1, 1), (0, h - 1, 1, -1),
                               (w - 1, h - 1, -1, -1)):
            corner = img.getpixel((cx, cy))[3]
            beside = (img.getpixel((cx + dx, cy))[3], img.getpixel((cx, cy + dy))[3])
            check(corner == 0 and all(0 < a < 255 for a in beside),
                  f"{name}: corner ({cx},{cy}) alpha {corner}, beside {beside}; "
                  "want a cut corner with partly transparent neighbours")

    worst = max(abs(a - b) for p, q in zip(normal.getdata(), pressed.getdata())
                for a, b in zip(p, q))
    check(0 < worst <= 6, f"pressed differs from normal by at most {worst} levels, want 1..6")


# --- JPEGs ----------------------------------------------------------------

def jpeg_frames(data):
    """The markers before the scan: (marker, segment) pairs."""
    markers = []
    pos = 2
    while pos + 4 <= len(data):
        if data[pos] != 0xFF:
            break
        marker = data[pos + 1]
        length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
        markers.append((marker, data[pos + 4:pos + 2 + length]))
        if marker == 0xDA:
            break
        pos += 2 + length
    return markers


def check_jpegs():
    for name, size in JPEGS.items():
        data = read(name)
        markers = jpeg_frames(data)
        kinds = [m for m, _ in markers]
        frames = [(m, seg) for m, seg in markers if 0xC0 <= m <= 0xCF and m not in (0xC4, 0xC8, 0xCC)]
        check(data[:2] == b"\xff\xd8" and data.rstrip(b"\r\n")[-2:] == b"\xff\xd9",
              f"{name}: missing start or end of image")
        check(kinds[:1] == [0xE0] and markers[0][1][:5] == b"JFIF\x00", f"{name}: no JFIF header first")
        check(len(frames) == 1 and frames[0][0] == 0xC0,
              f"{name}: frame markers {[hex(m) for m, _ in frames]}, want one baseline (0xc0)")
        if frames:
            seg = frames[0][1]
            height, width, components = struct.unpack(">HHB", seg[1:6])
            check((width, height) == size and components == 3,
                  f"{name}: {width}x{height} with {components} components, want {size} with 3")
    check(len(read("skin_background.jpg")) < 120 * 1024, "skin_background.jpg is over 120 KiB")


def window_to_skin(x, y):
    # The skin is stretched into the window less its 1-pixel frame: 387 x 398 at (1, 1).
    return (x - 1) * 421 / 387, (y - 1) * 411 / 398


def luminance(img, box):
    return sorted(img.crop(box).convert("L").getdata())


def check_skin_behind_text():
    img = Image.open(PICTURES / "skin_background.jpg")
    # Window rectangles where black text is drawn over the skin.
    areas = [("caption text", (10, 5, 80, 20)), ("path label", (14, 214, 357, 32)),
             ("heading label", (120, 177, 138, 32)), ("hint label", (16, 256, 352, 64))]
    for what, (x, y, w, h) in areas:
        x0, y0 = window_to_skin(x, y)
        x1, y1 = window_to_skin(x + w, y + h)
        values = luminance(img, (int(x0), int(y0), int(x1 + 0.999), int(y1 + 0.999)))
        darkest = values[len(values) // 100]
        check(darkest >= 140, f"skin behind the {what} has luminance down to {darkest}, want 140+")
    # The slogan shows above the fold and nothing of it below.
    above = luminance(img, (0, 30, 421, 148))
    below = luminance(img, (0, 153, 421, 200))
    check(above[0] < 100, f"no dark slogan above the fold (darkest {above[0]})")
    check(below[0] > 140, f"slogan shows below the fold (darkest {below[0]})")


# --- Icons ----------------------------------------------------------------

def ico_image(name):
    """Checks the icon file's layout and gives its one image as rows of RGBA, top first."""
    data = read(name)
    size = ICONS[name]
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    check((reserved, kind, count) == (0, 1, 1), f"{name}: header {reserved, kind, count}, want one icon")
    w, h, colours, _, planes, bits, length, offset = struct.unpack("<BBBBHHII", data[6:22])
    check((w, h, planes, bits) == (size % 256, size % 256, 1, 32),
          f"{name}: entry {w}x{h} planes {planes} {bits} bpp, want {size}x{size} 32 bpp")
    check(offset + length == len(data), f"{name}: entry covers {offset}+{length} of {len(data)} bytes")
    image = data[offset:offset + length]
    check(image[:8] != b"\x89PNG\r\n\x1a\n", f"{name}: image is PNG, want a bitmap")
    header, dib_w, dib_h, dib_planes, dib_bits, compression = struct.unpack("<IiiHHI", image[:20])
    check((header, dib_w, dib_h, dib_bits, compression) == (40, size, 2 * size, 32, 0),
          f"{name}: bitmap header {header, dib_w, dib_h, dib_bits, compression}")
    mask_row = ((size + 31) // 32) * 4
    check(length == 40 + size * size * 4 + size * mask_row, f"{name}: image is {length} bytes")
    rows = []
    for row in range(size):
        start = 40 + (size - 1 - row) * size * 4
        line = image[start:start + size * 4]
        rows.append([(line[i + 2], line[i + 1], line[i], line[i + 3]) for i in range(0, len(line), 4)])
    mask_start = 40 + size * size * 4
    transparent_in_mask = image[mask_start + (size - 1) * mask_row] & 0x80
    check(rows[0][0][3] == 0 and transparent_in_mask,
          f"{name}: top-left corner is not transparent in both alpha and mask")
    alphas = {p[3] for r in rows for p in r}
    check(any(0 < a < 255 for a in alphas), f"{name}: no soft edge in the alpha channel")
    return rows


def check_icons():
    expected = [
        ("caption_icon.ico", (20, 30), (0, 191, 214, 255)),
        ("caption_icon.ico", (20, 100), (0, 174, 195, 255)),
        ("caption_icon.ico", (64, 2), (0, 0, 0, 0)),
        ("program_icon.ico", (4, 20), (0, 191, 214, 255)),
        ("program_icon.ico", (4, 40), (0, 174, 195, 255)),
    ]
    rows = {name: ico_image(name) for name in ICONS}
    for name, (x, y), want in expected:
        got = rows[name][y][x]
        check(got == want, f"{name} at ({x},{y}): {got}, want {want}")
    # Windows' icon loader must take the file too; PIL reads the same bitmap form.
    for name, size in ICONS.items():
        img = Image.open(PICTURES / name)
        check(img.size == (size, size) and img.mode == "RGBA", f"{name}: PIL reads {img.size} {img.mode}")


# --- Reproduction ---------------------------------------------------------

def check_script_reproduces():
    with tempfile.TemporaryDirectory() as tmp:
        runs = [Path(tmp) / "first", Path(tmp) / "second"]
        for out in runs:
            result = subprocess.run([sys.executable, str(SCRIPT), str(out)],
                                    capture_output=True, text=True)
            if result.returncode != 0:
                check(False, f"make_pictures.py failed: {result.stderr.strip()}")
                return
        made = sorted(p.name for p in runs[0].iterdir())
        check(made == ALL_FILES, f"script makes {made}, want {ALL_FILES}")
        committed = sorted(p.name for p in PICTURES.iterdir())
        check(committed == ALL_FILES, f"assets/pictures holds {committed}, want {ALL_FILES}")
        for name in made:
            first, second = ((out / name).read_bytes() for out in runs)
            check(first == second, f"{name}: two runs of the script differ")
            if (PICTURES / name).exists():
                check(first == read(name), f"{name}: committed file differs from the script's output")


def main():
    for step in (check_png_format, check_caption_buttons, check_push_buttons, check_jpegs,
                 check_skin_behind_text, check_icons, check_script_reproduces):
        try:
            step()
        except Exception as error:  # a broken file should fail its checks, not stop the rest
            failures.append(f"{step.__name__}: {type(error).__name__}: {error}")
    for line in failures:
        print("FAIL", line)
    print(f"pictures: {passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
