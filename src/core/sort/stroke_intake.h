// The intake both cut-order engines share: the primitives as fed, kept as strokes of points in
// steps, each handed to the engine's chain building as soon as it is complete.
#pragma once

#include <cstdint>
#include <vector>

#include "sort/point_store.h"
#include "sort/sort_engine.h"
#include "sort/sort_geometry.h"

namespace morvik {

// What the pen did last. A line run grows only while the pen is drawing; after a circle the
// pen is up again at its right-hand point.
enum class PenState : std::uint8_t { Up, Drawing, AfterArc, AfterSpline, AfterEllipse };

class StrokeIntake {
 public:
  // Stroke flag word: bits 0..18 point count, 19..22 kind, 23..30 condition, 31 reversed.
  // next and prev are links an engine may thread its chains through; a new stroke links to
  // itself.
  struct Stroke {
    std::uint32_t firstPoint = 0;
    std::int32_t next = 0;  // stroke numbers from 1
    std::int32_t prev = 0;
    std::uint32_t flags = 0;
    std::int32_t object = -1;  // the index of the object fed, looked up once as it starts
    StepBox box;  // the geometry as cut
  };

  static constexpr std::uint32_t kReversedBit = 0x80000000u;

  // Told of every stroke once it is complete: when the next primitive starts a stroke, or at
  // Flush. The stroke is not changed by the intake afterwards.
  class Sink {
   public:
    virtual void FileStroke(std::int32_t stroke) = 0;

   protected:
    ~Sink() = default;
  };

  explicit StrokeIntake(Sink& sink) : sink_(sink) {}

  static std::uint32_t Count(const Stroke& s) { return s.flags & 0x7FFFFu; }
  static std::uint32_t Kind(const Stroke& s) { return (s.flags >> 19) & 0xFu; }
  static std::int32_t ConditionOf(std::uint32_t flags) {
    return static_cast<std::int32_t>((flags >> 23) & 0xFFu);
  }
  static std::uint32_t ConditionBits(std::int32_t condition) {
    return static_cast<std::uint32_t>(condition) << 23;
  }
  static bool Reversed(const Stroke& s) { return (s.flags & kReversedBit) != 0; }

  // Forgets the previous run; room for the strokes of about `objectCount` objects.
  void Begin(std::int32_t objectCount);
  // Gives the stores' memory back, ticking `pump` (may be null) between the big ones.
  void Release(SortPump* pump);
  // Keeps the record of the object whose primitives follow; its number.
  std::int32_t AddRecord(const ObjectRecord& record);

  // The primitives of SortEngine, with the same results.
  EngineResult MoveTo(std::int32_t condition, StepPoint p, std::int32_t record);
  EngineResult LineTo(std::int32_t condition, StepPoint p, std::int32_t record);
  EngineResult Circle(std::int32_t condition, StepPoint centre, std::int32_t radius,
                      std::int32_t record);
  EngineResult Arc(std::int32_t condition, StepPoint centre, std::int32_t radius,
                   std::int32_t startAngle, std::int32_t endAngle, std::int32_t record);
  EngineResult Spline(std::int32_t condition, const std::vector<StepPoint>& points,
                      std::int32_t record);
  EngineResult Ellipse(std::int32_t condition, StepPoint centre, std::int32_t majorHalfAxis,
                       std::int32_t minorHalfAxis, std::int32_t startAngle, std::int32_t endAngle,
                       std::int32_t rotation, std::int32_t record);
  // Files the stroke being built, if there is one.
  void Flush();
  // The next MoveTo moves even to the point the pen stands on.
  void ForgetPosition() { position_ = StepPoint{-999999, -999999}; }

  Stroke& StrokeAt(std::int32_t s) { return strokes_[static_cast<std::size_t>(s)]; }
  const Stroke& StrokeAt(std::int32_t s) const { return strokes_[static_cast<std::size_t>(s)]; }
  StepPoint PointAt(const Stroke& s, std::uint32_t i) const { return points_[s.firstPoint + i]; }
  // The first and last point as fed.
  StepPoint FedStart(std::int32_t s) const { return PointAt(StrokeAt(s), 0); }
  StepPoint FedEnd(std::int32_t s) const {
    const Stroke& st = StrokeAt(s);
    return PointAt(st, Count(st) - 1);
  }
  // The first and last point in the direction the reversed bit says the stroke is cut.
  StepPoint StrokeStart(std::int32_t s) const {
    return Reversed(StrokeAt(s)) ? FedEnd(s) : FedStart(s);
  }
  StepPoint StrokeEnd(std::int32_t s) const {
    return Reversed(StrokeAt(s)) ? FedStart(s) : FedEnd(s);
  }
  std::int32_t ObjectIndexOf(std::int32_t s) const { return StrokeAt(s).object; }
  // Asks for stroke s, or for the points at its two ends, in the cache ahead of a walk that
  // will need them: strokes joined into one chain lie anywhere in the stores.
  void PrefetchStroke(std::int32_t s) const {
    const char* at = reinterpret_cast<const char*>(&strokes_[static_cast<std::size_t>(s)]);
    __builtin_prefetch(at);
    __builtin_prefetch(at + sizeof(Stroke) - 1);
  }
  void PrefetchEnds(std::int32_t s) const {
    const Stroke& st = StrokeAt(s);
    __builtin_prefetch(&points_[st.firstPoint]);
    __builtin_prefetch(&points_[st.firstPoint + Count(st) - 1]);
  }

 private:
  // Starts the current stroke at the next free point (room reserved before); its number.
  std::int32_t NewStroke(StrokeKind kind, std::int32_t condition, std::int32_t record);
  // Drops an unfinished stroke that did not fit, with its points.
  void DropCurrentStroke();

  Sink& sink_;
  PointStore points_;
  std::vector<Stroke> strokes_;  // [0] unused: stroke numbers start at 1
  std::vector<std::int32_t> recordObjects_;  // by record: the object's index
  PenState pen_ = PenState::Up;
  std::int32_t condition_ = -1;
  std::int32_t record_ = -1;
  StepPoint pending_;
  StepPoint position_;
  std::int32_t current_ = 0;  // the stroke being built, 0 none
};

}  // namespace morvik
