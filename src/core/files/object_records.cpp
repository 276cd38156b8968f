// The object records: the shared items, then the kind's own in their fixed order.
#include "files/object_records.h"

#include <algorithm>

#include "files/cut_tags.h"
#include "files/file_result.h"
#include "files/tag_reader.h"
#include "model/arc.h"
#include "model/circle.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace morvik {

namespace {

// ReadPointItem is given no tag to match, so position alone decides which point is the start.
// WriteLine tags both ends kTagPoint, so a change of order in one of the two functions but not the
// other would turn lines round unnoticed.
void ReadLine(TagStream& stream, Line& line) {
  line.start = ReadPointItem(stream);
  line.end = ReadPointItem(stream);
}

void WriteLine(TagStream& stream, const Line& line) {
  WritePointItem(stream, kTagPoint, line.start);
  WritePointItem(stream, kTagPoint, line.end);
}

// Refills the polyline in place. A FormatError partway leaves it partly filled, so the object is
// not fit for use after an exception.
void ReadPolyline(TagStream& stream, Polyline& polyline) {
  polyline.polylineFlags = ReadI32Item(stream);
  const std::int32_t count = ReadI32Item(stream);
  // Zero is refused along with negative counts, whereas ReadCountedArray accepts an empty array.
  if (count <= 0) throw FormatError("polyline without vertices");
  std::vector<Vertex>& vertices = polyline.vertices;
  vertices.clear();
  // Never trust the count for the allocation: each vertex takes 28 bytes of the file.
  const std::int64_t room = (stream.Length() - stream.Position()) / 28;
  // This sets capacity only. With a count of 1000000 and 2800 bytes left, room is 100, so space
  // for 100 vertices is taken while the loop below still runs to the full count. The lower limit
  // of 0 keeps a negative room from turning into a huge unsigned size.
  vertices.reserve(
      static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(count, room))));
  for (std::int32_t i = 0; i < count; ++i) {
    ExpectDoubles(stream, 3);
    Vertex v;
    v.x = stream.ReadDouble();
    v.y = stream.ReadDouble();
    v.bulge = stream.ReadDouble();
    vertices.push_back(v);
  }
}

void WritePolyline(TagStream& stream, const Polyline& polyline) {
  WriteI32Item(stream, kTagFlags, polyline.polylineFlags);
  // The count goes ahead of the vertices because it is what tells ReadPolyline where the polyline
  // ends; the item number of the record does not include them.
  WriteI32Item(stream, kTagVertexCount, static_cast<std::int32_t>(polyline.vertices.size()));
  for (const Vertex& v : polyline.vertices) {
    // One tag covers all three doubles, which gives 4 + 3 * 8 = 28 bytes, the figure ReadPolyline
    // divides by. Another value per vertex would have to change both places.
    stream.WriteTag(kTagVertex, kTagDouble, 3);
    stream.WriteDouble(v.x);
    stream.WriteDouble(v.y);
    stream.WriteDouble(v.bulge);
  }
}

void ReadCircle(TagStream& stream, Circle& circle) {
  circle.centre = ReadPointItem(stream);
  circle.radius = ReadDoubleItem(stream);
}

void WriteCircle(TagStream& stream, const Circle& circle) {
  WritePointItem(stream, kTagPoint, circle.centre);
  WriteDoubleItem(stream, kTagRadius, circle.radius);
}

void ReadArc(TagStream& stream, Arc& arc) {
  // An arc's items begin with those of a circle, so an item added to ReadCircle and WriteCircle
  // lands in arcs as well, and both kinds' numbers in ObjectItemNumber must then grow.
  ReadCircle(stream, arc);
  arc.startAngle = ReadDoubleItem(stream);
  arc.endAngle = ReadDoubleItem(stream);
}

void WriteArc(TagStream& stream, const Arc& arc) {
  WriteCircle(stream, arc);
  WriteDoubleItem(stream, kTagAngle, arc.startAngle);
  WriteDoubleItem(stream, kTagAngle, arc.endAngle);
}

void ReadEllipse(TagStream& stream, Ellipse& ellipse) {
  // The centre and the major axis share one tag, as do the two parameters, so again the order here
  // must match WriteEllipse.
  ellipse.centre = ReadPointItem(stream);
  ellipse.majorAxis = ReadPointItem(stream);
  ellipse.axisRatio = ReadDoubleItem(stream);
  ellipse.startParam = ReadDoubleItem(stream);
  ellipse.endParam = ReadDoubleItem(stream);
}

