// Two views on one document: what one of them changes through the document reaches both.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "../support/recording_queue.h"
#include "conditions/condition_assignment.h"
#include "document/document_observer.h"
#include "document_fixture.h"
#include "model/draw_context.h"
#include "output/layout.h"
#include "sort/sort_mode.h"

namespace morvik::test {
namespace {

// A view that keeps what it was told and what the document held when it was told.
class RecordingView final : public DocumentObserver {
 public:
  explicit RecordingView(const DrawingDocument& document) : document_(document) {}
  void DocumentChanged(unsigned changes) override {
    notices.push_back(changes);
    sortModes.push_back(document_.Settings().sortSettings.sortMode);
    groupCounts.push_back(document_.Settings().cutOrder.GroupCount());
    selectionModes.push_back(document_.SelectionMode());
  }
  void Clear() {
    notices.clear();
    sortModes.clear();
    groupCounts.clear();
    selectionModes.clear();
  }
  std::vector<unsigned> notices;
  std::vector<std::int32_t> sortModes;
  std::vector<std::size_t> groupCounts;
  std::vector<std::int32_t> selectionModes;

 private:
  const DrawingDocument& document_;
};

class DocumentObserversTest : public DocumentTest {
 protected:
  DocumentObserversTest() : main(*document), preview(*document) {
    OpenSample();
    document->AddObserver(main);
    document->AddObserver(preview);
  }
  ~DocumentObserversTest() override {
    document->RemoveObserver(preview);
    document->RemoveObserver(main);
  }
  void Forget() {
    for (RecordingView* view : {&main, &preview}) view->Clear();
  }

