// morvik-cli cut: layout options through the layout pages' own validation, then the job.
#include "cut_command.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

#include "conditions/condition_table.h"
#include "document/output_scenario.h"
#include "interrupt.h"
#include "one_file_queue.h"
#include "output/cutting_options_form.h"
#include "output/layout.h"
#include "output/layout_units.h"
#include "output/object_area.h"
#include "output/output_dialog_form.h"
#include "output/output_layout_form.h"
#include "output/user_paper_form.h"
#include "platform/system_queues.h"
#include "prefs/ini_profile.h"
#include "prefs/profile_paths.h"

namespace morvik::cli {

namespace {

// Zero also means "go on" between the helpers: ApplyCuttingOptions, ApplyLayout and ReadResume
// return it to let their caller continue, so a failure must never be given this value.
constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;
constexpr int kExitOutput = 4;
constexpr int kExitUnconfirmed = 5;
constexpr const char* kApplicationName = "Morvik";

// Prints and returns the code in one go, so that a check can report and leave with a single return
// statement.
int Usage(const std::string& text) {
  std::cerr << "cut: " << text << "\n";
  return kExitUsage;
}

// "A<sep>B" into its two parts; false when the separator is missing.
bool SplitTwo(const std::string& text, char separator, std::string& first, std::string& second) {
  // Splits at the first separator, the rest stays in `second`: "1,2,3" gives "1" and "2,3".
  // Without a separator neither output is touched, which --feed and --weed-lines rely on to make
  // their second part optional. `text` must not be the same string as `first`, which is
  // overwritten before the second part is read.
  const auto at = text.find(separator);
  if (at == std::string::npos) return false;
  first = text.substr(0, at);
  second = text.substr(at + 1);
  return true;
}

bool ParseMillimetres(const std::string& text, double& value) {
  // strtod reads nothing from an empty text and leaves `end` at its end, so the test below would
  // take it for a valid 0.
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // The whole text must be a number: "300mm" stops at the m and fails. Comparing the value with
  // itself turns away "nan"; an infinity gets through, so the caller has to check the range.
  return end == text.c_str() + text.size() && value == value;
}

// A limit in mm as the messages give it: 50, 15240.
std::string Millimetres(double value) {
  // The stream's default format drops trailing zeros and keeps six significant digits, so 15240
  // stays as it is but a million would read 1e+06.
  std::ostringstream text;
  text << value;
  return text.str();
}

// The option a layout field is typed through, for the message.
const char* OptionOf(LayoutField field) {
  // There is no default case, so that a compiler can warn when a new LayoutField has no option
  // here. Fields typed as a pair share the one option they came from.
  switch (field) {
    case LayoutField::Scaling: return "--scale";
    case LayoutField::OffsetX:
    case LayoutField::OffsetY: return "--offset";
    case LayoutField::CutFrame: return "--frame";
    case LayoutField::FeedLength: return "--feed";
    case LayoutField::Overlap: return "--overlap";
    case LayoutField::FirstPage:
    case LayoutField::LastPage: return "--tile";
    case LayoutField::VerticalLines:
    case LayoutField::HorizontalRows: return "--matrix";
    case LayoutField::VerticalMargin:
    case LayoutField::HorizontalMargin: return "--margins";
  }
  return "a layout option";
}

// --overcut, --weed-border and --weed-lines, checked as the Output dialog's "Cutting" page
// checks them.
int ApplyCuttingOptions(const LayoutOptions& o, OutputSettings& s) {
  // An option that is given switches its feature on; one left out leaves the feature as the
  // drawing has it. Nothing here switches one off.
  CuttingOptionsForm form(s, kUnitMm, 1, 1);
  if (o.overcut) {
    s.overcutOn = true;
    form.SetText(CuttingField::OvercutLength, *o.overcut);
  }
  if (o.weedBorder) {
    s.weedBorderOn = true;
    form.SetText(CuttingField::WeedBorderDistance, *o.weedBorder);
  }
  if (o.weedLines) {
    s.weedLinesOn = true;
    // Preset to the whole text, so that "10" alone is the spacing and the clearance is not typed
    // at all, while "10,2" gives spacing 10 and clearance 2.
    std::string spacing = *o.weedLines, clearance;
    if (SplitTwo(*o.weedLines, ',', spacing, clearance)) {
      form.SetText(CuttingField::WeedClearance, clearance);
    }
    form.SetText(CuttingField::WeedLineSpacing, spacing);
  }
  if (const std::optional<CuttingFieldError> error = form.Validate()) {
    // Both fields of --weed-lines, spacing and clearance, fall to the last branch. A new
    // CuttingField would land there too and be blamed on the wrong option.
    const char* option = error->field == CuttingField::OvercutLength        ? "--overcut"
                         : error->field == CuttingField::WeedBorderDistance ? "--weed-border"
                                                                            : "--weed-lines";
    return Usage(std::string(option) + ": " + error->message);
  }
  return kExitOk;
}

// The options into the document's OutputSettings and the preferences, every length and
// count checked as the Output dialog's pages check them. Returns an exit code: kExitOk to
// go on.
int ApplyLayout(const LayoutOptions& o, DrawingDocument& document, Preferences& preferences) {
  // Work goes on in a copy: an option refused before SetOutputSettings below leaves the document's
  // output settings as they were.
  OutputSettings s = document.Settings().outputSettings;
  // The typed fields are only collected here, because the form is built from `s` and must not be
  // made before the switches, the medium and the extents are in it. They are typed in the order of
  // this function, not of the command line.
  std::vector<std::pair<LayoutField, std::string>> texts;

  if (o.scale) texts.emplace_back(LayoutField::Scaling, *o.scale);
  if (o.rotate) s.rotation = *o.rotate;
  if (o.offset) {
    std::string x, y;
    if (!SplitTwo(*o.offset, ',', x, y)) return Usage("--offset takes X,Y in mm");
    s.offsetOn = true;
    texts.emplace_back(LayoutField::OffsetX, x);
    texts.emplace_back(LayoutField::OffsetY, y);
  }
  if (o.frame) {
    s.cutFrameOn = true;
    texts.emplace_back(LayoutField::CutFrame, *o.frame);
  }
  if (o.feed) {
    // As with --weed-lines, the second part is optional: "500" keeps the end the drawing's
    // settings name, "500,end" sets feedFromEnd to 1, and "500," is refused because its second
    // part is empty.
    std::string length = *o.feed, from;
    if (SplitTwo(*o.feed, ',', length, from)) {
      if (from != "start" && from != "end") return Usage("--feed takes L[,start|end]");
      s.feedFromEnd = from == "end" ? 1 : 0;
    }
    s.feedOn = true;
    texts.emplace_back(LayoutField::FeedLength, length);
  }
  if (o.media) {
    std::string w, h;
    double width = 0, length = 0;
    // Only a small x separates the sizes, width first: "300x600" is 300 mm wide and 600 mm long.
    if (!SplitTwo(*o.media, 'x', w, h) || !ParseMillimetres(w, width) ||
        !ParseMillimetres(h, length)) {
      return Usage("--media takes WxH in mm, e.g. 300x600");
    }
    // The sizes the Edit Media Size dialog accepts for a user medium.
    if (!UserMediaWidthFits(width) || !UserMediaLengthFits(length)) {
      return Usage("--media: the width must lie in " + Millimetres(kMinUserMediaSize) + ".." +
                   Millimetres(kMaxUserMediaWidth) + " mm and the length in " +
                   Millimetres(kMinUserMediaSize) + ".." + Millimetres(kMaxUserMediaLength) +
                   " mm");
    }
    s.media = MediaSize{*o.media + " mm", width, length};
  }
  // AddLayoutOptions lets only "media" and "object" through, so whatever is not "object" can be
  // taken as media.
  if (o.dataSize) s.dataSizeMode = *o.dataSize == "object" ? kSizeModeObjectArea : kSizeModeMedia;
  if (o.tile) {
    std::string first, last;
    if (!SplitTwo(*o.tile, '-', first, last))
      return Usage("--tile takes FIRST-LAST (LAST may be last)");
    // This must come after --media has been put into `s`; earlier, the drawing's own medium would
    // be judged even when the option names another.
    if (s.media.IsDataSpecified()) {
      return Usage("--tile needs --media: pages are cut on a medium of a given size");
    }
    // Tiling and matrix copies switch each other off, so a drawing saved with a matrix can be
    // tiled without first undoing it. Giving both options is refused under --matrix below.
    s.tilingOn = true;
    s.matrixOn = false;
    texts.emplace_back(LayoutField::FirstPage, first);
    // An empty LastPage text stands for the last page: "2-last" types "2" and "", "2-5" types "2"
    // and "5".
    texts.emplace_back(LayoutField::LastPage, last == "last" ? "" : last);
  }
  if (o.overlap) texts.emplace_back(LayoutField::Overlap, *o.overlap);
  if (o.matrix) {
    if (o.tile) return Usage("--tile and --matrix exclude each other");
    std::string x, y;
    if (!SplitTwo(*o.matrix, 'x', x, y)) return Usage("--matrix takes NXxNY, e.g. 3x2");
    s.matrixOn = true;
    s.tilingOn = false;
    // Mind which field gets which number: "3x2" types 3 into HorizontalRows and 2 into
    // VerticalLines.
    texts.emplace_back(LayoutField::HorizontalRows, x);
    texts.emplace_back(LayoutField::VerticalLines, y);
  }
  if (o.margins) {
    std::string h, v;
    if (!SplitTwo(*o.margins, ',', h, v)) return Usage("--margins takes H,V in mm");
    texts.emplace_back(LayoutField::HorizontalMargin, h);
    texts.emplace_back(LayoutField::VerticalMargin, v);
  }
  if (o.copies) s.copies = *o.copies;
  // Also a CUT file's own count: the Output dialog takes no other.
  if (s.copies < kMinCopies || s.copies > kMaxCopies) {
    return Usage(std::string(o.copies ? "--copies: " : "the drawing's copies: ") +
                 CopiesRangeMessage());
  }
  if (const int code = ApplyCuttingOptions(o, s); code != kExitOk) return code;
  if (o.header) preferences.headerCommands = *o.header;
  if (o.footer) preferences.footerCommands = *o.footer;

  // Measured from the objects as they are now, and set before the form and RecomputeLayout, which
  // both work from `s`.
  s.dataExtents = ObjectArea(document.Objects());
  // The fields as the pages show them, then the options typed over them, validated as the
  // Output button does (the first failure is reported).
  OutputLayoutForm form(s, 0);
  for (const auto& [field, text] : texts) form.SetText(field, text);
  if (const std::optional<LayoutFieldError> error = form.Validate()) {
    return Usage(std::string(OptionOf(error->field)) + ": " + error->message);
  }
  // The layout is worked out anew before the document gets the settings, so that the document and
  // CheckValidArea both see the result of the options and not the drawing's former layout.
  RecomputeLayout(s);
  document.SetOutputSettings(s);
  const ValidAreaResult area = CheckValidArea(s);
  if (area == ValidAreaResult::Exceeds) return Usage(std::string(ValidAreaMessage(area)));
  if (area == ValidAreaResult::AskToContinue) {
    // The options asked for it: go on, but say so.
    std::cerr << "warning: Data exceeds valid area.\n";
  }
  return kExitOk;
}

// A queue name that is not there: the names that are, and why some may be missing.
int NoSuchQueue(PrintQueuePort& port, const std::string& name) {
  const std::vector<std::string> names = port.ListQueues();
  std::cerr << "cut: there is no queue named \"" << name << "\"";
  if (names.empty()) {
    std::cerr << ", and no queue at all\n";
  } else {
    std::cerr << "; the queues are:\n";
    for (const std::string& queue : names) std::cerr << "  " << queue << "\n";
  }
  if (const std::string problem = port.ListProblem(); !problem.empty()) {
    std::cerr << "warning: " << problem << "\n";
  }
  // A missing queue counts as failed output (4), not as a wrong command line (2).
  return kExitOutput;
}

// Stop and Cancel are the operator's own choice and give 0. CliPrompts also answers Stop when the
// input ends, so RunCut has to look at inputEnded before it trusts this code for a stopped job.
int ExitCodeOf(const OutputJobResult& result) {
  switch (result.status) {
    case OutputJobStatus::Done:
    case OutputJobStatus::Stopped:
    case OutputJobStatus::Cancelled: return kExitOk;
    case OutputJobStatus::Interrupted:
    case OutputJobStatus::InitFailed:
    case OutputJobStatus::OutputFailed:
    case OutputJobStatus::Unconfirmed: break;
  }
  if (!result.detail.empty()) std::cerr << result.detail << "\n";
  // Of the statuses that get this far, an interrupt has its own code, Unconfirmed gives 5, and
  // InitFailed and OutputFailed give 4.
  if (result.status == OutputJobStatus::Interrupted) return InterruptExitCode();
  return result.status == OutputJobStatus::Unconfirmed ? kExitUnconfirmed : kExitOutput;
}

// The command line's answers to the Output command: the dialog is left with Output and the
// settings the options made, and the terminal watches the job.
class CommandLineOutput final : public OutputScenarioPort {
 public:
  // Both arguments are kept as references, so they must outlive the run; RunCut holds them as
  // locals until RunOutput has returned.
  CommandLineOutput(OutputMonitor& monitor, const ResumePoint& resume)
      : monitor_(monitor), resume_(resume) {}
  // Hands the proposed settings back unchanged, as the options are already in the document through
  // ApplyLayout. Only the resume point is added.
  OutputDialogAnswer AskOutputSettings(const OutputDialogRequest& request) override {
    return OutputDialogAnswer{OutputDialogChoice::Output, request.settings, request.userSizes,
                              request.layoutPage, resume_};
  }
  // The monitor is lent, not given away: it is a local of RunCut.
  OutputMonitor* JobStarting() override { return &monitor_; }
  void JobEnded(const OutputJobResult&) override {}

