#!/usr/bin/python3
"""Loads every DXF drawing of a folder with morvik-cli and with ezdxf and compares the two,
and the sweep of every arc and ellipse as cut with the one ezdxf gives it."""

# Usage: dxf_corpus_check.py MORVIK_CLI [FOLDER] [--jobs N] [--timeout SECONDS]
#
# ezdxf is the independent reader: it decides what the file holds, and this script turns
# that into what Morvik's reader must make of it. Every place where the two may differ
# names its reason; the summary counts them. Any other difference fails the file.
#
# Exit status: 0 all files passed, 1 a file failed, 77 nothing to check (no folder, no
# ezdxf), which ctest reports as skipped.

import argparse
import collections
import concurrent.futures
import json
import math
import os
import re
import subprocess
import sys
import tempfile

SKIP = 77

try:
    import ezdxf
    from ezdxf import recover
    from ezdxf.entities import factory
    from ezdxf.filemanagement import dxf_file_info
    from ezdxf.lldxf.const import DXFError
    from ezdxf.lldxf.extendedtags import ExtendedTags
    from ezdxf.lldxf.loader import load_dxf_structure
    from ezdxf.lldxf.tagger import ascii_tags_loader, tag_compiler
    from ezdxf.lldxf.validator import is_binary_dxf_file
    from ezdxf.math import arc_angle_span_deg, arc_angle_span_rad
except ImportError:
    ezdxf = None

# The reader's messages, which morvik-cli prints with exit status 3. Only the first two can
# be right here: nothing makes a file vanish or unreadable, too large for memory, or
# cancels the load.
NO_VALID_DATA = "No valid data."
INVALID_CONTENTS = "There is an error in the file contents."
READER_MESSAGES = {
    NO_VALID_DATA,
    INVALID_CONTENTS,
    "The file cannot be found.",
    "A file cannot be loaded.",
    "Insufficient working memory or disk space.",
    "File loading aborted.",
}

KIND_LINE, KIND_POLYLINE, KIND_ARC, KIND_CIRCLE, KIND_ELLIPSE, KIND_SPLINE = range(6)
KIND_OF = {
    "LINE": KIND_LINE,
    "LWPOLYLINE": KIND_POLYLINE,
    "POLYLINE": KIND_POLYLINE,
    "ARC": KIND_ARC,
    "CIRCLE": KIND_CIRCLE,
    "ELLIPSE": KIND_ELLIPSE,
    "SPLINE": KIND_SPLINE,
}

BY_LAYER = 256
LINE_KEPT = 1023  # bytes of a line that Morvik's reader keeps
SPLINE_FRAME_VERTEX = 16  # VERTEX flag: a control point of a spline-fit polyline's frame


class Mismatch(Exception):
    """The first difference between Morvik's dump and the expectation built from ezdxf."""


class FileCheck:
    """What one file gave: its outcome, the allowed differences met and the first failure."""

    def __init__(self, path):
        self.path = path
        self.outcome = None  # "loaded", or morvik-cli's message for exit status 3
        self.ezdxf_mode = None  # "strict", "recover", "binary"; None: ezdxf cannot read it
        self.morvik_layers = []  # the layers of Morvik's dump
        self.objects = 0
        self.sweeps = 0  # arcs and ellipses whose cut sweep was compared
        self.allowed = collections.Counter()
        self.failure = None

    def allow(self, reason, count=1):
        if count:
            self.allowed[reason] += count


# ---------------------------------------------------------------------------------------
# Comparison helpers


def close(a, b):
    # Both sides convert the same decimal text correctly rounded, so they normally agree
    # exactly; the margin only forgives a last-digit difference.
    if a is None or b is None:
        return a is None and b is None
    return abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))


def expect_number(where, actual, expected):
    if not close(actual, expected):
        raise Mismatch(f"{where}: Morvik {actual!r}, expected {expected!r}")


def expect_equal(where, actual, expected):
    if actual != expected:
        raise Mismatch(f"{where}: Morvik {actual!r}, expected {expected!r}")


