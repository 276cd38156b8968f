// Opening and saving documents: extensions, the rows and values of a DXF load, messages,
// the Save and Save As flows and the question before closing.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "document/driver_document_sorter.h"
#include "document_fixture.h"
#include "files/cut_file.h"
#include "model/left_out_objects.h"

namespace morvik::test {
namespace {

// Drives a DrawingDocument through files in a scratch folder and checks its state against what the
// scripted prompts and the sorter recorded. A typical test writes its input, opens it, perhaps
// saves or sorts, and then reads objects, settings, title and path. Prompts, sorter and
// preferences belong to the fixture and outlive a document replaced by Fresh(), so message lists
// are cleared, or counters compared with an earlier value, where old entries would disturb a
// check. Preferences are set before the step that should pick them up. Change masks sent to
// observers are collected so that notifications can be counted by bit.
struct ChangeLog : DocumentObserver {
  std::vector<unsigned> changes;
  void DocumentChanged(unsigned c) override { changes.push_back(c); }
  // Counts notifications, not bits: a mask that carries several changes adds one if it shares a
  // bit with the argument. Masks 1, 3 and 4 asked for bit 2 give 1.
  int Count(unsigned bit) const {
    int n = 0;
    for (unsigned c : changes) n += (c & bit) != 0 ? 1 : 0;
    return n;
  }
};

// The name alone chooses the reader, and the contents are judged afterwards: "j.cut" holds DXF
// bytes and fails as broken contents instead of being read as DXF. In "i.dxf.bak" the last
// extension counts, so it is unsupported.
TEST_F(DocumentTest, OpenChoosesTheReaderByExtensionInAnyCase) {
  // A CUT file to open under several spellings of its extension.
  ASSERT_TRUE(document->Open(Write("source.dxf", SampleDxf())));
  // Real CUT bytes come from saving the sample, which is why the CUT cases below also expect 4
  // objects.
  ASSERT_TRUE(document->Save((folder / "saved.cut").string()));
  const std::string cutBytes = ReadBytes((folder / "saved.cut").string());
  const char* unsupported = "This file format is not supported.";
  const char* broken = "There is an error in the file contents.";
  struct Case {
    const char* name;
    bool dxf;             // DXF bytes, else CUT bytes
    const char* message;  // nullptr: opens
  };
  const Case cases[] = {
      {"a.dxf", true, nullptr},     {"b.DXF", true, nullptr},  {"c.DxF", true, nullptr},
      {"d.cut", false, nullptr},    {"e.CUT", false, nullptr}, {"f.Cut", false, nullptr},
      {"g.txt", true, unsupported}, {"h", true, unsupported},  {"i.dxf.bak", true, unsupported},
      {"j.cut", true, broken},      {"k.dxf", false, broken}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The prompts are shared by all cases, and the failing ones compare the whole list of texts,
    // so a message from an earlier case would break the comparison.
    prompts.messages.clear();
    const std::string path = Write(c.name, c.dxf ? SampleDxf() : cutBytes);
    // Each case needs an empty document, since a refused file is expected to leave no objects or
    // layers. Fresh() destroys the previous document, so a reference from an earlier case must not
    // be kept.
    DrawingDocument& d = Fresh();
    EXPECT_EQ(d.Open(path), c.message == nullptr);
    if (c.message == nullptr) {
      EXPECT_TRUE(prompts.messages.empty());
      EXPECT_EQ(d.PathName(), path);
      EXPECT_EQ(d.Objects().Count(), 4u);
      EXPECT_EQ(d.FromCutFile(), c.dxf ? 0 : 1);
    } else {
      EXPECT_EQ(prompts.Texts(), std::vector<std::string>{c.message});
      EXPECT_EQ(d.Objects().Count(), 0u);
      EXPECT_EQ(d.Layers().Count(), 0u);
      EXPECT_FALSE(d.IsModified());
    }
    // These three hold after success and failure alike: a load that returns early must still end
    // its loading state, release the input and close each wait it began.
    EXPECT_FALSE(d.IsLoading());
    EXPECT_FALSE(prompts.locked);
    EXPECT_EQ(prompts.waitDepth, 0);
  }
}

TEST_F(DocumentTest, SvgAndPlotFilesAreImportedLikeDxf) {
  // Red and blue strokes on two Inkscape layers; two pens.
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
      "width=\"100mm\" height=\"50mm\" viewBox=\"0 0 100 50\">"
      "<g inkscape:groupmode=\"layer\" inkscape:label=\"Cut\"><path stroke=\"#ff0000\" d=\"M 0 0 L "
      "10 0\"/></g>"
      "<g inkscape:groupmode=\"layer\" inkscape:label=\"Mark\"><path stroke=\"#0000ff\" d=\"M 0 10 "
      "L 10 10\"/>"
      "<path stroke=\"#ff0000\" d=\"M 20 10 L 30 10\"/></g></svg>";
  // In HPGL, SP selects a pen, PU moves with it raised and PD draws. Pens 1 and 5 each draw one
  // line of 400 units, which is 10 mm at 40 units per millimetre.
  const std::string plot = "IN;SP1;PU0,0;PD400,0;SP5;PU0,400;PD400,400;";
  for (const auto& [name, bytes] :
       {std::pair{"drawing.Svg", svg}, std::pair{"drawing.PLT", plot}}) {
    SCOPED_TRACE(name);
    DrawingDocument& d = Fresh();
    const std::string path = Write(name, bytes);
    ASSERT_TRUE(d.Open(path));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(d.IsModified());
    EXPECT_EQ(d.NeedsSaveAs(), 1);
    EXPECT_EQ(d.FromCutFile(), 0);
    EXPECT_GT(sorter.calls, 0);
    // A row per colour number met and per layer, as a DXF load makes them.
    const CutSpecification& spec = d.Settings().cutSpecification;
    // The SVG has three strokes but uses red twice, so it yields two colour rows; the plot gets
    // its two from pens 1 and 5.
    EXPECT_EQ(spec.colourRows.size(), 2u);
    EXPECT_EQ(spec.layerRows.size(), 2u);
    d.SaveCommand();  // unscripted: the operator cancels
    // Requests pile up over both passes of the loop, so the latest one is read with back().
    ASSERT_FALSE(prompts.requests.empty());
    EXPECT_EQ(prompts.requests.back().fileName, "drawing.CUT");
  }
}

TEST_F(DocumentTest, UnsupportedExtensionIsRefusedWithItsMessage) {
  const std::string path = Write("drawing.txt", SampleDxf());
  EXPECT_FALSE(document->Open(path));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "This file format is not supported.");
  EXPECT_EQ(prompts.messages[0].buttons, MessageButtons::Ok);
  EXPECT_FALSE(prompts.heldWhileAsked);
  // The refusal comes before any sorting, so the sorter's counter is still at 0.
  EXPECT_EQ(sorter.calls, 0);
}

TEST_F(DocumentTest, DxfLoadBuildsRowsDataSizeAndTakesPreferences) {
  // The fixture has already built the document, so these values show that preferences changed
  // after construction still reach the next load.
  preferences.defaultCutMethod = kCutMethodColor;
  preferences.defaultSettingName = "Vinyl";
  preferences.selectionColour = MakeRgb(1, 2, 3);
  ChangeLog log;
  document->AddObserver(log);
  DrawingDocument& d = OpenSample();

  const CutSpecification& cutSpec = d.Settings().cutSpecification;
  EXPECT_EQ(cutSpec.cutMethod, kCutMethodColor);
  EXPECT_EQ(cutSpec.defaultSettingName, "Vinyl");
  // Colour numbers in the order objects first use them: 1 (object 0, by layer), 3, then 5
  // (object 2); object 3's red is already there.
  ASSERT_EQ(cutSpec.colourRows.size(), 3u);
  // The colour text pads each component to three characters, so 0 becomes two blanks and a zero.
  // Every row starts with a single slot that holds the default name, although the preference names
  // "Vinyl" as default setting.
  const std::vector<std::string> slots{"Default Settings"};
  EXPECT_EQ(cutSpec.colourRows[0],
            (CutSpecRow{1, "RGB(255,   0,   0)", MakeRgb(255, 0, 0), 1, slots}));
  EXPECT_EQ(cutSpec.colourRows[1],
            (CutSpecRow{3, "RGB(  0, 255,   0)", MakeRgb(0, 255, 0), 1, slots}));
  EXPECT_EQ(cutSpec.colourRows[2],
            (CutSpecRow{5, "RGB(  0,   0, 255)", MakeRgb(0, 0, 255), 1, slots}));
  ASSERT_EQ(cutSpec.layerRows.size(), d.Layers().Count());
  // Layer rows follow the order of the layer table and carry the index as their number, where
  // colour rows carry the colour number.
  for (std::size_t i = 0; i < d.Layers().Count(); ++i) {
    const LayerRecord& layer = *d.Layers().At(static_cast<std::int64_t>(i));
    EXPECT_EQ(cutSpec.layerRows[i], (CutSpecRow{static_cast<std::int32_t>(i), layer.name,
                                                layer.colour, layer.on, slots}));
  }
  // Width from the negative minimum x; length from 0 because the minimum y is not negative.
  EXPECT_DOUBLE_EQ(d.Settings().outputSettings.dataMediaWidth, 35.0);
  // The header's extents (-5, 0) to (30, 12) decide: 30 - (-5) = 35 and 12 - 0 = 12. The lines
  // themselves span only x 0 to 30 and y 0 to 10, so sizes taken from the objects would be 30 and
  // 10.
  EXPECT_DOUBLE_EQ(d.Settings().outputSettings.dataMediaLength, 12.0);
  EXPECT_EQ(d.Settings().sortSettings.sortMode, 0);
  EXPECT_EQ(d.SelectionColour(), MakeRgb(1, 2, 3));

  EXPECT_EQ(sorter.calls, 1);
  EXPECT_FALSE(d.Settings().cutOrder.groups.empty());
  // A load is not a step that can be undone, yet the import counts as modified and needs Save As,
  // because no CUT file of it exists so far.
  EXPECT_TRUE(d.History().empty());
  EXPECT_TRUE(d.IsModified());
  EXPECT_EQ(d.NeedsSaveAs(), 1);
  EXPECT_EQ(d.FromCutFile(), 0);
  EXPECT_EQ(d.WindowTitle(), "sample.dxf *");
  EXPECT_EQ(d.FileNameForPrompt(), "sample.dxf");
  // One hold covers the whole load: the sort inside it takes no second one.
  EXPECT_EQ(prompts.lockCount, 1);
  EXPECT_GE(prompts.waitCount, 1);
  EXPECT_GE(log.Count(kChangeGeometry), 1);
  EXPECT_GE(log.Count(kChangeTitle), 1);
  // The log lives in the test body while the document lives until the fixture is destroyed, so it
  // has to be taken off the document before it goes out of scope.
  document->RemoveObserver(log);
}

// The sorter may process window events only while no command can reach the document: a
// load holds the input during its sort, and a sort started by a command holds it itself.
TEST_F(DocumentTest, ASortHoldsTheInputWhileItRuns) {
  std::vector<std::pair<bool, bool>> seen;  // locked, sorting
  // The sorter calls this from inside its run, the one moment at which the hold can be observed;
  // afterwards both flags are false again.
  sorter.duringRebuild = [this, &seen] {
    seen.emplace_back(prompts.locked, document->IsSorting());
  };
  DrawingDocument& d = OpenSample();
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0], std::make_pair(true, false));  // the load's own hold
  EXPECT_EQ(prompts.lockCount, 1);

  // Outside a load there is no hold to rely on, so the command takes its own: the count goes from
  // 1 to 2 and IsSorting() is true during the run.
  d.Sort(true);
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[1], std::make_pair(true, true));
  EXPECT_EQ(prompts.lockCount, 2);
  EXPECT_FALSE(prompts.locked);
  EXPECT_FALSE(d.IsSorting());
}

