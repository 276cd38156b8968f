// The order edits of the cut simulation: moving groups and objects, reversing, dividing and
// converting polylines into lines and arcs, each one undoable step.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "document/drawing_document.h"
#include "model/arc.h"
#include "model/line.h"
#include "model/polyline.h"

namespace morvik {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

bool ValidGroup(const CutOrder& order, std::int32_t g) {
  return g >= 0 && static_cast<std::size_t>(g) < order.GroupCount();
}

// The blade no longer arrives from the item before: neither the item nor the one after it
// continues a cut.
void Unjoin(std::vector<CutItem>& items, std::size_t i) {
  if (i < items.size()) items[i].joined = 0;
  if (i + 1 < items.size()) items[i + 1].joined = 0;
}

// One piece of a converted polyline, from p1 (with the bulge of its segment) to p2, with the
// polyline's attributes. `exchanged` tells whether the arc runs from p2 to p1.
std::unique_ptr<CutObject> MakePiece(const Polyline& polyline, Point p1, Point p2, double bulge,
                                     bool& exchanged) {
  exchanged = false;
  std::unique_ptr<CutObject> piece;
  BulgeArc straightCheck;
  // A bulge the polyline itself draws as straight (none, a zero chord, beyond what a circle
  // can hold) stays straight.
  if (!BulgeArcOf(p1, p2, bulge, straightCheck)) {
    auto line = std::make_unique<Line>();
    line->start = p1;
    line->end = p2;
    piece = std::move(line);
  } else {
    // Arcs run counter-clockwise: a clockwise segment (negative bulge) is the arc from its
    // end to its start.
    double theta = 4.0 * std::atan(bulge) * kDegreesPerRadian;
    Point s = p1;
    Point e = p2;
    if (bulge < 0) {
      s = p2;
      e = p1;
      exchanged = true;
    } else {
      theta = -theta;
    }
    const double t = std::tan(theta / 2.0 / kDegreesPerRadian);
    const Point centre{(e.y - s.y) / (2.0 * t) + (s.x + e.x) / 2.0,
                       (s.y + e.y) / 2.0 - (e.x - s.x) / (2.0 * t)};
    auto arc = std::make_unique<Arc>();
    arc->centre = centre;
    arc->radius = std::hypot(s.x - centre.x, s.y - centre.y);
    arc->startAngle = std::atan2(s.y - centre.y, s.x - centre.x) * kDegreesPerRadian;
    arc->endAngle = std::atan2(e.y - centre.y, e.x - centre.x) * kDegreesPerRadian;
    piece = std::move(arc);
  }
  piece->CopyAttributes(polyline);
  piece->layerIndex = polyline.layerIndex;
  piece->colour = polyline.colour;
  piece->enabled = polyline.enabled;
  piece->RecalcBounds();
  return piece;
}

}  // namespace

void DrawingDocument::BeginOrderEdit() {
  if (history_.empty()) PushHistory();
}

void DrawingDocument::EndOrderEdit(unsigned changes) {
  PushHistory();
  SetModifiedFlag(true);
  Notify(kChangeOrder | kChangeSelection | changes);
}

bool DrawingDocument::ItemSelected(const CutItem& item) const {
  if (selectionMode_ == 1) return true;
  const CutObject* object = ObjectAt(item.objectIndex);
  return object != nullptr && object->selected != 0;
}

std::int32_t DrawingDocument::MoveInOrder(std::int32_t group, std::int32_t targetOrCode) {
  CutOrder& order = settings_.cutOrder;
  if (!ValidGroup(order, group)) return group;
  if (selectionMode_ == 1) {
    const auto count = static_cast<std::int32_t>(order.GroupCount());
    const std::int32_t a = group;
    const std::int32_t b = std::clamp(targetOrCode, 0, count);
    if (a == b || a + 1 == b) return a;  // before itself or before the next: where it is
    BeginOrderEdit();
    CutGroup moved = order.Group(static_cast<std::size_t>(a));
    order.groups.insert(order.groups.begin() + b, std::move(moved));
    // The insertion moved the original one on when it lay behind the target.
    order.groups.erase(order.groups.begin() + (a > b ? a + 1 : a));
    EndOrderEdit();
    return a > b ? b : b - 1;
  }

  std::vector<CutItem>& items = order.Group(static_cast<std::size_t>(group)).items;
  std::size_t a = items.size();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (ItemSelected(items[i])) {
      a = i;
      break;
    }
  }
  if (a == items.size()) return 0;
  // `from` goes to the place of the item at `to`.
  std::size_t from = a;
  std::size_t to = a;
  switch (targetOrCode) {
    case kMoveBack:
      if (a == 0) return 0;
      to = a - 1;
      break;
    case kMoveOn:
      if (a + 1 >= items.size()) return 0;
      from = a + 1;
      to = a;
      break;
    case kMoveTop: to = 0; break;
    case kMoveLast: to = items.size() - 1; break;
    default: return 0;
  }
  if (from == to) return 0;
  BeginOrderEdit();
  const std::int32_t movedObject = items[from].objectIndex;
  const std::int32_t targetObject = items[to].objectIndex;
  const std::int32_t followerObject =
      from + 1 < items.size() ? items[from + 1].objectIndex : movedObject;
  CutItem moved = items[from];
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), moved);
  for (CutItem& item : items) {
    if (item.objectIndex == movedObject || item.objectIndex == targetObject ||
        item.objectIndex == followerObject) {
      item.joined = 0;
    }
  }
  EndOrderEdit();
  return static_cast<std::int32_t>(a) + 1;
}