def expect_points(where, actual, expected):
    if len(actual) != len(expected):
        raise Mismatch(f"{where}: Morvik has {len(actual)} items, expected {len(expected)}")
    for i, (a, e) in enumerate(zip(actual, expected)):
        if isinstance(e, (list, tuple)):
            if len(a) != len(e) or not all(close(x, y) for x, y in zip(a, e)):
                raise Mismatch(f"{where}[{i}]: Morvik {a!r}, expected {list(e)!r}")
        elif not close(a, e):
            raise Mismatch(f"{where}[{i}]: Morvik {a!r}, expected {e!r}")


def morvik_text(raw):
    """The text morvik-cli prints for stored bytes: valid UTF-8 kept, other bytes as Latin-1."""
    out = []
    i = 0
    while i < len(raw):
        c = raw[i]
        n = 2 if 0xC2 <= c <= 0xDF else 3 if 0xE0 <= c <= 0xEF else 4 if 0xF0 <= c <= 0xF4 else 0
        if n and i + n <= len(raw):
            try:
                out.append(raw[i:i + n].decode("utf-8"))
                i += n
                continue
            except UnicodeDecodeError:
                pass
        out.append(chr(c))
        i += 1
    return "".join(out)


# ---------------------------------------------------------------------------------------
# What ezdxf reads


def read_with_ezdxf(path, check):
    """Returns (document, low-level sections, encoding, strict mode's error or None); the
    document is None when ezdxf cannot read the file at all.

    The document gives the entities as ezdxf links and places them. The low-level sections
    give the LAYER entries as they stand in the file: the document's layer table is no
    record of them, since it folds names without regard to case, keeps one entry per name
    and adds "0" and "Defpoints" where they are missing.
    """
    try:
        encoding = dxf_file_info(path).encoding
        doc = ezdxf.readfile(path)
        with open(path, "rt", encoding=encoding, errors="surrogateescape") as fp:
            sections = load_dxf_structure(tag_compiler(ascii_tags_loader(fp)))
        check.ezdxf_mode = "strict"
        return doc, sections, encoding, None
    except (DXFError, IOError, UnicodeDecodeError, ValueError) as strict_error:
        error = f"{type(strict_error).__name__}: {strict_error}"
    # Damaged files (in the corpus: a HEADER section with an ENDSEC in the middle) are read
    # once more in ezdxf's recover mode, which rebuilds the structure and audits the result.
    try:
        with open(path, "rb") as fp:
            tool = recover.Recover.run(fp)
        doc, _ = recover.readfile(path)
        check.ezdxf_mode = "recover"
        return doc, tool.section_dict, doc.encoding, error
    except Exception:  # anything at all: ezdxf gives up on the file
        return None, None, None, error


def raw_layers(sections):
    """The LAYER entries of the TABLES section in file order, parsed by ezdxf."""
    for tags in sections.get("TABLES", []):
        if tags and tags[0] == (0, "LAYER"):
            yield factory.load(ExtendedTags(tags))


def expected_layers(sections, encoding, check):
    """Morvik's layer list: every LAYER entry with a name, duplicates included."""
    layers = []
    for entry in raw_layers(sections):
        name = entry.dxf.get("name", "")
        if name == "":
            check.allow("layer entry without a name is dropped")
            continue
        on = 1
        index = 0
        if entry.dxf.hasattr("color"):
            n = entry.dxf.color
            if n < 0:  # a negative colour number switches the layer off
                on = 0
                n = -n
            if n < 256:
                index = n
            else:
                check.allow("layer colour beyond 255 is ignored (colour number stays 0)")
        else:
            # ezdxf answers 7 for a layer without group 62; Morvik's record starts at 0.
            check.allow("layer without a colour group keeps colour number 0")
        layers.append({"name": name, "json": morvik_text(name.encode(encoding, "surrogateescape")),
                       "colourIndex": index, "on": on})
    if not layers:
        check.allow("no LAYER entry: Morvik adds layer \"0\" with colour 7")
        layers.append({"name": "0", "json": "0", "colourIndex": 7, "on": 1})
    return layers


def layout_entities(doc):
    """The ENTITIES section as ezdxf shares it out: model space and the active paper space."""
    return list(doc.modelspace()), list(doc.layouts.active_layout())


