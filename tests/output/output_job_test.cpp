// The output job on a recording queue: documents per copy and page, prompts, Print to File,
// passes, cut frames, tile lines and every failure the job reports.
#include "output/output_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../document/scripted_prompts.h"
#include "../prefs/temp_folder.h"
#include "../support/recording_queue.h"
#include "conditions/condition_file.h"
#include "conditions/media_name.h"
#include "model/line.h"
#include "output/command_reader.h"
#include "output/layout.h"

namespace morvik {
namespace {

using test::RecordedDocument;
using test::RecordingQueue;
using test::ScriptedPrompts;

constexpr const char* kHeaderStart = "=\x03\x03,L0,&1,1,1,";
constexpr const char* kFooter = "&1,1,1,L0,=\x03\x03,";

CutSpecRow LayerRow(std::int32_t key, std::vector<std::string> slots) {
  CutSpecRow row;
  row.key = key;
  row.name = "layer " + std::to_string(key);
  row.mediaSlots = std::move(slots);
  return row;
}

// The cut strokes of a command text, each as its first and last point in steps.
struct Cut {
  Point from;
  Point to;
  friend bool operator==(const Cut&, const Cut&) = default;
};
std::vector<Cut> Cuts(const std::string& commands) {
  const BladePath path = ReadBladePath(commands);
  EXPECT_TRUE(path.Ok()) << path.error;
  std::vector<Cut> cuts;
  for (const BladeStroke& s : path.strokes) {
    if (s.cut) cuts.push_back({s.points.front(), s.points.back()});
  }
  return cuts;
}

class OutputJobTest : public ::testing::Test {
 protected:
  OutputJobTest() {
    Media("A", {2, 10, 20, 1});
    Media("B", {3, 30, 40, 2});
    settings.cutSpecification.cutMethod = kCutMethodLayer;
    settings.cutSpecification.layerRows = {LayerRow(0, {std::string(kReservedMediaNames[1])}),
                                           LayerRow(1, {std::string(kReservedMediaNames[1])})};
    output().printerName = "Cutter";
    output().portName = "socket://127.0.0.1:9100";
    setup.applicationName = "Morvik";
    setup.stepMicrometres = 100;  // 10 steps per mm
    setup.footerCommands = "";
    setup.settingsFolder = folder_.Path();
  }

  void Media(std::string_view name, const CutCondition& condition) {
    ASSERT_TRUE(ConditionFile(ConditionFolders{folder_.Path(), {}}, name).Save(condition));
  }
  OutputSettings& output() { return settings.outputSettings; }

  // A line on `layer`; its own group unless `group` names an existing one.
  std::int32_t AddLine(Point a, Point b, std::int32_t layer = 0, int group = -1,
                       std::int32_t joined = 0, std::int32_t reversed = 0) {
    auto line = std::make_unique<Line>();
    line->start = a;
    line->end = b;
    line->layerIndex = layer;
    line->colourNumber = 7;
    line->RecalcBounds();
    objects.Append(std::move(line));
    const auto index = static_cast<std::int32_t>(objects.Count() - 1);
    const CutItem item{index, reversed, joined, 0};
    if (group < 0) {
      settings.cutOrder.groups.push_back(CutGroup{0, {item}});
    } else {
      settings.cutOrder.groups[static_cast<std::size_t>(group)].items.push_back(item);
    }
    return index;
  }

  // The drawing's sheet from (0, 0) to `size`, and the layout computed as the Output dialog
  // leaves it.
  void Layout(Point size) {
    objects.extMin = {0, 0};
    objects.extMax = size;
    output().dataMediaWidth = size.x;
    output().dataMediaLength = size.y;
    RecomputeLayout(output());
  }
  // Tiling on a medium of `media` mm.
  void Tiles(Point size, Point media) {
    output().media = MediaSize{"Sheet", media.x, media.y};
    output().tilingOn = true;
    Layout(size);
  }

  OutputJobResult Run() {
    return RunOutputJob(queue, prompts, {objects, settings, printFileName, "sign.dxf"}, setup);
  }

  // The text between the header and the footer of a document.
  static std::string Body(const RecordedDocument& d) {
    std::vector<std::string> writes = d.writes;
    EXPECT_GE(writes.size(), 2u);
    if (writes.size() < 2) return {};
    EXPECT_EQ(writes.front().rfind(kHeaderStart, 0), 0u) << writes.front();
    EXPECT_EQ(writes.back(), kFooter);
    std::string body;
    for (std::size_t i = 1; i + 1 < writes.size(); ++i) body += writes[i];
    return body;
  }

