#!/usr/bin/python3
"""Writes the lettering drawings: text outlines from Debian's DejaVu fonts as DXF."""

# Usage: make_lettering.py [OUTPUT_FOLDER]   (default: this script's folder)
#
# Needs python3-fonttools and fonts-dejavu-core. Each drawing comes with a ".contours" file
# that says which objects make which contour and which contour lies inside which:
#   contour GLYPH PARENT OBJECT...
# one line per contour, numbered from 0 in file order; PARENT is the number of the smallest
# contour that holds this one (a letter's hole lies in its letter), -1 for none; OBJECT are
# the indices of the DXF entities that draw it, in file order from 0.
#
# The forms, the same outlines written as a lettering export writes them:
#   polylines       one closed LWPOLYLINE per contour, curves flattened to 0.01 mm
#   splines_unit    one degree-2 SPLINE per contour, knots from 0 to 1
#   splines_integer the same with knots 0, 1, 2, ... (and one large letter)
#   exploded        LINEs and ARCs in shuffled order and direction; a round contour (the
#                   rings of "%", "°" and "•") is one ARC over a full turn, 0 to 360 or 90
#                   to 450
# The output is the same on every run (fixed seeds, fixed number formats).

import math
import os
import random
import sys

from fontTools.ttLib import TTFont

FONTS = "/usr/share/fonts/truetype/dejavu/"

# (name, font, text lines, em size in mm, form)
DRAWINGS = [
    ("polylines", "DejaVuSans.ttf", ["0123456789", "%°•dgBR&ae"], 20.0, "polylines"),
    ("splines_unit", "DejaVuSans.ttf", ["0123456789", "%°•dgBR&ae"], 20.0, "splines_unit"),
    ("splines_integer", "DejaVuSans.ttf", ["0123456789", "%°•dgBR&ae"], 20.0, "splines_integer"),
    ("splines_integer_large", "DejaVuSans.ttf", ["g8"], 300.0, "splines_integer"),
    ("exploded_sans", "DejaVuSans.ttf", ["0123456789", "%°•dgBR&ae"], 20.0, "exploded"),
    ("exploded_serif", "DejaVuSerif.ttf", ["0123456789", "%°•dgBR&ae"], 20.0, "exploded"),
    ("exploded_small", "DejaVuSerif.ttf", ["dgaeB08"], 6.0, "exploded"),
]

LINE_SPACING = 1.2  # ems from one text line to the next


def fmt(v):
    text = "%.4f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def glyph_contours(font, char, scale, dx, dy):
    """The glyph's contours as lists of quadratic pieces (p0, c, p1) in mm."""
    glyf = font["glyf"]
    glyph = glyf[font.getBestCmap()[ord(char)]]
    coords, ends, flags = glyph.getCoordinates(glyf)
    contours = []
    start = 0
    for end in ends:
        pts = [(dx + x * scale, dy + y * scale) for x, y in coords[start:end + 1]]
        on = [bool(f & 1) for f in flags[start:end + 1]]
        start = end + 1
        if not any(on):  # all off-curve: begin at an implied point
            pts.insert(0, mid(pts[-1], pts[0]))
            on.insert(0, True)
        k = on.index(True)
        pts = pts[k:] + pts[:k]
        on = on[k:] + on[:k]
        pieces = []
        n = len(pts)
        i = 0
        current = pts[0]
        while i < n:  # back at pts[0] when i reaches n
            a = (i + 1) % n
            if on[a]:
                pieces.append((current, mid(current, pts[a]), pts[a], True))
                current = pts[a]
                i += 1
                continue
            b = (i + 2) % n
            target = pts[b] if on[b] else mid(pts[a], pts[b])
            pieces.append((current, pts[a], target, False))
            current = target
            i += 2 if on[b] else 1
        contours.append(pieces)
    return contours


def mid(a, b):
    return ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)


def quad(piece, t):
    p0, c, p1 = piece[0], piece[1], piece[2]
    u = 1 - t
    return (u * u * p0[0] + 2 * u * t * c[0] + t * t * p1[0],
            u * u * p0[1] + 2 * u * t * c[1] + t * t * p1[1])


def sample(pieces, per_piece=16):
    return [quad(p, i / per_piece) for p in pieces for i in range(per_piece)]


