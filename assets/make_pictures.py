#!/usr/bin/python3
"""Makes the window's pictures that come from files of Debian's packages:

  banana@2x.png      the banana at twice the size it shows, from Noto Color Emoji
  Night.ico          the knight's images of src/Night.ico, kept byte for byte,
                     and two more of 64 and 96 px drawn from DejaVu Sans
  background@2x.jpg  the background at twice its size, from the photo
                     "summer 1am" of plasma-workspace-wallpapers

The results are committed, so that a build needs none of these packages.
make icons runs it with them installed (after make_icons.sh's drawings).
Usage: make_pictures.py ASSETS_FOLDER
"""

import io
import struct
import subprocess
import sys

from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.ttLib import TTFont
from PIL import Image


def package_file(package, ending):
    """The file of an installed Debian package whose path ends so."""
    listed = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True, check=True)
    found = [path for path in listed.stdout.splitlines() if path.endswith(ending)]
    if len(found) != 1:
        sys.exit(f"{package}: expected one file ending in {ending}, found {len(found)}")
    return found[0]


# The banana: the emoji's bitmap (136 x 128) framed as in banana.png, where
# it shows at 0.27 of its size with its corner 3.5 px left of and 1 px above
# the picture's; at 80 px (twice the 40 the window shows) all of it 2.5 times.
def banana(out):
    font = TTFont(package_file("fonts-noto-color-emoji", "/NotoColorEmoji.ttf"))
    glyph = font.getBestCmap()[0x1F34C]
    emoji = next(strike[glyph] for strike in font["CBDT"].strikeData if glyph in strike)
    picture = Image.open(io.BytesIO(emoji.imageData)).convert("RGBA")
    size, scale, left, top = 80, 0.27 * 2.5, -3.5 * 2.5, -1 * 2.5
    box = (-left / scale, -top / scale, (size - left) / scale, (size - top) / scale)
    picture.resize((size, size), Image.LANCZOS, box=box).save(out, optimize=True)


# The knight: U+2658 of DejaVu Sans, its outline black and filled white
# inside, framed as the 48 px image of src/Night.ico frames it (45.75 px
# high, 6.25 px from the left, 1.25 px from the top), scaled to the size.
def knight_svg(size):
    font = TTFont(package_file("fonts-dejavu-core", "/DejaVuSans.ttf"))
    glyphs = font.getGlyphSet()
    name = font.getBestCmap()[0x2658]
    recorded = RecordingPen()
    glyphs[name].draw(recorded)
    contours, contour = [], []
    for operator, operands in recorded.value:
        contour.append((operator, operands))
        if operator in ("closePath", "endPath"):
            contours.append(contour)
            contour = []

    def area(contour):
        pen = AreaPen(glyphs)
        for operator, operands in contour:
            getattr(pen, operator)(*operands)
        return pen.value

    def path(contour):
        pen = SVGPathPen(glyphs)
        for operator, operands in contour:
            getattr(pen, operator)(*operands)
        return pen.getCommands()

    # The largest contour is the outline's outside; those turning the other
    # way are its inside, white; the rest (the eye, the mane) are black.
    outside = max(contours, key=lambda c: abs(area(c)))
    inside = [c for c in contours if area(c) * area(outside) < 0]
    marks = [c for c in contours if c is not outside and c not in inside]
    box = font["glyf"][name]
    k = size / 48
    scale = 45.75 * k / (box.yMax - box.yMin)
    place = f"translate({6.25 * k} {1.25 * k}) scale({scale} {-scale}) translate({-box.xMin} {-box.yMax})"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}"><g transform="{place}">'
            f'<path fill="#000" d="{path(outside)}"/>'
            + "".join(f'<path fill="#fff" d="{path(c)}"/>' for c in inside)
            + "".join(f'<path fill="#000" d="{path(c)}"/>' for c in marks)
            + "</g></svg>")


def knight_image(size):
    png = subprocess.run(["rsvg-convert"], input=knight_svg(size).encode(), capture_output=True,
                         check=True).stdout
    return Image.open(io.BytesIO(png)).convert("RGBA")


# An icon's image of 32 bits: the header, the rows bottom up in BGRA, and
# the mask of the transparent pixels, each row padded to 32 bits.
def icon_entry(image):
    width, height = image.size
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, 0, 0, 0, 0, 0)
    rows, mask = [], []
    mask_row = (width + 31) // 32 * 4
    for y in reversed(range(height)):
        row, bits = bytearray(), bytearray(mask_row)
        for x in range(width):
            r, g, b, a = image.getpixel((x, y))
            row += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
        mask.append(bytes(bits))
    return header + b"".join(rows) + b"".join(mask)


# The knight's icon: the images of the first one as they are, then the new.
def knight_icon(old, out):
    with open(old, "rb") as f:
        data = f.read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    entries = [struct.unpack_from("<BBBBHHII", data, 6 + 16 * i) for i in range(count)]
    images = [data[e[7]:e[7] + e[6]] for e in entries]
    added = [(size, icon_entry(knight_image(size))) for size in (64, 96)]
    total = count + len(added)
    offset = 6 + 16 * total
    directory = b""
    for entry, image in zip(entries, images):
        directory += struct.pack("<BBBBHHII", *entry[:7], offset)
        offset += len(image)
    for size, image in added:
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
        images.append(image)
    with open(out, "wb") as f:
        f.write(struct.pack("<HHH", reserved, kind, total) + directory + b"".join(images))


# The background: background.jpg is the photo (2560 x 1600) at 0.375 of its
# size, its middle 800 x 600 (from x = 80 of 960), with rows 0-39 painted
# cyan; the same part at 0.75, 1600 x 1200, with rows 0-79 cyan.
def background(out):
    photo = Image.open(package_file("plasma-workspace-wallpapers", "/summer_1am/contents/images/2560x1600.jpg"))
    scale = 0.75
    width, height = 1600, 1200
    left = (photo.width * scale - width) / 2
    part = photo.convert("RGB").resize((width, height), Image.LANCZOS,
                                       box=(left / scale, 0, (left + width) / scale, height / scale))
    part.paste((0, 255, 255), (0, 0, width, 80))
    part.info.pop("comment", None)
    part.save(out, quality=90, subsampling=0)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    here = sys.argv[1]
    banana(f"{here}/banana@2x.png")
    knight_icon(f"{here}/src/Night.ico", f"{here}/Night.ico")
    background(f"{here}/background@2x.jpg")


main()
