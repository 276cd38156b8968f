// The Output command's sequence.
#include "document/output_scenario.h"

#include <utility>

#include "output/object_area.h"

namespace morvik {

// Carries an output layout between the document, the dialog behind the port and the job. Run
// refreshes the extents, asks the port, then takes the answer into the document and preferences,
// and its preview state decides how a later Run behaves: zero means a fresh start, nonzero means a
// layout is being tried out. The optional saved state bridges those runs, since it is filled at
// the first preview and used up by a Cancel, Close or Output. EstimateOutput and LayoutWeeding
// serve the dialog while it is open and work from the layout it passes in, not from the one the
// document holds.
OutputScenario::OutputScenario(DrawingDocument& document, Preferences& preferences,
                               PrintQueuePort& queues, OutputScenarioPort& port,
                               std::string applicationName, OutputSavedState* saved)
    : document_(document),
      preferences_(preferences),
      queues_(queues),
      port_(port),
      applicationName_(std::move(applicationName)),
      saved_(saved) {}

CutEstimate EstimateOutput(DrawingDocument& document, const Preferences& preferences,
                           const OutputSettings& layout, const ResumePoint& resume) {
  // A copy, so that trying a layout in the dialog leaves the document's own settings as they are.
  DocumentSettings settings = document.Settings();
  settings.outputSettings = layout;
  OutputJobSetup setup;
  setup.stepMicrometres = preferences.StepMicrometres();
  setup.headerCommands = preferences.headerCommands;
  setup.footerCommands = preferences.footerCommands;
  setup.resume = resume;
  EstimateRates rates;
  rates.travelSpeed = preferences.travelSpeed;
  rates.liftMilliseconds = preferences.liftTime;
  // The same step as the job setup, so that the job and its timing are measured alike.
  rates.stepMicrometres = setup.stepMicrometres;
  return EstimateJob(document.Objects(), settings, setup, rates);
}

std::vector<CopyWeeding> LayoutWeeding(const DrawingDocument& document,
                                       const Preferences& preferences,
                                       const OutputSettings& layout) {
  std::vector<CopyWeeding> weeding;
  if (!layout.weedBorderOn && !layout.weedLinesOn) return weeding;
  // One entry per copy rectangle, in the same order: three rectangles with only the weed lines on
  // give three entries, while both options off give an empty list however many copies there are.
  weeding.reserve(layout.copyRects.size());
  for (std::size_t i = 0; i < layout.copyRects.size(); ++i) {
    weeding.push_back(WeedingOfCopy(document.Objects(), document.Settings().cutOrder, layout, i,
                                    preferences.StepMicrometres()));
  }
  return weeding;
}

std::optional<OutputJobResult> OutputScenario::Run() {
  DrawingDocument& document = document_;
  // While a preview of this document is open its layout is the one being looked at; the
  // extents are refreshed only when none is.
  if (document.PreviewState() == 0) {
    // The refreshed extents stay in the document even when the dialog is then cancelled.
    OutputSettings refreshed = document.Settings().outputSettings;
    refreshed.dataExtents = ObjectArea(document.Objects());
    document.SetOutputSettings(refreshed);
  }
  const OutputSettings& settings = document.Settings().outputSettings;
  const auto groups = static_cast<std::int32_t>(document.Settings().cutOrder.groups.size());
  const OutputDialogAnswer answer = port_.AskOutputSettings(
      OutputDialogRequest{settings, preferences_.userMediaSizes, groups, document.LayoutPage(),
                          preferences_.unit, queues_,
                          [this](const OutputSettings& layout, const ResumePoint& resume) {
                            return EstimateOutput(document_, preferences_, layout, resume);
                          },
                          [this](const OutputSettings& layout) {
                            return LayoutWeeding(document_, preferences_, layout);
                          }});
  std::optional<OutputJobResult> job;
  switch (answer.choice) {
    case OutputDialogChoice::Output:
    case OutputDialogChoice::Close: {
      // After a preview the document holds the previewed settings: the change counts against
      // those from before it.
      const bool previewed = document.PreviewState() != 0 && saved_ != nullptr && saved_->held;
      // Must run before SetOutputSettings replaces what is compared. Example: Confirm stored a
      // layout with weed lines on and Close returns the same one; the document already equals it,
      // but the saved settings had them off, so the drawing still counts as modified.
      if (!(answer.settings == (previewed ? saved_->settings : settings))) {
        document.SetModifiedFlag(true);
      }
      document.SetOutputSettings(answer.settings);
      document.SetPreviewState(0);
      if (saved_ != nullptr) saved_->held = false;
      // The dialog's simulation interval is kept as the preference for the next drawing.
      preferences_.simulationInterval = document.SimulationInterval();
      preferences_.userMediaSizes = answer.userSizes;
      if (answer.choice == OutputDialogChoice::Output) {
        OutputMonitor* monitor = port_.JobStarting();
        // The document already holds the answer's settings here, so the job cuts what the dialog
        // showed.
        job = document.Output(queues_, applicationName_, monitor, answer.resume);
        port_.JobEnded(*job);
      }
      document.SetLayoutPage(0);
      break;
    }
    case OutputDialogChoice::Preview:
    case OutputDialogChoice::Confirm: {
      // The first preview keeps what was there before it, for a Cancel later on.
      if (document.PreviewState() == 0) {
        // Copied before the answer is stored below. A second preview finds a nonzero state and
        // skips this, so Cancel goes back to before the first one.
        if (saved_ != nullptr) {
          *saved_ = OutputSavedState{true, settings, preferences_.userMediaSizes};
        }
        document.SetSimulationInterval(preferences_.simulationInterval);
      }
      document.SetLayoutPage(answer.layoutPage);
      document.SetOutputSettings(answer.settings);
      const std::int32_t mode = answer.choice == OutputDialogChoice::Preview ? 1 : 2;
      document.SetPreviewState(mode);
      preferences_.userMediaSizes = answer.userSizes;
      port_.OpenPreview(mode);
      break;
    }
    case OutputDialogChoice::Cancel:
      // Without a held state there is nothing to undo: the answer's settings and sizes are simply
      // dropped.
      if (document.PreviewState() != 0 && saved_ != nullptr && saved_->held) {
        document.SetOutputSettings(saved_->settings);
        preferences_.userMediaSizes = saved_->userSizes;
        saved_->held = false;
      }
      document.SetPreviewState(0);
      document.SetLayoutPage(0);
      break;
  }
  return job;
}

// Asks no dialog and compares no settings. Whatever the job's result, the saved state is given up,
// so a later Cancel cannot bring back the settings from before the preview.
OutputJobResult OutputScenario::OutputFromPreview(const ResumePoint& resume) {
  OutputMonitor* monitor = port_.JobStarting();
  const OutputJobResult job = document_.Output(queues_, applicationName_, monitor, resume);
  port_.JobEnded(job);
  if (saved_ != nullptr) saved_->held = false;
  document_.SetPreviewState(0);
  document_.SetLayoutPage(0);
  return job;
}

}  // namespace morvik
