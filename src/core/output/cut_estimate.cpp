// The cut time estimate: the job run into a queue of its own, each document read back as the
// plotter would move.
#include "output/cut_estimate.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "output/command_reader.h"
#include "output/print_queue_port.h"

namespace morvik {

namespace {

// The plotter's speed codes are the speed in cm/s plus 100.
constexpr double kSpeedCodeBase = 100.0;
// Slot numbers read from the commands index an array of this size, so they are checked against it
// before use.
constexpr int kConditionSlots = 10;

// Adds up the straight distances between neighbouring points, in the units of the points. No
// points or a single one give 0; (0,0), (3,4), (3,10) give 5 + 6 = 11.
double PathLength(const std::vector<Point>& points) {
  double length = 0.0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  }
  return length;
}

// A queue that takes every document and estimates it when it ends.
class EstimatingHandle final : public PrintHandle {
 public:
  EstimatingHandle(const EstimateRates& rates, CutEstimate& estimate)
      : rates_(rates), estimate_(estimate) {}
  bool StartDocument(const std::string&, const std::optional<std::string>&,
                     const std::string&) override {
    text_.clear();
    return true;
  }
  bool StartPage() override { return true; }
  // The bytes are just gathered here, because a command may be split between two writes;
  // EndDocument reads the whole text.
  int Write(const char* bytes, std::size_t length) override {
    text_.append(bytes, length);
    return 1;
  }
  bool EndPage() override { return true; }
  // Adds the finished document to the shared sums and empties the text, so that a next document on
  // this handle does not count it again. The result is false once the estimate holds an error,
  // also one left by an earlier document.
  bool EndDocument() override {
    AddCommandsToEstimate(text_, rates_, estimate_);
    text_.clear();
    return estimate_.Ok();
  }
  // Text dropped here was never read, so an aborted document adds nothing to the sums.
  void Abort() override { text_.clear(); }
  void Close() override {}

 private:
  const EstimateRates& rates_;
  CutEstimate& estimate_;
  std::string text_;
};

class EstimatingPort final : public PrintQueuePort {
 public:
  EstimatingPort(const EstimateRates& rates, CutEstimate& estimate)
      : rates_(rates), estimate_(estimate) {}
  std::vector<std::string> ListQueues() override { return {}; }
  std::optional<QueueInfo> Information(const std::string&) override { return std::nullopt; }
  // Every handle gets the same estimate by reference, so the sums run on over all documents of the
  // job.
  std::unique_ptr<PrintHandle> Open(const std::string&) override {
    return std::make_unique<EstimatingHandle>(rates_, estimate_);
  }

