// The Output command's sequence with a scripted dialog and a recording queue.
#include "document/output_scenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "../support/recording_queue.h"
#include "document_fixture.h"
#include "output/layout.h"
#include "output/object_area.h"

namespace morvik::test {
namespace {

// Answers the dialog by script and records what the scenario asked.
class ScriptedOutput final : public OutputScenarioPort {
 public:
  // Keeps just the plain values of the request. The estimate and weeding functions are not copied,
  // so the tests that need them call them inside answer, while the dialog is being asked.
  struct Asked {
    OutputSettings settings;
    std::int32_t groupCount;
    std::int32_t layoutPage;
    std::int32_t displayUnit;
  };
  // Turns what the dialog was given into its answer; unset: Cancel.
  std::function<OutputDialogAnswer(const OutputDialogRequest&)> answer;
  // Borrowed, not owned: a test that sets it must keep the monitor alive until Run returns.
  // JobStarting hands it on as it is, null included.
  OutputMonitor* monitor = nullptr;

  std::vector<Asked> asked;
  std::vector<std::string> events;
  std::vector<OutputJobResult> ended;

  // The request is recorded before the script runs, so asked and events hold the question even
  // when the answer is Cancel.
  OutputDialogAnswer AskOutputSettings(const OutputDialogRequest& request) override {
    asked.push_back(
        {request.settings, request.groupCount, request.layoutPage, request.displayUnit});
    events.push_back("ask");
    if (!answer) return OutputDialogAnswer{};
    return answer(request);
  }
  OutputMonitor* JobStarting() override {
    events.push_back("start");
    return monitor;
  }
  void JobEnded(const OutputJobResult& result) override {
    events.push_back("end");
    ended.push_back(result);
  }
  // The mode becomes part of the event text, so one comparison of events checks both the order of
  // calls and which preview was opened.
  void OpenPreview(std::int32_t mode) override {
    events.push_back("preview " + std::to_string(mode));
  }
};

// Says stop at the first question, so a job that consults its monitor before delivering leaves the
// queue empty.
class StopAtOnce final : public OutputMonitor {
 public:
  bool StopRequested() override { return true; }
  void Report(const DeliveryReport&) override {}
};

// What the operator does in the dialog: pick the recording queue, and maybe more.
OutputDialogAnswer Chosen(const OutputDialogRequest& request, OutputDialogChoice choice) {
  // Starts from what the dialog was given, so the printer name and the first size's name are the
  // sole differences a test has to account for. The braces fill the fields by position and depend
  // on their order in OutputDialogAnswer.
  OutputDialogAnswer answer{choice, request.settings, request.userSizes, 0, {}};
  answer.settings.printerName = "Cutter";
  answer.userSizes[0].name = "Vinyl";
  return answer;
}

class OutputScenarioTest : public DocumentTest {
 protected:
  // OpenSample comes first because the later lines work on its document. The values are picked to
  // be seen moving: layout page 1 must come back as 0, interval 7 must reach the preferences, and
  // unit 1 must appear in the request.
  OutputScenarioTest() {
    OpenSample();
    document->SetModifiedFlag(false);
    document->SetLayoutPage(1);
    document->SetSimulationInterval(7);
    OutputSettings stale = document->Settings().outputSettings;
    stale.dataExtents = {};  // stale: the command refreshes it
    document->SetOutputSettings(stale);
    preferences.unit = 1;
  }
  // Builds a new scenario for each call, so what has to last from one dialog to the next lives in
  // document, preferences and saved. The result is empty when the answer led to no job.
  std::optional<OutputJobResult> Run() {
    return OutputScenario(*document, preferences, queue, port, "Morvik", &saved).Run();
  }
  // Outlives the single scenario object: a preview stores the earlier settings here in one Run,
  // and Cancel or Output in a later Run reads them.
  OutputSavedState saved;