// An imported drawing is whole, measured and named before its sort, and the views are told
// then, so that they may show it while the sort runs; a CUT file is shown once it is read. A
// sort that fails after all leaves the document's name as it was.
TEST_F(DocumentTest, TheViewsAreToldOfAnImportBeforeItsSort) {
  struct Shown {
    std::size_t objects;
    Point extMin, extMax;
    std::string path;
    std::string title;
    std::size_t groups;
    int sorts;
  };
  struct BeforeTheSort : DocumentObserver {
    const DrawingDocument* document = nullptr;
    const LayerSorter* sorter = nullptr;
    std::vector<Shown> shown;
    void DocumentChanged(unsigned changes) override {
      // Keeps only geometry changes sent while the load is still running but the reading is over,
      // which is the gap between a complete import and its sort. The values are copied at once
      // because the sort and later loads change the document.
      if ((changes & kChangeGeometry) == 0 || !document->IsLoading() || document->IsReading())
        return;
      const CutObjectList& objects = document->Objects();
      shown.push_back({objects.Count(), objects.extMin, objects.extMax, document->PathName(),
                       document->WindowTitle(), document->Settings().cutOrder.groups.size(),
                       sorter->calls});
    }
  } before;
  // Both pointers must be set before the observer is added, as DocumentChanged follows them on a
  // geometry change.
  before.document = document.get();
  before.sorter = &sorter;
  document->AddObserver(before);
  const std::string path = Write("sample.dxf", SampleDxf());
  ASSERT_TRUE(document->Open(path));
  ASSERT_EQ(before.shown.size(), 1u);
  const Shown& shown = before.shown[0];
  EXPECT_EQ(shown.objects, 4u);
  EXPECT_EQ(shown.extMin, document->Objects().extMin);
  EXPECT_EQ(shown.extMax, document->Objects().extMax);
  EXPECT_EQ(shown.path, path);
  EXPECT_EQ(shown.title, "sample.dxf *");
  // No groups and no sorter call at that moment prove that the notice came before the sort, while
  // the cut order is filled by the time Open returns.
  EXPECT_EQ(shown.groups, 0u);
  EXPECT_EQ(shown.sorts, 0);
  EXPECT_FALSE(document->Settings().cutOrder.groups.empty());

  const std::string cut = (folder / "sample.cut").string();
  ASSERT_TRUE(document->Save(cut));
  // The list stays at one entry: a CUT load sends no geometry notice between its reading and its
  // end.
  ASSERT_TRUE(document->Open(cut));
  EXPECT_EQ(before.shown.size(), 1u);

  // The exception arises after the views were told, so the list grows to 2 although the load
  // fails. Open turns it into the out-of-memory message, drops the new objects and goes back to
  // the path of the CUT file.
  sorter.duringRebuild = [] { throw std::bad_alloc(); };
  EXPECT_FALSE(document->Open(Write("other.dxf", SampleDxf())));
  EXPECT_EQ(before.shown.size(), 2u);
  EXPECT_EQ(document->PathName(), cut);
  EXPECT_FALSE(document->IsModified());
  EXPECT_EQ(document->Objects().Count(), 0u);
  EXPECT_EQ(prompts.Texts().back(), "Insufficient working memory or disk space.");
  document->RemoveObserver(before);
}

