#!/usr/bin/python3
"""Loads SVG drawings with morvik-cli and with svgelements and compares their geometry."""

# Usage: svg_corpus_check.py MORVIK_CLI PATH... [--jobs N] [--require N]
#
# Each PATH is an SVG file or a folder searched for them. svgelements is the independent
# reader: every segment of every visible shape it finds is sampled (both ends, and three
# points between), taken to millimetres at 96 px per inch with the y axis flipped about the
# page, and each sample must lie within 1e-6 mm of the piece of Morvik's import that stands
# for that segment, in the same order; afterwards every piece of the import must have been
# used. The allowed differences each have a rule below and are counted in the summary.
#
# Exit status: 0 all files passed, 1 a file failed, 77 nothing to check (no svgelements, no
# files), which ctest reports as skipped.

import argparse
import collections
import concurrent.futures
import copy
import json
import math
import io
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

SKIP = 77
TOLERANCE = 1e-6  # mm
MM_PER_PX = 25.4 / 96.0
SAMPLES = (0.0, 0.25, 0.5, 0.75, 1.0)

try:
    import svgelements as se
except ImportError:
    se = None

# Why a difference is allowed. Every one found is counted.
RULES = {
    "zero-length": "a segment of no length (a repeated point, a curve whose points all "
                   "coincide, a close at the start) is no piece of the import",
    "whole-shape": "a circle or ellipse element is one whole circle or ellipse, where "
                   "svgelements gives four arcs",
    "hidden": "a shape with visibility hidden or collapse is left out by both; svgelements "
              "still lists it",
    "units": "a length in mm, cm, in, pt or pc is given to svgelements in px (its factors "
             "are 0.0393701 in per mm, 3/4 px per pt and 1/16 px per pc)",
    "use": "a use of a group or shape is given to svgelements expanded into a group (the use's "
           "transform, then its x and y) holding a copy of what it refers to: svgelements "
           "applies the transforms of nested uses more than once",
    "no-objects": "neither reader finds anything to cut (Morvik says \"No valid data.\")",
    "switch": "svgelements draws every child of a switch; it is given only the first one "
              "that can be drawn (no desc, title, metadata or animation) with no "
              "requiredExtensions and requiredFeatures of static shapes and structure only "
              "(the files use no systemLanguage)",
}

STATIC_FEATURES = {"http://www.w3.org/TR/SVG11/feature#" + name for name in (
    "CoreAttribute", "Structure", "BasicStructure", "ContainerAttribute", "ConditionalProcessing",
    "Style", "ViewportAttribute", "Shape", "PaintAttribute", "BasicPaintAttribute",
    "GraphicsAttribute", "BasicGraphicsAttribute", "XlinkAttribute", "Hyperlinking")}


class Mismatch(Exception):
    pass


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def segment_distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2))
    return math.hypot(p[0] - (a[0] + t * dx), p[1] - (a[1] + t * dy))


def angle_in_sweep(angle, start, sweep):
    """Whether `angle` lies on the arc from `start` turning by `sweep` (signed, radians)."""
    turn = 2 * math.pi
    if sweep < 0:
        start, sweep = start + sweep, -sweep
    return (angle - start) % turn <= sweep + 1e-12


