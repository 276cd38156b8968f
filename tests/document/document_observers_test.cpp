// Two views on one document: what one of them changes through the document reaches both.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "conditions/condition_assignment.h"
#include "document/document_observer.h"
#include "document_fixture.h"
#include "sort/sort_mode.h"

namespace morvik::test {
namespace {

// A view that keeps what it was told and what the document held when it was told.
class RecordingView final : public DocumentObserver {
 public:
  explicit RecordingView(const DrawingDocument& document) : document_(document) {}
  void DocumentChanged(unsigned changes) override {
    notices.push_back(changes);
    sortModes.push_back(document_.settings.sortSettings.sortMode);
    groupCounts.push_back(document_.settings.cutOrder.GroupCount());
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
  const std::size_t groupsByLayer = document->settings.cutOrder.GroupCount();
  SortSettings sort = document->settings.sortSettings;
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
    EXPECT_EQ(view->groupCounts[1], document->settings.cutOrder.GroupCount());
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
         CutSpecification spec = d.settings.cutSpecification;
         spec.cutMethod = spec.cutMethod == kCutMethodLayer ? kCutMethodColor : kCutMethodLayer;
         d.SetCutSpecification(spec);
       },
       kChangeSettings},
      {"output settings",
       [](DrawingDocument& d) {
         OutputSettings output = d.settings.outputSettings;
         output.copies = 3;
         d.SetOutputSettings(output);
       },
       kChangeSettings},
      {"selection mode", [](DrawingDocument& d) { d.SetSelectionMode(1); }, kChangeSelection},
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

}  // namespace
}  // namespace morvik::test
