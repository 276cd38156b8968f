// Line geometry, record and plotter commands.
#include "model/line.h"

#include <algorithm>
#include <utility>

#include "files/cut_tags.h"
#include "files/tag_reader.h"
#include "model/cut_object_list.h"
#include "output/command_text.h"

namespace morvik {

void Line::AppendOutline(std::vector<Point>& points, const CurveStep& /*step*/) const {
  points.push_back(start);
  points.push_back(end);
}

void Line::CopyMoved(const Line& source, Point offset) {
  CopyAttributes(source);
  start = {source.start.x + offset.x, source.start.y + offset.y};
  end = {source.end.x + offset.x, source.end.y + offset.y};
}

void Line::LoadOwn(TagStream& stream) {
  start = ReadPointItem(stream);
  end = ReadPointItem(stream);
}

void Line::SaveOwn(TagStream& stream) const {
  WritePointItem(stream, kTagPoint, start);
  WritePointItem(stream, kTagPoint, end);
}

double Line::Distance(double x, double y, double, double) const {
  return DistanceToLine(start, end, x, y);
}

Bounds Line::ComputeBounds() const {
  return Bounds{std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x),
                std::max(start.y, end.y)};
}

bool Line::MiddleOfCut(Point& middle) const {
  middle = {(start.x + end.x) / 2, (start.y + end.y) / 2};
  return true;
}

int Line::Output(CommandSink& sink, CutObjectList& context) {
  if (!IsActive()) return 1;
  Point from = start;
  Point to = end;
  if (reversed != 0) std::swap(from, to);
  CommandText text(context);
  if (text.NeedsMove(from)) text.Move(from);
  if (divided == 0) {
    text.Draw(to);
    return text.Write(sink, to);
  }
  // Both halves are cut towards the middle, the second after a move to the far end.
  const Point middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
  text.Draw(middle);
  text.Move(to);
  text.Draw(middle);
  return text.Write(sink, middle);
}

}  // namespace morvik
