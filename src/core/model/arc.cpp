// Arc angles, record and plotter commands.
#include "model/arc.h"

#include <cmath>
#include <utility>

#include "files/cut_tags.h"
#include "files/tag_reader.h"
#include "model/curve_steps.h"
#include "model/cut_object_list.h"
#include "output/command_text.h"

namespace morvik {

namespace {

double IntoOneTurn(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  if (a >= 360.0) a -= 360.0;  // fmod of a tiny negative value can round up to 360
  return a;
}
}  // namespace

void Arc::NormalisedAngles(double& start, double& end) const {
  start = IntoOneTurn(startAngle);
  end = start + CounterClockwiseSweep(startAngle, endAngle, 360.0);
}

AngleSteps Arc::Steps(double stepDegrees) const {
  double start;
  double end;
  NormalisedAngles(start, end);
  return AngleSteps(start, end - start, stepDegrees);
}

void Arc::CopyMovedWithAngles(const Arc& source, Point offset) {
  CopyMoved(source, offset);
  startAngle = source.startAngle;
  endAngle = source.endAngle;
}

void Arc::LoadOwn(TagStream& stream) {
  Circle::LoadOwn(stream);
  startAngle = ReadDoubleItem(stream);
  endAngle = ReadDoubleItem(stream);
}

void Arc::SaveOwn(TagStream& stream) const {
  Circle::SaveOwn(stream);
  WriteDoubleItem(stream, kTagAngle, startAngle);
  WriteDoubleItem(stream, kTagAngle, endAngle);
}

bool Arc::MiddleOfCut(Point& middle) const {
  double start;
  double end;
  NormalisedAngles(start, end);
  middle = CirclePoint(centre, radius, (start + end) / 2);
  return true;
}

int Arc::Output(CommandSink& sink, CutObjectList& context) {
  if (!IsActive()) return 1;
  // The sweep the drawing shows: the start in [0, 360), however far out it was stored.
  double a1;
  double a2;
  NormalisedAngles(a1, a2);
  double r = radius;
  if (r < 0) {
    // A negative radius puts every point of the drawn arc opposite its angle.
    r = -r;
    a1 += 180.0;
    a2 += 180.0;
  }
  const double am = (a1 + a2) / 2;
  if (reversed != 0) std::swap(a1, a2);
  const Point from = CirclePoint(centre, r, a1);

  CommandText text(context);
  auto arc = [&](bool fromHere, double first, double second) {
    text.Word(fromHere ? ")1," : ")0,");
    text.Coordinates(centre);
    text.Comma();
    text.Radius(r);
    text.Comma();
    text.Radius(r);
    text.Comma();
    text.Angle(first);
    text.Comma();
    text.Angle(second);
    text.Word(",0");
    text.End();
  };
  const bool fromHere = text.Joined() || text.Reached(from);
  if (divided == 0) {
    arc(fromHere, a1, a2);
    return text.Write(sink, CirclePoint(centre, r, a2));
  }
  // Both halves end in the middle, where the blade stays.
  arc(fromHere, a1, am);
  arc(false, a2, am);
  return text.Write(sink, CirclePoint(centre, r, am));
}

}  // namespace morvik