void WriteEllipse(TagStream& stream, const Ellipse& ellipse) {
  WritePointItem(stream, kTagPoint, ellipse.centre);
  WritePointItem(stream, kTagPoint, ellipse.majorAxis);
  WriteDoubleItem(stream, kTagRatio, ellipse.axisRatio);
  WriteDoubleItem(stream, kTagParam, ellipse.startParam);
  WriteDoubleItem(stream, kTagParam, ellipse.endParam);
}

// Reads a count and then that many elements, for points and knots alike. `doublesEach` must equal
// the number of doubles `readOne` takes, or the next tag would be looked for at the wrong place.
template <typename T>
void ReadCountedArray(TagStream& stream, std::vector<T>& out, std::uint8_t doublesEach,
                      T (*readOne)(TagStream&)) {
  const std::int32_t count = ReadI32Item(stream);
  if (count < 0) throw FormatError("negative spline array count");
  out.clear();
  // Each element takes a tag and its doubles in the file; never reserve more than it holds.
  const std::int64_t each = 4 + 8 * doublesEach;
  // A point takes 4 + 16 = 20 bytes and a knot 4 + 8 = 12, so 600 bytes left allow a reserve of at
  // most 30 points or 50 knots.
  const std::int64_t room = (stream.Length() - stream.Position()) / each;
  out.reserve(
      static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(count, room))));
  for (std::int32_t i = 0; i < count; ++i) {
    ExpectDoubles(stream, doublesEach);
    out.push_back(readOne(stream));
  }
  if (out.size() != static_cast<std::size_t>(count)) throw FormatError("spline array size");
}

Point ReadTwo(TagStream& s) {
  Point p;
  p.x = s.ReadDouble();
  p.y = s.ReadDouble();
  return p;
}

double ReadOne(TagStream& s) { return s.ReadDouble(); }

void ReadSpline(TagStream& stream, Spline& spline) {
  spline.splineFlags = ReadI32Item(stream);
  spline.degree = ReadI32Item(stream);
  // The tolerances are stored in the order 2, 3, 1 under one shared tag; WriteSpline keeps the
  // same order, and neither may be sorted alone.
  spline.tolerance2 = ReadDoubleItem(stream);
  spline.tolerance3 = ReadDoubleItem(stream);
  spline.tolerance1 = ReadDoubleItem(stream);
  ReadCountedArray<Point>(stream, spline.controlPoints, 2, ReadTwo);
  ReadCountedArray<Point>(stream, spline.fitPoints, 2, ReadTwo);
  ReadCountedArray<double>(stream, spline.knots, 1, ReadOne);
}

void WriteSpline(TagStream& stream, const Spline& spline) {
  WriteI32Item(stream, kTagFlags, spline.splineFlags);
  WriteI32Item(stream, kTagDegree, spline.degree);
  WriteDoubleItem(stream, kTagTolerance, spline.tolerance2);
  WriteDoubleItem(stream, kTagTolerance, spline.tolerance3);
  WriteDoubleItem(stream, kTagTolerance, spline.tolerance1);
  // Each count stands directly before its array. An empty array still writes its 0, so the reader
  // stays in step and a spline keeps its fixed item number.
  WriteI32Item(stream, kTagControlCount, static_cast<std::int32_t>(spline.controlPoints.size()));
  for (const Point& p : spline.controlPoints) WritePointItem(stream, kTagControlPoint, p);
  WriteI32Item(stream, kTagFitCount, static_cast<std::int32_t>(spline.fitPoints.size()));
  for (const Point& p : spline.fitPoints) WritePointItem(stream, kTagFitPoint, p);
  WriteI32Item(stream, kTagKnotCount, static_cast<std::int32_t>(spline.knots.size()));
  for (double k : spline.knots) WriteDoubleItem(stream, kTagKnot, k);
}

// The casts are unchecked, so Kind() must tell the object's real type.
void ReadOwnItems(TagStream& stream, CutObject& object) {
  switch (object.Kind()) {
    case kKindLine: ReadLine(stream, static_cast<Line&>(object)); break;
    case kKindPolyline: ReadPolyline(stream, static_cast<Polyline&>(object)); break;
    case kKindArc: ReadArc(stream, static_cast<Arc&>(object)); break;
    case kKindCircle: ReadCircle(stream, static_cast<Circle&>(object)); break;
    case kKindEllipse: ReadEllipse(stream, static_cast<Ellipse&>(object)); break;
    case kKindSpline: ReadSpline(stream, static_cast<Spline&>(object)); break;
    // ObjectItemNumber gives 0 for such a kind, so a record stating 0 passes the size check in
    // ReadObjectRecord and is stopped here.
    default: throw FormatError("object of an unknown kind");
  }
}