TEST_F(DocumentTest, ANewDocumentTakesTheSimulationIntervalOfThePreferences) {
  preferences.simulationInterval = 25;
  // The fixture's own document was built before the preference changed, so a new one is needed.
  // The second check shows that a load keeps the interval.
  EXPECT_EQ(Fresh().SimulationInterval(), 25);
  EXPECT_EQ(OpenSample().SimulationInterval(), 25);
}

// The sort's count of objects left out reaches the document: 13 lines, one 60 km out and one
// of 0.05 mm.
TEST_F(DocumentTest, TheObjectsTheSortLeftOutAreCountedByReason) {
  // The step is passed as a function, so the change of stepSize further down reaches this same
  // sorter. It is declared before the document that uses it and so is destroyed after it.
  DriverDocumentSorter driver([this] { return preferences.StepMicrometres(); });
  DrawingDocument d(preferences, prompts, progress, driver);
  ASSERT_TRUE(d.Open(MORVIK_TEST_DATA "/left_out.dxf"));
  EXPECT_EQ(d.LeftOut(), (LeftOutObjects{1, 1, 0}));
  std::size_t items = 0;
  for (const CutGroup& group : d.Settings().cutOrder.groups) items += group.items.size();
  // 13 lines less the one out of range and the one that is too short leave 11 to cut.
  EXPECT_EQ(items, 11u);
  EXPECT_TRUE(prompts.messages.empty()) << "the front door tells the operator";

  // At a step of 0.01 mm the short line is cut; a sort counts anew.
  preferences.stepSize = 3;
  d.Sort(true);
  EXPECT_EQ(d.LeftOut(), (LeftOutObjects{1, 0, 0}));
  // A CUT file keeps its order: nothing sorted, nothing counted.
  const std::string cut = (folder / "left_out.cut").string();
  ASSERT_TRUE(d.Save(cut));
  ASSERT_TRUE(d.Open(cut));
  EXPECT_EQ(d.LeftOut(), LeftOutObjects{});
}