  RecordingView main;
  RecordingView preview;
};

TEST_F(DocumentObserversTest, ASettingsChangeAndTheNewOrderReachBothViews) {
  const std::size_t groupsByLayer = document->Settings().cutOrder.GroupCount();
  SortSettings sort = document->Settings().sortSettings;
  sort.sortMode = kSortModeAll;
  document->SetSortSettings(sort);
  document->Sort(true);
  for (const RecordingView* view : {&main, &preview}) {
    ASSERT_EQ(view->notices.size(), 2u);
    // Each is told after the document holds the change.
    EXPECT_EQ(view->notices[0], unsigned{kChangeSettings});
    EXPECT_EQ(view->sortModes[0], kSortModeAll);
    EXPECT_EQ(view->groupCounts[0], groupsByLayer);  // the order is not rebuilt yet
    EXPECT_NE(view->notices[1] & kChangeOrder, 0u);
    EXPECT_EQ(view->groupCounts[1], document->Settings().cutOrder.GroupCount());
  }
}

TEST_F(DocumentObserversTest, EachSetterTellsBothViewsWhatChanged) {
  const struct {
    const char* what;
    std::function<void(DrawingDocument&)> change;
    unsigned notice;
  } cases[] = {
      {"cut specification",
       [](DrawingDocument& d) {
         CutSpecification spec = d.Settings().cutSpecification;
         spec.cutMethod = spec.cutMethod == kCutMethodLayer ? kCutMethodColor : kCutMethodLayer;
         d.SetCutSpecification(spec);
       },
       kChangeSettings},
      {"output settings",
       [](DrawingDocument& d) {
         OutputSettings output = d.Settings().outputSettings;
         output.copies = 3;
         d.SetOutputSettings(output);
       },
       kChangeSettings},
      {"selection mode", [](DrawingDocument& d) { d.SetSelectionMode(1); }, kChangeSelection},
      {"cutting order",
       [](DrawingDocument& d) {
         CutOrder order = d.Settings().cutOrder;
         std::swap(order.groups.front(), order.groups.back());
         d.SetCutOrder(order);
       },
       kChangeOrder},
      {"an undone delete",
       [](DrawingDocument& d) {
         d.SetSelectionMode(1);
         d.SelectGroup(0);
         d.DeleteSelection();
         d.Undo();
       },
       kChangeOrder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(*document);
    for (const RecordingView* view : {&main, &preview}) {
      ASSERT_FALSE(view->notices.empty());
      EXPECT_NE(view->notices.back() & c.notice, 0u);
    }
    EXPECT_EQ(main.notices, preview.notices);
    document->SetSelectionMode(0);
    Forget();
  }
}

TEST_F(DocumentObserversTest, SettingTheSelectionModeItHasTellsNobody) {
  document->SetSelectionMode(0);
  EXPECT_TRUE(main.notices.empty());
  document->SetSelectionMode(1);
  EXPECT_EQ(main.selectionModes, std::vector<std::int32_t>{1});
  EXPECT_EQ(preview.selectionModes, std::vector<std::int32_t>{1});
}

// The layer sorter's groups with item flags of its own choosing: each Sort through the
// document can change the directions the cutting order gives.
class FlaggingSorter final : public LayerSorter {
 public:
  CutOrder Rebuild(CutObjectList& objects, const DocumentSettings& settings,
                   LoadControl& control) override {
    CutOrder order = LayerSorter::Rebuild(objects, settings, control);
    for (CutGroup& group : order.groups) {
      for (CutItem& item : group.items) {
        item.reversed = reversedObject == item.objectIndex ? 1 : 0;
        item.divided = dividedObject == item.objectIndex ? 1 : 0;
      }
    }
    return order;
  }
  std::int32_t reversedObject = -1;
  std::int32_t dividedObject = -1;
};

struct SegmentCanvas final : Canvas {
  void SelectPen(PenStyle, Rgb) override {}
  void DrawSegments(const DeviceSegment* s, std::size_t n) override {
    segments.insert(segments.end(), s, s + n);
  }
  void RestorePen() override {}
  std::vector<DeviceSegment> segments;
};

// A view that paints the document with a context of its own whenever it is told of a change:
// in number order like the drawing window, or in cutting order like a cut simulation.
class PaintingView final : public DocumentObserver {
 public:
  // `document` is the fixture's, which may be replaced before the view is told anything.
  PaintingView(const std::unique_ptr<DrawingDocument>& document, bool inCutOrder)
      : document_(document), inCutOrder_(inCutOrder) {}
  void DocumentChanged(unsigned changes) override {
    notices |= changes;
    Paint();
  }
  void Paint() {
    SegmentCanvas canvas;
    if (inCutOrder_) {
      document_->DrawInCutOrder(canvas, context, -1, -1);
    } else {
      document_->Objects().DrawAll(canvas, context);
    }
    picture = std::move(canvas.segments);
  }

  DrawContext context;
  unsigned notices = 0;
  std::vector<DeviceSegment> picture;

 private:
  const std::unique_ptr<DrawingDocument>& document_;
  bool inCutOrder_;
};

class PaintingViewsTest : public DocumentTest {
 protected:
  PaintingViewsTest() {
    // On a sorter that sets item flags, before the views watch the document.
    document = std::make_unique<DrawingDocument>(preferences, prompts, progress, flagging);
    flagging.reversedObject = 1;
    OpenSample();
    window.context = DrawContext(document->Objects().Mapping());
    window.context.zoom = 0.01;
    simulation.context = window.context;
    simulation.context.zoom = 0.02;
    simulation.context.origin = {7, 9};
    simulation.context.rotation = 90;
    simulation.context.arrows = true;
    document->AddObserver(window);
    document->AddObserver(simulation);
  }
  ~PaintingViewsTest() override {
    document->RemoveObserver(simulation);
    document->RemoveObserver(window);
  }
  // The command text of one output job on the recording queue.
  std::string JobText() {
    RecordingQueue queue;
    if (document->Output(queue, "Morvik").status != OutputJobStatus::Done) return "failed";
    return queue.Delivered().empty() ? "nothing" : queue.Delivered()[0]->Bytes();
  }
  std::string SavedBytes(const std::string& name) {
    const std::string path = Write(name, "");
    return document->Save(path) ? ReadBytes(path) : "failed";
  }
  std::vector<std::int32_t> OwnFlags() const {
    std::vector<std::int32_t> flags;
    for (std::size_t n = 0; n < document->Objects().Count(); ++n) {
      flags.push_back(document->Objects().At(n).reversed * 2 + document->Objects().At(n).divided);
    }
    return flags;
  }

  FlaggingSorter flagging;
  PaintingView window{document, false};
  PaintingView simulation{document, true};
};

TEST_F(PaintingViewsTest, OrderAndSettingsChangesReachBothViewsAndAPaintOfOneChangesNothingElse) {
  // A settings change through the document reaches both views, which repaint on it.
  OutputSettings output = document->Settings().outputSettings;
  output.printerName = "Cutter";
  RecomputeLayout(output);
  document->SetOutputSettings(output);
  EXPECT_EQ(window.notices, unsigned{kChangeSettings});
  EXPECT_EQ(simulation.notices, unsigned{kChangeSettings});
  ASSERT_FALSE(window.picture.empty());
  const std::vector<DeviceSegment> windowPicture = window.picture;
  const std::vector<DeviceSegment> reversedPicture = simulation.picture;

  // A new cutting order through the document: object 0 divided instead of 1 reversed. Both
  // views are told; the simulation shows the new directions, the window is as it was.
  window.notices = simulation.notices = 0;
  flagging.reversedObject = -1;
  flagging.dividedObject = 0;
  document->Sort(false);
  EXPECT_NE(window.notices & kChangeOrder, 0u);
  EXPECT_NE(simulation.notices & kChangeOrder, 0u);
  EXPECT_EQ(window.picture, windowPicture);
  EXPECT_EQ(simulation.picture.size(), reversedPicture.size() + 2);  // two heads in the middle
  EXPECT_NE(simulation.picture, reversedPicture);

  // The simulation paints with the items' directions, in other zooms, turns and with arrows
  // on and off: the window's picture, the next job's commands and the saved bytes stay.
  const std::string job = JobText();
  const std::string saved = SavedBytes("before.cut");
  ASSERT_NE(job, "failed");
  ASSERT_NE(job, "nothing");
  ASSERT_NE(saved, "failed");
  for (std::int32_t rotation : {0, 90, 180, 270}) {
    simulation.context.rotation = rotation;
    simulation.context.zoom *= 2;
    simulation.context.arrows = !simulation.context.arrows;
    simulation.Paint();
  }
  window.Paint();
  EXPECT_EQ(window.picture, windowPicture);
  EXPECT_EQ(JobText(), job);
  EXPECT_EQ(SavedBytes("after.cut"), saved);
  // The objects keep the flags their file gave them (none in a DXF file), whatever the
  // items said while they were drawn.
  EXPECT_EQ(OwnFlags(), (std::vector<std::int32_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace morvik::test
