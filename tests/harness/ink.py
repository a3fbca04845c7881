#!/usr/bin/python3
"""Reads dark text off screenshots for the e2e scripts, which have no other way to know what a
window drew: the kit's box draws its body itself, so no window text holds it. Text is compared
as ink, the pixels markedly darker than the picture's background, so the same words drawn in
the same font match whatever lies behind them (the box's white, a label's skin picture).

    ink.py lines PNG                  one line per line of text: "TOP BOTTOM LEFT RIGHT"
    ink.py cut PNG LINE OUT           the LINE-th (from 1) line of text, cut out to OUT
    ink.py split PNG GAP OUT...       one line of text cut into pieces at blank runs of at
                                      least GAP columns, one OUT per piece (as many as found)
    ink.py box-body WINDOW.png OUT    the body of a kit box (its white area above the grey
                                      footer) from a picture of the whole box window
    ink.py same REF OBSERVED [--prefix]
                                      whether OBSERVED shows the text REF shows (with
                                      --prefix: begins with it); prints the share of differing
                                      ink and exits 1 when the text differs

Run with Debian's Python and PIL (/usr/bin/python3), as everything in this repository.
"""

import sys

from PIL import Image

# Share of differing ink up to which two pictures show the same text. The same words drawn
# by the same GDI in the same font differ by at most a few edge pixels (0.1% seen); one glyph
# changed in a line of nine differs by more (1.5% for 复 against the look-alike 夏).
SAME_TEXT = 0.01


def ink(path):
    """The picture as rows of booleans: True where a pixel is ink."""
    grey = Image.open(path).convert("L")
    w, h = grey.size
    values = list(grey.getdata())
    ordered = sorted(values)
    background = ordered[len(ordered) // 2]
    darkest = ordered[0]
    if background - darkest < 64:  # no text at all: nothing stands out
        return [[False] * w for _ in range(h)]
    threshold = (background + darkest) / 2
    return [[values[y * w + x] < threshold for x in range(w)] for y in range(h)]


def rows_of_ink(mask):
    return [y for y, row in enumerate(mask) if any(row)]


def lines(mask):
    """Lines of text as (top, bottom, left, right): rows of ink at most one blank row apart."""
    found = []
    top = last = None
    for y in rows_of_ink(mask) + [None]:
        if y is not None and last is not None and y - last <= 2:
            last = y
            continue
        if top is not None:
            cols = [x for yy in range(top, last + 1) for x, v in enumerate(mask[yy]) if v]
            found.append((top, last, min(cols), max(cols)))
        top = last = y
    return found


def trim(mask):
    ys = rows_of_ink(mask)
    if not ys:
        return []
    xs = [x for row in mask for x, v in enumerate(row) if v]
    return [row[min(xs):max(xs) + 1] for row in mask[min(ys):max(ys) + 1]]


def difference(ref, seen):
    """Share of differing ink of two trimmed masks, at the best of the shifts by a pixel."""
    h = max(len(ref), len(seen))
    w = max(len(ref[0]), len(seen[0]))
    total = sum(map(sum, ref)) + sum(map(sum, seen))
    best = None
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            differing = 0
            for y in range(-1, h + 1):
                for x in range(-1, w + 1):
                    a = 0 <= y < len(ref) and 0 <= x < len(ref[0]) and ref[y][x]
                    yy, xx = y + dy, x + dx
                    b = 0 <= yy < len(seen) and 0 <= xx < len(seen[0]) and seen[yy][xx]
                    differing += a != b
            best = differing if best is None else min(best, differing)
    return best / total


def cmd_lines(png):
    for line in lines(ink(png)):
        print(*line)
    return 0


def cmd_cut(png, number, out):
    found = lines(ink(png))
    n = int(number)
    if not 1 <= n <= len(found):
        print(f"ink: {png} has {len(found)} line(s), no line {n}", file=sys.stderr)
        return 1
    top, bottom, _, _ = found[n - 1]
    img = Image.open(png)
    img.crop((0, top, img.width, bottom + 1)).save(out)
    return 0


def cmd_split(png, gap, *outs):
    mask = ink(png)
    gap = int(gap)
    cols = [any(row[x] for row in mask) for x in range(len(mask[0]))]
    pieces, start, blank = [], None, 0
    for x, inked in enumerate(cols + [False] * gap):
        if inked:
            if start is None:
                start = x
            blank, end = 0, x
        elif start is not None:
            blank += 1
            if blank >= gap:
                pieces.append((start, end))
                start = None
    if len(pieces) != len(outs):
        print(f"ink: {png} splits into {len(pieces)} piece(s) at gaps of {gap}, not {len(outs)}",
              file=sys.stderr)
        return 1
    img = Image.open(png)
    for (left, right), out in zip(pieces, outs):
        img.crop((left, 0, right + 1, img.height)).save(out)
    return 0


def cmd_box_body(png, out):
    img = Image.open(png).convert("RGB")
    w, h = img.size
    px = img.load()
    # The footer: the lowest rows of the box's own grey (242, 245, 249), full client width.
    footer = [(x, y) for y in range(h) for x in range(w) if px[x, y] == (242, 245, 249)]
    if not footer:
        print(f"ink: no box footer in {png}", file=sys.stderr)
        return 1
    left = min(x for x, _ in footer)
    right = max(x for x, _ in footer)
    footer_top = min(y for _, y in footer)
    # The body is white up to the client area's top; its left padding is white on every row.
    top = footer_top
    while top > 0 and px[left + 2, top - 1] == (255, 255, 255):
        top -= 1
    if footer_top - top < 40:
        print(f"ink: no white box body above the footer in {png}", file=sys.stderr)
        return 1
    img.crop((left, top, right + 1, footer_top)).save(out)
    return 0


def cmd_same(ref_png, seen_png, *options):
    ref, seen = trim(ink(ref_png)), trim(ink(seen_png))
    if not ref or not seen:
        print(f"no text in {ref_png if not ref else seen_png}")
        return 1
    if options == ("--prefix",):
        width = len(ref[0])
        seen = trim([row[:width] for row in seen])
    elif options:
        print(f"ink: unknown options {options}", file=sys.stderr)
        return 2
    size_ref, size_seen = (len(ref[0]), len(ref)), (len(seen[0]), len(seen))
    if abs(size_ref[0] - size_seen[0]) > 2 or abs(size_ref[1] - size_seen[1]) > 2:
        print(f"text of {size_seen[0]}x{size_seen[1]} pixels where {size_ref[0]}x{size_ref[1]} was expected")
        return 1
    share = difference(ref, seen)
    print(f"{share:.1%} of the ink differs")
    return 0 if share <= SAME_TEXT else 1


COMMANDS = {"lines": (cmd_lines, 1), "cut": (cmd_cut, 3), "split": (cmd_split, None),
            "box-body": (cmd_box_body, 2), "same": (cmd_same, None)}


def main(argv):
    if not argv or argv[0] not in COMMANDS:
        print(__doc__, file=sys.stderr)
        return 2
    command, count = COMMANDS[argv[0]]
    if count is not None and len(argv) - 1 != count:
        print(__doc__, file=sys.stderr)
        return 2
    return command(*argv[1:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
