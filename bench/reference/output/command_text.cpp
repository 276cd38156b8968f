// Building and writing one object's command text.
#include "output/command_text.h"

#include <cmath>

#include "output/command_sink.h"
#include "output/format_number.h"
#include "output/output_context.h"

namespace morvik {

namespace {
// Builds one object's plotter command in text_ and hands it to a sink. The constructor starts from
// a per-thread string and clears it; Move, Draw and the number methods append in call order, and
// Write sends the result.
std::string& SharedBuffer() {
  thread_local std::string buffer;
  return buffer;
}
}  // namespace

CommandText::CommandText(OutputContext& context)
    : context_(context), transform_(context), text_(SharedBuffer()) {
  text_.clear();
}

bool CommandText::Reached(Point p) const {
  // joinDistance is in tenths of a millimetre. Written so that NaN counts as not reached.
  const double limit = context_.joinDistance * 0.1;
  const double dx = p.x - context_.lastPoint.x;
  const double dy = p.y - context_.lastPoint.y;
  // With joinDistance 5, a start up to 0.5 mm from the last point counts as reached.
  return std::sqrt(dx * dx + dy * dy) <= limit;
}

bool CommandText::Joined() const { return context_.joined != 0; }

bool CommandText::NeedsMove(Point start) const { return !Joined() && !Reached(start); }

std::int32_t CommandText::Rotation() const { return context_.rotation; }

void CommandText::Coordinates(Point p) {
  const Point q = transform_.Apply(p);
  AppendNumber(text_, q.x);
  text_.push_back(',');
  AppendNumber(text_, q.y);
}

void CommandText::Move(Point p) {
  text_.push_back('M');
  Coordinates(p);
  text_.push_back(',');
}

void CommandText::Draw(Point p) {
  text_.push_back('D');
  Coordinates(p);
  text_.push_back(kEtx);
}

void CommandText::Radius(double mm) { AppendNumber(text_, transform_.Scale(mm)); }

void CommandText::Angle(double degrees) {
  // Absolute angles turn with the drawing: 45 degrees at rotation 90 is written as 1350.
  // RelativeAngle leaves the rotation out.
  AppendNumber(text_, (degrees + context_.rotation) * 10.0);
}

void CommandText::RelativeAngle(double degrees) { AppendNumber(text_, degrees * 10.0); }

int CommandText::Write(CommandSink& sink, Point blade) {
  // Kept in drawing millimetres, as Reached compares untransformed points, and updated even if the
  // sink reports failure.
  context_.lastPoint = blade;
  return sink.Write(text_.data(), text_.size());
}

}  // namespace morvik