void WriteOwnItems(TagStream& stream, const CutObject& object) {
  switch (object.Kind()) {
    case kKindLine: WriteLine(stream, static_cast<const Line&>(object)); break;
    case kKindPolyline: WritePolyline(stream, static_cast<const Polyline&>(object)); break;
    case kKindArc: WriteArc(stream, static_cast<const Arc&>(object)); break;
    case kKindCircle: WriteCircle(stream, static_cast<const Circle&>(object)); break;
    case kKindEllipse: WriteEllipse(stream, static_cast<const Ellipse&>(object)); break;
    case kKindSpline: WriteSpline(stream, static_cast<const Spline&>(object)); break;
    default: break;
  }
}

}  // namespace

// Counts a kind's own items without the array elements, so the number depends on the kind alone. A
// polyline has 2, its flags and vertex count; a spline has 8, from flags, degree, three tolerances
// and three counts.
std::int32_t ObjectItemNumber(std::int32_t kind) {
  switch (kind) {
    case kKindLine: return 2;
    case kKindPolyline: return 2;
    case kKindArc: return 4;
    case kKindCircle: return 2;
    case kKindEllipse: return 5;
    case kKindSpline: return 8;
    default: return 0;
  }
}

// The kind must already have been read, as the loop has no case for it. `itemCount` is what
// remains, item number included: of the 9 items WriteObjectRecord announces, 8 are left and the
// loop takes 7. Those may come in any order; a missing one leaves its field as it was, and a
// repeated one overwrites the earlier value.
void ReadObjectRecord(TagStream& stream, CutObject& object, int itemCount) {
  for (int i = 0; i < itemCount - 1; ++i) {
    const Tag tag = stream.ReadTag();
    switch (tag.id) {
      case kTagLayerIndex: object.layerIndex = ReadIntegerValue(stream, tag); break;
      case kTagColourNumber: object.colourNumber = ReadIntegerValue(stream, tag); break;
      case kTagObjectColour: object.colour = static_cast<Rgb>(ReadIntegerValue(stream, tag)); break;
      // Flags are stored as bytes and saved as their low byte; any non-zero value reads as
      // set, so that what was loaded saves and reloads the same.
      case kTagEnabled: object.enabled = ReadIntegerValue(stream, tag) != 0 ? 1 : 0; break;
      case kTagObjectReversed: object.reversed = ReadIntegerValue(stream, tag) != 0 ? 1 : 0; break;
      case kTagDeleted: object.deleted = ReadIntegerValue(stream, tag) != 0 ? 1 : 0; break;
      case kTagObjectDivided: object.divided = ReadIntegerValue(stream, tag) != 0 ? 1 : 0; break;
      default: throw FormatError("unexpected item in an object record");
    }
  }
  const Tag tag = stream.ReadTag();
  if (tag.id != kTagItemNumber || tag.kind != kTagU32 || tag.count != 1) {
    throw FormatError("object record without its item number");
  }
  // Compared before any own item is read, because those are taken by position and a different
  // number of them would put the reader out of step.
  if (stream.ReadI32() != ObjectItemNumber(object.Kind())) {
    throw FormatError("object record of the wrong size");
  }
  ReadOwnItems(stream, object);
}

void WriteObjectRecord(TagStream& stream, const CutObject& object) {
  // The 9 covers the items from the kind to the item number; the own items follow outside it. A
  // new shared item needs a higher number here and a case in ReadObjectRecord.
  stream.WriteTag(kTagObject, kTagGroup, 9);
  WriteI32Item(stream, kTagKind, object.Kind());
  WriteI32Item(stream, kTagLayerIndex, object.layerIndex);
  WriteI32Item(stream, kTagColourNumber, object.colourNumber);
  WriteI32Item(stream, kTagObjectColour, static_cast<std::int32_t>(object.colour));
  WriteByteItem(stream, kTagEnabled, object.enabled);
  WriteByteItem(stream, kTagObjectReversed, object.reversed);
  WriteByteItem(stream, kTagDeleted, object.deleted);
  WriteByteItem(stream, kTagObjectDivided, object.divided);
  WriteI32Item(stream, kTagItemNumber, ObjectItemNumber(object.Kind()));
  WriteOwnItems(stream, object);
}

}  // namespace morvik