class Piece:
    """One piece of Morvik's import: a polyline segment, a circle, an ellipse arc, a spline."""

    def __init__(self, kind, whole=False, **fields):
        self.kind = kind
        self.whole = whole
        self.__dict__.update(fields)

    def ends(self):
        if self.whole:
            return None
        if self.kind == "line":
            return self.a, self.b
        if self.kind == "bulge":
            return self.a, self.b
        if self.kind == "ellipse":
            return self.point(self.start), self.point(self.end)
        if self.kind == "bezier":
            return self.cp[0], self.cp[-1]
        return None

    def point(self, t):  # ellipse parameter
        c, m, r = self.centre, self.major, self.ratio
        return (c[0] + m[0] * math.cos(t) - r * m[1] * math.sin(t),
                c[1] + m[1] * math.cos(t) + r * m[0] * math.sin(t))

    def bezier(self, t):
        pts = list(self.cp)
        while len(pts) > 1:
            pts = [((1 - t) * p[0] + t * q[0], (1 - t) * p[1] + t * q[1]) for p, q in zip(pts, pts[1:])]
        return pts[0]

    def distance(self, p):
        if self.kind == "line":
            return segment_distance(p, self.a, self.b)
        if self.kind == "circle":
            return abs(dist(p, self.centre) - self.radius)
        if self.kind == "bulge":
            angle = math.atan2(p[1] - self.centre[1], p[0] - self.centre[0])
            if angle_in_sweep(angle, self.startAngle, self.sweep):
                return abs(dist(p, self.centre) - self.radius)
            return min(dist(p, self.a), dist(p, self.b))
        if self.kind == "ellipse":
            return self.nearest(p, self.point, self.start, self.end, 180)
        if self.kind == "bezier":
            return self.nearest(p, self.bezier, 0.0, 1.0, 64)
        raise AssertionError(self.kind)

    @staticmethod
    def nearest(p, curve, t0, t1, n):
        """Distance from p to curve(t), t in [t0, t1]: the best of n samples, then refined by
        ternary search around it."""
        best_t, best = t0, float("inf")
        for i in range(n + 1):
            t = t0 + (t1 - t0) * i / n
            d = dist(p, curve(t))
            if d < best:
                best, best_t = d, t
        lo = max(t0, best_t - (t1 - t0) / n)
        hi = min(t1, best_t + (t1 - t0) / n)
        for _ in range(60):
            m1 = lo + (hi - lo) / 3
            m2 = hi - (hi - lo) / 3
            if dist(p, curve(m1)) < dist(p, curve(m2)):
                hi = m2
            else:
                lo = m1
        return min(best, dist(p, curve((lo + hi) / 2)))


def bulge_piece(a, b, bulge):
    if bulge == 0:
        return Piece("line", a=a, b=b)
    sweep = 4 * math.atan(bulge)
    chord = dist(a, b)
    radius = chord / (2 * abs(math.sin(sweep / 2)))
    # The centre lies on the chord's perpendicular bisector, to the left for a
    # counter-clockwise arc of less than half a turn.
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    ux, uy = (b[0] - a[0]) / chord, (b[1] - a[1]) / chord
    offset = (chord / 2) / math.tan(sweep / 2)
    centre = (mid[0] - uy * offset, mid[1] + ux * offset)
    start = math.atan2(a[1] - centre[1], a[0] - centre[0])
    return Piece("bulge", a=a, b=b, centre=centre, radius=radius, startAngle=start, sweep=sweep)


def pieces_of(objects):
    pieces = []
    for o in objects:
        kind = o["kind"]
        if kind == 1:
            v = [tuple(x) for x in o["vertices"]]
            n = len(v) if o["polylineFlags"] & 1 else len(v) - 1
            for i in range(n):
                a, b = v[i], v[(i + 1) % len(v)]
                pieces.append(bulge_piece(a[:2], b[:2], a[2]))
        elif kind == 3:
            pieces.append(Piece("circle", whole=True, centre=tuple(o["centre"]), radius=o["radius"]))
        elif kind == 4:
            whole = abs(o["endParam"] - o["startParam"] - 2 * math.pi) < 1e-12
            pieces.append(Piece("ellipse", whole=whole, centre=tuple(o["centre"]),
                                major=tuple(o["majorAxis"]), ratio=o["axisRatio"],
                                start=o["startParam"], end=o["endParam"]))
        elif kind == 5:
            knots = o["knots"]
            p = o["degree"]
            if len(o["controlPoints"]) != p + 1 or knots[: p + 1] != [0] * (p + 1):
                raise Mismatch("spline %r is not one Bezier curve" % o["controlPoints"])
            pieces.append(Piece("bezier", cp=[tuple(c) for c in o["controlPoints"]]))
        else:
            raise Mismatch("unexpected object kind %d" % kind)
    return pieces


PX_PER_UNIT = {"mm": 96 / 25.4, "cm": 96 / 2.54, "in": 96.0, "pt": 96 / 72, "pc": 16.0}
LENGTH = re.compile(r'(\s(?:width|height|x|y|x1|y1|x2|y2|cx|cy|r|rx|ry)=")'
                    r'([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)(mm|cm|in|pt|pc)"')