def count_block_objects(doc, check):
    # Block definitions (and the entities of inactive paper spaces) live in BLOCKS, which
    # Morvik skips: an INSERT of a block gives no cut object.
    spaces = {doc.modelspace().block_record_name.lower(),
              doc.layouts.active_layout().block_record_name.lower()}
    for block in doc.blocks:
        if block.name.lower() in spaces:
            continue
        check.allow("object in the BLOCKS section is not read",
                    sum(1 for e in block if e.dxftype() in KIND_OF))


def point2(value):
    return [float(value[0]), float(value[1])]


class Expected:
    """One cut object as Morvik must read it from an ezdxf entity."""

    def __init__(self, entity, kind):
        self.entity = entity
        self.kind = kind
        self.fields = {}

    def describe(self):
        handle = self.entity.dxf.get("handle")
        return f"{self.entity.dxftype()}" + (f" #{handle}" if handle else "")


def geometry(entity, name, check, zero):
    """An attribute as Morvik stores it: the file's value, or Morvik's zero when absent."""
    if entity.dxf.hasattr(name):
        return getattr(entity.dxf, name)
    default = getattr(entity.dxf, name)
    if default is not None and default != zero:
        # ezdxf answers with the DXF default (radius 1, ratio 1, end parameter 2 pi,
        # degree 3, ...); Morvik's objects start from zero and keep it.
        check.allow(f"missing group {entity.dxftype()}.{name}: Morvik keeps 0, ezdxf gives its default")
    return zero


def vertex_list(vertices, check):
    kept = []
    for v in vertices:
        if v.dxf.flags & SPLINE_FRAME_VERTEX:
            # The frame of a spline-fit polyline is construction, not outline; the fitted
            # vertices (flag 8) that follow it are the curve.
            check.allow("POLYLINE spline frame vertex (flag 16) is dropped")
            continue
        loc = v.dxf.location
        kept.append([float(loc[0]), float(loc[1]), float(v.dxf.bulge)])
    return kept


def expected_object(entity, check):
    kind = KIND_OF[entity.dxftype()]
    x = Expected(entity, kind)
    f = x.fields
    zero2 = (0.0, 0.0)
    t = entity.dxftype()
    if t == "LINE":
        f["start"] = point2(geometry(entity, "start", check, zero2))
        f["end"] = point2(geometry(entity, "end", check, zero2))
    elif t in ("CIRCLE", "ARC"):
        f["centre"] = point2(geometry(entity, "center", check, zero2))
        f["radius"] = geometry(entity, "radius", check, 0.0)
        if t == "ARC":
            f["startAngle"] = geometry(entity, "start_angle", check, 0.0)
            f["endAngle"] = geometry(entity, "end_angle", check, 0.0)
    elif t == "ELLIPSE":
        f["centre"] = point2(geometry(entity, "center", check, zero2))
        f["majorAxis"] = point2(geometry(entity, "major_axis", check, zero2))
        f["axisRatio"] = geometry(entity, "ratio", check, 0.0)
        f["startParam"] = geometry(entity, "start_param", check, 0.0)
        f["endParam"] = geometry(entity, "end_param", check, 0.0)
    elif t == "LWPOLYLINE":
        f["polylineFlags"] = geometry(entity, "flags", check, 0)
        f["vertices"] = [[float(px), float(py), float(b)] for px, py, b in entity.get_points("xyb")]
    elif t == "POLYLINE":
        # 2D and 3D polylines, polygon meshes and polyface meshes alike: Morvik takes the
        # x, y and bulge of every VERTEX, so a 3D polyline loses its z and a polyface mesh
        # keeps its face records (at 0, 0) as vertices. ezdxf lists the same VERTEX
        # records, whatever class it gives the POLYLINE.
        f["polylineFlags"] = geometry(entity, "flags", check, 0)
        f["vertices"] = vertex_list(entity.vertices, check)
    elif t == "SPLINE":
        f["splineFlags"] = geometry(entity, "flags", check, 0)
        f["degree"] = geometry(entity, "degree", check, 0)
        f["controlPoints"] = [point2(p) for p in entity.control_points]
        f["fitPoints"] = [point2(p) for p in entity.fit_points]
        f["knots"] = [float(k) for k in entity.knots]
    return x


