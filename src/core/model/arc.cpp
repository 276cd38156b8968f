// Arc angles and record.
#include "model/arc.h"

#include <cmath>

#include "files/tag_reader.h"

namespace morvik {

namespace {
constexpr std::uint16_t kTagAngle = 1044;

double IntoOneTurn(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  if (a >= 360.0) a -= 360.0;  // fmod of a tiny negative value can round up to 360
  return a;
}
}  // namespace

void Arc::NormalisedAngles(double& start, double& end) const {
  start = IntoOneTurn(startAngle);
  end = IntoOneTurn(endAngle);
  if (start > end) end += 360.0;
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

}  // namespace morvik
