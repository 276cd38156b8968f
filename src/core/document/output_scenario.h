// The Output command from start to end: the extents, the Output dialog, the settings and
// preferences it hands back, and the job. The desktop and the command line both run it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "document/drawing_document.h"
#include "output/cut_estimate.h"
#include "output/output_dialog_form.h"
#include "output/output_job.h"
#include "output/output_monitor.h"
#include "output/output_settings.h"
#include "output/print_queue_port.h"
#include "output/weeding.h"
#include "prefs/preferences.h"

namespace morvik {

// How the Output dialog was left. Preview opens the layout's preview, Confirm the cut
// simulation; a front door without them never answers so.
enum class OutputDialogChoice { Output, Close, Cancel, Preview, Confirm };

// What the Output dialog starts from. The references stay valid while it is shown.
struct OutputDialogRequest {
  const OutputSettings& settings;  // the drawing's, with its current extents
  const UserMediaSizes& userSizes;
  std::int32_t groupCount;  // of the cutting order; 0 disables Output
  std::int32_t layoutPage;  // the tab shown first: 0 "Option", 1 "Page"
  std::int32_t displayUnit;
  PrintQueuePort& queues;
  // The cut time of the job as a layout the dialog shows would cut it from a start point.
  std::function<CutEstimate(const OutputSettings&, const ResumePoint&)> estimate;
  // The weeding of every copy of such a layout, for the dialog's picture.
  std::function<std::vector<CopyWeeding>(const OutputSettings&)> weeding;
};

// What the dialog hands back; settings, sizes and the tab count for every choice but Cancel.
struct OutputDialogAnswer {
  OutputDialogChoice choice = OutputDialogChoice::Cancel;
  OutputSettings settings;
  UserMediaSizes userSizes;
  std::int32_t layoutPage = 0;
  ResumePoint resume;  // where Output starts the job
};

// What the command keeps while a preview of the document is open: the settings and the user
// media sizes from before it, which Cancel in the Output dialog reopened afterwards brings
// back. Owned by the drawing view, which outlives its previews.
struct OutputSavedState {
  bool held = false;  // something was kept and is not given back or given up yet
  OutputSettings settings;
  UserMediaSizes userSizes;
};

// The front door's side of the command: the desktop shows its dialogs and progress window,
// the command line answers from its options, tests from a script.
class OutputScenarioPort {
 public:
  virtual ~OutputScenarioPort() = default;
  virtual OutputDialogAnswer AskOutputSettings(const OutputDialogRequest& request) = 0;
  // The job is about to run: what watches it and can stop it (not owned; nullptr for
  // nothing), kept until JobEnded.
  virtual OutputMonitor* JobStarting() = 0;
  virtual void JobEnded(const OutputJobResult& result) = 0;
  // Opens the preview (1) or the cut simulation (2) of the document; the document's preview
  // state is already set.
  virtual void OpenPreview(std::int32_t mode) { (void)mode; }
};

// The cut time estimate of the document's job laid out as `layout` says (the Output dialog's
// settings before they are taken back), paced and stepped by the preferences. Sends nothing.
CutEstimate EstimateOutput(DrawingDocument& document, const Preferences& preferences,
                           const OutputSettings& layout, const ResumePoint& resume = {});

// The weeding of every copy of the document's job laid out as `layout` says, as the job cuts
// it (nothing with both options off), in the plotter step of the preferences.
std::vector<CopyWeeding> LayoutWeeding(const DrawingDocument& document,
                                       const Preferences& preferences,
                                       const OutputSettings& layout);

class OutputScenario {
 public:
  // Nothing is owned; all must outlive the scenario. `applicationName` begins every spooled
  // document's name.
  OutputScenario(DrawingDocument& document, Preferences& preferences, PrintQueuePort& queues,
                 OutputScenarioPort& port, std::string applicationName,
                 OutputSavedState* saved = nullptr);

  // The whole command. The job's result when the operator chose Output, else std::nullopt.
  std::optional<OutputJobResult> Run();
  // Output from the preview: the job on the settings the document holds, from `resume`,
  // then no preview is open any more.
  OutputJobResult OutputFromPreview(const ResumePoint& resume = {});

 private:
  DrawingDocument& document_;
  Preferences& preferences_;
  PrintQueuePort& queues_;
  OutputScenarioPort& port_;
  std::string applicationName_;
  OutputSavedState* saved_;
};

}  // namespace morvik