def expected_objects(entities, check):
    """The cut objects of one entity space, in order."""
    objects = []
    chain = None  # the last POLYLINE while VERTEX and SEQEND records may still follow it
    skipped = collections.Counter()

    def close_chain():
        if chain is not None and not chain.fields["vertices"]:
            check.allow("polyline without vertices is dropped")
            objects.remove(chain)

    for entity in entities:
        t = entity.dxftype()
        if chain is not None and t in ("VERTEX", "SEQEND"):
            # ezdxf ends a POLYLINE at its SEQEND and lists what follows as loose
            # entities; Morvik's polyline goes on over SEQEND until another entity.
            if t == "VERTEX":
                check.allow("VERTEX after SEQEND continues the polyline")
                chain.fields["vertices"] += vertex_list([entity], check)
            continue
        close_chain()
        chain = None
        if t in KIND_OF:
            x = expected_object(entity, check)
            if t == "LWPOLYLINE" and not x.fields["vertices"]:
                check.allow("polyline without vertices is dropped")
                continue
            objects.append(x)
            if t == "POLYLINE":
                chain = x
        else:
            skipped[t] += 1
    close_chain()
    for t, n in skipped.items():
        check.allow(f"entity kind not read: {t}", n)
    return objects


# ---------------------------------------------------------------------------------------
# Comparison with morvik-cli's dump


def resolve(x, layers, check):
    """Morvik's layer index, enabled flag and colour number for one expected object."""
    entity = x.entity
    if entity.dxf.hasattr("layer"):
        name = entity.dxf.layer
        found = next((i for i, l in enumerate(layers) if l["name"] == name), None)
        if found is None:
            lower = name.lower()
            if any(l["name"].lower() == lower for l in layers):
                check.allow("layer name differs in case only: unknown to Morvik, layer 0")
            else:
                check.allow("unknown layer: layer 0, enabled")
    else:
        # ezdxf answers "0" for an entity without group 8; Morvik's name is empty, which
        # no layer carries.
        found = None
        check.allow("entity without a layer group: layer 0, enabled")
    index = 0 if found is None else found
    enabled = 1 if found is None else (1 if layers[found]["on"] else 0)
    colour = entity.dxf.color if entity.dxf.hasattr("color") else BY_LAYER
    if colour == BY_LAYER:
        check.allow("by-layer colour 256 becomes the layer's colour number")
        colour = layers[index]["colourIndex"]
    return index, enabled, colour


def compare_object(n, actual, x, layers, check):
    where = f"object {n} ({x.describe()})"
    expect_equal(f"{where} kind", actual.get("kind"), x.kind)
    index, enabled, colour = resolve(x, layers, check)
    expect_equal(f"{where} layerIndex", actual.get("layerIndex"), index)
    expect_equal(f"{where} enabled", actual.get("enabled"), enabled)
    expect_equal(f"{where} colourNumber", actual.get("colourNumber"), colour)
    if x.entity.dxf.get("color", BY_LAYER) == BY_LAYER:
        expect_equal(f"{where} colour (by layer)", actual.get("colour"),
                     check.morvik_layers[index]["colour"])
    for flag in ("reversed", "deleted", "divided"):
        expect_equal(f"{where} {flag}", actual.get(flag), 0)
    for key, value in x.fields.items():
        got = actual.get(key)
        if isinstance(value, list):
            if got is None:
                raise Mismatch(f"{where} {key}: missing in Morvik's dump")
            expect_points(f"{where} {key}", got, value)
        elif isinstance(value, int) and not isinstance(value, bool):
            expect_equal(f"{where} {key}", got, value)
        else:
            expect_number(f"{where} {key}", got, float(value))