  test::TempFolder folder_;
  CutObjectList objects;
  DocumentSettings settings;
  std::string printFileName;
  OutputJobSetup setup;
  RecordingQueue queue;
  ScriptedPrompts prompts;
};

TEST_F(OutputJobTest, OneCopyWithoutTilingIsOneDocumentAndNoPrompt) {
  // Object 1 continues object 0 in one group; object 2 is cut backwards in a group of its own.
  AddLine({0, 0}, {10, 0});
  AddLine({10, 0}, {10, 10}, 0, 0, 1);
  AddLine({20, 0}, {30, 0}, 0, -1, 0, 1);
  Layout({30, 10});
  setup.headerCommands = "IN\\n";

  const OutputJobResult result = Run();
  EXPECT_EQ(result.status, OutputJobStatus::Done);
  EXPECT_EQ(result.documentsEnded, 1);
  EXPECT_TRUE(prompts.pauseTexts.empty());
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(queue.calls.front(), "Open Cutter");
  EXPECT_EQ(queue.calls.back(), "Close");
  EXPECT_EQ(queue.Count("Abort"), 0u);
  ASSERT_EQ(queue.documents.size(), 1u);
  const RecordedDocument& d = queue.documents[0];
  EXPECT_EQ(d.name, "Morvik - sign.dxf (Page 1)");
  EXPECT_EQ(d.dataType, "RAW");
  EXPECT_FALSE(d.outputFile.has_value());
  EXPECT_TRUE(d.ended);
  // The header carries the operator's decoded commands and the window of the 30 x 10 mm
  // sheet (one step more each way on the data-specified size); the first
  // object gets its condition number, the joined one no move, the reversed one runs back.
  EXPECT_EQ(d.writes.front(), std::string(kHeaderStart) + "IN\n\\0,0,Z301,101,");
  EXPECT_EQ(Body(d),
            "J1,M0,0,D100,0\x03"
            "D100,100\x03"
            "M300,0,D200,0\x03");
  // The item's direction goes with the object to the encoder: the object keeps its own.
  EXPECT_EQ(objects.At(2).reversed, 0);
}

// The objects' own flags (what their file stored) are not the items': the job reads none of
// them, and leaves them as they were for the next save.
TEST_F(OutputJobTest, AJobReadsNoObjectsOwnFlagsAndChangesNone) {
  AddLine({0, 0}, {10, 0});
  AddLine({20, 0}, {30, 0}, 0, -1, 0, 1);
  Layout({30, 10});
  ASSERT_EQ(Run().status, OutputJobStatus::Done);
  ASSERT_EQ(queue.documents.size(), 1u);
  const std::string clean = Body(queue.documents[0]);

  objects.At(0).reversed = 1;
  objects.At(0).divided = 1;
  objects.At(1).reversed = 0;
  ASSERT_EQ(Run().status, OutputJobStatus::Done);
  ASSERT_EQ(queue.documents.size(), 2u);
  EXPECT_EQ(Body(queue.documents[1]), clean);
  EXPECT_EQ(objects.At(0).reversed, 1);
  EXPECT_EQ(objects.At(0).divided, 1);
  EXPECT_EQ(objects.At(1).reversed, 0);
}

TEST_F(OutputJobTest, RepeatCopiesOfTiledPagesGoCopyByCopyWithAPromptBeforeEachButTheFirst) {
  AddLine({0, 0}, {150, 0});
  output().copies = 3;
  Tiles({150, 50}, {100, 100});  // two pages across
  ASSERT_EQ(output().pageRects.size(), 2u);
  output().lastPage = 2;

  prompts.pauseAnswers = {PauseAnswer::Continue, PauseAnswer::Continue, PauseAnswer::Continue,
                          PauseAnswer::Continue, PauseAnswer::Continue};
  EXPECT_EQ(Run().status, OutputJobStatus::Done);
  EXPECT_EQ(queue.DeliveredNames(),
            (std::vector<std::string>{"Morvik - sign.dxf (Page 1)", "Morvik - sign.dxf (Page 2)",
                                      "Morvik - sign.dxf (Page 1)", "Morvik - sign.dxf (Page 2)",
                                      "Morvik - sign.dxf (Page 1)", "Morvik - sign.dxf (Page 2)"}));
  const std::string tail =
      ". \nTo stop output, select Stop. To continue output, select Continue. \nFor continuous "
      "output without displaying this message again, select Continuous.";
  EXPECT_EQ(
      prompts.pauseTexts,
      (std::vector<std::string>{
          "Outputting page 2 of repeat copy 1" + tail, "Outputting page 1 of repeat copy 2" + tail,
          "Outputting page 2 of repeat copy 2" + tail, "Outputting page 1 of repeat copy 3" + tail,
          "Outputting page 2 of repeat copy 3" + tail}));
  // Every document starts a new condition state.
  for (const RecordedDocument* d : queue.Delivered()) EXPECT_EQ(Body(*d).rfind("J1,", 0), 0u);

  // Continuous: no prompt after it.
  queue = RecordingQueue{};
  prompts.pauseTexts.clear();
  prompts.pauseAnswers = {PauseAnswer::Continue, PauseAnswer::Continuous};
  EXPECT_EQ(Run().status, OutputJobStatus::Done);
  EXPECT_EQ(queue.Delivered().size(), 6u);
  EXPECT_EQ(prompts.pauseTexts.size(), 2u);
}

TEST_F(OutputJobTest, PromptTextsForOneCopyAndForCopiesOfOnePage) {
  AddLine({0, 0}, {10, 0});
  // One copy of two pages.
  Tiles({150, 50}, {100, 100});
  output().lastPage = -1;
  prompts.pauseAnswers = {PauseAnswer::Continue};
  Run();
  EXPECT_EQ(prompts.pauseTexts,
            std::vector<std::string>{
                "Outputting page 2. \nTo stop output, select Stop. To continue output, select "
                "Continue. \nFor continuous output without displaying this message again, "
                "select Continuous."});
  // Two copies without tiling.
  output().tilingOn = false;
  output().media = MediaSize{std::string(kDataSpecifiedSizeName), 210, 297};
  Layout({150, 50});
  output().copies = 2;
  prompts.pauseTexts.clear();
  prompts.pauseAnswers = {PauseAnswer::Continue};
  Run();
  EXPECT_EQ(prompts.pauseTexts,
            std::vector<std::string>{
                "Outputting repeat copy 2. \nTo stop output, select Stop. To continue output, "
                "select Continue. \nFor continuous output without displaying this message "
                "again, select Continuous."});
}

TEST_F(OutputJobTest, PageRanges) {
  AddLine({0, 0}, {10, 0});
  Tiles({250, 50}, {100, 100});  // three pages across
  ASSERT_EQ(output().pageRects.size(), 3u);
  struct Case {
    std::int32_t first, last;
    std::vector<std::string> pages;
  } const cases[] = {
      {1, -1, {"1", "2", "3"}},  // -1: up to the last page
      {2, 7, {"2", "3"}},        // beyond the count: the last page
      {2, 2, {"2"}},
      {3, 2, {}},  // nothing spooled, nothing said
  };
  for (const Case& c : cases) {
    queue = RecordingQueue{};
    prompts = ScriptedPrompts{};
    prompts.pauseAnswers = {PauseAnswer::Continuous};
    output().firstPage = c.first;
    output().lastPage = c.last;
    EXPECT_EQ(Run().status, OutputJobStatus::Done);
    std::vector<std::string> pages;
    for (const std::string& name : queue.DeliveredNames()) {
      pages.push_back(name.substr(name.size() - 2, 1));
    }
    EXPECT_EQ(pages, c.pages) << c.first << ".." << c.last;
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(queue.calls.front(), "Open Cutter");
    EXPECT_EQ(queue.calls.back(), "Close");
  }
  EXPECT_EQ(queue.calls, (std::vector<std::string>{"Open Cutter", "Close"}));
}

TEST_F(OutputJobTest, NoCopiesSpoolsNothing) {
  AddLine({0, 0}, {10, 0});
  Layout({10, 10});
  output().copies = 0;
  EXPECT_EQ(Run().status, OutputJobStatus::Done);
  EXPECT_EQ(queue.calls, (std::vector<std::string>{"Open Cutter", "Close"}));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(OutputJobTest, PrintToFileAsksBeforeEveryDocumentAndACancelKeepsTheFirst) {
  AddLine({0, 0}, {10, 0});
  output().copies = 2;
  output().portName = "FILE:";
  Layout({10, 10});
  printFileName = "/tmp/earlier/last.cmd";
  prompts.pauseAnswers = {PauseAnswer::Continue};
  prompts.fileNames = {"/tmp/out/first.cmd", std::nullopt};
  const std::filesystem::path folder = std::filesystem::current_path();

  const OutputJobResult result = Run();
  EXPECT_EQ(result.status, OutputJobStatus::Cancelled);
  EXPECT_TRUE(prompts.messages.empty());
  ASSERT_EQ(prompts.requests.size(), 2u);
  const SaveFileRequest& firstAsk = prompts.requests[0];
  EXPECT_EQ(firstAsk.title, "Print to File");
  EXPECT_EQ(firstAsk.filter, "Output File Name(*.*)|*.*||");
  EXPECT_TRUE(firstAsk.confirmOverwrite);
  EXPECT_EQ(firstAsk.folder, "/tmp/earlier");
  EXPECT_EQ(firstAsk.fileName, "last.cmd");
  // The second question starts from the first answer.
  EXPECT_EQ(prompts.requests[1].folder, "/tmp/out");
  EXPECT_EQ(prompts.requests[1].fileName, "first.cmd");
  EXPECT_EQ(printFileName, "/tmp/out/first.cmd");

  ASSERT_EQ(queue.documents.size(), 1u);
  EXPECT_EQ(queue.documents[0].outputFile, std::optional<std::string>("/tmp/out/first.cmd"));
  EXPECT_TRUE(queue.documents[0].ended);
  const std::vector<std::string> tail(queue.calls.end() - 2, queue.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Abort", "Close"}));
  EXPECT_EQ(std::filesystem::current_path(), folder);

  // Without an earlier name the dialog opens in the current folder.
  printFileName.clear();
  prompts = ScriptedPrompts{};
  queue = RecordingQueue{};
  Run();
  ASSERT_EQ(prompts.requests.size(), 1u);
  EXPECT_EQ(prompts.requests[0].folder, "");
  EXPECT_EQ(prompts.requests[0].fileName, "");
  EXPECT_EQ(queue.calls, (std::vector<std::string>{"Open Cutter", "Abort", "Close"}));
}

// A dialog that leaves the process in another folder.
class WanderingPrompts : public ScriptedPrompts {
 public:
  std::optional<std::string> AskSaveFileName(const SaveFileRequest& request) override {
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    return ScriptedPrompts::AskSaveFileName(request);
  }
};

TEST_F(OutputJobTest, TheFileDialogLeavesTheCurrentFolderAsItWas) {
  AddLine({0, 0}, {10, 0});
  output().portName = "FILE:";
  Layout({10, 10});
  const std::filesystem::path start = std::filesystem::current_path();
  const test::TempFolder elsewhere;
  std::filesystem::current_path(elsewhere.Path());
  WanderingPrompts wandering;
  wandering.fileNames = {"out.cmd"};
  RunOutputJob(queue, wandering, {objects, settings, printFileName, "sign.dxf"}, setup);
  EXPECT_EQ(std::filesystem::current_path(), elsewhere.Path());
  std::filesystem::current_path(start);
  EXPECT_EQ(queue.Delivered().size(), 1u);
}

TEST_F(OutputJobTest, StopAtThePromptKeepsTheEarlierPages) {
  AddLine({0, 0}, {10, 0});
  output().copies = 3;
  Layout({10, 10});
  prompts.pauseAnswers = {PauseAnswer::Continue, PauseAnswer::Stop};
  const OutputJobResult result = Run();
  EXPECT_EQ(result.status, OutputJobStatus::Stopped);
  EXPECT_EQ(result.documentsEnded, 2);
  EXPECT_EQ(queue.Delivered().size(), 2u);
  EXPECT_EQ(queue.documents.size(), 2u);  // nothing of the third was started
  EXPECT_TRUE(prompts.messages.empty());
  const std::vector<std::string> tail(queue.calls.end() - 2, queue.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Abort", "Close"}));
}

TEST_F(OutputJobTest, EveryCheckedFailureAbortsTheDocumentAndKeepsTheEarlierOnes) {
  AddLine({0, 0}, {10, 0});
  output().copies = 2;
  Layout({10, 10});
  setup.footerCommands = "";
  struct Case {
    const char* what;
    void (*arrange)(RecordingQueue&);
  } const cases[] = {
      {"start document", [](RecordingQueue& q) { q.failStartDocument = 1; }},
      {"start page", [](RecordingQueue& q) { q.failStartPage = 1; }},
      {"header",
       [](RecordingQueue& q) {
         q.failWrite = [](std::size_t d, const std::string& t) { return d == 1 && t[0] == '='; };
       }},
      {"condition",
       [](RecordingQueue& q) {
         q.failWrite = [](std::size_t d, const std::string& t) { return d == 1 && t[0] == 'J'; };
       }},
      {"footer",
       [](RecordingQueue& q) {
         q.failWrite = [](std::size_t d, const std::string& t) { return d == 1 && t[0] == '&'; };
       }},
      {"end page", [](RecordingQueue& q) { q.failEndPage = 1; }},
      {"end document", [](RecordingQueue& q) { q.failEndDocument = 1; }},
  };
  for (const Case& c : cases) {
    queue = RecordingQueue{};
    prompts = ScriptedPrompts{};
    prompts.pauseAnswers = {PauseAnswer::Continuous};
    c.arrange(queue);
    const OutputJobResult result = Run();
    EXPECT_EQ(result.status, OutputJobStatus::OutputFailed) << c.what;
    EXPECT_EQ(result.documentsEnded, 1) << c.what;
    EXPECT_FALSE(result.detail.empty()) << c.what;
    ASSERT_EQ(prompts.messages.size(), 1u) << c.what;
    EXPECT_EQ(prompts.messages[0].text, "Printer output failed.");
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(queue.DeliveredNames(), std::vector<std::string>{"Morvik - sign.dxf (Page 1)"})
        << c.what;
    ASSERT_EQ(queue.documents.size(), 2u) << c.what;
    EXPECT_TRUE(queue.documents[1].aborted) << c.what;
    EXPECT_EQ(queue.calls.back(), "Close") << c.what;
    EXPECT_EQ(queue.Count("Abort"), 1u) << c.what;
  }
}

// A monitor that asks to stop once the job is inside its second document.
class StopInSecondDocument final : public OutputMonitor {
 public:
  explicit StopInSecondDocument(const RecordingQueue& queue) : queue_(queue) {}
  bool StopRequested() override {
    return queue_.documents.size() == 2 && !queue_.documents[1].writes.empty();
  }
  void Report(const DeliveryReport&) override {}

 private:
  const RecordingQueue& queue_;
};

TEST_F(OutputJobTest, AStopFromTheMonitorAbortsTheDocumentInProgressAndShowsNothing) {
  for (int i = 0; i < 50; ++i) AddLine({0, i * 1.0}, {10, i * 1.0});
  output().copies = 3;
  Layout({10, 60});
  prompts.pauseAnswers = {PauseAnswer::Continuous};
  StopInSecondDocument monitor(queue);
  setup.monitor = &monitor;
  const OutputJobResult result = Run();
  EXPECT_EQ(result.status, OutputJobStatus::Interrupted);
  EXPECT_EQ(result.documentsEnded, 1);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(queue.DeliveredNames(), std::vector<std::string>{"Morvik - sign.dxf (Page 1)"});
  ASSERT_EQ(queue.documents.size(), 2u);
  EXPECT_TRUE(queue.documents[1].aborted);
  // It stopped at the next object, not after the page's fifty.
  EXPECT_LT(queue.documents[1].writes.size(), 10u);
  EXPECT_EQ(queue.calls.back(), "Close");
}

// A document the queue may still print after it failed is named to the operator, in place
// of "Printer output failed.", and is the job's own outcome.
TEST_F(OutputJobTest, AFailedDocumentThatMayStillPrintIsNamed) {
  AddLine({0, 0}, {10, 0});
  Layout({10, 10});
  queue.failEndDocument = 0;
  queue.strayJob = "Cutter-12";
  const OutputJobResult result = Run();
  EXPECT_EQ(result.status, OutputJobStatus::Unconfirmed);
  EXPECT_EQ(result.strayJob, "Cutter-12");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text,
            "Printer output was not confirmed. \nJob Cutter-12 may still be in the print queue "
            "and be cut later: cancel it there before you send the drawing again.");
}

TEST_F(OutputJobTest, AFailedObjectWriteIsNotExaminedAndAQueueThatCannotOpenSpoolsNothing) {
  AddLine({0, 0}, {10, 0});
  Layout({10, 10});
  queue.failWrite = [](std::size_t, const std::string& t) { return t[0] == 'M'; };
  EXPECT_EQ(Run().status, OutputJobStatus::Done);
  EXPECT_EQ(queue.Delivered().size(), 1u);
  EXPECT_TRUE(prompts.messages.empty());

  queue = RecordingQueue{};
  queue.openFails = true;
  EXPECT_EQ(Run().status, OutputJobStatus::InitFailed);
  EXPECT_EQ(queue.calls, std::vector<std::string>{"Open Cutter"});
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "Printer initialization failed. \nCannot output.");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Exclamation);
}

TEST_F(OutputJobTest, PassesCutSlotBySlotForEachMatrixCopy) {
  // Layer 0 is cut with A, then with B; layer 1 only in the second pass, with A.
  settings.cutSpecification.layerRows = {LayerRow(0, {"A", "B"}), LayerRow(1, {" ", "A"})};
  AddLine({0, 0}, {10, 0}, 0);
  AddLine({0, 5}, {10, 5}, 1);
  output().matrixOn = true;
  output().horizontalRows = 2;
  output().horizontalMargin = 10;
  Layout({10, 5});
  ASSERT_EQ(output().copyRects.size(), 2u);
  ASSERT_EQ(Run().status, OutputJobStatus::Done);
  ASSERT_EQ(queue.Delivered().size(), 1u);
  EXPECT_EQ(Body(queue.documents[0]),
            // copy 1, pass 1: layer 0 with A
            "J2,!110,2\x03*1,20,2\x03"
            "M0,0,D100,0\x03"
            // pass 2: layer 0 with B, layer 1 with A (already sent: only its number)
            "J3,!130,3\x03*2,40,3\x03"
            "M0,0,D100,0\x03"
            "J2,"
            "M0,50,D100,50\x03"
            // copy 2, 20 mm to the right
            "M200,0,D300,0\x03"
            "J3,"
            "M200,0,D300,0\x03"
            "J2,"
            "M200,50,D300,50\x03");
}

// Media are found the way their names compare; one the folder lacks is told once, and its
// objects are cut with the default conditions.
TEST_F(OutputJobTest, MediaAreFoundByTheirNamesAndMissingOnesAreTold) {
  Media("Vinyl", {3, 30, 40, 2});
  settings.cutSpecification.layerRows = {LayerRow(0, {"VINYL"}), LayerRow(1, {"Gone", "GONE"})};
  AddLine({0, 0}, {10, 0}, 0);
  AddLine({0, 5}, {10, 5}, 1);
  output().copies = 2;
  Layout({10, 5});
  prompts.pauseAnswers = {PauseAnswer::Continue};
  ASSERT_EQ(Run().status, OutputJobStatus::Done);
  ASSERT_EQ(queue.Delivered().size(), 2u);
  EXPECT_EQ(Body(queue.documents[0]),
            "J3,!130,3\x03*2,40,3\x03"
            "M0,0,D100,0\x03"
            "J1,"
            "M0,50,D100,50\x03"
            "M0,50,D100,50\x03");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text,
            "The media \"Gone\" cannot be found in the settings folder; the layers or colours that "
            "name it are cut with the default conditions.");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(MissingMediaText({"A", "b"}),
            "The media \"A\", \"b\" cannot be found in the settings folder; the layers or colours "
            "that name it are cut with the default conditions.");
}

TEST_F(OutputJobTest, AnItemAfterOneSkippedInThePassIsNotCutAsJoined) {
  // One chain over two layers; layer 1 has no media in the first pass. The third line
  // continues the second, which is not cut in that pass: the blade must go to its start
  // lifted, not cut there from the end of the first line.
  settings.cutSpecification.layerRows = {LayerRow(0, {"A"}), LayerRow(1, {" "})};
  AddLine({0, 0}, {10, 0}, 0);
  AddLine({10, 0}, {10, 10}, 1, 0, 1);
  AddLine({10, 10}, {0, 10}, 0, 0, 1);
  Layout({10, 10});
  ASSERT_EQ(Run().status, OutputJobStatus::Done);
  EXPECT_EQ(Cuts(queue.documents[0].Bytes()),
            (std::vector<Cut>{{{0, 0}, {100, 0}}, {{100, 100}, {0, 100}}}));
}

TEST_F(OutputJobTest, EachMatrixCopyIsFollowedByItsOwnFrameWithTheDefaultCondition) {
  settings.cutSpecification.layerRows = {LayerRow(0, {"A"})};
  AddLine({0, 0}, {10, 0});
  output().matrixOn = true;
  output().horizontalRows = 2;
  output().horizontalMargin = 10;
  output().cutFrameOn = true;
  output().cutFrameDistance = 5;
  Layout({10, 5});
  ASSERT_EQ(output().frameRects.size(), 2u);
  ASSERT_EQ(Run().status, OutputJobStatus::Done);
  EXPECT_EQ(Body(queue.documents[0]),
            "J2,!110,2\x03*1,20,2\x03"
            "M50,50,D150,50\x03"
            "J1,"
            "M0,0,D0,149\x03"
            "D199,149\x03"
            "D199,0\x03"
            "D0,0\x03"
            "J2,"
            "M350,50,D450,50\x03"
            "J1,"
            "M300,0,D300,149\x03"
            "D499,149\x03"
            "D499,0\x03"
            "D300,0\x03");
}

TEST_F(OutputJobTest, AFrameAroundADrawingWithNegativeExtentsSurroundsIt) {
  // The drawing reaches to x = -5: the layout measures from there, the frame follows.
  AddLine({-5, 0}, {5, 0});
  output().cutFrameOn = true;
  output().cutFrameDistance = 2;
  output().scalePercent = 200;
  objects.extMin = {-5, 0};
  objects.extMax = {5, 5};
  output().dataMediaWidth = 10;
  output().dataMediaLength = 5;
  RecomputeLayout(output());
  ASSERT_EQ(Run().status, OutputJobStatus::Done);
  const std::vector<Cut> cuts = Cuts(queue.documents[0].Bytes());
  ASSERT_EQ(cuts.size(), 5u);
  // The line, 200 %: from (2, 2) mm to (22, 2) mm; the frame from (0, 0) to (24, 14).
  EXPECT_EQ(cuts[0], (Cut{{20, 20}, {220, 20}}));
  EXPECT_EQ(cuts[1], (Cut{{0, 0}, {0, 139}}));
  EXPECT_EQ(cuts[2], (Cut{{0, 139}, {239, 139}}));
}

TEST_F(OutputJobTest, TileLinesCutOnlyTheEdgesSharedWithNeighbours) {
  // No objects: whatever is cut is a tile line. A 3 x 3 grid of 100 mm pages.
  settings.cutOrder.groups.clear();
  output().media = MediaSize{"Sheet", 100, 100};
  output().tilingOn = true;
  output().lastPage = -1;
  Layout({300, 300});
  ASSERT_EQ(output().pagesX, 3);
  ASSERT_EQ(output().pagesY, 3);
  prompts.pauseAnswers = {PauseAnswer::Continuous};
  Run();
  ASSERT_EQ(queue.Delivered().size(), 9u);
  std::vector<std::size_t> counts;
  for (const RecordedDocument* d : queue.Delivered()) counts.push_back(Cuts(d->Bytes()).size());
  // Corners two, edges three, the middle four.
  EXPECT_EQ(counts, (std::vector<std::size_t>{2, 3, 2, 3, 4, 3, 2, 3, 2}));

  // The middle tile is cut as one closed outline in page coordinates, 0.1 mm inside its far
  // sides, and with the default condition.
  const std::string middle = queue.documents[4].Bytes();
  EXPECT_NE(middle.find("J1,"), std::string::npos);
  const std::vector<Cut> cuts = Cuts(middle);
  for (std::size_t i = 1; i < cuts.size(); ++i) EXPECT_EQ(cuts[i].from, cuts[i - 1].to);
  EXPECT_EQ(cuts.back().to, cuts.front().from);
  for (const Cut& c : cuts) {
    for (const Point p : {c.from, c.to}) {
      EXPECT_TRUE(p.x == 0 || p.x == 999) << p.x << "," << p.y;
      EXPECT_TRUE(p.y == 0 || p.y == 999) << p.x << "," << p.y;
    }
  }

  // A single page has no neighbour.
  queue = RecordingQueue{};
  output().media = MediaSize{"Sheet", 400, 400};
  Layout({300, 300});
  ASSERT_EQ(output().pageRects.size(), 1u);
  Run();
  EXPECT_TRUE(Cuts(queue.documents.at(0).Bytes()).empty());
}

TEST_F(OutputJobTest, TileLinesStopAtTheDrawingAndShortOnesAreLeftOut) {
  settings.cutOrder.groups.clear();
  output().media = MediaSize{"Sheet", 100, 100};
  output().tilingOn = true;
  Layout({250, 200.5});  // 3 x 3 pages; the top row holds 0.5 mm of the drawing
  ASSERT_EQ(output().pagesY, 3);
  output().firstPage = 5;  // the middle page, column 1 row 1
  output().lastPage = 6;   // and the one above it
  prompts.pauseAnswers = {PauseAnswer::Continuous};
  Run();
  ASSERT_EQ(queue.Delivered().size(), 2u);
  EXPECT_EQ(Cuts(queue.documents[0].Bytes()).size(), 4u);
  // Page 6 (column 1, row 2) limited to the drawing is 0.5 mm high: its bottom edge is cut,
  // its sides are too short.
  const std::vector<Cut> top = Cuts(queue.documents[1].Bytes());
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].from.y, 0);
  EXPECT_EQ(top[0].to.y, 0);
}

}  // namespace
}  // namespace morvik