def area(points):
    return sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(points, points[1:] + points[:1])) / 2


def inside(point, polygon):
    x, y = point
    hit = False
    for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def round_contour(pieces):
    """(centre, radius) when the contour is a circle within 1.5 % of its radius."""
    pts = sample(pieces)
    cx = (min(p[0] for p in pts) + max(p[0] for p in pts)) / 2
    cy = (min(p[1] for p in pts) + max(p[1] for p in pts)) / 2
    radii = [math.hypot(p[0] - cx, p[1] - cy) for p in pts]
    r = sum(radii) / len(radii)
    if r > 0 and max(abs(q - r) for q in radii) < 0.015 * r:
        return (cx, cy), r
    return None


class Dxf:
    def __init__(self):
        self.entities = []  # lists of (code, value) pairs

    def add(self, kind, groups):
        self.entities.append([(0, kind), (8, "0")] + groups)
        return len(self.entities) - 1

    def text(self, extents):
        (x0, y0), (x1, y1) = extents
        out = ["0", "SECTION", "2", "HEADER",
               "9", "$EXTMIN", "10", fmt(x0), "20", fmt(y0),
               "9", "$EXTMAX", "10", fmt(x1), "20", fmt(y1),
               "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"]
        for entity in self.entities:
            for code, value in entity:
                out += [str(code), value if isinstance(value, str) else fmt(value)]
        out += ["0", "ENDSEC", "0", "EOF"]
        return "\n".join(out) + "\n"


def write_polyline(dxf, pieces):
    vertices = []
    for p in pieces:
        d = math.hypot(p[0][0] - 2 * p[1][0] + p[2][0], p[0][1] - 2 * p[1][1] + p[2][1])
        n = 1 if p[3] else max(1, math.ceil(math.sqrt(d / (4 * 0.01))))
        vertices += [quad(p, i / n) for i in range(n)]
    groups = [(90, str(len(vertices))), (70, "1")]
    for x, y in vertices:
        groups += [(10, x), (20, y)]
    return [dxf.add("LWPOLYLINE", groups)]


def spline_of(pieces):
    """Control points and integer knots of the degree-2 B-spline that is exactly the
    contour: one knot per piece boundary, doubled where the curve must pass through an
    on-curve point, single where the point is implied (the middle of two controls)."""
    controls = [pieces[0][0], pieces[0][1]]
    knots = [0, 0, 0]
    for k in range(1, len(pieces)):
        joint = pieces[k][0]
        implied = mid(pieces[k - 1][1], pieces[k][1])
        if not pieces[k - 1][3] and not pieces[k][3] and \
                math.hypot(joint[0] - implied[0], joint[1] - implied[1]) < 1e-9:
            knots.append(k)
        else:
            controls.append(joint)
            knots += [k, k]
        controls.append(pieces[k][1])
    controls.append(pieces[-1][2])
    n = len(pieces)
    knots += [n, n, n]
    assert len(knots) == len(controls) + 3
    return controls, knots


def de_boor(controls, knots, t):
    """The degree-2 B-spline's point at t, below the last knot."""
    j = max(i for i in range(2, len(controls)) if knots[i] <= t)
    d = list(controls[j - 2:j + 1])
    for r in (1, 2):
        for i in range(2, r - 1, -1):
            lo, hi = knots[j - 2 + i], knots[j + 1 + i - r]
            a = (t - lo) / (hi - lo)
            d[i] = ((1 - a) * d[i - 1][0] + a * d[i][0], (1 - a) * d[i - 1][1] + a * d[i][1])
    return d[2]


def write_spline(dxf, pieces, unit):
    controls, knots = spline_of(pieces)
    for k, p in enumerate(pieces):  # the B-spline is the contour, piece for piece
        for t in (0.1, 0.5, 0.9):
            a, b = de_boor(controls, knots, k + t), quad(p, t)
            assert math.hypot(a[0] - b[0], a[1] - b[1]) < 1e-9, (a, b)
    if unit:
        knots = [k / knots[-1] for k in knots]
    groups = [(70, "8"), (71, "2"), (72, str(len(knots))), (73, str(len(controls))), (74, "0")]
    groups += [(40, "%.12g" % k) for k in knots]
    for x, y in controls:
        groups += [(10, x), (20, y)]
    return [dxf.add("SPLINE", groups)]