def padded_names(path, encoding):
    """Entity names of the six kinds written with blanks around them in ENTITIES, by kind.

    ezdxf strips the blanks and reads such an entity; Morvik compares names exactly and
    skips it like any entity it does not know.
    """
    padded = collections.Counter()
    with open(path, "rt", encoding=encoding, errors="surrogateescape") as fp:
        section = None
        previous = None
        for tag in ascii_tags_loader(fp):
            if previous == (0, "SECTION") and tag.code == 2:
                section = tag.value
            elif tag.code == 0 and tag.value.strip() == "ENDSEC":
                section = None
            elif section == "ENTITIES" and tag.code == 0:
                name = tag.value.strip()
                if name != tag.value and name in KIND_OF:
                    padded[name] += 1
            previous = (tag.code, tag.value.strip() if tag.code == 0 else tag.value)
    return padded


def compare_objects(actual, model, paper, layers, encoding, check):
    """Morvik lists the ENTITIES section in file order; ezdxf splits it between model and
    paper space, each in file order. Morvik's list must interleave the two."""
    padded = None  # read from the file only when an expected object is missing

    def skip_padded(x):
        nonlocal padded
        if padded is None:
            padded = padded_names(check.path, encoding)
        if padded[x.entity.dxftype()] <= 0:
            return False
        padded[x.entity.dxftype()] -= 1
        check.allow("entity name with blanks around it: not a name Morvik reads")
        return True

    m = p = 0
    n = 0
    while n < len(actual):
        obj = actual[n]
        first = None
        for side in ("model", "paper"):
            seq, i = (model, m) if side == "model" else (paper, p)
            if i >= len(seq):
                continue
            trial = FileCheck(check.path)
            trial.morvik_layers = check.morvik_layers
            try:
                compare_object(n, obj, seq[i], layers, trial)
            except Mismatch as e:
                first = first or e
                continue
            check.allowed.update(trial.allowed)
            if side == "model":
                m += 1
            else:
                p += 1
            n += 1
            break
        else:
            if first is None:
                raise Mismatch(f"object {n}: Morvik has more objects than expected "
                               f"({len(model) + len(paper)})")
            # Neither side's next object is this one: it may be that ezdxf's next object
            # is one Morvik skipped by its name.
            if m < len(model) and skip_padded(model[m]):
                m += 1
            elif p < len(paper) and skip_padded(paper[p]):
                p += 1
            else:
                raise first
    while m < len(model) and skip_padded(model[m]):
        m += 1
    while p < len(paper) and skip_padded(paper[p]):
        p += 1
    if m < len(model) or p < len(paper):
        missing = (model[m:] + paper[p:])[0]
        raise Mismatch(f"Morvik has {len(actual)} objects, expected {len(model) + len(paper)}; "
                       f"first missing: {missing.describe()}")


def compare_layers(actual, layers):
    names = [l["name"] for l in actual]
    expected = [l["json"] for l in layers]
    if names != expected:
        raise Mismatch(f"layer names: Morvik {names!r}, expected {expected!r}")
    for i, (a, e) in enumerate(zip(actual, layers)):
        expect_equal(f"layer {i} ({e['json']}) colourIndex", a.get("colourIndex"), e["colourIndex"])
        expect_equal(f"layer {i} ({e['json']}) on", a.get("on"), e["on"])


def header_point(header, name):
    value = header.get(name)
    return [0.0, 0.0] if value is None else point2(value)


def extents_unusable(low, high):
    # Morvik's test for extents it cannot use: no size at all, or the corners crossed.
    width = high[0] - low[0] if low[0] < 0 else high[0]
    height = high[1] - low[1] if low[1] < 0 else high[1]
    return (width == 0 and height == 0) or high[0] < low[0] or high[1] < low[1]