 private:
  OutputMonitor& monitor_;
  const ResumePoint& resume_;
};

// The Output command on `port`, as the desktop runs it after its dialog.
OutputJobResult RunOutput(DrawingDocument& document, Preferences& preferences, PrintQueuePort& port,
                          OutputMonitor& monitor, const ResumePoint& resume) {
  CommandLineOutput answers(monitor, resume);
  // Output was chosen, so there is always a job.
  return *OutputScenario(document, preferences, port, answers, kApplicationName).Run();
}

// One decimal and the unit, for the estimate: 1234.56 becomes "1234.6 mm".
std::string Mm(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f mm", value);
  return text;
}

// The resume options as a point of the job, checked against the layout and the order.
int ReadResume(const CutOptions& o, const DrawingDocument& document, ResumePoint& resume) {
  if (o.fromGroup) resume.group = *o.fromGroup;
  if (o.fromCopy) resume.repeatCopy = *o.fromCopy;
  if (o.fromPage) resume.page = *o.fromPage;
  if (o.fromMatrix) resume.matrixCopy = *o.fromMatrix;
  if (o.fromPass) resume.pass = *o.fromPass;
  // The other four only say where the group lies, so without a group they are refused rather than
  // ignored.
  if ((o.fromCopy || o.fromPage || o.fromMatrix || o.fromPass) && !o.fromGroup) {
    return Usage("--from-copy, --from-page, --from-matrix and --from-pass place --from-group");
  }
  // A job from its start needs no range checks, so the condition table is not prepared for it.
  if (resume.AtStart()) return kExitOk;
  const DocumentSettings& settings = document.Settings();
  ConditionTable table;
  // The number of passes comes from the cut specification, the number of groups from the cutting
  // order. The output settings are those ApplyLayout stored, so this function must run after it,
  // or pages and matrix copies would be checked against the old layout.
  table.Prepare(settings.cutSpecification);
  const auto groups = static_cast<std::int32_t>(settings.cutOrder.groups.size());
  if (const std::optional<ResumeProblem> problem =
          ResumePointProblem(resume, settings.outputSettings, groups, table.PassCount())) {
    return Usage("--from-group: " + problem->message);
  }
  return kExitOk;
}

int PrintEstimate(DrawingDocument& document, const Preferences& preferences,
                  const ResumePoint& resume) {
  const CutEstimate e =
      EstimateOutput(document, preferences, document.Settings().outputSettings, resume);
  // Checked before anything is printed, so a failed estimate leaves standard output empty.
  if (!e.Ok()) {
    std::cerr << "cut: the job's commands cannot be read back for the estimate: " << e.error
              << "\n";
    return kExitOutput;
  }
  std::cout << "cut length: " << Mm(e.cutLength) << "\n"
            << "travel length: " << Mm(e.travelLength) << "\n"
            << "blade lifts: " << e.lifts << "\n"
            << "estimated time: " << DurationText(e.Seconds()) << " (cut "
            << DurationText(e.cutSeconds) << ", travel " << DurationText(e.travelSeconds)
            << ", lifts " << DurationText(e.liftSeconds) << ")\n";
  // Shown only when some length has no speed of its own, since the estimated time then rests on an
  // assumed rate.
  if (e.unsetSpeedLength > 0) {
    std::cout << "note: " << Mm(e.unsetSpeedLength)
              << " are cut at the plotter's own speed, counted at " << EstimateRates{}.unsetSpeed
              << " cm/s\n";
  }
  return kExitOk;
}

}  // namespace

// The parser keeps references into `options`, which must live until the parsing is done. Lengths
// are bound unchecked, as their limits are left to ApplyLayout and the layout forms.
void AddLayoutOptions(CLI::App* command, LayoutOptions& options) {
  command->add_option("--scale", options.scale, "scaling in percent, 1..400");
  // The only check of the angle: ApplyLayout copies it into the settings as it comes.
  command->add_option("--rotate", options.rotate, "rotation in degrees")
      ->check(CLI::IsMember({0, 90, 180, 270}));
  command->add_option("--offset", options.offset, "offset X,Y in mm");
  command->add_option("--frame", options.frame, "cut frame around each copy, distance in mm");
  command->add_option("--feed", options.feed, "media feed L mm after the job [,start|end]");
  command->add_option("--media", options.media,
                      "media size WxH in mm (default: the drawing's sheet)");
  command->add_option("--data-size", options.dataSize, "what counts as the drawing's size")
      ->check(CLI::IsMember({"media", "object"}));
  command->add_option("--tile", options.tile,
                      "tile on the media, pages FIRST-LAST (LAST may be last)");
  command->add_option("--overlap", options.overlap, "overlap of neighbouring pages in mm");
  command->add_option("--matrix", options.matrix, "copies NXxNY in a grid");
  command->add_option("--margins", options.margins, "gaps H,V in mm between matrix copies");
  command->add_option("--copies", options.copies, "repeat copies of the whole job, 1..999");
  command->add_option("--header", options.header, "plotter commands before each page");
  command->add_option("--footer", options.footer, "plotter commands after each page");
  command->add_option("--overcut", options.overcut,
                      "cut closed contours on past their start by L mm, 0..2");
  command->add_option("--weed-border", options.weedBorder,
                      "a weed border D mm around each copy's objects, 1..100");
  command->add_option("--weed-lines", options.weedLines,
                      "weed lines every S mm, C mm clear of the objects: S[,C]");
}

// No ranges are checked here, because they depend on the drawing and its layout; ReadResume does
// that once both are known.
void AddResumeOptions(CLI::App* command, CutOptions& options) {
  command->add_option("--from-group", options.fromGroup,
                      "start at group N of the cutting order, leaving out what comes before");
  command->add_option("--from-copy", options.fromCopy, "the repeat copy --from-group is in");
  command->add_option("--from-page", options.fromPage, "the page --from-group is on");
  command->add_option("--from-matrix", options.fromMatrix, "the matrix copy --from-group is in");
  command->add_option("--from-pass", options.fromPass, "the pass --from-group is in");
}

// Layout first, then the resume point that is checked against it; an estimate leaves before any
// port is made. After that the job goes either to one file, which is kept or discarded as a whole,
// or to a system queue.
int RunCut(DrawingDocument& document, Preferences& preferences, CliPrompts& prompts,
           const CutOptions& options) {
  if (const int code = ApplyLayout(options.layout, document, preferences); code != kExitOk) {
    return code;
  }
  ResumePoint resume;
  if (const int code = ReadResume(options, document, resume); code != kExitOk) return code;
  if (options.estimate) return PrintEstimate(document, preferences, resume);
  // Read back after ApplyLayout, so this copy has the options in it; the target's names are added
  // before it is stored again.
  OutputSettings s = document.Settings().outputSettings;
  prompts.interactive = options.pause;
  TerminalMonitor monitor;

  if (!options.outputFile.empty()) {
    OneFileQueuePort port(options.outputFile);
    s.printerName = options.outputFile;
    // The drawing may still carry the port and driver of another queue, which do not belong to a
    // file.
    s.portName.clear();
    s.driverName.clear();
    document.SetOutputSettings(s);
    const OutputJobResult result = RunOutput(document, preferences, port, monitor, resume);
    // An operator's Stop is not among these: the job then goes on to Finish, and the part made so
    // far is kept as the file.
    if (result.status == OutputJobStatus::InitFailed ||
        result.status == OutputJobStatus::OutputFailed ||
        result.status == OutputJobStatus::Interrupted) {
      port.Discard();
      return ExitCodeOf(result);
    }
    // Asked before inputEnded, so that when both hold, the exit code tells of the signal.
    if (InterruptSignal() != 0) {
      // Stopped at the pause prompt by the signal: not a job to put in place.
      port.Discard();
      return InterruptExitCode();
    }
    if (prompts.inputEnded) {
      // Nobody chose to stop: a part of the job must not pass for the job.
      port.Discard();
      std::cerr << "cut: the job was not finished; " << options.outputFile << " was not written.\n";
      return kExitOutput;
    }
    std::string error;
    if (!port.Finish(error)) {
      std::cerr << "A file cannot be created.\n" << error << "\n";
      return kExitOutput;
    }
    return kExitOk;
  }

  const IniProfile profile(UserProfilePath());
  std::vector<std::string> problems;
  const std::unique_ptr<PrintQueuePort> port = MakeSystemQueuePort(profile, &problems);
  // These are warnings only: the queue asked for may still be found.
  for (const std::string& problem : problems) std::cerr << "warning: " << problem << "\n";
  s.printerName = options.queue;
  s.portName.clear();
  s.driverName.clear();
  const std::optional<QueueInfo> info = port->Information(options.queue);
  if (!info) return NoSuchQueue(*port, options.queue);
  s.portName = info->port;
  s.driverName = info->driver;
  // A prefix test. Without --pause, AskSaveFileName gives no name, so a job on such a port could
  // not get its file; it is refused before it starts.
  if (s.portName.rfind("FILE:", 0) == 0 && !options.pause) {
    return Usage("\"" + options.queue +
                 "\" asks for a file name before every page: use -o FILE, or --pause to be asked");
  }
  document.SetOutputSettings(s);
  const OutputJobResult result = RunOutput(document, preferences, *port, monitor, resume);
  // Unlike the file, documents already in the queue are not taken back, so the message says how
  // many went. InitFailed and OutputFailed are left to ExitCodeOf, which prints their own detail.
  if (prompts.inputEnded && result.status != OutputJobStatus::InitFailed &&
      result.status != OutputJobStatus::OutputFailed) {
    std::cerr << "cut: the job was not finished; " << result.documentsEnded
              << " of its documents went to the queue.\n";
    return kExitOutput;
  }
  return ExitCodeOf(result);
}

}  // namespace morvik::cli
