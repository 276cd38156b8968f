#!/usr/bin/env python3
"""Writes the seed corpora of the fuzzers: small DXF drawings and one object record per kind.

Run from anywhere; it rewrites tests/fuzz/corpus/dxf and tests/fuzz/corpus/object. The object
records are built from the byte layout itself, not by Morvik's writer, so that a writer fault
cannot hide in the seeds.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def dxf(groups, eol="\n"):
    """Group pairs, then the text with the given line end."""
    lines = []
    for code, value in groups:
        lines += [str(code), str(value)]
    return (eol.join(lines) + eol).encode("ascii")


def section(name, body):
    return [(0, "SECTION"), (2, name)] + body + [(0, "ENDSEC")]


HEADER = section("HEADER", [(9, "$ANGDIR"), (70, 0), (9, "$EXTMIN"), (10, 0.0), (20, 0.0),
                            (9, "$EXTMAX"), (10, 100.0), (20, 50.0), (9, "$LIMMIN"), (10, 0.0),
                            (20, 0.0), (9, "$LIMMAX"), (10, 420.0), (20, 297.0)])
TABLES = section("TABLES", [(0, "TABLE"), (2, "LAYER"), (70, 2),
                            (0, "LAYER"), (2, "0"), (70, 0), (62, 7), (6, "CONTINUOUS"),
                            (0, "LAYER"), (2, "Cut"), (70, 0), (62, -3), (6, "CONTINUOUS"),
                            (0, "ENDTAB")])

ENTITIES = {
    "line": [(0, "LINE"), (8, "0"), (10, 0.0), (20, 0.0), (11, 10.0), (21, 5.0)],
    "circle": [(0, "CIRCLE"), (8, "Cut"), (10, 5.0), (20, 5.0), (40, 2.5)],
    "arc": [(0, "ARC"), (8, "0"), (62, 1), (10, 0.0), (20, 0.0), (40, 10.0), (50, 30.0),
            (51, 300.0)],
    "ellipse": [(0, "ELLIPSE"), (8, "0"), (10, 0.0), (20, 0.0), (11, 20.0), (21, 0.0),
                (40, 0.5), (41, 0.0), (42, 6.283185307179586)],
    "lwpolyline": [(0, "LWPOLYLINE"), (8, "0"), (90, 3), (70, 1), (10, 0.0), (20, 0.0),
                   (42, 0.5), (10, 10.0), (20, 0.0), (10, 10.0), (20, 10.0)],
    "polyline": [(0, "POLYLINE"), (8, "Cut"), (66, 1), (70, 0),
                 (0, "VERTEX"), (8, "Cut"), (10, 0.0), (20, 0.0),
                 (0, "VERTEX"), (8, "Cut"), (10, 5.0), (20, 5.0), (42, -1.0),
                 (0, "VERTEX"), (8, "Cut"), (10, 9.0), (20, 9.0), (70, 16),
                 (0, "SEQEND"), (8, "Cut")],
    "spline": [(0, "SPLINE"), (8, "0"), (70, 8), (71, 3), (72, 8), (73, 4), (74, 0),
               (40, 0.0), (40, 0.0), (40, 0.0), (40, 0.0), (40, 1.0), (40, 1.0), (40, 1.0),
               (40, 1.0), (10, 0.0), (20, 0.0), (10, 5.0), (20, 10.0), (10, 10.0),
               (20, -10.0), (10, 15.0), (20, 0.0), (11, 1.0), (21, 1.0)],
}


def write(folder, name, data):
    path = os.path.join(HERE, "corpus", folder, name)
    with open(path, "wb") as f:
        f.write(data)


def write_dxf():
    for name, entity in ENTITIES.items():
        write("dxf", name + ".dxf", dxf(section("ENTITIES", entity) + [(0, "EOF")]))
    everything = sum(ENTITIES.values(), [])
    full = HEADER + TABLES + section("ENTITIES", everything + [(0, "TEXT"), (1, "skipped")])
    write("dxf", "full.dxf", dxf(full + [(0, "EOF")]))
    write("dxf", "full-crlf.dxf", dxf(full + [(0, "EOF")], "\r\n"))
    write("dxf", "full-cr.dxf", dxf(full + [(0, "EOF")], "\r"))
    blocks = section("BLOCKS", [(0, "BLOCK"), (2, "B"), (0, "ENDBLK")])
    write("dxf", "blocks.dxf", dxf(blocks + section("ENTITIES", ENTITIES["line"]) + [(0, "EOF")]))
    # Inputs that once crashed the reader, kept so that every fuzzing run tries them first.
    # A spline of degree 0 (no group 71) with one knot and two control points: its single
    # span read the knot after the last.
    write("dxf", "regress-spline-degree0-one-knot.dxf",
          dxf(section("ENTITIES", [(0, "SPLINE"), (40, 1), (10, 0), (20, 0), (10, 5),
                                   (20, 10)]) + [(0, "EOF")]))
    # An ellipse whose start parameter is huge but finite: the bounds scan converted an
    # out-of-range step position to an integer.
    write("dxf", "regress-ellipse-huge-start.dxf",
          dxf(section("ENTITIES", [(0, "ELLIPSE"), (11, 10), (40, 0.5), (41, "7.2e38"),
                                   (42, 2)]) + [(0, "EOF")]))
    # Inputs that show faults still open; the harness does not check every one of them, but
    # each is a seed on a path worth mutating from.
    # Ordinary values, yet infinite bounds: two knots that de Boor divides by differ by
    # 1e-307, so its ratios reach 1e307.
    write("dxf", "regress-spline-infinite-bounds.dxf",
          dxf(section("ENTITIES", [(0, "SPLINE"), (71, 2)] +
                      [(40, k) for k in (0, 0, 0, 1, "1e-307", "1e-307", 1, 1)] +
                      [g for x, y in ((0, 0), (10, 20), (20, -5), (30, 10))
                       for g in ((10, x), (20, y))]) + [(0, "EOF")]))
    # An axis ratio whose minor axis overflows: infinite bounds from finite values.
    write("dxf", "regress-ellipse-huge-ratio.dxf",
          dxf(section("ENTITIES", [(0, "ELLIPSE"), (11, 20), (40, "5e307")]) + [(0, "EOF")]))
    # 1e395 written with a negative exponent reads as 0 instead of being rejected, and
    # 1e-396 written with a positive one is rejected instead of reading as 0.
    write("dxf", "regress-real-huge-negative-exponent.dxf",
          dxf(section("ENTITIES", [(0, "LINE"), (10, "1" + "0" * 400 + "e-5"), (11, 1)]) +
              [(0, "EOF")]))
    write("dxf", "regress-real-tiny-positive-exponent.dxf",
          dxf(section("ENTITIES", [(0, "LINE"), (10, "0." + "0" * 400 + "1e5"), (11, 1)]) +
              [(0, "EOF")]))


# Tagged stream: tag = id (u16 LE), kind, count. Kinds: 0 group, 1 byte, 3 int32, 4 double.
def tag(tag_id, kind, count):
    return struct.pack("<HBB", tag_id, kind, count)


def i32(tag_id, value):
    return tag(tag_id, 3, 1) + struct.pack("<i", value)


def byte(tag_id, value):
    return tag(tag_id, 1, 1) + struct.pack("<B", value)


def doubles(tag_id, *values):
    return tag(tag_id, 4, len(values)) + struct.pack("<%dd" % len(values), *values)


def record(kind, item_number, own, enabled=1, reversed_=0, deleted=0, divided=0):
    return (tag(1024, 0, 9) + i32(1025, kind) + i32(1026, 0) + i32(1027, 256) +
            i32(1028, 0x0000FF) + byte(1029, enabled) + byte(1030, reversed_) +
            byte(1031, deleted) + byte(1049, divided) + i32(1032, item_number) + own)


def write_objects():
    point, radius, angle, ratio = 1034, 1043, 1044, 1045
    write("object", "line.rec", record(0, 2, doubles(point, 0, 0) + doubles(point, 10, 5),
                                       divided=1))
    vertices = [(0, 0, 0), (10, 0, 0.5), (10, 10, 0)]
    write("object", "polyline.rec",
          record(1, 2, i32(1046, 1) + i32(1035, len(vertices)) +
                 b"".join(doubles(1036, *v) for v in vertices)))
    write("object", "arc.rec",
          record(2, 4, doubles(point, 0, 0) + doubles(radius, 10) + doubles(angle, 30) +
                 doubles(angle, 300), reversed_=1))
    write("object", "circle.rec", record(3, 2, doubles(point, 5, 5) + doubles(radius, 2.5)))
    write("object", "ellipse.rec",
          record(4, 5, doubles(point, 0, 0) + doubles(point, 20, 0) + doubles(ratio, 0.5) +
                 doubles(angle, 0) + doubles(angle, 3.0)))
    knots = [0, 0, 0, 0, 1, 1, 1, 1]
    control = [(0, 0), (5, 10), (10, -10), (15, 0)]
    spline = (i32(1046, 8) + i32(1047, 3) + doubles(1048, 1e-7) + doubles(1048, 1e-7) +
              doubles(1048, 1e-7) + i32(1037, len(control)) +
              b"".join(doubles(1038, *p) for p in control) + i32(1039, 1) +
              doubles(1040, 1, 1) + i32(1041, len(knots)) +
              b"".join(doubles(1042, k) for k in knots))
    write("object", "spline.rec", record(5, 8, spline))
    write("object", "disabled-circle.rec",
          record(3, 2, doubles(point, 0, 0) + doubles(radius, 1), enabled=0))
    # Once crashed: the ellipse bounds scan with a start parameter beyond 3e306 radians,
    # where the sweep becomes infinite and the step position NaN.
    write("object", "regress-ellipse-infinite-start.rec",
          record(4, 5, doubles(point, 0, 0) + doubles(point, 10, 0) + doubles(ratio, 0.5) +
                 doubles(angle, 1e307) + doubles(angle, 0)))
    # Open: every bulge segment of a polyline gets up to 360000 chords of its own, so 50
    # full-turn bulges of a huge radius make one Draw allocate over half a gigabyte.
    bulges = [(i % 2, 0, 1e14) for i in range(50)]
    write("object", "regress-polyline-huge-bulges.rec",
          record(1, 2, i32(1046, 0) + i32(1035, len(bulges)) +
                 b"".join(doubles(1036, *v) for v in bulges)))


if __name__ == "__main__":
    write_dxf()
    write_objects()