def compare_header(dump, doc, sections, check):
    if check.ezdxf_mode != "strict":
        # The recover mode moves header variables found after a stray ENDSEC back into the
        # header; Morvik's header ends at the first ENDSEC, so the two headers differ.
        check.allow("header not compared: ezdxf had to rebuild the file")
        return
    if "HEADER" not in sections:
        # Without a HEADER section ezdxf makes up a default header ($EXTMIN 1e20, ...);
        # Morvik keeps its zeros.
        check.allow("no HEADER section: ezdxf supplies default header values")
        header = {}
    else:
        header = doc.header
    expect_equal("angleDirection", dump.get("angleDirection"), int(header.get("$ANGDIR") or 0))
    lim_min, lim_max = header_point(header, "$LIMMIN"), header_point(header, "$LIMMAX")
    expect_points("limMin", dump.get("limMin"), lim_min)
    expect_points("limMax", dump.get("limMax"), lim_max)
    ext_min, ext_max = header_point(header, "$EXTMIN"), header_point(header, "$EXTMAX")
    if extents_unusable(ext_min, ext_max):
        if extents_unusable(lim_min, lim_max):
            # Then Morvik works its extents out from the objects' bounds, which ezdxf
            # knows nothing about.
            check.allow("extents from the objects' bounds: not compared")
            return
        if [ext_min, ext_max] != [lim_min, lim_max]:
            check.allow("header extents unusable: Morvik takes the limits")
        ext_min, ext_max = lim_min, lim_max
    expect_points("extMin", dump.get("extMin"), ext_min)
    expect_points("extMax", dump.get("extMax"), ext_max)


# ---------------------------------------------------------------------------------------
# One file