def arc_through(a, m, b):
    """(centre, radius) of the circle through three points, None when nearly straight."""
    ax, ay = a
    bx, by = m
    cx, cy = b
    d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))
    if abs(d) < 1e-12:
        return None
    ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / d
    uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / d
    return (ux, uy), math.hypot(ax - ux, ay - uy)


def exploded_pieces(pieces, rng):
    """Entities (kind, groups) for one contour: lines where a piece is straight or nearly
    (a sagitta under 0.005 mm, or a radius over 40 mm), else the arc through its ends and
    its middle."""
    out = []
    for p in pieces:
        a, m, b = p[0], quad(p, 0.5), p[2]
        circle = None if p[3] else arc_through(a, m, b)
        chord = math.hypot(b[0] - a[0], b[1] - a[1])
        if circle is not None:
            r = circle[1]
            sagitta = r - math.sqrt(max(r * r - chord * chord / 4, 0))
            if sagitta < 0.005 or r > 40:
                circle = None
        if circle is None:
            if rng.random() < 0.5:
                a, b = b, a
            out.append(("LINE", [(10, a[0]), (20, a[1]), (11, b[0]), (21, b[1])]))
            continue
        (ux, uy), r = circle
        angle = lambda q: math.degrees(math.atan2(q[1] - uy, q[0] - ux)) % 360
        ccw = (m[0] - a[0]) * (b[1] - a[1]) - (m[1] - a[1]) * (b[0] - a[0]) > 0
        start, end = (angle(a), angle(b)) if ccw else (angle(b), angle(a))
        out.append(("ARC", [(10, ux), (20, uy), (40, r), (50, start), (51, end)]))
    return out


def make(name, font_file, lines, em, form, folder):
    font = TTFont(FONTS + font_file)
    scale = em / font["head"].unitsPerEm
    hmtx = font["hmtx"]
    cmap = font.getBestCmap()
    rng = random.Random(name)
    contours = []  # (glyph, pieces)
    glyph = 0
    for row, text in enumerate(lines):
        x = 5.0
        y = 5.0 + (len(lines) - 1 - row) * LINE_SPACING * em
        for char in text:
            for pieces in glyph_contours(font, char, scale, x, y):
                contours.append((glyph, pieces))
            x += hmtx[cmap[ord(char)]][0] * scale
            glyph += 1
    polygons = [sample(pieces) for _, pieces in contours]
    parents = []
    for i, poly in enumerate(polygons):
        holders = [j for j, other in enumerate(polygons)
                   if j != i and abs(area(other)) > abs(area(poly)) and inside(poly[0], other)]
        parents.append(min(holders, key=lambda j: abs(area(polygons[j])), default=-1))

    dxf = Dxf()
    objects = []
    if form == "exploded":
        entities = []  # (contour, kind, groups)
        for number, (_, pieces) in enumerate(contours):
            ring = round_contour(pieces)
            if ring is not None:
                (cx, cy), r = ring
                start = rng.choice([0.0, 90.0])
                entities.append((number, "ARC", [(10, cx), (20, cy), (40, r), (50, start), (51, start + 360)]))
            else:
                entities += [(number, kind, groups) for kind, groups in exploded_pieces(pieces, rng)]
        rng.shuffle(entities)
        objects = [[] for _ in contours]
        for number, kind, groups in entities:
            objects[number].append(dxf.add(kind, groups))
    else:
        for _, pieces in contours:
            if form == "polylines":
                objects.append(write_polyline(dxf, pieces))
            else:
                objects.append(write_spline(dxf, pieces, form == "splines_unit"))

    xs = [p[0] for poly in polygons for p in poly]
    ys = [p[1] for poly in polygons for p in poly]
    with open(os.path.join(folder, name + ".dxf"), "w", newline="\n") as out:
        out.write(dxf.text(((min(xs), min(ys)), (max(xs), max(ys)))))
    with open(os.path.join(folder, name + ".contours"), "w", newline="\n") as out:
        for number, (g, _) in enumerate(contours):
            out.write("contour %d %d %s\n" % (g, parents[number], " ".join(map(str, objects[number]))))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for drawing in DRAWINGS:
        make(*drawing, folder)


if __name__ == "__main__":
    main()