TEST(LeftOutMessage, SaysHowManyAndWhy) {
  // The counts stand for out of range, shorter than a step, and not sortable. One reason gives a
  // plain sentence; several give the total first and then a count for each, as {1, 2, 0} gives 3,
  // then 1 and 2. Singular or plural follows each count by itself, and a reason with count 0 is
  // left out.
  const struct {
    LeftOutObjects leftOut;
    const char* message;
  } cases[] = {
      {{}, ""},
      {{1, 0, 0}, "1 object could not be cut because its coordinates exceed the plotter's range."},
      {{2, 0, 0},
       "2 objects could not be cut because their coordinates exceed the plotter's range."},
      {{0, 3, 0}, "3 objects could not be cut because they are shorter than one plotter step."},
      {{0, 0, 1}, "1 object could not be cut because its geometry could not be sorted."},
      {{1, 2, 0},
       "3 objects could not be cut: 1 because its coordinates exceed the plotter's range, 2 "
       "because they are shorter than one plotter step."},
      {{4, 1, 2},
       "7 objects could not be cut: 4 because their coordinates exceed the plotter's range, 1 "
       "because it is shorter than one plotter step, 2 because their geometry could not be "
       "sorted."},
  };
  for (const auto& c : cases) EXPECT_EQ(LeftOutMessage(c.leftOut), c.message);
}