 private:
  const EstimateRates& rates_;
  CutEstimate& estimate_;
};

// Goes on at every pause and shows nothing: the estimate is not the operator's job.
class SilentPrompts final : public OperatorPrompts {
 public:
  MessageAnswer ShowMessage(const std::string&, MessageIcon, MessageButtons) override {
    return MessageAnswer::Ok;
  }
  std::optional<std::string> AskSaveFileName(const SaveFileRequest&) override {
    return std::nullopt;
  }
  PauseAnswer AskPause(const std::string&) override { return PauseAnswer::Continuous; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void SetInputLocked(bool) override {}
};

void Scale(CutEstimate& estimate, double factor) {
  estimate.cutLength *= factor;
  estimate.travelLength *= factor;
  estimate.unsetSpeedLength *= factor;
  estimate.lifts =
      static_cast<std::int64_t>(std::llround(static_cast<double>(estimate.lifts) * factor));
  estimate.cutSeconds *= factor;
  estimate.travelSeconds *= factor;
  estimate.liftSeconds *= factor;
}

}  // namespace

void AddCommandsToEstimate(std::string_view commands, const EstimateRates& rates,
                           CutEstimate& estimate) {
  BladeReadOptions options;
  // The slot and speed commands are looked up in path.otherCommands below, so the reader has to
  // keep them.
  options.keepOtherCommands = true;
  const BladePath path = ReadBladePath(commands, options);
  // The first error stays when later documents fail too. The strokes that were read are still
  // counted.
  if (!path.Ok() && estimate.error.empty()) estimate.error = path.error;

  // Turns steps into mm: 100 micrometres make 0.1 mm per step. A step of zero or less counts as
  // 100.
  const double mmPerStep = (rates.stepMicrometres > 0 ? rates.stepMicrometres : 100) * 0.001;
  // From cm/s to mm/s, so 50 becomes 500. The lower bound of 1 keeps the divisions below away from
  // zero.
  const double travelMmPerSecond = std::max(rates.travelSpeed, 1) * 10.0;
  const double unsetMmPerSecond = std::max(rates.unsetSpeed, 1) * 10.0;
  // The speed each condition slot was given (mm/s, 0 = none yet) and the slot in use: the
  // condition commands come between the strokes, in the text's order.
  std::array<double, kConditionSlots> speeds{};
  std::size_t slot = 0;
  std::size_t next = 0;
  // Applies the commands placed before `offset` and leaves `next` at the first one not yet due. It
  // does not go back, so each command takes effect once, however many strokes follow.
  const auto applyCommandsBefore = [&](std::size_t offset) {
    for (; next < path.otherCommands.size() && path.otherCommands[next].commandOffset < offset;
         ++next) {
      const PlotterCommand& command = path.otherCommands[next];
      if (command.numbers.empty()) continue;
      if (command.word == 'J') {
        const double n = command.numbers[0];
        // Slots 1 to 9 can be selected; with any other number the slot in use stays.
        if (n >= 1 && n < kConditionSlots) slot = static_cast<std::size_t>(n);
      } else if (command.word == '!') {
        // A lone number sets the speed of the slot in use. A second number from 0 to 9 names the
        // slot instead, without selecting it.
        std::size_t target = slot;
        if (command.numbers.size() >= 2) {
          const double n = command.numbers[1];
          if (n >= 0 && n < kConditionSlots) target = static_cast<std::size_t>(n);
        }
        // Code 130 is 30 cm/s, stored as 300 mm/s. Codes of 100 or less store 0, which counts as
        // no speed given.
        speeds[target] = std::max(command.numbers[0] - kSpeedCodeBase, 0.0) * 10.0;
      }
    }
  };

  bool bladeDown = false;
  for (const BladeStroke& stroke : path.strokes) {
    // The 1 added lets a command at the stroke's own offset count for that stroke as well.
    applyCommandsBefore(stroke.commandOffset + 1);
    const double length = PathLength(stroke.points) * mmPerStep;
    if (!stroke.cut) {
      // A move that goes nowhere is passed over before the blade state changes, so it makes no
      // lift.
      if (length <= 0.0) continue;
      // Only the first move after a cut lifts the blade: cut, move, move, cut, move makes two
      // lifts.
      if (bladeDown) ++estimate.lifts;
      bladeDown = false;
      estimate.travelLength += length;
      estimate.travelSeconds += length / travelMmPerSecond;
      continue;
    }
    bladeDown = true;
    estimate.cutLength += length;
    if (speeds[slot] > 0.0) {
      estimate.cutSeconds += length / speeds[slot];
    } else {
      estimate.unsetSpeedLength += length;
      estimate.cutSeconds += length / unsetMmPerSecond;
    }
  }
  // Assigned rather than added, because `lifts` already includes the earlier documents: 20 lifts
  // of 100 ms are 2 s in total.
  estimate.liftSeconds = static_cast<double>(estimate.lifts) * rates.liftMilliseconds * 0.001;
}

CutEstimate EstimateJob(const CutObjectList& objects, const DocumentSettings& settings,
                        const OutputJobSetup& setup, const EstimateRates& rates) {
  CutEstimate estimate;
  // Every repeat copy sends the same documents: one round is run and counted `copies` times,
  // unless the job resumes part way.
  DocumentSettings once = settings;
  OutputSettings& output = once.outputSettings;
  const std::int32_t copies = output.copies;
  if (copies < 1) return estimate;
  const bool whole = setup.resume.AtStart();
  if (whole) output.copies = 1;
  output.printerName = "estimate";
  output.portName.clear();  // never the "Print to File" dialog
  OutputJobSetup quiet = setup;
  // Set on the copy, so the caller's monitor is not given to this run while the caller's setup
  // keeps it.
  quiet.monitor = nullptr;
  std::string printFileName;
  EstimatingPort port(rates, estimate);
  SilentPrompts prompts;
  RunOutputJob(port, prompts, OutputJobDocument{objects, once, printFileName, "estimate"}, quiet);
  // With 5 copies, a round of 1200 mm of cutting becomes 6000 mm; the lifts and times grow alike.
  if (whole) Scale(estimate, copies);
  return estimate;
}

std::string DurationText(double seconds) {
  // NaN, infinite and negative durations are shown as "0:00".
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  // Capped before rounding so that the value fits the integer and the text buffer. Rounding comes
  // before the split into minutes and seconds, so 59.6 gives "1:00" and not "0:60"; 3725.4 gives
  // "1:02:05".
  const auto total = static_cast<std::int64_t>(std::llround(std::min(seconds, 3.6e12)));
  const std::int64_t h = total / 3600;
  const std::int64_t m = total / 60 % 60;
  const std::int64_t s = total % 60;
  char text[48];
  if (h > 0) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(h),
                  static_cast<long long>(m), static_cast<long long>(s));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(m),
                  static_cast<long long>(s));
  }
  return text;
}

}  // namespace morvik