void DrawingDocument::ReverseInOrder(std::int32_t group) {
  CutOrder& order = settings_.cutOrder;
  if (!ValidGroup(order, group)) return;
  std::vector<CutItem>& items = order.Group(static_cast<std::size_t>(group)).items;
  if (selectionMode_ == 1) {
    BeginOrderEdit();
    // An item stays joined to the neighbour that now comes before it exactly when that
    // neighbour was joined to it before.
    std::vector<std::int32_t> joins(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) joins[i] = items[i].joined;
    std::reverse(items.begin(), items.end());
    const std::size_t n = items.size();
    for (std::size_t i = 0; i < n; ++i) {
      items[i].reversed = items[i].reversed != 0 ? 0 : 1;
      items[i].joined = i == 0 ? 0 : joins[n - i];
    }
    EndOrderEdit();
    return;
  }
  bool any = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!ItemSelected(items[i])) continue;
    if (!any) BeginOrderEdit();
    any = true;
    items[i].reversed = items[i].reversed != 0 ? 0 : 1;
    Unjoin(items, i);
  }
  if (any) EndOrderEdit();
}

void DrawingDocument::DivideInOrder(std::int32_t group) {
  CutOrder& order = settings_.cutOrder;
  if (!ValidGroup(order, group)) return;
  std::vector<CutItem>& items = order.Group(static_cast<std::size_t>(group)).items;
  bool any = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!ItemSelected(items[i])) continue;
    if (!any) BeginOrderEdit();
    any = true;
    items[i].divided = items[i].divided != 0 ? 0 : 1;
    Unjoin(items, i);
  }
  if (any) EndOrderEdit();
}

std::int32_t DrawingDocument::DividedMarkOf(std::int32_t group) const {
  const CutOrder& order = settings_.cutOrder;
  if (!ValidGroup(order, group)) return 0;
  std::int32_t mark = 0;
  for (const CutItem& item : order.Group(static_cast<std::size_t>(group)).items) {
    if (ItemSelected(item)) mark |= item.divided;
  }
  return mark;
}

std::int32_t DrawingDocument::SelectedPosition(std::int32_t group) const {
  const CutOrder& order = settings_.cutOrder;
  if (!ValidGroup(order, group)) return 0;
  const std::vector<CutItem>& items = order.Group(static_cast<std::size_t>(group)).items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const CutObject* object = ObjectAt(items[i].objectIndex);
    if (object != nullptr && object->selected != 0) return static_cast<std::int32_t>(i) + 1;
  }
  return 0;
}

std::int32_t DrawingDocument::SelectedPolylineCount(std::int32_t group) const {
  const CutOrder& order = settings_.cutOrder;
  if (!ValidGroup(order, group)) return 0;
  std::int32_t count = 0;
  for (const CutItem& item : order.Group(static_cast<std::size_t>(group)).items) {
    const CutObject* object = ObjectAt(item.objectIndex);
    if (object != nullptr && object->deleted == 0 && object->Kind() == kKindPolyline &&
        ItemSelected(item)) {
      ++count;
    }
  }
  return count;
}