TEST_F(DocumentTest, SortNoneDisableLoadsUnsorted) {
  // With the preference left at its default the same drawing loads with sort mode 0.
  preferences.sortNoneDisable = 1;
  EXPECT_EQ(OpenSample().Settings().sortSettings.sortMode, 255);
}

TEST_F(DocumentTest, FailedLoadsShowTheirMessageAndLeaveTheDocumentEmpty) {
  // A file with nothing but its end mark is well formed and yields "No valid data.", whereas
  // "broken.dxf" stops inside an open section and counts as an error in the contents.
  DxfText onlyEof;
  onlyEof.Eof();
  struct Case {
    const char* name;
    std::string path;
    // With nullptr the text is not compared, but exactly one message is still required.
    const char* message;
  };
  const Case cases[] = {
      {"missing dxf", (folder / "absent.dxf").string(), "The file cannot be found."},
      {"missing cut", (folder / "absent.cut").string(), "The file cannot be found."},
      {"no entities", Write("empty.dxf", onlyEof.Text()), "No valid data."},
      {"broken dxf", Write("broken.dxf", "0\nSECTION\n2\nHEADER\n"),
       "There is an error in the file contents."},
      {"broken cut", Write("broken.cut", std::string(200, 'x')),
       "There is an error in the file contents."},
      {"folder",
       (std::filesystem::create_directories(folder / "dir.dxf"), (folder / "dir.dxf").string()),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.messages.clear();
    DrawingDocument& d = Fresh();
    EXPECT_FALSE(d.Open(c.path));
    ASSERT_EQ(prompts.messages.size(), 1u);
    if (c.message != nullptr) {
      EXPECT_EQ(prompts.messages[0].text, c.message);
    }
    EXPECT_EQ(d.Objects().Count(), 0u);
    EXPECT_EQ(d.Layers().Count(), 0u);
    // Equal to default settings means that a failed load leaves no rows, sizes or preference
    // values behind.
    EXPECT_EQ(d.Settings(), DocumentSettings{});
    EXPECT_FALSE(d.IsModified());
    EXPECT_FALSE(d.IsLoading());
    EXPECT_FALSE(prompts.locked);
    EXPECT_EQ(prompts.waitDepth, 0);
  }
}

TEST_F(DocumentTest, LoadMessagesByResult) {
  // The two results about creating and writing share the general load text here, while the save
  // table below gives each its own.
  const std::pair<FileResult, const char*> cases[] = {
      {FileResult::OutOfMemory, "Insufficient working memory or disk space."},
      {FileResult::FileNotFound, "The file cannot be found."},
      {FileResult::FileError, "A file cannot be loaded."},
      {FileResult::InvalidContents, "There is an error in the file contents."},
      {FileResult::NoValidData, "No valid data."},
      {FileResult::Cancelled, "File loading aborted."},
      {FileResult::CannotCreate, "A file cannot be loaded."},
      {FileResult::CannotWrite, "A file cannot be loaded."}};
  for (const auto& [result, text] : cases) EXPECT_EQ(LoadResultText(result), text);
  // The same result can read differently by direction: FileError is "A file cannot be loaded." on
  // opening and "Cannot write to file" on saving.
  const std::pair<FileResult, const char*> saves[] = {
      {FileResult::OutOfMemory, "Insufficient working memory or disk space."},
      {FileResult::CannotCreate, "A file cannot be created."},
      {FileResult::CannotWrite, "Cannot write to file"},
      {FileResult::FileError, "Cannot write to file"}};
  for (const auto& [result, text] : saves) EXPECT_EQ(SaveResultText(result), text);
}

// Escape during a load: the pump cancels the task the reader tests.
struct EscapePump : EventPump {
  // Must be set before the first Pump(), which follows it without a check.
  LoadControl* task = nullptr;
  void Pump() override { task->Cancel(); }
};

TEST_F(DocumentTest, CancelDuringLoadAbortsButAnEarlierEscapeDoesNot) {
  const std::string path = Write("sample.dxf", SampleDxf());
  // Open must drop a cancel request made before it began, or one stray Escape would abort the next
  // load.
  document->Control().Cancel();  // left over from before the open
  EXPECT_TRUE(document->Open(path));

  EscapePump pump;
  DrawingDocument& d = Fresh(&pump);
  // The document takes the pump at construction, but the pump needs that document's control, so
  // the link is closed here, before Open starts pumping.
  pump.task = &d.Control();
  prompts.messages.clear();
  EXPECT_FALSE(d.Open(path));
  EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"File loading aborted."});
  EXPECT_EQ(d.Objects().Count(), 0u);
}