def in_px(text, counts):
    def px(match):
        counts["units"] += 1
        return '%s%r"' % (match.group(1), float(match.group(2)) * PX_PER_UNIT[match.group(3)])
    return LENGTH.sub(px, text)


XLINK_HREF = "{http://www.w3.org/1999/xlink}href"


def local(tag):
    return tag.rsplit("}", 1)[-1]


def expand_uses(text, counts):
    """The document with every use of a group or shape replaced by what it stands for."""
    root = ET.fromstring(text.encode("utf-8"))
    if not any(local(e.tag) == "use" for e in root.iter()):
        return text
    ids = {e.get("id"): e for e in root.iter() if e.get("id")}

    def expand(parent):
        for i, child in enumerate(list(parent)):
            if local(child.tag) != "use":
                expand(child)
                continue
            href = child.get(XLINK_HREF) or child.get("href") or ""
            target = ids.get(href[1:]) if href.startswith("#") else None
            if target is None or local(target.tag) in ("symbol", "svg"):
                continue
            group = ET.Element(child.tag[: -len("use")] + "g")
            for key, value in child.attrib.items():
                if key not in ("x", "y", "width", "height", "href", XLINK_HREF, "transform"):
                    group.set(key, value)
            group.set("transform", "%s translate(%s %s)" % (child.get("transform", ""),
                                                           child.get("x", "0"), child.get("y", "0")))
            inner = copy.deepcopy(target)
            for e in inner.iter():
                e.attrib.pop("id", None)
            group.append(inner)
            parent[i] = group
            counts["use"] += 1
            expand(group)

    expand(root)
    return ET.tostring(root, encoding="unicode")


def keep_switch_choices(text, counts):
    """The document with every switch holding only the child it draws."""
    root = ET.fromstring(text.encode("utf-8"))
    if not any(local(e.tag) == "switch" for e in root.iter()):
        return text

    def holds(e):
        if local(e.tag) in ("desc", "title", "metadata", "set") or local(e.tag).startswith("animate"):
            return False
        if e.get("requiredExtensions") is not None:
            return False
        features = e.get("requiredFeatures")
        return features is None or (bool(features.split()) and set(features.split()) <= STATIC_FEATURES)

    for switch in [e for e in root.iter() if local(e.tag) == "switch"]:
        chosen = next((child for child in switch if holds(child)), None)
        for child in list(switch):
            if child is not chosen:
                switch.remove(child)
                counts["switch"] += 1
    return ET.tostring(root, encoding="unicode")


def svgelements_segments(path, counts):
    """The segments of every visible shape, in document order, as lists of sample points in
    drawing millimetres, with a flag telling a whole circle or ellipse element."""
    with open(path, encoding="utf-8") as f:
        text = expand_uses(keep_switch_choices(in_px(f.read(), counts), counts), counts)
    # Points are taken on each segment where the file gives it and moved by the element's
    # whole transform here: svgelements's own transformed arcs leave the curve under a skew
    # or an uneven scale.
    svg = se.SVG.parse(io.StringIO(text), reify=False, ppi=96)
    height_mm = float(svg.height) * MM_PER_PX

    def mm(point):
        return (point[0] * MM_PER_PX, height_mm - point[1] * MM_PER_PX)

    def at(matrix, segment, t):
        return mm(matrix.point_in_matrix_space(segment.point(t)))

    shapes = []
    for element in svg.elements():
        if not isinstance(element, se.Shape):
            continue
        if element.values.get("visibility") in ("hidden", "collapse"):
            counts["hidden"] += 1
            continue
        whole = isinstance(element, (se.Circle, se.Ellipse))
        segments = []
        matrix = element.transform
        for s in element.segments(transformed=False):
            if isinstance(s, se.Move):
                continue
            if s.start is None or s.end is None:
                continue
            if isinstance(s, (se.Close, se.Line)) and dist(at(matrix, s, 0), at(matrix, s, 1)) <= TOLERANCE:
                counts["zero-length"] += 1
                continue
            if isinstance(s, (se.CubicBezier, se.QuadraticBezier, se.Arc)):
                points = [s.start, s.end] + ([s.control1, s.control2] if isinstance(s, se.CubicBezier)
                                             else [s.control] if isinstance(s, se.QuadraticBezier) else [])
                if all(q == s.start for q in points):
                    counts["zero-length"] += 1
                    continue
            segments.append([at(matrix, s, t) for t in SAMPLES])
        if segments:
            shapes.append((whole, segments))
    return shapes, height_mm


