// The Output command's sequence.
#include "document/output_scenario.h"

#include <utility>

#include "output/object_area.h"

namespace morvik {

OutputScenario::OutputScenario(DrawingDocument& document, Preferences& preferences,
                               PrintQueuePort& queues, OutputScenarioPort& port,
                               std::string applicationName)
    : document_(document),
      preferences_(preferences),
      queues_(queues),
      port_(port),
      applicationName_(std::move(applicationName)) {}

CutEstimate EstimateOutput(DrawingDocument& document, const Preferences& preferences,
                           const OutputSettings& layout) {
  DocumentSettings settings = document.Settings();
  settings.outputSettings = layout;
  OutputJobSetup setup;
  setup.stepMicrometres = preferences.StepMicrometres();
  setup.headerCommands = preferences.headerCommands;
  setup.footerCommands = preferences.footerCommands;
  EstimateRates rates;
  rates.travelSpeed = preferences.travelSpeed;
  rates.liftMilliseconds = preferences.liftTime;
  rates.stepMicrometres = setup.stepMicrometres;
  return EstimateJob(document.objects, settings, setup, rates);
}

std::optional<OutputJobResult> OutputScenario::Run() {
  DrawingDocument& document = document_;
  // While a preview of this document is open its layout is the one being looked at; the
  // extents are refreshed only when none is.
  if (document.PreviewState() == 0) {
    OutputSettings refreshed = document.Settings().outputSettings;
    refreshed.dataExtents = ObjectArea(document.objects);
    document.SetOutputSettings(refreshed);
  }
  const OutputSettings& settings = document.Settings().outputSettings;
  const auto groups = static_cast<std::int32_t>(document.Settings().cutOrder.groups.size());
  const OutputDialogAnswer answer = port_.AskOutputSettings(
      OutputDialogRequest{settings, preferences_.userMediaSizes, groups, document.LayoutPage(),
                          preferences_.unit, queues_, [this](const OutputSettings& layout) {
                            return EstimateOutput(document_, preferences_, layout);
                          }});
  std::optional<OutputJobResult> job;
  if (answer.choice != OutputDialogChoice::Cancel) {
    if (!(answer.settings == settings)) document.SetModifiedFlag(true);
    document.SetOutputSettings(answer.settings);
    document.SetPreviewState(0);
    // The dialog's simulation interval is kept as the preference for the next drawing.
    preferences_.simulationInterval = document.SimulationInterval();
    preferences_.userMediaSizes = answer.userSizes;
    if (answer.choice == OutputDialogChoice::Output) {
      OutputMonitor* monitor = port_.JobStarting();
      job = document.Output(queues_, applicationName_, monitor);
      port_.JobEnded(*job);
    }
  } else {
    // A preview keeps no saved settings yet, so there is nothing to restore.
    document.SetPreviewState(0);
  }
  document.SetLayoutPage(0);
  return job;
}

}  // namespace morvik
