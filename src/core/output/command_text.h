// The command text of one cut object, built in memory and written with a single write; also
// the move rule that decides where the blade must be lifted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>  // memcpy
#include <string_view>

#include "model/geometry.h"
#include "output/format_number.h"
#include "output/plotter_transform.h"

namespace morvik {

class CommandSink;
struct OutputContext;

inline constexpr char kEtx = '\x03';  // ends a command's parameter list

// Builds one object's text against an output context. Points are given in drawing mm and
// written in steps; angles are given in degrees and written in tenths. Not reentrant: all
// builders of a thread share one buffer, which keeps its capacity from object to object.
// Each piece is written straight into that buffer, with room made for it first: a long
// job is mostly numbers, and a growth test per character would cost more than the digits.
class CommandText {
 public:
  explicit CommandText(OutputContext& context);
  CommandText(const CommandText&) = delete;
  CommandText& operator=(const CommandText&) = delete;

  // The move rule: true when the object is not joined to the previous one and `start` lies
  // farther than the join distance from where the blade stands.
  bool NeedsMove(Point start) const;
  // True when `p` lies within the join distance of where the blade stands.
  bool Reached(Point p) const;
  bool Joined() const;

  // "M" x "," y ",": blade up to the point.
  void Move(Point p);
  // "D" x "," y ETX: a straight cut to the point.
  void Draw(Point p);

  void Word(std::string_view text) {
    Room(text.size());
    std::memcpy(cursor_, text.data(), text.size());
    cursor_ += text.size();
  }
  void Comma() { Char(','); }
  void End() { Char(kEtx); }
  // x "," y of a point, transformed.
  void Coordinates(Point p);
  // A length in mm, scaled to steps.
  void Radius(double mm);
  // An angle of the drawing, turned with the output rotation.
  void Angle(double degrees);
  // An angle relative to the object's own frame: not turned.
  void RelativeAngle(double degrees);

  std::int32_t Rotation() const;
  std::string_view Text() const { return {begin_, static_cast<std::size_t>(cursor_ - begin_)}; }

  // Makes `blade` the context's last point and writes the whole text (even when empty) with
  // one write; returns the write's result.
  int Write(CommandSink& sink, Point blade);

 private:
  // Makes room for `length` more bytes.
  void Room(std::size_t length) {
    if (static_cast<std::size_t>(end_ - cursor_) < length) Grow(length);
  }
  void Grow(std::size_t length);
  // x "," y into room already made.
  void PutCoordinates(Point p);
  void Char(char c) {
    Room(1);
    *cursor_++ = c;
  }
  void Number(double value) {
    Room(kNumberRoom);
    cursor_ = WriteNumber(cursor_, value);
  }

  OutputContext& context_;
  PlotterTransform transform_;
  char* begin_;
  char* cursor_;
  char* end_;
};

}  // namespace morvik