def run_morvik(cli, path, timeout):
    """Returns (outcome, dump); raises Mismatch for a crash, a hang or a stray exit status."""
    try:
        run = subprocess.run([cli, "dump", path], capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Mismatch(f"morvik-cli did not finish within {timeout} s")
    message = run.stderr.decode("utf-8", "replace").strip()
    if run.returncode < 0:
        raise Mismatch(f"morvik-cli was killed by signal {-run.returncode} {message[:200]!r}")
    if run.returncode == 3:
        # The message names the file first.
        named = f'Cannot load "{path}": '
        if not message.startswith(named):
            raise Mismatch(f"exit status 3 with a message that does not name the file {message[:200]!r}")
        message = message[len(named):]
        if message not in READER_MESSAGES:
            raise Mismatch(f"exit status 3 with an unknown message {message[:200]!r}")
        return message, None
    if run.returncode != 0:
        raise Mismatch(f"morvik-cli exit status {run.returncode} {message[:200]!r}")
    try:
        return "loaded", json.loads(run.stdout)
    except ValueError as e:
        raise Mismatch(f"the dump is not JSON: {e}")


# ---------------------------------------------------------------------------------------
# Sweeps as cut: every arc and ellipse in the command text


# An arc or elliptical arc command: ")0," or ")1," and seven numbers, the parameter list
# ending with ETX. Angles are tenths of a degree.
CURVE_COMMAND = re.compile(rb"\)[01],([-0-9.]+),([-0-9.]+),([-0-9.]+),([-0-9.]+),([-0-9.]+),([-0-9.]+),([-0-9.]+)\x03")
# Both sides give a sweep to far better than this; the command text writes a thousandth of
# a tenth of a degree, and a whole turn written to a file's decimals (360.0000001,
# 359.99999427, 6.28318530718) is one turn here and a hair more or less for ezdxf.
SWEEP_TOLERANCE = 1e-3  # degrees


def polar_degrees(ratio, p):
    """The polar angle, in the ellipse's own axes, of the point at eccentric parameter p."""
    return math.degrees(math.atan2(ratio * math.sin(p), math.cos(p)))


def expected_sweep(obj, check):
    """The sweep ezdxf gives the arc or ellipse of a dump object, as the plotter's angles
    measure it (degrees; polar angles for an ellipse)."""
    if obj["kind"] == KIND_ARC:
        return arc_angle_span_deg(obj["startAngle"], obj["endAngle"])
    p1, p2 = obj["startParam"], obj["endParam"]
    span = arc_angle_span_rad(p1, p2)
    if span == 0.0:
        # ezdxf gives equal parameters no span; Morvik, like CAD programs, the whole ellipse.
        check.allow("ELLIPSE with equal parameters: Morvik cuts the whole ellipse, ezdxf spans 0")
        return 360.0
    if span >= math.tau:
        return 360.0
    ratio = obj["axisRatio"]
    return (polar_degrees(ratio, p1 + span) - polar_degrees(ratio, p1)) % 360.0


def compare_sweeps(cli, path, dump, timeout, check):
    """Cuts the drawing unsorted (every active object once, in list order) and compares the
    sweep of each arc and ellipse command with the object's sweep by ezdxf."""
    # A DXF drawing's cut specification checks the rows of the layers that are on (the
    # default cut method is by layer): the objects of the other layers are not cut.
    layers_on = [bool(l["on"]) for l in dump["layers"]]
    curves = [(n, o) for n, o in enumerate(dump["objects"])
              if o["kind"] in (KIND_ARC, KIND_ELLIPSE) and o["enabled"] and not o["deleted"]
              and 0 <= o["layerIndex"] < len(layers_on) and layers_on[o["layerIndex"]]]
    if not curves:
        return
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "cut.cmd")
        try:
            run = subprocess.run([cli, "cut", path, "-o", out, "--mode", "unsorted"],
                                 capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Mismatch(f"morvik-cli cut did not finish within {timeout} s")
        if run.returncode != 0:
            message = run.stderr.decode("utf-8", "replace").strip()
            raise Mismatch(f"morvik-cli cut exit status {run.returncode} {message[:200]!r}")
        with open(out, "rb") as fp:
            commands = CURVE_COMMAND.findall(fp.read())
    if len(commands) != len(curves):
        raise Mismatch(f"the cut has {len(commands)} arc and ellipse commands, "
                       f"the drawing {len(curves)} active arcs and ellipses")
    for (n, obj), numbers in zip(curves, commands):
        first, second = float(numbers[4]) / 10, float(numbers[5]) / 10
        cut = second - first
        expected = expected_sweep(obj, check)
        if not abs(cut - expected) <= SWEEP_TOLERANCE:
            kind = "ARC" if obj["kind"] == KIND_ARC else "ELLIPSE"
            raise Mismatch(f"object {n} ({kind}) cut with a sweep of {cut!r} degrees, "
                           f"expected {expected!r}")
    check.sweeps += len(curves)


def longest_line(path):
    with open(path, "rb") as fp:
        return max((len(line) for line in fp.read().replace(b"\r", b"\n").split(b"\n")), default=0)


def invalid_contents_allowed(path, strict_error, check):
    """Whether "There is an error in the file contents." follows from a rule of the reader."""
    if longest_line(path) > LINE_KEPT:
        # Morvik keeps 1023 bytes of a line and reads the rest as the next line, which then
        # stands where a group code belongs.
        check.allow("line longer than 1023 bytes: its rest is read as a group code")
        return True
    if strict_error is None:
        return False
    # ezdxf in its strict mode stumbles over the same faults that make Morvik give up.
    if "missing EOF" in strict_error:
        check.allow("no (0, EOF) at the end: invalid contents")
        return True
    if "missing ENDSEC" in strict_error:
        check.allow("section without ENDSEC: invalid contents")
        return True
    if "Invalid group code" in strict_error:
        code = strict_error.split('"')[1] if '"' in strict_error else ""
        if any(not (c.isdigit() or c in " \t-") for c in code.rstrip("\r\n")):
            check.allow("group code line with a character other than digit, blank or '-'")
            return True
    return False


def check_file(args):
    cli, path, timeout, require_ezdxf = args
    check = FileCheck(path)
    try:
        outcome, dump = run_morvik(cli, path, timeout)
        check.outcome = outcome
        if outcome not in ("loaded", NO_VALID_DATA, INVALID_CONTENTS):
            raise Mismatch(f"Morvik: {outcome!r} for a file that is there to be read")
        if is_binary_dxf_file(path):
            ezdxf.readfile(path)  # raises unless it is a binary DXF indeed
            check.ezdxf_mode = "binary"
            if outcome != INVALID_CONTENTS:
                raise Mismatch(f"Morvik: {outcome!r} for a binary DXF")
            check.allow("binary DXF: Morvik reads ASCII DXF only")
            return check
        doc, sections, encoding, strict_error = read_with_ezdxf(path, check)
        if doc is None:
            # Nothing independent to compare with; the run above has shown that Morvik
            # neither crashed nor hung on the file.
            if require_ezdxf:
                raise Mismatch(f"ezdxf cannot read the file: {strict_error}")
            check.allow(f"ezdxf cannot read the file (Morvik: {outcome})")
            return check
        if outcome == INVALID_CONTENTS:
            if invalid_contents_allowed(path, strict_error, check):
                return check
            raise Mismatch(f"Morvik: {outcome!r}, but ezdxf ({check.ezdxf_mode}) reads the file")

        if dump:
            check.morvik_layers = dump["layers"]
        layers = expected_layers(sections, encoding, check)
        model, paper = layout_entities(doc)
        model = expected_objects(model, check)
        paper = expected_objects(paper, check)
        count_block_objects(doc, check)
        if outcome == NO_VALID_DATA:
            if model or paper:
                first = (model + paper)[0]
                raise Mismatch(f"Morvik: {NO_VALID_DATA!r}, but ezdxf finds "
                               f"{len(model) + len(paper)} objects, the first {first.describe()}")
            return check
        if not model and not paper:
            raise Mismatch("Morvik loaded objects where ezdxf finds none of the six kinds")
        compare_layers(dump["layers"], layers)
        compare_header(dump, doc, sections, check)
        compare_objects(dump["objects"], model, paper, layers, encoding, check)
        check.objects = len(dump["objects"])
        compare_sweeps(cli, path, dump, timeout, check)
    except Mismatch as e:
        check.failure = str(e)
    except Exception as e:  # a fault of this script shows as a failure, not as a pass
        check.failure = f"checker error {type(e).__name__}: {e}"
    return check


# ---------------------------------------------------------------------------------------


def dxf_files(folder):
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if name.lower().endswith(".dxf"):
                yield os.path.join(root, name)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("cli", help="path of morvik-cli")
    parser.add_argument("folder", nargs="?", default="/usr/share/librecad")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds per file")
    parser.add_argument("--require-ezdxf", action="store_true",
                        help="a file that ezdxf cannot read fails (for drawings made to be compared)")
    args = parser.parse_args()

    if ezdxf is None:
        print("skipped: ezdxf is not installed for", sys.executable)
        return SKIP
    if not os.path.isdir(args.folder):
        print("skipped: no folder", args.folder)
        return SKIP
    files = list(dxf_files(args.folder))
    if not files:
        print("skipped: no DXF file in", args.folder)
        return SKIP

    checks = []
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        work = [(os.path.abspath(args.cli), f, args.timeout, args.require_ezdxf) for f in files]
        checks = list(pool.map(check_file, work, chunksize=4))

    outcomes = collections.Counter(c.outcome for c in checks if c.outcome)
    modes = collections.Counter(c.ezdxf_mode or "unreadable" for c in checks)
    allowed = collections.Counter()
    allowed_files = collections.Counter()
    for c in checks:
        allowed.update(c.allowed)
        allowed_files.update(c.allowed.keys())
    failures = [c for c in checks if c.failure]

    print(f"ezdxf {ezdxf.__version__}, folder {args.folder}")
    print(f"files: {len(checks)}")
    print(f"loaded: {outcomes.pop('loaded', 0)}")
    print(f"\"{NO_VALID_DATA}\": {outcomes.pop(NO_VALID_DATA, 0)}")
    print(f"other results: {sum(outcomes.values())}")
    for message, n in sorted(outcomes.items()):
        print(f"    {message}: {n}")
    print(f"read by ezdxf: strict {modes['strict']}, recover mode {modes['recover']}, "
          f"binary {modes['binary']}, not at all {modes['unreadable']}")
    print(f"compared objects: {sum(c.objects for c in checks)}")
    print(f"compared sweeps of arcs and ellipses as cut: {sum(c.sweeps for c in checks)}")
    print("allowed differences (occurrences, files):")
    for reason, n in sorted(allowed.items(), key=lambda item: (-item[1], item[0])):
        print(f"    {reason}: {n} in {allowed_files[reason]}")
    print(f"failures: {len(failures)}")
    for c in failures:
        print(f"    {c.path}: {c.failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