std::int32_t DrawingDocument::FirstPolylineItem(std::size_t g) const {
  const std::vector<CutItem>& items = settings_.cutOrder.Group(g).items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const CutObject* object = ObjectAt(items[i].objectIndex);
    if (object != nullptr && object->deleted == 0 && object->Kind() == kKindPolyline &&
        ItemSelected(items[i])) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

void DrawingDocument::ConvertItem(std::size_t g, std::size_t i) {
  CutOrder& order = settings_.cutOrder;
  order.SelectOnly(g);
  const CutItem item = order.Group(g).items[i];
  const auto& polyline =
      static_cast<const Polyline&>(objects_.At(static_cast<std::size_t>(item.objectIndex)));
  const std::vector<Vertex> vertices = polyline.vertices;
  const std::size_t n = vertices.size();
  const std::size_t firstPiece = order.GroupCount();
  std::vector<CutItem> pieces;
  auto add = [&](const Vertex& from, const Vertex& to) {
    bool exchanged = false;
    std::unique_ptr<CutObject> piece =
        MakePiece(polyline, {from.x, from.y}, {to.x, to.y}, from.bulge, exchanged);
    // A piece runs against the polyline's cut when the polyline is cut reversed, unless the
    // arc's own ends were exchanged (and the other way round).
    const bool arc = piece->Kind() == kKindArc;
    const bool against = arc ? (item.reversed != 0) != exchanged : item.reversed != 0;
    CutItem pieceItem;
    pieceItem.objectIndex = static_cast<std::int32_t>(objects_.Count());
    pieceItem.reversed = against ? 1 : 0;
    objects_.Append(std::move(piece));
    CutGroup pieceGroup;
    pieceGroup.items.push_back(pieceItem);
    order.groups.push_back(std::move(pieceGroup));
    pieces.push_back(pieceItem);
  };
  for (std::size_t v = 1; v < n; ++v) add(vertices[v - 1], vertices[v]);
  const bool closed = polyline.IsClosed() && n > 0;
  if (closed) add(vertices[n - 1], vertices[0]);
  // A reversed polyline is cut from its last vertex: its open pieces follow in that order,
  // the closing piece stays at the end.
  const std::size_t open = closed ? pieces.size() - 1 : pieces.size();
  if (item.reversed != 0 && pieces.size() > 1) {
    std::reverse(order.groups.begin() + static_cast<std::ptrdiff_t>(firstPiece),
                 order.groups.begin() + static_cast<std::ptrdiff_t>(firstPiece + open));
  }
  // The earlier orders of the history knew nothing of the pieces: undoing to one of them
  // deletes them again (see Restore).
  Replacement replacement;
  replacement.polyline = item.objectIndex;
  replacement.firstPiece = pieces.empty() ? 0 : pieces.front().objectIndex;
  replacement.pieceCount = static_cast<std::int32_t>(pieces.size());
  replacements_.push_back(replacement);
  inForce_.push_back(1);
  // Only the converted polyline goes, whatever else is selected: the other selected
  // polylines are converted in their turn, the group's other objects stay.
  // The polyline is not put in the removed group: its pieces are the polyline now, and a file
  // saved with the conversion in force must not give it back beside them when opened again.
  // Undo and Undo All bring it back through the replacement instead.
  objects_.At(static_cast<std::size_t>(item.objectIndex)).deleted = 1;
  order.RemoveObject(item.objectIndex);
  std::vector<CutItem>& removed = order.removed.items;
  removed.erase(std::remove_if(removed.begin(), removed.end(),
                               [&](const CutItem& r) { return r.objectIndex == item.objectIndex; }),
                removed.end());
}

bool DrawingDocument::ConvertPolyline(std::int32_t group, std::int32_t& objectNumber) {
  CutOrder& order = settings_.cutOrder;
  if (!ValidGroup(order, group)) return false;
  const auto g = static_cast<std::size_t>(group);
  const std::int32_t i = FirstPolylineItem(g);
  if (i < 0) return false;
  objectNumber = order.Group(g).items[static_cast<std::size_t>(i)].objectIndex;
  BeginOrderEdit();
  ConvertItem(g, static_cast<std::size_t>(i));
  EndOrderEdit(kChangeObjects);
  return true;
}

std::int32_t DrawingDocument::ConvertSelectedPolylines(std::int32_t group) {
  CutOrder& order = settings_.cutOrder;
  if (!ValidGroup(order, group)) return 0;
  // Their numbers first: each conversion appends groups and may split the group where its
  // polyline sat, so the later ones are found again by number.
  std::vector<std::int32_t> numbers;
  for (const CutItem& item : order.Group(static_cast<std::size_t>(group)).items) {
    const CutObject* object = ObjectAt(item.objectIndex);
    if (object != nullptr && object->deleted == 0 && object->Kind() == kKindPolyline &&
        ItemSelected(item)) {
      numbers.push_back(item.objectIndex);
    }
  }
  if (numbers.empty()) return 0;
  BeginOrderEdit();
  std::int32_t converted = 0;
  for (const std::int32_t number : numbers) {
    const std::optional<ItemPosition> at = order.FindItem(number);
    if (!at) continue;
    ConvertItem(at->group, at->item);
    ++converted;
  }
  EndOrderEdit(kChangeObjects);
  return converted;
}

}  // namespace morvik