  RecordingQueue queue;
  ScriptedOutput port;
};

TEST_F(OutputScenarioTest, OutputAsksWithFreshExtentsTakesTheAnswerBackAndRunsTheJob) {
  port.answer = [](const OutputDialogRequest& r) { return Chosen(r, OutputDialogChoice::Output); };
  const std::optional<OutputJobResult> job = Run();

  ASSERT_EQ(port.asked.size(), 1u);
  const ScriptedOutput::Asked& asked = port.asked[0];
  // The fixture blanked these extents, so equality with the area of the objects shows they were
  // worked out again before the dialog was asked.
  EXPECT_EQ(asked.settings.dataExtents, ObjectArea(document->Objects()));
  EXPECT_EQ(asked.groupCount,
            static_cast<std::int32_t>(document->Settings().cutOrder.GroupCount()));
  // Guards the comparison above, which would also hold for two zeros.
  EXPECT_GT(asked.groupCount, 0);
  EXPECT_EQ(asked.layoutPage, 1);
  EXPECT_EQ(asked.displayUnit, 1);

  EXPECT_EQ(port.events, (std::vector<std::string>{"ask", "start", "end"}));
  ASSERT_TRUE(job);
  EXPECT_EQ(job->status, OutputJobStatus::Done);
  EXPECT_EQ(port.ended.size(), 1u);
  // The job name is put together from the program name given to the scenario, the drawing's title
  // and the page, counted from 1.
  EXPECT_EQ(queue.DeliveredNames(), std::vector<std::string>{"Morvik - sample.dxf (Page 1)"});

  EXPECT_EQ(document->Settings().outputSettings.printerName, "Cutter");
  EXPECT_TRUE(document->IsModified());
  // On Output the interval travels from the document to the preferences; a preview moves it the
  // other way.
  EXPECT_EQ(preferences.simulationInterval, 7);
  EXPECT_EQ(preferences.userMediaSizes[0].name, "Vinyl");
  EXPECT_EQ(document->LayoutPage(), 0);
  EXPECT_EQ(document->PreviewState(), 0);

  // The same answer again changes nothing, so the drawing stays unmodified.
  document->SetModifiedFlag(false);
  ASSERT_TRUE(Run());
  EXPECT_FALSE(document->IsModified());
  // Counts both jobs: an unchanged answer still runs the job, it merely leaves the modified flag
  // alone.
  EXPECT_EQ(queue.Delivered().size(), 2u);
}

TEST_F(OutputScenarioTest, TheJobIsWatchedByTheMonitorTheFrontDoorGives) {
  StopAtOnce stop;
  port.monitor = &stop;
  port.answer = [](const OutputDialogRequest& r) { return Chosen(r, OutputDialogChoice::Output); };
  const std::optional<OutputJobResult> job = Run();
  ASSERT_TRUE(job);
  // A stopped job still returns a result, unlike a dialog answer that starts none, so the status
  // is what tells the two apart.
  EXPECT_EQ(job->status, OutputJobStatus::Interrupted);
  EXPECT_TRUE(queue.Delivered().empty());
}

TEST_F(OutputScenarioTest, TheDialogsEstimateIsOfTheJobFromTheStartPointItIsGiven) {
  std::vector<CutEstimate> estimates;
  OutputSettings laidOut;
  // The requests's functions are called while Run is in progress, and what they return is copied
  // into locals captured by reference, so the checks can follow after Run.
  port.answer = [&](const OutputDialogRequest& r) {
    // As the dialog hands them over: laid out.
    laidOut = r.settings;
    RecomputeLayout(laidOut);
    estimates.push_back(r.estimate(laidOut, ResumePoint{}));
    ResumePoint later;
    // The number of groups serves as the late starting group, which leaves out the cutting before
    // it and gives a shorter estimate than the default start.
    later.group = r.groupCount;
    estimates.push_back(r.estimate(laidOut, later));
    return OutputDialogAnswer{};
  };
  Run();
  ASSERT_EQ(estimates.size(), 2u);
  const OutputSettings& settings = laidOut;
  ResumePoint later;
  later.group = static_cast<std::int32_t>(document->Settings().cutOrder.GroupCount());
  // With a single group there would be nothing ahead of the late start to leave out, and the final
  // less-than check could not hold.
  ASSERT_GT(later.group, 1);
  // What the command line's --estimate --from-group prints for the same start.
  const CutEstimate fromLast = EstimateOutput(*document, preferences, settings, later);
  EXPECT_DOUBLE_EQ(estimates[1].cutLength, fromLast.cutLength);
  EXPECT_DOUBLE_EQ(estimates[1].Seconds(), fromLast.Seconds());
  // Leaving out the start point must mean the same as the default ResumePoint given to the
  // dialog's function.
  EXPECT_DOUBLE_EQ(estimates[0].cutLength,
                   EstimateOutput(*document, preferences, settings).cutLength);
  EXPECT_LT(estimates[1].cutLength, estimates[0].cutLength);
}

TEST_F(OutputScenarioTest, TheDialogsPictureGetsTheWeedingTheJobCuts) {
  std::vector<std::vector<CopyWeeding>> asked;
  OutputSettings laidOut;
  port.answer = [&](const OutputDialogRequest& r) {
    laidOut = r.settings;
    laidOut.matrixOn = true;
    laidOut.horizontalRows = 2;
    // The matrix fields have to be set before this call, as the two rows make two copies in the
    // layout and the weeding is returned per copy. The weeding fields are changed later without a
    // new layout.
    RecomputeLayout(laidOut);
    asked.push_back(r.weeding(laidOut));
    laidOut.weedBorderOn = true;
    laidOut.weedLinesOn = true;
    laidOut.weedLineSpacing = 5.0;
    asked.push_back(r.weeding(laidOut));
    return OutputDialogAnswer{};
  };
  Run();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[0].empty());  // both options off
  ASSERT_EQ(asked[1].size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // Uses laidOut as the dialog left it, with both options on, and the same step size, so the
    // picture is measured against the job's own calculation. Borders are compared whole, lines by
    // their number.
    const CopyWeeding cut = WeedingOfCopy(document->Objects(), document->Settings().cutOrder,
                                          laidOut, i, preferences.StepMicrometres());
    EXPECT_TRUE(asked[1][i].hasBorder);
    EXPECT_EQ(asked[1][i].border, cut.border);
    EXPECT_EQ(asked[1][i].lines.size(), cut.lines.size());
  }
}

TEST_F(OutputScenarioTest, CloseTakesTheAnswerWithoutAJobAndCancelTakesNothing) {
  port.answer = [](const OutputDialogRequest& r) { return Chosen(r, OutputDialogChoice::Close); };
  EXPECT_FALSE(Run());
  EXPECT_EQ(port.events, std::vector<std::string>{"ask"});
  EXPECT_TRUE(queue.calls.empty());
  EXPECT_EQ(document->Settings().outputSettings.printerName, "Cutter");
  EXPECT_TRUE(document->IsModified());
  EXPECT_EQ(preferences.userMediaSizes[0].name, "Vinyl");
  EXPECT_EQ(document->LayoutPage(), 0);

  document->SetModifiedFlag(false);
  document->SetLayoutPage(1);
  document->SetPreviewState(1);
  // Differs from the fixture's interval of 7, so a Cancel that copied the document's interval into
  // the preferences would be noticed.
  preferences.simulationInterval = 3;
  const OutputSettings before = document->Settings().outputSettings;
  port.answer = [](const OutputDialogRequest& r) {
    OutputDialogAnswer answer = Chosen(r, OutputDialogChoice::Cancel);
    // The cancelled answer carries a changed name on purpose; otherwise ignoring the answer and
    // taking it could look alike.
    answer.settings.printerName = "Elsewhere";
    return answer;
  };
  EXPECT_FALSE(Run());
  EXPECT_TRUE(queue.calls.empty());
  EXPECT_EQ(document->Settings().outputSettings, before);
  EXPECT_FALSE(document->IsModified());
  EXPECT_EQ(preferences.simulationInterval, 3);
  // Cancel drops the answer but still leaves the preview: page and preview state both go from 1 to
  // 0.
  EXPECT_EQ(document->LayoutPage(), 0);
  EXPECT_EQ(document->PreviewState(), 0);
}

// While a preview is open its layout is the one looked at: the extents stay as they are.
TEST_F(OutputScenarioTest, AnOpenPreviewKeepsTheExtentsItShows) {
  document->SetPreviewState(2);
  LayoutRect shown;
  // A width that marks this rectangle as the test's own, so extents worked out afresh from the
  // objects would not match it.
  shown.x2 = 123.0;
  OutputSettings output = document->Settings().outputSettings;
  output.dataExtents = shown;
  document->SetOutputSettings(output);
  Run();
  ASSERT_EQ(port.asked.size(), 1u);
  EXPECT_EQ(port.asked[0].settings.dataExtents, shown);
  EXPECT_EQ(document->PreviewState(), 0);
}

// Preview and Confirm open the preview on the dialog's settings and keep those from before;
// Cancel in the dialog reopened afterwards brings them back, Output counts the change
// against them.
TEST_F(OutputScenarioTest, APreviewKeepsTheSettingsFromBeforeItForCancelAndForOutput) {
  // The document holds 7 from the fixture. After the preview it must hold 4, which shows the
  // preferences' interval being copied into the document.
  preferences.simulationInterval = 4;
  const OutputSettings before = document->Settings().outputSettings;
  const UserMediaSizes sizesBefore = preferences.userMediaSizes;
  // Nothing is reset between the two rounds, so Confirm is answered in a dialog reopened over the
  // first preview. That is how the second round checks that saved is not overwritten with the 50
  // percent settings.
  for (const OutputDialogChoice choice :
       {OutputDialogChoice::Preview, OutputDialogChoice::Confirm}) {
    SCOPED_TRACE(choice == OutputDialogChoice::Preview ? "preview" : "confirm");
    port.events.clear();
    port.answer = [choice](const OutputDialogRequest& r) {
      OutputDialogAnswer answer = Chosen(r, choice);
      answer.layoutPage = 1;
      answer.settings.scalePercent = 50;
      return answer;
    };
    EXPECT_FALSE(Run());
    const std::int32_t mode = choice == OutputDialogChoice::Preview ? 1 : 2;
    EXPECT_EQ(port.events, (std::vector<std::string>{"ask", "preview " + std::to_string(mode)}));
    EXPECT_EQ(document->PreviewState(), mode);
    EXPECT_EQ(document->LayoutPage(), 1);
    EXPECT_EQ(document->Settings().outputSettings.scalePercent, 50);
    EXPECT_EQ(document->SimulationInterval(), 4);
    EXPECT_EQ(saved.settings, before);
    EXPECT_EQ(preferences.userMediaSizes[0].name, "Vinyl");
    EXPECT_TRUE(queue.calls.empty());
  }
  // A second preview from the reopened dialog keeps what was saved first.
  EXPECT_EQ(saved.settings, before);
  EXPECT_EQ(saved.userSizes, sizesBefore);

  port.answer = [](const OutputDialogRequest& r) { return Chosen(r, OutputDialogChoice::Cancel); };
  EXPECT_FALSE(Run());
  // The document held the printer Cutter and a scale of 50 until here, so equality means the saved
  // settings were put back, not just that the answer was ignored.
  EXPECT_EQ(document->Settings().outputSettings, before);
  EXPECT_EQ(preferences.userMediaSizes, sizesBefore);
  EXPECT_EQ(document->PreviewState(), 0);
  EXPECT_EQ(document->LayoutPage(), 0);

  // Output after a preview: the previewed settings differ from the saved ones.
  port.answer = [](const OutputDialogRequest& r) {
    OutputDialogAnswer answer = Chosen(r, OutputDialogChoice::Preview);
    answer.settings.scalePercent = 50;
    return answer;
  };
  Run();
  // Cleared after the preview so that the flag seen below can come from the Output run alone.
  document->SetModifiedFlag(false);
  // The request already has Cutter and 50 percent, so this answer equals the document's current
  // settings. Compared with those, nothing changed; compared with saved, the scale and printer
  // did, and the drawing counts as modified.
  port.answer = [](const OutputDialogRequest& r) { return Chosen(r, OutputDialogChoice::Output); };
  ASSERT_TRUE(Run());
  EXPECT_TRUE(document->IsModified());
  EXPECT_EQ(document->PreviewState(), 0);
}

TEST_F(OutputScenarioTest, OutputFromThePreviewRunsTheJobOnTheDocumentsSettings) {
  OutputSettings cutter = document->Settings().outputSettings;
  // No dialog is shown on this path, so the recording queue's printer has to be in the document
  // beforehand.
  cutter.printerName = "Cutter";
  document->SetOutputSettings(cutter);
  document->SetPreviewState(2);
  document->SetLayoutPage(1);
  const OutputJobResult job =
      OutputScenario(*document, preferences, queue, port, "Morvik", &saved).OutputFromPreview();
  EXPECT_EQ(job.status, OutputJobStatus::Done);
  // There is no ask among the events: the job starts straight from the document's settings, which
  // is also why the result is not optional.
  EXPECT_EQ(port.events, (std::vector<std::string>{"start", "end"}));
  EXPECT_EQ(queue.DeliveredNames(), std::vector<std::string>{"Morvik - sample.dxf (Page 1)"});
  EXPECT_EQ(document->PreviewState(), 0);
  EXPECT_EQ(document->LayoutPage(), 0);
}

}  // namespace
}  // namespace morvik::test