TEST_F(DocumentTest, CutLoadKeepsItsOrderAndIsNotModified) {
  DrawingDocument& d = OpenSample();
  d.SetSelectionMode(0);
  DrawingByHand(d, kChangeSelection)->At(2).selected = 1;
  d.DeleteSelection();
  // A copy is needed because Fresh() below destroys the document that owns these settings.
  const CutOrder saved = d.Settings().cutOrder;
  const std::string path = (folder / "sample.CUT").string();
  ASSERT_TRUE(d.Save(path));

  // The sorter counts across documents, so the CUT load is checked against this value and not
  // against 0.
  const int sortsBefore = sorter.calls;
  DrawingDocument& cut = Fresh();
  ASSERT_TRUE(cut.Open(path));
  EXPECT_EQ(sorter.calls, sortsBefore);
  EXPECT_EQ(cut.Settings().cutOrder, saved);
  EXPECT_FALSE(cut.IsModified());
  EXPECT_EQ(cut.WindowTitle(), "sample.CUT");
  EXPECT_EQ(cut.NeedsSaveAs(), 0);
  EXPECT_EQ(cut.FromCutFile(), 1);
  EXPECT_DOUBLE_EQ(cut.Settings().outputSettings.dataMediaWidth, 35.0);
  EXPECT_FALSE(cut.CanUndo());
  EXPECT_FALSE(cut.CanRedo());
  // The history is empty after a load, so Undo and Redo are off, but the file keeps object 2 with
  // its deleted mark, and that is enough for Undo All.
  EXPECT_TRUE(cut.CanUndoAll());
  EXPECT_EQ(cut.Objects().At(2).deleted, 1);

  // A file without deleted objects: Undo All is disabled as well.
  ASSERT_TRUE(Fresh().Open(Write("plain.dxf", SampleDxf())));
  ASSERT_TRUE(document->Save((folder / "plain.CUT").string()));
  ASSERT_TRUE(Fresh().Open((folder / "plain.CUT").string()));
  EXPECT_FALSE(document->CanUndoAll());
  EXPECT_FALSE(document->CanUndo());
}