def compare(cli, path):
    counts = collections.Counter()
    run = subprocess.run([cli, "dump", path], capture_output=True, text=True, timeout=60)
    shapes, height_mm = svgelements_segments(path, counts)
    if run.returncode != 0:
        if run.stderr.strip() == "No valid data." and not shapes:
            counts["no-objects"] += 1
            return counts
        raise Mismatch("morvik-cli: %s" % run.stderr.strip())
    drawing = json.loads(run.stdout)
    if abs(drawing["limMax"][1] - height_mm) > TOLERANCE:
        raise Mismatch("page height %.9g mm, svgelements %.9g" % (drawing["limMax"][1], height_mm))
    pieces = pieces_of(drawing["objects"])
    used = [False] * len(pieces)
    j = 0
    for whole, segments in shapes:
        matched_whole = False
        for samples in segments:
            while True:
                if j >= len(pieces):
                    raise Mismatch("svgelements has more: segment through %r" % (samples[2],))
                piece = pieces[j]
                off = max(piece.distance(p) for p in samples)
                ends = piece.ends()
                if ends is not None and off <= TOLERANCE:
                    a, b = ends
                    forward = max(dist(a, samples[0]), dist(b, samples[-1]))
                    backward = max(dist(b, samples[0]), dist(a, samples[-1]))
                    off = max(off, min(forward, backward))
                if off <= TOLERANCE:
                    used[j] = True
                    if piece.whole and whole:
                        matched_whole = True
                    else:
                        j += 1
                    break
                if matched_whole and piece.whole:
                    j += 1
                    matched_whole = False
                    continue
                raise Mismatch("segment through %r is %.3g mm from piece %d (%s)"
                               % (samples[2], off, j, piece.kind))
        if matched_whole:
            counts["whole-shape"] += 1
            j += 1
    if j < len(pieces):
        raise Mismatch("Morvik has more: piece %d of %d (%s) unmatched" % (j, len(pieces), pieces[j].kind))
    counts["pieces"] += len(pieces)
    return counts


def files_of(paths):
    for p in paths:
        if os.path.isdir(p):
            for root, _, names in os.walk(p):
                for name in sorted(names):
                    if name.lower().endswith(".svg"):
                        yield os.path.join(root, name)
        elif os.path.isfile(p):
            yield p


def check(cli, path):
    try:
        return path, compare(cli, path), None
    except Mismatch as e:
        return path, None, str(e)
    except Exception as e:  # svgelements cannot read it: nothing to compare against
        return path, None, "svgelements: %s: %s" % (type(e).__name__, e)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("paths", nargs="+")
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    parser.add_argument("--require", type=int, default=1, help="fewest files that must be found")
    args = parser.parse_args()
    if se is None:
        print("svgelements is not installed")
        return SKIP
    files = sorted(set(files_of(args.paths)))
    if len(files) < args.require:
        print("found %d SVG files, want at least %d" % (len(files), args.require))
        return SKIP
    total = collections.Counter()
    failures = []
    with concurrent.futures.ProcessPoolExecutor(args.jobs) as pool:
        for path, counts, error in pool.map(check, [args.cli] * len(files), files, chunksize=8):
            if error is not None:
                failures.append((path, error))
            else:
                total += counts
    for path, error in failures[:40]:
        print("FAIL %s: %s" % (path, error))
    print("files: %d, passed: %d, failed: %d; pieces compared: %d"
          % (len(files), len(files) - len(failures), len(failures), total["pieces"]))
    for rule, text in RULES.items():
        print("  allowed, %-12s %6d  (%s)" % (rule, total[rule], text))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
