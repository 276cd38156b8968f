// The order edits of the cut simulation as document operations: moves in both selection
// modes, reversing, dividing, converting polylines, their undo steps, and the lengths of an
// order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "model/arc.h"
#include "model/order_lengths.h"
#include "order_edit_fixture.h"

namespace morvik::test {
namespace {

class OrderEditsTest : public OrderFixture {};

double DistanceToPath(const std::vector<Point>& path, Point p) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 1; i < path.size(); ++i) {
    const Point a = path[i - 1];
    const Point b = path[i];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t =
        length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
  }
  return best;
}

TEST_F(OrderEditsTest, GroupMovesPutTheGroupWhereTheCommandSaysAndReturnItsNewIndex) {
  struct Case {
    const char* name;
    std::int32_t group;
    std::int32_t target;
    std::int32_t result;
    Numbers order;
  };
  const Case cases[] = {
      {"to top", 2, 0, 0, {{2}, {0}, {1}, {3}, {4}}},
      {"to last", 2, 5, 4, {{0}, {1}, {3}, {4}, {2}}},
      {"back", 2, 1, 1, {{0}, {2}, {1}, {3}, {4}}},
      {"next: the following group to this place", 3, 2, 2, {{0}, {1}, {3}, {2}, {4}}},
      {"before itself", 2, 2, 2, {{0}, {1}, {2}, {3}, {4}}},
      {"before the next", 2, 3, 2, {{0}, {1}, {2}, {3}, {4}}},
      {"past the end counts as the end", 0, 99, 4, {{1}, {2}, {3}, {4}, {0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines({{0}, {1}, {2}, {3}, {4}});
    d().SetSelectionMode(1);
    EditOrder()->groups[static_cast<std::size_t>(c.group)].selected = 1;
    EXPECT_EQ(d().MoveInOrder(c.group, c.target), c.result);
    EXPECT_EQ(GroupNumbers(), c.order);
    // The highlight travels with the group.
    EXPECT_EQ(Order().groups[static_cast<std::size_t>(c.result)].selected, 1);
  }
}

TEST_F(OrderEditsTest, ObjectMovesReinsertTheSelectedItemAndEndTheJoinsAroundIt) {
  struct Case {
    const char* name;
    std::int32_t code;
    std::vector<std::int32_t> order;
    std::vector<std::int32_t> joined;
  };
  // A, B, C, D = 0..3, every item joined to the one before; C (2) selected.
  const Case cases[] = {
      {"top", kMoveTop, {2, 0, 1, 3}, {0, 0, 1, 0}},
      {"last", kMoveLast, {0, 1, 3, 2}, {0, 1, 0, 0}},
      {"back", kMoveBack, {0, 2, 1, 3}, {0, 0, 0, 0}},
      // On: the object after the selected one takes its place.
      {"on", kMoveOn, {0, 1, 3, 2}, {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines({{0, 1, 2, 3}});
    {
      OrderEdit edit = EditOrder();
      for (CutItem& item : edit->groups[0].items) item.joined = 1;
      edit->groups[0].items[0].joined = 0;
    }
    d().SetSelectionMode(0);
    SelectObjects({2});
    EXPECT_EQ(d().MoveInOrder(0, c.code), 3);  // C stood third
    EXPECT_EQ(GroupNumbers(), (Numbers{c.order}));
    EXPECT_EQ(ItemFlags(0, &CutItem::joined), c.joined);
  }
}

TEST_F(OrderEditsTest, ObjectMovesAtTheEndsOrWithoutSelectionChangeNothing) {
  Lines({{0, 1, 2}});
  d().SetSelectionMode(0);
  SelectObjects({0});
  EXPECT_EQ(d().MoveInOrder(0, kMoveBack), 0);
  EXPECT_EQ(d().MoveInOrder(0, kMoveTop), 0);
  SelectObjects({2});
  EXPECT_EQ(d().MoveInOrder(0, kMoveOn), 0);
  EXPECT_EQ(d().MoveInOrder(0, kMoveLast), 0);
  SelectObjects({});
  EXPECT_EQ(d().MoveInOrder(0, kMoveTop), 0);
  EXPECT_EQ(GroupNumbers(), (Numbers{{0, 1, 2}}));
  EXPECT_TRUE(d().History().empty());
}

TEST_F(OrderEditsTest, ReversingAGroupTurnsItsItemsAndKeepsTheirJoins) {
  Lines({{0, 1, 2}});
  EditOrder()->groups[0].items[1].joined = 1;
  EditOrder()->groups[0].items[2].joined = 1;
  EditOrder()->groups[0].items[1].reversed = 1;
  d().SetSelectionMode(1);
  d().ReverseInOrder(0);
  EXPECT_EQ(GroupNumbers(), (Numbers{{2, 1, 0}}));
  EXPECT_EQ(ItemFlags(0, &CutItem::reversed), (std::vector<std::int32_t>{1, 0, 1}));
  EXPECT_EQ(ItemFlags(0, &CutItem::joined), (std::vector<std::int32_t>{0, 1, 1}));

  // A join only where there was one: A-B joined, B-C not.
  Lines({{0, 1, 2}});
  EditOrder()->groups[0].items[1].joined = 1;
  d().ReverseInOrder(0);
  EXPECT_EQ(ItemFlags(0, &CutItem::joined), (std::vector<std::int32_t>{0, 0, 1}));
}

TEST_F(OrderEditsTest, ObjectReverseAndDivideActOnEachSelectedItemAndEndItsJoins) {
  Lines({{0, 1, 2, 3}});
  {
    OrderEdit edit = EditOrder();
    for (CutItem& item : edit->groups[0].items) item.joined = 1;
  }
  d().SetSelectionMode(0);
  SelectObjects({1});
  d().ReverseInOrder(0);
  EXPECT_EQ(ItemFlags(0, &CutItem::reversed), (std::vector<std::int32_t>{0, 1, 0, 0}));
  EXPECT_EQ(ItemFlags(0, &CutItem::joined), (std::vector<std::int32_t>{1, 0, 0, 1}));

  SelectObjects({0, 3});
  EXPECT_EQ(d().DividedMarkOf(0), 0);
  d().DivideInOrder(0);
  EXPECT_EQ(ItemFlags(0, &CutItem::divided), (std::vector<std::int32_t>{1, 0, 0, 1}));
  EXPECT_EQ(ItemFlags(0, &CutItem::joined), (std::vector<std::int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(d().DividedMarkOf(0), 1);
  SelectObjects({1});
  EXPECT_EQ(d().DividedMarkOf(0), 0);
  EXPECT_EQ(d().SelectedPosition(0), 2);

  // Group mode: every item.
  d().SetSelectionMode(1);
  d().DivideInOrder(0);
  EXPECT_EQ(ItemFlags(0, &CutItem::divided), (std::vector<std::int32_t>{0, 1, 1, 0}));
  EXPECT_EQ(d().DividedMarkOf(0), 1);
}

TEST_F(OrderEditsTest, AClosedSquareBecomesFourLinesInGroupsOfTheirOwn) {
  Lines({{0}});
  const std::int32_t square = AddPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
  SetOrder({{0, square}});
  d().SetSelectionMode(1);
  std::int32_t number = -1;
  ASSERT_TRUE(d().ConvertPolyline(0, number));
  EXPECT_EQ(number, square);
  EXPECT_EQ(GroupNumbers(), (Numbers{{0}, {2}, {3}, {4}, {5}}));
  EXPECT_EQ(Objects().At(1).deleted, 1);
  // Deleted, but not among the removed items that Undo All gives back: its pieces stand in.
  EXPECT_TRUE(Order().removed.items.empty());
  const Point ends[4][2] = {
      {{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}};
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& line = dynamic_cast<const Line&>(Objects().At(2 + k));
    EXPECT_EQ(line.start, ends[k][0]);
    EXPECT_EQ(line.end, ends[k][1]);
    // The polyline's attributes.
    EXPECT_EQ(line.layerName, "Cut");
    EXPECT_EQ(line.layerIndex, 2);
    EXPECT_EQ(line.colourNumber, 5);
    EXPECT_EQ(line.colour, MakeRgb(0, 0, 255));
    EXPECT_EQ(Order().groups[1 + k].items[0].reversed, 0);
  }
  EXPECT_TRUE(d().IsModified());
  EXPECT_EQ(d().SelectedPolylineCount(0), 0);
}

// A conversion adds objects: the views must hear of them (a view indexes the objects for its
// picture), yet keep their zoom, which a new drawing (kChangeGeometry) would reset.
TEST_F(OrderEditsTest, OnlyAConversionTellsTheViewsOfNewObjects) {
  struct Heard : DocumentObserver {
    unsigned changes = 0;
    void DocumentChanged(unsigned c) override { changes |= c; }
  };
  const std::int32_t square = AddPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
  const std::int32_t open = AddPolyline({{0, 20, 0}, {10, 20, 0}, {10, 30, 0}}, false);
  SetOrder({{square, open}, {open}});
  d().SetSelectionMode(1);
  struct Edit {
    const char* name;
    std::function<void(DrawingDocument&)> run;
    bool addsObjects;
  };
  const Edit edits[] = {
      {"move", [](DrawingDocument& doc) { doc.MoveInOrder(1, 0); }, false},
      {"reverse", [](DrawingDocument& doc) { doc.ReverseInOrder(0); }, false},
      {"divide", [](DrawingDocument& doc) { doc.DivideInOrder(0); }, false},
      {"convert one",
       [](DrawingDocument& doc) {
         std::int32_t number = -1;
         EXPECT_TRUE(doc.ConvertPolyline(0, number));
       },
       true},
      {"convert all", [](DrawingDocument& doc) { EXPECT_EQ(doc.ConvertSelectedPolylines(0), 1); },
       true},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    Heard heard;
    d().AddObserver(heard);
    edit.run(d());
    d().RemoveObserver(heard);
    EXPECT_NE(heard.changes & kChangeOrder, 0u);
    EXPECT_EQ((heard.changes & kChangeObjects) != 0, edit.addsObjects);
    EXPECT_EQ(heard.changes & kChangeGeometry, 0u);
  }
}

TEST_F(OrderEditsTest, ABulgeOfOneBetweenTwoPointsIsAHalfCircleOfRadiusFive) {
  const std::int32_t p = AddPolyline({{0, 0, 1}, {10, 0, 0}}, false);
  SetOrder({{p}});
  d().SetSelectionMode(1);
  std::int32_t number = -1;
  ASSERT_TRUE(d().ConvertPolyline(0, number));
  const auto& arc = dynamic_cast<const Arc&>(Objects().At(1));
  EXPECT_NEAR(arc.centre.x, 5.0, 1e-9);
  EXPECT_NEAR(arc.centre.y, 0.0, 1e-9);
  EXPECT_NEAR(arc.radius, 5.0, 1e-9);
  // From 180 degrees counter-clockwise to 0: below the chord, as a positive bulge runs.
  EXPECT_NEAR(std::remainder(arc.startAngle - 180.0, 360.0), 0.0, 1e-9);
  EXPECT_NEAR(std::remainder(arc.endAngle, 360.0), 0.0, 1e-9);
}

// The arcs are checked against the polyline's own outline, worked out apart from the
// conversion: cut as their items say, they run from the segment's start to its end through
// the same middle.
TEST_F(OrderEditsTest, ConvertedArcsRunTheWayTheirSegmentsDidForEveryBulgeAndDirection) {
  for (const double bulge : {0.3, -0.3, 1.0, -1.0, 2.5, -2.5, 0.01}) {
    for (const std::int32_t reversed : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "bulge " << bulge << " reversed " << reversed);
      Fresh();
      const std::int32_t p = AddPolyline({{2, 3, bulge}, {12, -1, 0}}, false);
      SetOrder({{p}});
      EditOrder()->groups[0].items[0].reversed = reversed;
      const std::vector<Point> segment =
          CutPath(Objects().At(static_cast<std::size_t>(p)), reversed != 0);
      d().SetSelectionMode(1);
      std::int32_t number = -1;
      ASSERT_TRUE(d().ConvertPolyline(0, number));
      ASSERT_EQ(Order().groups.size(), 1u);
      const CutItem& item = Order().groups[0].items[0];
      const std::vector<Point> piece =
          CutPath(Objects().At(static_cast<std::size_t>(item.objectIndex)), item.reversed != 0);
      ASSERT_GE(piece.size(), 3u);
      EXPECT_NEAR(piece.front().x, segment.front().x, 1e-6);
      EXPECT_NEAR(piece.front().y, segment.front().y, 1e-6);
      EXPECT_NEAR(piece.back().x, segment.back().x, 1e-6);
      EXPECT_NEAR(piece.back().y, segment.back().y, 1e-6);
      // Every point of the arc lies on the segment's chords (one degree apart).
      for (const Point& at : piece) EXPECT_LT(DistanceToPath(segment, at), 1e-3);
    }
  }
}

TEST_F(OrderEditsTest, AReversedOpenPolylineGivesItsPiecesInReverseVertexOrder) {
  // Three pieces: a line, an arc (bulge 1), a line.
  const std::int32_t p = AddPolyline({{0, 0, 0}, {10, 0, 1}, {20, 0, 0}, {30, 0, 0}}, false);
  SetOrder({{p}});
  EditOrder()->groups[0].items[0].reversed = 1;
  d().SetSelectionMode(1);
  std::int32_t number = -1;
  ASSERT_TRUE(d().ConvertPolyline(0, number));
  // Pieces 1 (0-10), 2 (arc 10-20), 3 (20-30), cut from the last vertex back.
  EXPECT_EQ(GroupNumbers(), (Numbers{{3}, {2}, {1}}));
  // Lines against the drawing direction; the arc's ends were not exchanged (bulge > 0), so
  // it too is cut reversed.
  EXPECT_EQ(Order().groups[0].items[0].reversed, 1);
  EXPECT_EQ(Order().groups[1].items[0].reversed, 1);
  EXPECT_EQ(Order().groups[2].items[0].reversed, 1);
}

TEST_F(OrderEditsTest, AReversedClosedPolylineKeepsItsClosingPieceLast) {
  const std::int32_t p = AddPolyline({{0, 0, 0}, {10, 0, -0.5}, {10, 10, 0}}, true);
  SetOrder({{p}});
  EditOrder()->groups[0].items[0].reversed = 1;
  d().SetSelectionMode(1);
  std::int32_t number = -1;
  ASSERT_TRUE(d().ConvertPolyline(0, number));
  // Pieces 1 (0-1), 2 (arc 1-2, bulge < 0: ends exchanged), 3 (closing 2-0).
  EXPECT_EQ(GroupNumbers(), (Numbers{{2}, {1}, {3}}));
  EXPECT_EQ(Order().groups[0].items[0].reversed, 0);  // reversed, but its ends exchanged
  EXPECT_EQ(Order().groups[1].items[0].reversed, 1);
  EXPECT_EQ(Order().groups[2].items[0].reversed, 1);
}

TEST_F(OrderEditsTest, EverySelectedPolylineOfTheGroupIsConvertedOnceWhateverTheSplitsDo) {
  // Line, polyline, line, polyline, line in one group: converting the first polyline splits
  // the group, so the second lies in the group after it by then.
  Lines({{0}});
  const std::int32_t first = AddPolyline({{0, 5, 0}, {10, 5, 0}, {10, 15, 0}}, false);
  AddLine(40);
  const std::int32_t second = AddPolyline({{50, 5, 0}, {60, 5, 0}}, false);
  AddLine(80);
  SetOrder({{0, first, 2, second, 4}, {99}});
  d().SetSelectionMode(1);
  EXPECT_EQ(d().SelectedPolylineCount(0), 2);
  EXPECT_EQ(d().ConvertSelectedPolylines(0), 2);
  EXPECT_EQ(Objects().At(static_cast<std::size_t>(first)).deleted, 1);
  EXPECT_EQ(Objects().At(static_cast<std::size_t>(second)).deleted, 1);
  // The lines stay where they were; three pieces at the end; the stray item stays too.
  EXPECT_EQ(GroupNumbers(), (Numbers{{0}, {2}, {4}, {99}, {5}, {6}, {7}}));
  EXPECT_EQ(Objects().Count(), 8u);
  // Object mode: only the selected one.
  Fresh();
  const std::int32_t a = AddPolyline({{0, 0, 0}, {10, 0, 0}}, false);
  const std::int32_t b = AddPolyline({{0, 5, 0}, {10, 5, 0}}, false);
  SetOrder({{a, b}});
  d().SetSelectionMode(0);
  SelectObjects({b});
  EXPECT_EQ(d().SelectedPolylineCount(0), 1);
  EXPECT_EQ(d().ConvertSelectedPolylines(0), 1);
  EXPECT_EQ(GroupNumbers(), (Numbers{{a}, {2}}));
  EXPECT_EQ(Objects().At(static_cast<std::size_t>(a)).deleted, 0);
}

TEST_F(OrderEditsTest, UndoAndUndoAllBringBackTheOrderAndTheObjectsBeforeEachEdit) {
  // Three lines on layer 0 and two polylines on layer 2, sorted into one group per layer:
  // the order before the edit is the sort's, which Undo All sorts again.
  struct Case {
    const char* name;
    std::int32_t mode;
    std::function<void(DrawingDocument&)> edit;
  };
  const Case cases[] = {
      {"group to top", 1, [](DrawingDocument& doc) { doc.MoveInOrder(1, 0); }},
      {"object on", 0, [](DrawingDocument& doc) { doc.MoveInOrder(0, kMoveOn); }},
      {"reverse", 1, [](DrawingDocument& doc) { doc.ReverseInOrder(0); }},
      {"divide", 0, [](DrawingDocument& doc) { doc.DivideInOrder(0); }},
      {"convert one", 0, [](DrawingDocument& doc) { doc.ConvertSelectedPolylines(1); }},
      {"convert both", 1, [](DrawingDocument& doc) { doc.ConvertSelectedPolylines(1); }},
      {"convert both, one by one", 1,
       [](DrawingDocument& doc) {
         std::int32_t number = -1;
         doc.ConvertPolyline(1, number);
         doc.ConvertPolyline(static_cast<std::int32_t>(doc.Settings().cutOrder.GroupCount()) - 1,
                             number);
         doc.ConvertPolyline(1, number);
       }},
  };
  enum class Back { kUndo, kUndoAll, kUndoThenUndoAll };
  for (const Case& c : cases) {
    for (const Back back : {Back::kUndo, Back::kUndoAll, Back::kUndoThenUndoAll}) {
      SCOPED_TRACE(testing::Message() << c.name << ", way back " << static_cast<int>(back));
      Fresh();
      Lines({{0, 1, 2}});
      const std::int32_t p = AddPolyline({{0, 5, 0}, {10, 5, 0}, {10, 15, 0}}, false);
      const std::int32_t q = AddPolyline({{0, 20, 0}, {10, 20, 1}, {20, 20, 0}}, true);
      d().Sort(true);
      ASSERT_EQ(GroupNumbers(), (Numbers{{0, 1, 2}, {p, q}}));
      d().SetSelectionMode(c.mode);
      SelectObjects({0, q});
      const CutOrder before = Order();
      const std::size_t objectsBefore = Objects().Count();
      c.edit(d());
      ASSERT_FALSE(Order() == before);
      EXPECT_TRUE(d().IsModified());
      const CutOrder after = Order();
      switch (back) {
        case Back::kUndo:
          while (d().CanUndo()) d().Undo();
          break;
        case Back::kUndoAll: d().UndoAll(); break;
        case Back::kUndoThenUndoAll:
          d().Undo();
          d().UndoAll();
          break;
      }
      EXPECT_EQ(Order().groups, before.groups);
      EXPECT_TRUE(Order().removed.items.empty());
      EXPECT_FALSE(d().CanUndoAll());
      // The polylines are back and nothing a conversion added is cut beside them, now or
      // after a sort.
      for (std::size_t n = 0; n < Objects().Count(); ++n) {
        EXPECT_EQ(Objects().At(n).deleted, n < objectsBefore ? 0 : 1) << n;
      }
      if (back == Back::kUndo) {
        // Redo brings the edit back whole: the pieces in place of the polylines.
        while (d().CanRedo()) d().Redo();
        EXPECT_EQ(Order().groups, after.groups);
        std::size_t cut = 0;
        for (const CutGroup& group : Order().groups) {
          for (const CutItem& item : group.items) {
            EXPECT_EQ(Objects().At(static_cast<std::size_t>(item.objectIndex)).deleted, 0);
            ++cut;
          }
        }
        std::size_t active = 0;
        for (std::size_t n = 0; n < Objects().Count(); ++n) active += Objects().At(n).deleted == 0;
        EXPECT_EQ(active, cut);
        while (d().CanUndo()) d().Undo();
      }
      d().Sort(true);
      EXPECT_EQ(Order().groups, before.groups);
    }
  }
}

TEST_F(OrderEditsTest, AConversionUndoneByUndoAllAndDoneAgainCutsOnlyTheNewPieces) {
  const std::int32_t p = AddPolyline({{0, 5, 0}, {10, 5, 0}, {10, 15, 0}}, false);
  d().Sort(true);
  d().SetSelectionMode(1);
  ASSERT_EQ(d().ConvertSelectedPolylines(0), 1);
  const CutOrder firstPieces = Order();
  d().UndoAll();
  EXPECT_EQ(GroupNumbers(), (Numbers{{p}}));
  ASSERT_EQ(d().ConvertSelectedPolylines(0), 1);
  EXPECT_EQ(GroupNumbers(), (Numbers{{3}, {4}}));
  // Back through the history: the first pieces, then the polyline, then the second pieces,
  // never two of them at once.
  auto activeObjects = [&] {
    std::vector<std::int32_t> active;
    for (std::size_t n = 0; n < Objects().Count(); ++n) {
      if (Objects().At(n).deleted == 0) active.push_back(static_cast<std::int32_t>(n));
    }
    return active;
  };
  d().Undo();
  EXPECT_EQ(activeObjects(), (std::vector<std::int32_t>{p}));
  d().Undo();
  EXPECT_EQ(Order().groups, firstPieces.groups);
  EXPECT_EQ(activeObjects(), (std::vector<std::int32_t>{1, 2}));
  d().Redo();
  d().Redo();
  EXPECT_EQ(activeObjects(), (std::vector<std::int32_t>{3, 4}));
  d().Sort(true);
  EXPECT_EQ(GroupNumbers(), (Numbers{{3, 4}}));
}

// Object 0 a line, object 1 an open polyline of two segments on another layer.
std::string LineAndOpenPolylineDxf() {
  DxfText dxf;
  dxf.Section("ENTITIES");
  dxf.Line(0, 0, 10, 0, "Cut");
  dxf.Group(0, "LWPOLYLINE").Group(8, "Mark").Group(90, "3").Group(70, "0");
  for (const Point v : {Point{0, 5}, Point{10, 5}, Point{10, 15}}) {
    dxf.Group(10, v.x).Group(20, v.y);
  }
  dxf.EndSection().Eof();
  return dxf.Text();
}

TEST_F(OrderEditsTest, PiecesAConversionLeftBehindStayDeletedInTheSavedFile) {
  // Converted, then brought back by Undo or by Undo All, saved and opened again: an Undo
  // after a later deletion, and a sort, cut the polyline alone.
  for (const bool undoAll : {false, true}) {
    SCOPED_TRACE(undoAll ? "undo all" : "undo");
    Fresh();
    ASSERT_TRUE(d().Open(Write("converted.dxf", LineAndOpenPolylineDxf())));
    const std::int32_t p = 1;
    ASSERT_EQ(Objects().At(1).Kind(), kKindPolyline);
    const Numbers sorted = GroupNumbers();
    std::int32_t group = 0;
    while (std::find(sorted[static_cast<std::size_t>(group)].begin(),
                     sorted[static_cast<std::size_t>(group)].end(),
                     p) == sorted[static_cast<std::size_t>(group)].end()) {
      ++group;
    }
    d().SetSelectionMode(1);
    ASSERT_EQ(d().ConvertSelectedPolylines(group), 1);
    if (undoAll) {
      d().UndoAll();
    } else {
      d().Undo();
    }
    const Numbers before = GroupNumbers();
    const std::string path = (folder / "converted.CUT").string();
    ASSERT_TRUE(d().Save(path));
    ASSERT_TRUE(Fresh().Open(path));
    EXPECT_EQ(GroupNumbers(), before);
    d().SetSelectionMode(0);
    SelectObjects({0});
    d().DeleteSelection();
    d().Undo();
    d().Sort(true);
    EXPECT_EQ(GroupNumbers(), sorted);
    d().UndoAll();
    EXPECT_EQ(GroupNumbers(), sorted);
  }
}

TEST_F(OrderEditsTest, AConversionSavedInForceIsNotUndoneBesideItsPiecesOnceOpenedAgain) {
  // The reopened file no longer knows which pieces stand for the polyline: Undo All there
  // must not bring the polyline back while its pieces are still cut.
  Fresh();
  const std::string drawing = LineAndOpenPolylineDxf();
  ASSERT_TRUE(d().Open(Write("in-force.dxf", drawing)));
  const Numbers sorted = GroupNumbers();
  std::size_t group = 0;
  while (std::find(sorted[group].begin(), sorted[group].end(), 1) == sorted[group].end()) ++group;
  d().SetSelectionMode(1);
  ASSERT_EQ(d().ConvertSelectedPolylines(static_cast<std::int32_t>(group)), 1);
  const Numbers converted = GroupNumbers();
  const std::string path = (folder / "in-force.CUT").string();
  ASSERT_TRUE(d().Save(path));
  ASSERT_TRUE(Fresh().Open(path));
  EXPECT_EQ(GroupNumbers(), converted);
  d().UndoAll();
  EXPECT_EQ(Objects().At(1).deleted, 1);
  d().Sort(true);
  const auto cut = [](const Numbers& groups) {
    std::vector<std::int32_t> numbers;
    for (const auto& g : groups) numbers.insert(numbers.end(), g.begin(), g.end());
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  };
  EXPECT_EQ(cut(GroupNumbers()), cut(converted));
  // In the session that converted it, Undo All still gives the polyline back alone.
  ASSERT_TRUE(Fresh().Open(Write("in-force.dxf", drawing)));
  d().SetSelectionMode(1);
  ASSERT_EQ(d().ConvertSelectedPolylines(static_cast<std::int32_t>(group)), 1);
  d().UndoAll();
  EXPECT_EQ(GroupNumbers(), sorted);
}

TEST_F(OrderEditsTest, EditsOfAnOrderNamingObjectsThatDoNotExistDoNotFail) {
  Lines({{0}});
  ByHand(kChangeOrder)->At(0).deleted = 1;
  SetOrder({{0, 7, -3}, {12}, {0}});
  for (const std::int32_t mode : {0, 1}) {
    d().SetSelectionMode(mode);
    d().MoveInOrder(0, kMoveLast);
    d().MoveInOrder(1, 0);
    d().ReverseInOrder(0);
    d().DivideInOrder(0);
    EXPECT_EQ(d().DividedMarkOf(0), mode == 1 ? 1 : 0);
    EXPECT_EQ(d().SelectedPosition(0), 0);
    EXPECT_EQ(d().SelectedPolylineCount(0), 0);
    std::int32_t number = -1;
    EXPECT_FALSE(d().ConvertPolyline(0, number));
    EXPECT_EQ(d().ConvertSelectedPolylines(0), 0);
    d().MoveInOrder(-1, 0);
    d().ReverseInOrder(5);
    d().Undo();
  }
}

TEST_F(OrderEditsTest, LengthsOfAnOrderFollowItsDirectionsAndDivisions) {
  struct Case {
    const char* name;
    CutItem second;
    double cut;
    double travel;
  };
  // Lines (0,0)-(10,0) and (20,0)-(30,0).
  const Case cases[] = {
      {"plain", {1, 0, 0, 0}, 20.0, 10.0},
      {"second reversed", {1, 1, 0, 0}, 20.0, 20.0},
      // Start to middle, up to the far end: 10 + 5.
      {"second divided", {1, 0, 0, 1}, 20.0, 15.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Lines({{0}, {1}});
    EditOrder()->groups[1].items[0] = c.second;
    const OrderLengths lengths = MeasureOrder(Order(), Objects());
    EXPECT_NEAR(lengths.cut, c.cut, 1e-9);
    EXPECT_NEAR(lengths.travel, c.travel, 1e-9);
  }
  // Deleted objects and stray numbers count nothing.
  ByHand(kChangeOrder)->At(1).deleted = 1;
  SetOrder({{0, 1, 55}});
  const OrderLengths lengths = MeasureOrder(Order(), Objects());
  EXPECT_NEAR(lengths.cut, 10.0, 1e-9);
  EXPECT_NEAR(lengths.travel, 0.0, 1e-9);
}

}  // namespace
}  // namespace morvik::test