TEST_F(DocumentTest, SaveProposesTheDxfNameAsCutAndCancelChangesNothing) {
  DrawingDocument& d = OpenSample();
  const std::string dxfPath = d.PathName();
  d.SaveCommand();  // unscripted: the operator cancels
  ASSERT_EQ(prompts.requests.size(), 1u);
  // Refers into the list of requests, so it should not be used once a later command has added
  // another.
  const SaveFileRequest& request = prompts.requests[0];
  EXPECT_EQ(request.title, "Save As");
  EXPECT_EQ(request.filter, "CUT File (*.CUT)|*.CUT||");
  EXPECT_EQ(request.defaultExtension, ".CUT");
  EXPECT_EQ(request.folder, folder.string());
  EXPECT_EQ(request.fileName, "sample.CUT");
  EXPECT_TRUE(request.hideReadOnly);
  EXPECT_TRUE(request.confirmOverwrite);
  EXPECT_TRUE(d.IsModified());
  EXPECT_EQ(d.PathName(), dxfPath);
  EXPECT_EQ(d.NeedsSaveAs(), 1);
  EXPECT_TRUE(prompts.messages.empty());

  // OK on the proposal: the CUT file is written and becomes the document's path.
  const std::string cutPath = (folder / "sample.CUT").string();
  // A queued name plays the operator's OK in the dialog; with none queued the dialog counts as
  // cancelled.
  prompts.fileNames.push_back(cutPath);
  d.SaveCommand();
  EXPECT_FALSE(d.IsModified());
  EXPECT_EQ(d.PathName(), cutPath);
  EXPECT_EQ(d.NeedsSaveAs(), 0);
  EXPECT_EQ(d.WindowTitle(), "sample.CUT");
  EXPECT_TRUE(std::filesystem::exists(cutPath));

  // From now on Save writes the current path without asking.
  d.SetModifiedFlag(true);
  d.SaveCommand();
  // Still the cancelled and the accepted request: this save asked for no name.
  EXPECT_EQ(prompts.requests.size(), 2u);
  EXPECT_FALSE(d.IsModified());

  // Save As proposes the current name unchanged.
  d.SaveAsCommand();
  ASSERT_EQ(prompts.requests.size(), 3u);
  EXPECT_EQ(prompts.requests[2].fileName, "sample.CUT");
}

TEST_F(DocumentTest, FailedSaveKeepsTheDocumentModifiedAndItsPath) {
  DrawingDocument& d = OpenSample();
  const std::string dxfPath = d.PathName();
  // The parent folder does not exist, so creating the file fails before anything is written.
  const std::string unreachable = (folder / "no-such-folder" / "x.CUT").string();
  prompts.fileNames.push_back(unreachable);
  d.SaveCommand();
  EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"A file cannot be created."});
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Exclamation);
  EXPECT_TRUE(d.IsModified());
  EXPECT_EQ(d.NeedsSaveAs(), 1);
  EXPECT_EQ(d.PathName(), dxfPath);
  EXPECT_EQ(d.WindowTitle(), "sample.dxf *");
  EXPECT_EQ(prompts.waitDepth, 0);
  EXPECT_FALSE(std::filesystem::exists(unreachable));

  // Over an existing file the old bytes stay when the save fails: the target is a folder
  // here, so the replacement cannot happen.
  const std::string keep = Write("keep.CUT", "previous work");
  ASSERT_TRUE(d.Save(keep));
  // Read after the successful save, so it holds the CUT bytes that replaced "previous work" and
  // not that text.
  const std::string before = ReadBytes(keep);
  // The inner folder keeps the target from being empty, so it could not simply be removed to make
  // room for the file.
  std::filesystem::create_directories(folder / "taken.CUT" / "inside");
  prompts.messages.clear();
  EXPECT_FALSE(d.Save((folder / "taken.CUT").string()));
  EXPECT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(ReadBytes(keep), before);
  EXPECT_TRUE(std::filesystem::exists(folder / "taken.CUT" / "inside"));
}