namespace morvik {
namespace {

// Resuming: the documents before the resume point are not sent, the one it lies in starts at
// its matrix copy, pass and group, and everything after is cut whole.
TEST_F(OutputJobTest, ResumingLeavesOutWhatCameBeforeTheGroup) {
  // Three one-line groups, two passes (A then B), two matrix copies 20 mm apart, two repeat
  // copies, each copy with its frame.
  settings.cutSpecification.layerRows = {LayerRow(0, {"A", "B"})};
  AddLine({0, 0}, {10, 0});
  AddLine({0, 2}, {10, 2});
  AddLine({0, 4}, {10, 4});
  output().matrixOn = true;
  output().horizontalRows = 2;
  output().horizontalMargin = 10;
  output().copies = 2;
  Layout({10, 5});
  prompts.pauseAnswers = {PauseAnswer::Continuous};
  ASSERT_EQ(Run().status, OutputJobStatus::Done);
  ASSERT_EQ(queue.Delivered().size(), 2u);
  // The cuts of one document: copy, pass, group in order, 3 lines each.
  const std::vector<Cut> whole = Cuts(Body(queue.documents[0]));
  ASSERT_EQ(whole.size(), 2u * 2u * 3u);

  struct Case {
    ResumePoint resume;
    std::size_t documents;  // sent
    std::size_t skipped;    // cuts of the first one sent left out
  };
  const Case kCases[] = {
      {{1, 0, 1, 1, 1}, 2, 0},
      {{1, 0, 1, 1, 3}, 2, 2},
      {{1, 0, 1, 2, 2}, 2, 3 + 1},
      {{1, 0, 2, 1, 1}, 2, 6},
      {{1, 0, 2, 2, 3}, 2, 6 + 3 + 2},
      {{2, 0, 1, 1, 2}, 1, 1},
      {{2, 1, 2, 2, 1}, 1, 6 + 3},
  };
  for (const Case& c : kCases) {
    queue = RecordingQueue{};
    prompts.pauseAnswers = {PauseAnswer::Continuous};
    setup.resume = c.resume;
    ASSERT_EQ(Run().status, OutputJobStatus::Done);
    const auto sent = queue.Delivered();
    ASSERT_EQ(sent.size(), c.documents) << c.resume.group;
    EXPECT_EQ(Cuts(Body(*sent[0])),
              std::vector<Cut>(whole.begin() + static_cast<std::ptrdiff_t>(c.skipped), whole.end()))
        << "copy " << c.resume.repeatCopy << " matrix " << c.resume.matrixCopy << " pass "
        << c.resume.pass << " group " << c.resume.group;
    // The first document sent starts its conditions anew; the ones after are whole.
    EXPECT_EQ(Body(*sent[0]).rfind("J", 0), 0u);
    for (std::size_t d = 1; d < sent.size(); ++d) EXPECT_EQ(Cuts(Body(*sent[d])), whole);
  }
}

TEST_F(OutputJobTest, ResumingOnALaterPageOfATiledJob) {
  AddLine({0, 10}, {150, 10});
  AddLine({0, 20}, {150, 20});
  output().copies = 2;
  Tiles({150, 50}, {100, 100});  // two pages across
  output().lastPage = -1;
  prompts.pauseAnswers = {PauseAnswer::Continuous};
  ASSERT_EQ(Run().status, OutputJobStatus::Done);
  std::vector<std::string> bodies;
  for (const RecordedDocument* d : queue.Delivered()) bodies.push_back(Body(*d));
  ASSERT_EQ(bodies.size(), 4u);

  queue = RecordingQueue{};
  prompts.pauseTexts.clear();
  prompts.pauseAnswers = {PauseAnswer::Continuous};
  setup.resume = ResumePoint{1, 2, 1, 1, 2};
  ASSERT_EQ(Run().status, OutputJobStatus::Done);
  EXPECT_EQ(queue.DeliveredNames(),
            (std::vector<std::string>{"Morvik - sign.dxf (Page 2)", "Morvik - sign.dxf (Page 1)",
                                      "Morvik - sign.dxf (Page 2)"}));
  // Page 2 of copy 1 without its first group (but with its tile line), then copy 2 whole.
  const std::vector<Cut> page2 = Cuts(bodies[1]);
  const std::vector<Cut> resumed = Cuts(Body(queue.documents[0]));
  ASSERT_EQ(resumed.size() + 1, page2.size());
  EXPECT_EQ(resumed, std::vector<Cut>(page2.begin() + 1, page2.end()));
  EXPECT_EQ(Body(queue.documents[1]), bodies[2]);
  EXPECT_EQ(Body(queue.documents[2]), bodies[3]);
  // No prompt before the first document sent.
  ASSERT_EQ(prompts.pauseTexts.size(), 1u);
  EXPECT_EQ(prompts.pauseTexts[0].rfind("Outputting page 1 of repeat copy 2", 0), 0u);
}

TEST(ResumePoint, ProblemsAreTheRangesOfTheJob) {
  OutputSettings layout;
  layout.copies = 3;
  layout.copyRects.resize(4);
  layout.tilingOn = true;
  layout.firstPage = 2;
  layout.lastPage = -1;
  layout.media = MediaSize{"Roll", 300, 300};
  layout.pageRects.resize(5);
  struct Case {
    ResumePoint resume;
    const char* problem;  // nullptr: none
  };
  const Case kCases[] = {
      {{}, nullptr},
      {{3, 5, 4, 2, 12}, nullptr},
      {{1, 0, 1, 1, 0}, "The group to start at must lie from 1 to 12."},
      {{1, 0, 1, 1, 13}, "The group to start at must lie from 1 to 12."},
      {{1, 0, 1, 3, 1}, "The pass to start in must lie from 1 to 2."},
      {{1, 0, 5, 1, 1}, "The matrix copy to start in must lie from 1 to 4."},
      {{4, 0, 1, 1, 1}, "The repeat copy to start in must lie from 1 to 3."},
      {{1, 1, 1, 1, 1}, "The page to start on must lie from 2 to 5."},
      {{1, 6, 1, 1, 1}, "The page to start on must lie from 2 to 5."},
  };
  for (const Case& c : kCases) {
    const std::optional<ResumeProblem> problem = ResumePointProblem(c.resume, layout, 12, 2);
    if (c.problem == nullptr) {
      EXPECT_FALSE(problem) << problem->message;
    } else {
      ASSERT_TRUE(problem) << c.problem;
      EXPECT_EQ(problem->message, c.problem);
    }
  }
}

}  // namespace
}  // namespace morvik
