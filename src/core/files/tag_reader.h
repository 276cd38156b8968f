// Checked reads of one item's value after its tag, for the record readers.
#pragma once

#include <cstdint>

#include "files/file_result.h"
#include "files/tag_stream.h"
#include "model/geometry.h"

namespace morvik {

// An integer item of count 1 in any integer kind (byte, 16 or 32 bits; 32 bits signed).
inline std::int32_t ReadIntegerValue(TagStream& stream, const Tag& tag) {
  if (tag.count != 1) throw FormatError("integer item with a count other than 1");
  switch (tag.kind) {
    case kTagByte: return stream.ReadByte();
    case kTagU16: return stream.ReadU16();
    case kTagU32: return stream.ReadI32();
    default: throw FormatError("integer item of a non-integer kind");
  }
}

// Reads a record's group tag, which must carry `id`; returns it for its count.
inline Tag ExpectGroupTag(TagStream& stream, std::uint16_t id) {
  const Tag tag = stream.ReadTag();
  if (tag.id != id || tag.kind != kTagGroup) throw FormatError("unexpected record");
  return tag;
}

// Reads the tag of an item that must be a 32-bit integer of count 1, and its value.
inline std::int32_t ReadI32Item(TagStream& stream) {
  const Tag tag = stream.ReadTag();
  if (tag.kind != kTagU32 || tag.count != 1) throw FormatError("expected a 32-bit item");
  return stream.ReadI32();
}

// Reads the tag of an item that must hold `count` doubles, and checks its kind.
inline void ExpectDoubles(TagStream& stream, std::uint8_t count) {
  const Tag tag = stream.ReadTag();
  if (tag.kind != kTagDouble || tag.count != count) throw FormatError("expected a real item");
}

inline double ReadDoubleItem(TagStream& stream) {
  ExpectDoubles(stream, 1);
  return stream.ReadDouble();
}

// For record readers that dispatch on the tag first: the tag must announce one point.
inline void ExpectPointKind(const Tag& tag) {
  if (tag.kind != kTagDouble || tag.count != 2) throw FormatError("expected a point item");
}

inline Point ReadPointValue(TagStream& stream) {
  Point p;
  p.x = stream.ReadDouble();
  p.y = stream.ReadDouble();
  return p;
}

inline Point ReadPointItem(TagStream& stream) {
  ExpectDoubles(stream, 2);
  Point p;
  p.x = stream.ReadDouble();
  p.y = stream.ReadDouble();
  return p;
}

inline void WriteI32Item(TagStream& stream, std::uint16_t id, std::int32_t value) {
  stream.WriteTag(id, kTagU32, 1);
  stream.WriteI32(value);
}

inline void WriteByteItem(TagStream& stream, std::uint16_t id, std::int32_t value) {
  stream.WriteTag(id, kTagByte, 1);
  stream.WriteByte(value);
}

inline void WriteDoubleItem(TagStream& stream, std::uint16_t id, double value) {
  stream.WriteTag(id, kTagDouble, 1);
  stream.WriteDouble(value);
}

inline void WritePointItem(TagStream& stream, std::uint16_t id, Point p) {
  stream.WriteTag(id, kTagDouble, 2);
  stream.WriteDouble(p.x);
  stream.WriteDouble(p.y);
}

}  // namespace morvik