TEST_F(DocumentTest, SaveCommandsWaitWhileAFileIsOpening) {
  DrawingDocument& d = OpenSample();
  bool opening = true;
  // Captures the flag by reference, so the document sees its current value each time it asks.
  d.SetOpeningFileQuery([&opening] { return opening; });
  d.SaveCommand();
  d.SaveAsCommand();
  EXPECT_TRUE(prompts.requests.empty());
  opening = false;
  d.SaveAsCommand();
  // One request and not three: the two commands given while the file was opening were dropped, not
  // queued for later.
  EXPECT_EQ(prompts.requests.size(), 1u);
}

TEST_F(DocumentTest, SaveModifiedAnswers) {
  struct Case {
    const char* name;
    bool fromDxf;
    MessageAnswer answer;
    bool chooseFile;  // the Save As dialog (DXF drawings only) gets a name
    // SaveModified returns whether the document may close. No closes and leaves the flag set; Yes
    // closes only if the save went through, so a cancelled dialog keeps the document open.
    bool closes;
    bool modifiedAfter;
  };
  const Case cases[] = {
      {"dxf cancel", true, MessageAnswer::Cancel, false, false, true},
      {"dxf no", true, MessageAnswer::No, false, true, true},
      {"dxf yes, dialog cancelled", true, MessageAnswer::Yes, false, false, true},
      {"dxf yes, saved", true, MessageAnswer::Yes, true, true, false},
      {"cut yes, saved in place", false, MessageAnswer::Yes, false, true, false},
      {"cut no", false, MessageAnswer::No, false, true, true},
  };
  const std::string cutPath = (folder / "base.CUT").string();
  ASSERT_TRUE(document->Open(Write("base.dxf", SampleDxf())));
  ASSERT_TRUE(document->Save(cutPath));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingDocument& d = Fresh();
    ASSERT_TRUE(d.Open(c.fromDxf ? Write("sample.dxf", SampleDxf()) : cutPath));
    // A loaded CUT file is unmodified and would close without a question, so the flag is set by
    // hand; an import has it already.
    if (!c.fromDxf) d.SetModifiedFlag(true);
    // Taken before the question, because saving under a chosen name changes the document's path.
    const std::string path = d.PathName();
    prompts.messages.clear();
    prompts.requests.clear();
    prompts.answers = {c.answer};
    const std::string chosen = (folder / "chosen.CUT").string();
    if (c.chooseFile) prompts.fileNames = {chosen};
    EXPECT_EQ(d.SaveModified(), c.closes);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "Save changes to " + std::filesystem::path(path).filename().string() + "?");
    EXPECT_EQ(prompts.messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(d.IsModified(), c.modifiedAfter);
    // A name is asked for only when an import is to be saved; a CUT document goes back to its own
    // path, and Cancel and No save nothing.
    const bool askedName = c.fromDxf && c.answer == MessageAnswer::Yes;
    EXPECT_EQ(prompts.requests.size(), askedName ? 1u : 0u);
    EXPECT_EQ(d.PathName(), c.chooseFile ? chosen : path);
  }
  // Unmodified documents close without a question.
  DrawingDocument& d = Fresh();
  ASSERT_TRUE(d.Open(cutPath));
  prompts.messages.clear();
  EXPECT_TRUE(d.SaveModified());
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(DocumentTest, ModifiedFlagTellsViewsOnlyWhenItChanges) {
  DrawingDocument& d = OpenSample();
  // Added after the load, so the title changes sent by the load are not counted.
  ChangeLog log;
  d.AddObserver(log);
  d.SetModifiedFlag(true);
  EXPECT_EQ(log.Count(kChangeTitle), 0);
  d.SetModifiedFlag(false);
  EXPECT_EQ(d.WindowTitle(), "sample.dxf");
  d.SetModifiedFlag(false);
  d.SetModifiedFlag(true);
  // The load left the flag set, so the first call changes nothing. Of the four calls, the first
  // false and the last true change it, which gives 2.
  EXPECT_EQ(log.Count(kChangeTitle), 2);
  EXPECT_EQ(d.WindowTitle(), "sample.dxf *");
  d.RemoveObserver(log);
}

}  // namespace
}  // namespace morvik::test
