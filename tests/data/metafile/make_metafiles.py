#!/usr/bin/python3
"""Writes the metafile fixtures of this folder, record by record.

wordpad-bitmap.rtf  a picture as WordPad stores a pasted bitmap: \\wmetafile8
                    around a WMF whose one drawing record is a META_STRETCHDIB
                    of a 4x3 24-bit DIB (each pixel its own colour).
wordpad-vector.rtf  \\wmetafile8 around a WMF drawing with pens and brushes:
                    a red rectangle (its brush then deleted and its table slot
                    reused by a blue brush), a blue triangle (META_POLYGON),
                    a thick green line (MOVETO/LINETO), all on a 200x100
                    window shown 200x100 pixels (\\picwgoal3000\\pichgoal1500).
vector.wmf          the drawing of wordpad-vector.rtf as a file: a placeable
                    header (bounding box 200x100 at 96 units per inch) first.
arcs.wmf            a pie and a chord, counter-clockwise from their start
                    rays to their end rays as GDI draws them: on a 200x100
                    window, a red pie from 0 to 90 degrees in the box
                    0,0-100,100 (its upper right quarter) and a blue chord
                    from 180 to 360 degrees in the box 100,0-200,100 (its
                    lower half); a placeable header first.
bitmap.emf          an EMF whose one drawing record is EMR_STRETCHDIBITS of a
                    3x2 24-bit DIB.
vector.emf          an EMF of 100x50 pixels (frame in 0.01 mm, a 96 dpi
                    reference device) in MM_ANISOTROPIC, window 1000x500 on a
                    100x50 viewport: a green left half (EMR_RECTANGLE, NULL_PEN
                    stock object), a yellow square on the right moved there by
                    the world transform inside SAVEDC/RESTOREDC, and a blue
                    triangle filled from a path (BEGINPATH, POLYGON16,
                    ENDPATH, FILLPATH).
text.wmf            text on a 200x100 window (placeable header at 96 units
                    per inch), in a 40-unit bold DejaVu Sans: red "HI" with
                    its top left at 10,10 (TEXTOUT), then blue "HI" with its
                    right end and baseline at 190,90 (TA_RIGHT | TA_BASELINE,
                    EXTTEXTOUT).
text.emf            an EMF of 100x50 pixels in MM_TEXT: green "Mm" in a
                    20-pixel font centred on x = 50 with its top at 5
                    (TA_CENTER, EXTTEXTOUTW), and blue "ab" in a font turned
                    90 degrees counter-clockwise (escapement 900) from the
                    baseline point 20,45, so that it runs upwards.
many-shapes.emf     an EMF of 100x50 pixels painted over 2100 times with green
                    rectangles, which spend the budget of painted pixels, so
                    that the blue rectangle after them is not drawn.
many-edges.emf      an EMF of 100x50 pixels: a green left half, then one red
                    EMR_POLYGON16 zig-zag of 4000 points between the top and
                    the bottom of the right half, whose edges crossing the
                    same rows spend the budget of work though its box is
                    small; the blue left half after it is not drawn.
thick-polyline.emf  the same with an EMR_POLYLINE16 zig-zag of 400 points in a
                    red pen 30 pixels wide.
many-edges.wmf      the same as a WMF (placeable header, 100x50 at 96 units
                    per inch) with a META_POLYGON of 4000 points.
many-texts.emf      an EMF of 4000x4000 pixels whose 70 red "M"s in a
                    4000-pixel font spend the budget of letter area, so that
                    the blue "M" after them is not drawn.

Run from this folder: /usr/bin/python3 make_metafiles.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def wmf_record(function, *words, data=b""):
    body = b"".join(struct.pack("<h" if w < 0 else "<H", w) for w in words) + data
    if len(body) % 2:
        body += b"\0"
    return struct.pack("<IH", 3 + len(body) // 2, function) + body


def wmf(records, objects):
    body = b"".join(records) + wmf_record(0x0000)
    size_words = (18 + len(body)) // 2
    biggest = max(len(r) // 2 for r in records)
    return struct.pack("<HHHIHIH", 1, 9, 0x0300, size_words, objects, biggest, 0) + body


def dib(width, height, pixels):
    """A bottom-up 24-bit DIB; pixels[y][x] = (r, g, b) with y = 0 the top row."""
    stride = (width * 3 + 3) // 4 * 4
    bits = b""
    for row in reversed(pixels):
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        bits += line + b"\0" * (stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(bits), 3780, 3780, 0, 0)
    return header + bits


BITMAP_4X3 = [[(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)],
              [(0, 255, 255), (255, 0, 255), (255, 255, 255), (0, 0, 0)],
              [(128, 0, 0), (0, 128, 0), (0, 0, 128), (128, 128, 128)]]
BITMAP_3X2 = [[(10, 20, 30), (40, 50, 60), (70, 80, 90)],
              [(200, 0, 100), (0, 200, 100), (100, 0, 200)]]


def colorref(r, g, b):
    return struct.pack("<BBBB", r, g, b, 0)


def rtf_picture(meta, goal_w, goal_h):
    hexed = meta.hex()
    lines = "\n".join(hexed[i:i + 128] for i in range(0, len(hexed), 128))
    # WordPad's own header and paragraph, then the picture as it pastes one.
    return ("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\n"
            "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \n"
            "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22 Before the picture\\par\n"
            "{\\pict{\\*\\picprop}\\wmetafile8\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d \n%s\n}\\par\n"
            "After the picture\\par\n}\n" % (goal_w * 2540 // 1440, goal_h * 2540 // 1440, goal_w, goal_h, lines))


def wordpad_bitmap():
    image = dib(4, 3, BITMAP_4X3)
    records = [
        wmf_record(0x0103, 8),            # SETMAPMODE MM_ANISOTROPIC
        wmf_record(0x020B, 0, 0),         # SETWINDOWORG y, x
        wmf_record(0x020C, 300, 400),     # SETWINDOWEXT y, x
        wmf_record(0x0107, 3),            # SETSTRETCHBLTMODE
        # STRETCHDIB: rop, usage, src h, w, y, x, dest h, w, y, x, the DIB
        wmf_record(0x0F43, 0x0020, 0x00CC, 0, 3, 4, 0, 0, 300, 400, 0, 0, data=image),
    ]
    return rtf_picture(wmf(records, 0), 1200, 900)


def placeable(meta, left, top, right, bottom, inch):
    header = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, left, top, right, bottom, inch, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", header):
        checksum ^= word
    return header + struct.pack("<H", checksum) + meta


def vector_wmf():
    records = [
        wmf_record(0x020B, 0, 0),
        wmf_record(0x020C, 100, 200),
        # CREATEBRUSHINDIRECT: style, colour, hatch -> slot 0
        wmf_record(0x02FC, 0, data=colorref(255, 0, 0) + struct.pack("<H", 0)),
        # CREATEPENINDIRECT: PS_NULL -> slot 1
        wmf_record(0x02FA, 5, 0, 0, data=colorref(0, 0, 0)),
        wmf_record(0x012D, 0),            # SELECTOBJECT brush
        wmf_record(0x012D, 1),            # SELECTOBJECT pen
        wmf_record(0x041B, 90, 90, 10, 10),  # RECTANGLE bottom, right, top, left
        wmf_record(0x01F0, 0),            # DELETEOBJECT: slot 0 is free again
        wmf_record(0x02FC, 0, data=colorref(0, 0, 255) + struct.pack("<H", 0)),  # -> slot 0
        wmf_record(0x012D, 0),
        wmf_record(0x0324, 3, 110, 90, 190, 90, 150, 10),  # POLYGON
        # a green pen 4 units wide -> slot 2
        wmf_record(0x02FA, 0, 4, 0, data=colorref(0, 160, 0)),
        wmf_record(0x012D, 2),
        wmf_record(0x0214, 96, 0),        # MOVETO y, x
        wmf_record(0x0213, 96, 200),      # LINETO y, x
    ]
    return wmf(records, 3)


def arcs_wmf():
    records = [
        wmf_record(0x020B, 0, 0),
        wmf_record(0x020C, 100, 200),
        wmf_record(0x02FA, 5, 0, 0, data=colorref(0, 0, 0)),  # PS_NULL -> slot 0
        wmf_record(0x012D, 0),
        wmf_record(0x02FC, 0, data=colorref(255, 0, 0) + struct.pack("<H", 0)),  # -> slot 1
        wmf_record(0x012D, 1),
        # PIE: end y, x, start y, x, then bottom, right, top, left
        wmf_record(0x081A, 0, 50, 50, 100, 100, 100, 0, 0),
        wmf_record(0x02FC, 0, data=colorref(0, 0, 255) + struct.pack("<H", 0)),  # -> slot 2
        wmf_record(0x012D, 2),
        # CHORD from (100, 50) round the bottom to (200, 50)
        wmf_record(0x0830, 50, 200, 50, 100, 100, 200, 0, 100),
    ]
    return placeable(wmf(records, 3), 0, 0, 200, 100, 96)


def wordpad_vector():
    return rtf_picture(vector_wmf(), 3000, 1500)


def emf_record(kind, payload):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def emf(records, frame, handles):
    body = b"".join(records) + emf_record(14, struct.pack("<III", 0, 16, 20))
    header_size = 88
    bounds = (0, 0, 99, 49)
    payload = struct.pack("<iiii", *bounds) + struct.pack("<iiii", *frame) + struct.pack(
        "<IIIIHHIIIiiii", 0x464D4520, 0x10000, header_size + len(body), len(records) + 2, handles, 0, 0, 0, 0,
        960, 960, 254, 254)
    header = emf_record(1, payload)
    assert len(header) == header_size
    return header + body


def stretchdibits(x, y, w, h, image):
    bmi, bits = image[:40], image[40:]
    fixed = 80
    payload = struct.pack("<iiii", x, y, x + w - 1, y + h - 1) + struct.pack(
        "<iiiiiiIIIIIIii", x, y, 0, 0, 3, 2, fixed, len(bmi), fixed + len(bmi), len(bits), 0, 0x00CC0020, w, h)
    return emf_record(81, payload + bmi + bits)


def bitmap_emf():
    return emf([stretchdibits(0, 0, 100, 50, dib(3, 2, BITMAP_3X2))], (0, 0, 2645, 1322), 1)


def vector_emf():
    xform = lambda m11, m12, m21, m22, dx, dy: struct.pack("<ffffff", m11, m12, m21, m22, dx, dy)
    records = [
        emf_record(17, struct.pack("<I", 8)),                 # SETMAPMODE MM_ANISOTROPIC
        emf_record(9, struct.pack("<ii", 1000, 500)),         # SETWINDOWEXTEX
        emf_record(11, struct.pack("<ii", 100, 50)),          # SETVIEWPORTEXTEX
        emf_record(39, struct.pack("<II", 1, 0) + colorref(0, 200, 0) + struct.pack("<I", 0)),  # CREATEBRUSHINDIRECT
        emf_record(37, struct.pack("<I", 1)),                 # SELECTOBJECT brush 1
        emf_record(37, struct.pack("<I", 0x80000008)),        # SELECTOBJECT NULL_PEN
        emf_record(43, struct.pack("<iiii", 0, 0, 500, 500)),  # RECTANGLE: the left half
        emf_record(33, b""),                                  # SAVEDC
        emf_record(35, xform(1, 0, 0, 1, 600, 0)),            # SETWORLDTRANSFORM: 600 to the right
        emf_record(39, struct.pack("<II", 2, 0) + colorref(255, 255, 0) + struct.pack("<I", 0)),
        emf_record(37, struct.pack("<I", 2)),
        emf_record(43, struct.pack("<iiii", 0, 0, 200, 200)),  # a square at 600..800 x 0..200
        emf_record(34, struct.pack("<i", -1)),                # RESTOREDC: identity and the green brush again
        emf_record(59, b""),                                  # BEGINPATH
        emf_record(86, struct.pack("<iiiiI", 0, 0, 0, 0, 3) + struct.pack("<hhhhhh", 600, 480, 980, 480, 980, 300)),
        emf_record(60, b""),                                  # ENDPATH
        emf_record(39, struct.pack("<II", 3, 0) + colorref(0, 0, 255) + struct.pack("<I", 0)),
        emf_record(37, struct.pack("<I", 3)),
        emf_record(62, struct.pack("<iiii", 0, 0, 0, 0)),     # FILLPATH
    ]
    return emf(records, (0, 0, 2645, 1322), 4)


def wmf_font(height, weight, face, escapement=0, charset=0):
    name = face.encode("latin-1") + b"\0"
    name += b"\0" * (len(name) % 2)
    # height, width, escapement, orientation, weight, italic/underline,
    # strikeout/charset, precisions, quality/pitch, then the face
    return wmf_record(0x02FB, height, 0, escapement, escapement, weight, 0, charset << 8, 0, 0, data=name)


def text_wmf():
    records = [
        wmf_record(0x020B, 0, 0),
        wmf_record(0x020C, 100, 200),
        wmf_font(-40, 700, "DejaVu Sans"),                    # -> slot 0
        wmf_record(0x012D, 0),
        wmf_record(0x0209, data=colorref(255, 0, 0)),         # SETTEXTCOLOR
        wmf_record(0x012E, 0),                                # SETTEXTALIGN TA_TOP | TA_LEFT
        wmf_record(0x0521, 2, data=b"HI" + struct.pack("<hh", 10, 10)),  # TEXTOUT: length, bytes, y, x
        wmf_record(0x0209, data=colorref(0, 0, 255)),
        wmf_record(0x012E, 2 | 24),                           # TA_RIGHT | TA_BASELINE
        wmf_record(0x0A32, 90, 190, 2, 0, data=b"HI"),        # EXTTEXTOUT: y, x, length, options, bytes
    ]
    return placeable(wmf(records, 1), 0, 0, 200, 100, 96)


def emf_font(index, height, face, escapement=0):
    name = face.encode("utf-16-le")
    name += b"\0" * (64 - len(name))
    logfont = struct.pack("<iiiiiBBBBBBBB", height, 0, escapement, escapement, 400, 0, 0, 0, 1, 0, 0, 0, 0) + name
    return emf_record(82, struct.pack("<I", index) + logfont)


def emf_text_w(x, y, text):
    chars = text.encode("utf-16-le")
    chars += b"\0" * (len(chars) % 4)
    offset = 8 + 16 + 12 + 40
    # bounds, graphics mode, scales, then EMRTEXT: point, length, offset, options, box, offDx
    payload = struct.pack("<iiiiIff", 0, 0, -1, -1, 1, 0, 0) + struct.pack(
        "<iiIIIiiiiI", x, y, len(text), offset, 0, 0, 0, -1, -1, 0)
    return emf_record(84, payload + chars)


def text_emf():
    records = [
        emf_font(1, -20, "DejaVu Sans"),
        emf_record(37, struct.pack("<I", 1)),
        emf_record(24, colorref(0, 160, 0)),                  # SETTEXTCOLOR
        emf_record(22, struct.pack("<I", 6)),                 # SETTEXTALIGN TA_CENTER
        emf_text_w(50, 5, "Mm"),
        emf_font(2, -14, "DejaVu Sans", escapement=900),
        emf_record(37, struct.pack("<I", 2)),
        emf_record(24, colorref(0, 0, 255)),
        emf_record(22, struct.pack("<I", 24)),                # TA_LEFT | TA_BASELINE
        emf_text_w(20, 45, "ab"),
    ]
    return emf(records, (0, 0, 2645, 1322), 3)


def many_shapes_emf():
    brush = lambda index, r, g, b: emf_record(39, struct.pack("<II", index, 0) + colorref(r, g, b) + struct.pack("<I", 0))
    records = [brush(1, 0, 200, 0), emf_record(37, struct.pack("<I", 1)),
               emf_record(37, struct.pack("<I", 0x80000008))]  # NULL_PEN
    records += [emf_record(43, struct.pack("<iiii", 0, 0, 100, 50)) for _ in range(2100)]
    records += [brush(2, 0, 0, 255), emf_record(37, struct.pack("<I", 2)),
                emf_record(43, struct.pack("<iiii", 50, 0, 100, 50))]
    return emf(records, (0, 0, 2645, 1322), 3)


def zigzag(count, left, right, top, bottom):
    """Points from left to right, in turn at the top and at the bottom."""
    return [(left + i * (right - left) // count, top if i % 2 == 0 else bottom) for i in range(count)]


def many_edges_emf(kind, count, pen_width):
    brush = lambda index, r, g, b: emf_record(39, struct.pack("<II", index, 0) + colorref(r, g, b) + struct.pack("<I", 0))
    points = zigzag(count, 50, 99, 0, 49)
    records = [brush(1, 0, 200, 0), emf_record(37, struct.pack("<I", 1)),
               emf_record(37, struct.pack("<I", 0x80000008)),  # NULL_PEN
               emf_record(43, struct.pack("<iiii", 0, 0, 51, 51)),
               brush(2, 255, 0, 0), emf_record(37, struct.pack("<I", 2)),
               # CREATEPEN: index, solid, width, colour
               emf_record(38, struct.pack("<IIiI", 3, 0, pen_width, 0) + colorref(255, 0, 0)),
               emf_record(37, struct.pack("<I", 3 if pen_width else 0x80000008)),
               emf_record(kind, struct.pack("<iiiiI", 50, 0, 99, 49, len(points))
                          + b"".join(struct.pack("<hh", x, y) for x, y in points)),
               brush(4, 0, 0, 255), emf_record(37, struct.pack("<I", 4)),
               emf_record(43, struct.pack("<iiii", 0, 0, 51, 51))]
    return emf(records, (0, 0, 2645, 1322), 5)


def many_edges_wmf():
    points = zigzag(4000, 50, 99, 0, 49)
    records = [
        wmf_record(0x020B, 0, 0),
        wmf_record(0x020C, 50, 100),
        wmf_record(0x02FA, 5, 0, 0, data=colorref(0, 0, 0)),                       # PS_NULL -> slot 0
        wmf_record(0x012D, 0),
        wmf_record(0x02FC, 0, data=colorref(0, 200, 0) + struct.pack("<H", 0)),   # -> slot 1
        wmf_record(0x012D, 1),
        wmf_record(0x041B, 51, 51, 0, 0),
        wmf_record(0x02FC, 0, data=colorref(255, 0, 0) + struct.pack("<H", 0)),   # -> slot 2
        wmf_record(0x012D, 2),
        wmf_record(0x0324, len(points), data=b"".join(struct.pack("<hh", x, y) for x, y in points)),
        wmf_record(0x02FC, 0, data=colorref(0, 0, 255) + struct.pack("<H", 0)),   # -> slot 3
        wmf_record(0x012D, 3),
        wmf_record(0x041B, 51, 51, 0, 0),
    ]
    return placeable(wmf(records, 4), 0, 0, 100, 50, 96)


def many_texts_emf():
    records = [emf_font(1, -4000, "DejaVu Sans"), emf_record(37, struct.pack("<I", 1)),
               emf_record(24, colorref(255, 0, 0))]
    records += [emf_text_w(0, 0, "M") for _ in range(70)]
    records += [emf_record(24, colorref(0, 0, 255)), emf_text_w(1500, 1500, "M")]
    return emf(records, (0, 0, 105833, 105833), 2)


def main():
    # name, what writes it; the RTF files are text with Windows line ends
    fixtures = [
        ("wordpad-bitmap.rtf", wordpad_bitmap),
        ("wordpad-vector.rtf", wordpad_vector),
        ("vector.wmf", lambda: placeable(vector_wmf(), 0, 0, 200, 100, 96)),
        ("arcs.wmf", arcs_wmf),
        ("bitmap.emf", bitmap_emf),
        ("vector.emf", vector_emf),
        ("text.wmf", text_wmf),
        ("text.emf", text_emf),
        ("many-shapes.emf", many_shapes_emf),
        ("many-texts.emf", many_texts_emf),
        ("many-edges.emf", lambda: many_edges_emf(86, 4000, 0)),
        ("thick-polyline.emf", lambda: many_edges_emf(87, 400, 30)),
        ("many-edges.wmf", many_edges_wmf),
    ]
    for name, make in fixtures:
        path = os.path.join(HERE, name)
        if name.endswith(".rtf"):
            with open(path, "w", newline="\r\n") as f:
                f.write(make())
        else:
            with open(path, "wb") as f:
                f.write(make())


if __name__ == "__main__":
    main()
