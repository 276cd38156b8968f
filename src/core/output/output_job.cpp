// The output job: the walk over repeat copies and pages, one spooled document per page.
#include "output/output_job.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "conditions/condition_table.h"
#include "model/line.h"
#include "model/polyline.h"
#include "output/command_document.h"
#include "output/command_reader.h"
#include "output/command_text.h"
#include "output/format_number.h"
#include "output/layout.h"
#include "output/object_commands.h"
#include "output/plotter_conditions.h"
#include "output/plotter_transform.h"
#include "output/preview_layout.h"
#include "output/weeding.h"

namespace morvik {

namespace {

constexpr std::int32_t kFrameColourNumber = 7;
// Tile edges shorter than this (mm) are not cut.
constexpr double kShortestTileLine = 1.0;
// Cut frames and tile lines end 0.1 mm inside the far sides of their rectangle, so that the
// blade does not run along a neighbour's first step.
constexpr double kFarSideInset = 0.1;

std::int32_t AddSteps(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string Format(std::string_view pattern, std::int32_t a) {
  std::string text(pattern);
  const auto at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(a));
  return text;
}

std::string Format(std::string_view pattern, std::int32_t a, std::int32_t b) {
  std::string text = Format(pattern, a);
  return Format(text, b);
}

// The context of the cut frames and the tile lines: already in layout millimetres, so only the
// drawing's shift into the positive quadrant (scaled, since the rectangles were moved by the
// scaled extents) and the step size apply.
// Passes every write on and keeps a copy of the text of the contour being cut: the items
// since the last one that was not joined to its predecessor.
class ChainRecorder final : public CommandSink {
 public:
  explicit ChainRecorder(CommandSink& out) : out_(out) {}
  int Write(const char* bytes, std::size_t length) override {
    text_.append(bytes, length);
    return out_.Write(bytes, length);
  }
  // A new contour begins; `bladeSteps` is where the blade stands, when known.
  void Begin(std::optional<Point> bladeSteps) {
    text_.clear();
    if (bladeSteps) {
      // Decoded with the contour, so that a first cut without a move starts from there.
      text_ += 'M';
      AppendNumber(text_, bladeSteps->x);
      text_ += ',';
      AppendNumber(text_, bladeSteps->y);
      text_ += ',';
    }
    open_ = true;
  }
  bool Open() const { return open_; }
  std::string Take() {
    open_ = false;
    return std::move(text_);
  }

 private:
  CommandSink& out_;
  std::string text_;
  bool open_ = false;
};

// The draws that cut a closed contour on past its start by `length` steps along its own
// path; empty when the contour's text is not one closed cut (a move inside it, an open end,
// nothing cut). `contour` holds the blade's place first, then the contour's commands.
std::string OvercutCommands(std::string_view contour, double length) {
  const BladePath path = ReadBladePath(contour);
  if (!path.Ok() || length <= 0) return {};
  std::vector<Point> points;
  for (const BladeStroke& stroke : path.strokes) {
    if (!stroke.cut) {
      const bool moves = std::hypot(stroke.points.back().x - stroke.points.front().x,
                                    stroke.points.back().y - stroke.points.front().y) > 0;
      // A lift within the contour: it is not one cut, so it has no start to cut past.
      if (moves && !points.empty()) return {};
      continue;
    }
    for (const Point& p : stroke.points) {
      if (points.empty() || p.x != points.back().x || p.y != points.back().y) points.push_back(p);
    }
  }
  // Closed within a step: the blade came back to where the cut began.
  constexpr double kClosedWithin = 1.0;
  if (points.size() < 3 || std::hypot(points.back().x - points.front().x,
                                      points.back().y - points.front().y) > kClosedWithin) {
    return {};
  }
  std::string text;
  const auto draw = [&](Point p) {
    text += 'D';
    AppendNumber(text, p.x);
    text += ',';
    AppendNumber(text, p.y);
    text += kEtx;
  };
  double left = length;
  for (std::size_t i = 1; i < points.size() && left > 0; ++i) {
    const Point a = points[i - 1];
    const Point b = points[i];
    const double d = std::hypot(b.x - a.x, b.y - a.y);
    if (d >= left) {
      draw(Point{a.x + (b.x - a.x) * left / d, a.y + (b.y - a.y) * left / d});
      break;
    }
    draw(b);
    left -= d;
  }
  return text;
}

class Job {
 public:
  Job(PrintQueuePort& port, OperatorPrompts& prompts, OutputJobDocument& document,
      const OutputJobSetup& setup)
      : port_(port),
        prompts_(prompts),
        document_(document),
        setup_(setup),
        output_(document.settings.outputSettings) {}

  OutputJobResult Run() {
    handle_ = port_.Open(output_.printerName);
    if (!handle_) {
      prompts_.ShowMessage(std::string(kPrinterInitFailedText), MessageIcon::Exclamation,
                           MessageButtons::Ok);
      result_.status = OutputJobStatus::InitFailed;
      return result_;
    }
    WarnOfMissingMedia();
    handle_->SetMonitor(setup_.monitor);
    const std::int32_t step = setup_.stepMicrometres > 0 ? setup_.stepMicrometres : 100;
    stepsPerMm_ = 1000.0 / step;
    drawScale_ = stepsPerMm_ * output_.scalePercent * 0.01;
    toFile_ = output_.portName.rfind("FILE:", 0) == 0;

    // Page indices from 0: [pageBegin, pageEnd). Without tiling the one page 0.
    std::int32_t pageBegin = 0;
    std::int32_t pageEnd = 1;
    if (output_.tilingOn) {
      const PageSpan span = OutputPages(output_);
      pageBegin = span.first - 1;
      pageEnd = span.last;
      // A page index is only good while its rectangle exists.
      pageEnd = static_cast<std::int32_t>(
          std::min<std::int64_t>(pageEnd, static_cast<std::int64_t>(output_.pageRects.size())));
    }
    pageEnd_ = pageEnd;
    const ResumePoint& resume = setup_.resume;
    resumeCopy_ = std::max(resume.repeatCopy, 1) - 1;
    resumePage_ = resume.page > 0 ? resume.page - 1 : pageBegin;
    for (std::int32_t c = 0; c < output_.copies; ++c) {
      for (std::int32_t k = pageBegin; k < pageEnd; ++k) {
        // The documents before the one the job resumes in were cut before it stopped.
        if (c < resumeCopy_ || (c == resumeCopy_ && k < resumePage_)) continue;
        if (!Page(c, k)) return result_;
      }
    }
    handle_->Close();
    return result_;
  }

 private:
  // One spooled document; false when the job ends here (it was reported and closed).
  bool Page(std::int32_t c, std::int32_t k) {
    ConditionState state;
    ConditionTable table = MakeTable();
    table.Prepare(document_.settings.cutSpecification);

    if (Stopping()) return Interrupt();
    if (!firstPrompt_ && !continuous_) {
      const PauseAnswer answer = prompts_.AskPause(PausePromptText(output_.copies, pageEnd_, k, c));
      if (answer == PauseAnswer::Stop) return End(OutputJobStatus::Stopped);
      if (answer == PauseAnswer::Continuous) continuous_ = true;
    }

    const std::string name =
        setup_.applicationName + " - " + document_.title + " (Page " + std::to_string(k + 1) + ")";
    std::optional<std::string> outputFile;
    if (toFile_) {
      outputFile = AskOutputFile();
      if (!outputFile) return End(OutputJobStatus::Cancelled);
    }

    if (!handle_->StartDocument(name, outputFile, "RAW") || !handle_->StartPage()) return Fail();
    if (WriteHeader(*handle_, output_, setup_.headerCommands, stepsPerMm_) == 0) return Fail();

    const LayoutRect page = static_cast<std::size_t>(k) < output_.pageRects.size()
                                ? output_.pageRects[k]
                                : LayoutRect{};
    const std::int32_t ox = -TruncSteps(page.x1 * stepsPerMm_);
    const std::int32_t oy = -TruncSteps(page.y1 * stepsPerMm_);

    const CutObjectList& objects = document_.objects;
    const bool resuming = c == resumeCopy_ && k == resumePage_;
    const std::size_t firstCopy =
        resuming ? static_cast<std::size_t>(std::max(setup_.resume.matrixCopy, 1) - 1) : 0;
    for (std::size_t i = firstCopy; i < output_.copyRects.size(); ++i) {
      if (Stopping()) return Interrupt();
      const LayoutRect& copy = output_.copyRects[i];
      OutputContext context;
      context.extMin = objects.extMin;
      context.extMax = objects.extMax;
      context.zoom = drawScale_;
      context.origin = {AddSteps(TruncSteps((copy.x1 - output_.dataRect.x1) * stepsPerMm_), ox),
                        AddSteps(TruncSteps((copy.y1 - output_.dataRect.y1) * stepsPerMm_), oy)};
      context.rotation = output_.rotation;
      // Only the copy the job resumes in starts part way through its passes.
      const bool partial = resuming && i == firstCopy;
      const int firstPass = partial ? std::max(setup_.resume.pass, 1) - 1 : 0;
      const std::size_t firstGroup =
          partial ? static_cast<std::size_t>(std::max(setup_.resume.group, 1) - 1) : 0;
      if (!ObjectPasses(state, table, context, firstPass, firstGroup)) return Fail();
      if ((output_.weedLinesOn || output_.weedBorderOn) && !Weeding(state, table, i, {ox, oy})) {
        return Fail();
      }
      if (output_.cutFrameOn && i < output_.frameRects.size()) {
        if (!CutFrame(state, table, output_.frameRects[i], {ox, oy})) return Fail();
      }
    }
    if (output_.tilingOn && !TileLines(state, table, k, {ox, oy})) return Fail();

    if (WriteFooter(*handle_, output_, setup_.footerCommands, stepsPerMm_) == 0) return Fail();
    if (!handle_->EndPage() || !handle_->EndDocument()) return Fail();
    ++result_.documentsEnded;
    firstPrompt_ = false;
    return true;
  }

  ConditionTable MakeTable() const {
    return setup_.settingsFolder ? ConditionTable(*setup_.settingsFolder) : ConditionTable();
  }

  // A media the drawing names but the settings folder does not hold is cut with the default
  // conditions; the operator hears of it once, before anything is sent.
  void WarnOfMissingMedia() {
    ConditionTable table = MakeTable();
    table.Prepare(document_.settings.cutSpecification);
    for (int p = 0; p < table.PassCount(); ++p) table.BuildForPass(p);
    if (table.MissingMedia().empty()) return;
    prompts_.ShowMessage(MissingMediaText(table.MissingMedia()), MessageIcon::Exclamation,
                         MessageButtons::Ok);
  }

  // The "Print to File" dialog; the process's current folder is put back afterwards, since
  // a file dialog may change it.
  std::optional<std::string> AskOutputFile() {
    SaveFileRequest request;
    request.title = "Print to File";
    request.filter = "Output File Name(*.*)|*.*||";
    request.hideReadOnly = true;
    request.confirmOverwrite = true;
    if (!document_.printFileName.empty()) {
      const std::filesystem::path last(document_.printFileName);
      request.folder = last.parent_path().string();
      request.fileName = last.filename().string();
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    std::optional<std::string> chosen = prompts_.AskSaveFileName(request);
    if (!error) std::filesystem::current_path(folder, error);
    if (!chosen || chosen->empty()) return std::nullopt;
    document_.printFileName = *chosen;
    return chosen;
  }

  // Every pass of the CutSpecification over the cutting order, into the copy's context; the
  // passes before `firstPass`, and in it the groups before `firstGroup`, are left out.
  bool ObjectPasses(ConditionState& state, ConditionTable& table, OutputContext& context,
                    int firstPass, std::size_t firstGroup) {
    const CutObjectList& objects = document_.objects;
    const DocumentSettings& settings = document_.settings;
    const bool byLayer = settings.cutSpecification.cutMethod == kCutMethodLayer;
    const bool overcut = output_.overcutOn && output_.overcutLength > 0;
    // With overcut on, every object is written through the recorder: the contour it belongs
    // to is read back when it ends and cut on past its start when it closed.
    ChainRecorder chain(*handle_);
    CommandSink& objectSink = overcut ? static_cast<CommandSink&>(chain) : *handle_;
    const auto finishContour = [&] {
      if (!chain.Open()) return;
      const std::string more = OvercutCommands(chain.Take(), output_.overcutLength * stepsPerMm_);
      if (more.empty()) return;
      // The blade stands past the start now: the next object moves to its own.
      context.lastPoint = kFarAwayPoint;
      // Not examined, as the object's own writes.
      handle_->Write(more.data(), more.size());
    };
    for (int p = firstPass; p < table.PassCount(); ++p) {
      table.BuildForPass(p);
      const std::size_t groupBegin = p == firstPass ? firstGroup : 0;
      for (std::size_t g = groupBegin; g < settings.cutOrder.groups.size(); ++g) {
        const CutGroup& group = settings.cutOrder.groups[g];
        context.joinDistance = settings.sortSettings.spacing;
        // Whether the previous item of this group was cut in this pass. An item continues
        // the previous one without lifting the blade only when that one was cut: after a
        // skipped item the blade stands elsewhere, and a joined cut would draw a line the
        // drawing does not have.
        bool previousCut = false;
        for (const CutItem& item : group.items) {
          // Before every object's writes: a stop asked for mid-page ends the page here.
          if (Stopping()) return false;
          if (item.objectIndex < 0 ||
              static_cast<std::size_t>(item.objectIndex) >= objects.Count()) {
            previousCut = false;
            continue;
          }
          const CutObject& object = objects.At(static_cast<std::size_t>(item.objectIndex));
          const CutCondition& condition =
              table.Lookup(byLayer ? object.layerIndex : object.colourNumber);
          if (condition.conditionNumber == CutCondition::kNoCondition) {
            previousCut = false;
            continue;
          }
          const std::int32_t joined = previousCut ? item.joined : 0;
          if (overcut && object.IsActive() && joined == 0) {
            finishContour();
            std::optional<Point> blade;
            if (context.lastPoint.x != kFarAwayPoint.x || context.lastPoint.y != kFarAwayPoint.y) {
              blade = TransformPoint(context, context.lastPoint);
            }
            chain.Begin(blade);
          }
          if (WriteConditions(state, *handle_, condition) == 0) return false;
          context.joined = joined;
          // Not examined: a queue that stopped taking data shows when the page is ended.
          WriteObjectCommands(objectSink, object, CutFlags{item.reversed, item.divided}, context);
          previousCut = object.IsActive();
        }
        if (overcut) finishContour();
      }
    }
    return true;
  }

  // The drawing's negative extents, scaled: the layout rectangles are measured from the
  // drawing moved into the positive quadrant, the temporary contexts move it back.
  Point FrameShift() const { return morvik::FrameShift(output_, document_.objects.extMin); }

  bool CutFrame(ConditionState& state, const ConditionTable& table, const LayoutRect& frame,
                DevicePoint origin) {
    OutputContext context =
        LayoutContext(document_.objects, output_.scalePercent * 0.01, stepsPerMm_, origin);
    const Polyline outline = FrameOutline(frame, FrameShift(), kFrameColourNumber);
    if (WriteConditions(state, *handle_, table.DefaultCondition()) == 0) return false;
    return WriteObjectCommands(*handle_, outline, CutFlags{}, context) != 0;
  }

  // The weed lines of copy i in an order of their own, then its weed border, with the default
  // condition: the waste is cut after the objects and before the frame around them.
  bool Weeding(ConditionState& state, const ConditionTable& table, std::size_t i,
               DevicePoint origin) {
    const CopyWeeding weeding = WeedingOfCopy(document_.objects, document_.settings.cutOrder,
                                              output_, i, setup_.stepMicrometres);
    if (weeding.lines.empty() && !weeding.hasBorder) return true;
    const Point shift = FrameShift();
    const auto moved = [&](Point p) { return Point{p.x + shift.x, p.y + shift.y}; };
    OutputContext context =
        LayoutContext(document_.objects, output_.scalePercent * 0.01, stepsPerMm_, origin);
    if (WriteConditions(state, *handle_, table.DefaultCondition()) == 0) return false;
    if (!weeding.lines.empty()) {
      // The sort gives the order and the directions. Every line starts with a move: weed
      // lines that nearly meet are not one cut, and joining them would cut the gap.
      const CutOrder order = OrderWeedLines(weeding.lines, shift, context,
                                            document_.settings.sortSettings.groupPriority);
      for (const CutGroup& group : order.groups) {
        for (const CutItem& item : group.items) {
          if (Stopping()) return false;
          context.joined = 0;
          // Not examined, as the objects' writes.
          const WeedLine& weedLine = weeding.lines[static_cast<std::size_t>(item.objectIndex)];
          Line line;
          line.colourNumber = kFrameColourNumber;
          line.start = moved(weedLine.from);
          line.end = moved(weedLine.to);
          line.RecalcBounds();
          WriteObjectCommands(*handle_, line, CutFlags{item.reversed, item.divided}, context);
        }
      }
    }
    if (!weeding.hasBorder) return true;
    const LayoutRect& b = weeding.border;
    Polyline border;
    border.colourNumber = kFrameColourNumber;
    border.polylineFlags = 0;  // open: the fifth vertex closes it, as a cut frame's
    border.vertices = {{b.x1 + shift.x, b.y1 + shift.y, 0.0},
                       {b.x1 + shift.x, b.y2 + shift.y, 0.0},
                       {b.x2 + shift.x, b.y2 + shift.y, 0.0},
                       {b.x2 + shift.x, b.y1 + shift.y, 0.0},
                       {b.x1 + shift.x, b.y1 + shift.y, 0.0}};
    context.joined = 0;
    return WriteObjectCommands(*handle_, border, CutFlags{}, context) != 0;
  }

  // The edges of page k shared with a neighbouring page, cut in an order of their own.
  bool TileLines(ConditionState& state, const ConditionTable& table, std::int32_t k,
                 DevicePoint origin) {
    const std::int32_t pagesY = std::max(output_.pagesY, 1);
    const std::int32_t u = k / pagesY;
    const std::int32_t v = k % pagesY;
    LayoutRect t = output_.pageRects[static_cast<std::size_t>(k)];
    const std::vector<LayoutRect>& limits =
        output_.cutFrameOn && !output_.frameRects.empty() ? output_.frameRects : output_.copyRects;
    if (!limits.empty()) {
      // Sides outside the drawing's rectangle move onto it, never past the opposite side.
      const LayoutRect& r = limits.front();
      if (t.x1 < r.x1) t.x1 = std::min(r.x1, t.x2);
      if (t.x2 > r.x2) t.x2 = std::max(r.x2, t.x1);
      if (t.y1 < r.y1) t.y1 = std::min(r.y1, t.y2);
      if (t.y2 > r.y2) t.y2 = std::max(r.y2, t.y1);
    }
    const Point shift = FrameShift();
    t.x1 += shift.x;
    t.x2 += shift.x;
    t.y1 += shift.y;
    t.y2 += shift.y;

    const Point a{t.x2 - kFarSideInset, t.y1};
    const Point b{t.x1, t.y1};
    const Point c{t.x1, t.y2 - kFarSideInset};
    const Point d{t.x2 - kFarSideInset, t.y2 - kFarSideInset};
    OutputContext context =
        LayoutContext(document_.objects, output_.scalePercent * 0.01, stepsPerMm_, origin);
    CutObjectList lines;
    const auto add = [&](bool shared, Point from, Point to) {
      if (!shared || std::hypot(to.x - from.x, to.y - from.y) < kShortestTileLine) return;
      auto line = std::make_unique<Line>();
      line->colourNumber = kFrameColourNumber;
      line->start = from;
      line->end = to;
      line->RecalcBounds();
      lines.Append(std::move(line));
    };
    add(v != 0, a, b);
    add(u != 0, b, c);
    add(v + 1 != output_.pagesY, c, d);
    add(u + 1 != output_.pagesX, d, a);
    if (lines.Count() == 0) return true;

    const CutOrder order =
        OrderLayoutLines(lines, context, document_.settings.sortSettings.groupPriority);
    if (WriteConditions(state, *handle_, table.DefaultCondition()) == 0) return false;
    for (const CutGroup& group : order.groups) {
      bool first = true;
      for (const CutItem& item : group.items) {
        if (Stopping()) return false;
        const CutObject& line = lines.At(static_cast<std::size_t>(item.objectIndex));
        context.joined = first ? 0 : item.joined;
        // Not examined, as the objects' writes.
        WriteObjectCommands(*handle_, line, CutFlags{item.reversed, item.divided}, context);
        first = false;
      }
    }
    return true;
  }

  // Stop or cancel: the document that was about to start is discarded, the queue closed.
  bool End(OutputJobStatus status) {
    handle_->Abort();
    handle_->Close();
    result_.status = status;
    return false;
  }

  // A failed step. When the stop was asked for, the failure is the stop's doing.
  bool Fail() {
    if (Stopping()) return Interrupt();
    result_.detail = handle_->LastError();
    handle_->Abort();
    if (!NoteStrayJob()) {
      prompts_.ShowMessage(std::string(kPrinterOutputFailedText), MessageIcon::Exclamation,
                           MessageButtons::Ok);
    }
    handle_->Close();
    result_.status =
        result_.strayJob.empty() ? OutputJobStatus::OutputFailed : OutputJobStatus::Unconfirmed;
    return false;
  }

  // The monitor asked to stop: the document in progress is discarded (a queue's job is
  // cancelled) and the queue closed. The stop is the operator's choice and shows nothing,
  // unless the document may still print.
  bool Interrupt() {
    result_.detail = handle_->LastError();
    if (result_.detail.empty()) {
      result_.detail = "Stopped by the operator; the document in progress was discarded";
    }
    handle_->Abort();
    NoteStrayJob();
    handle_->Close();
    result_.status = OutputJobStatus::Interrupted;
    return false;
  }

  // After an Abort: a document the queue may still print is told to the operator, with its
  // job, so that it is not sent a second time. True when there is one.
  bool NoteStrayJob() {
    result_.strayJob = handle_->StrayJob();
    if (result_.strayJob.empty()) return false;
    const std::string_view pattern = kPrinterOutputUnconfirmedText;
    const std::size_t at = pattern.find("%s");
    std::string text(pattern.substr(0, at));
    text += result_.strayJob;
    text += pattern.substr(at + 2);
    prompts_.ShowMessage(text, MessageIcon::Exclamation, MessageButtons::Ok);
    return true;
  }

  bool Stopping() const { return setup_.monitor != nullptr && setup_.monitor->StopRequested(); }

  PrintQueuePort& port_;
  OperatorPrompts& prompts_;
  OutputJobDocument& document_;
  const OutputJobSetup& setup_;
  const OutputSettings& output_;
  std::unique_ptr<PrintHandle> handle_;
  OutputJobResult result_;
  double stepsPerMm_ = 10.0;
  double drawScale_ = 10.0;
  bool toFile_ = false;
  bool firstPrompt_ = true;
  bool continuous_ = false;
  std::int32_t pageEnd_ = 1;
  std::int32_t resumeCopy_ = 0;  // the repeat copy and page index the job resumes in
  std::int32_t resumePage_ = 0;
};

}  // namespace

std::optional<ResumeProblem> ResumePointProblem(const ResumePoint& resume,
                                                const OutputSettings& layout,
                                                std::int32_t groupCount, std::int32_t passCount) {
  const auto outside = [](ResumeField field, std::string_view what, std::int32_t last) {
    return ResumeProblem{field,
                         std::string(what) + " must lie from 1 to " + std::to_string(last) + "."};
  };
  if (resume.group < 1 || resume.group > groupCount) {
    return outside(ResumeField::Group, "The group to start at", std::max(groupCount, 1));
  }
  if (resume.pass < 1 || resume.pass > std::max(passCount, 1)) {
    return outside(ResumeField::Pass, "The pass to start in", std::max(passCount, 1));
  }
  const auto matrixCopies =
      static_cast<std::int32_t>(std::max<std::size_t>(layout.copyRects.size(), 1));
  if (resume.matrixCopy < 1 || resume.matrixCopy > matrixCopies) {
    return outside(ResumeField::MatrixCopy, "The matrix copy to start in", matrixCopies);
  }
  if (resume.repeatCopy < 1 || resume.repeatCopy > std::max(layout.copies, 1)) {
    return outside(ResumeField::RepeatCopy, "The repeat copy to start in",
                   std::max(layout.copies, 1));
  }
  if (resume.page != 0) {
    const PageSpan span = OutputPages(layout);
    const std::int32_t first = span.first;
    const std::int32_t last = span.last;
    if (resume.page < first || resume.page > last) {
      return ResumeProblem{ResumeField::Page, "The page to start on must lie from " +
                                                  std::to_string(first) + " to " +
                                                  std::to_string(std::max(first, last)) + "."};
    }
  }
  return std::nullopt;
}

std::string MissingMediaText(const std::vector<std::string>& names) {
  std::string text = "The media ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += '"';
    text += names[i];
    text += '"';
  }
  text +=
      " cannot be found in the settings folder; the layers or colours that name it are cut with "
      "the default conditions.";
  return text;
}

std::string PausePromptText(std::int32_t copies, std::int32_t pageEnd, std::int32_t pageIndex,
                            std::int32_t copyIndex) {
  if (copies <= 1) {
    return Format(
        "Outputting page %d. \nTo stop output, select Stop. To continue output, select "
        "Continue. \nFor continuous output without displaying this message again, select "
        "Continuous.",
        pageIndex + 1);
  }
  if (pageEnd == 1) {
    return Format(
        "Outputting repeat copy %d. \nTo stop output, select Stop. To continue output, select "
        "Continue. \nFor continuous output without displaying this message again, select "
        "Continuous.",
        copyIndex + 1);
  }
  return Format(
      "Outputting page %d of repeat copy %d. \nTo stop output, select Stop. To continue "
      "output, select Continue. \nFor continuous output without displaying this message "
      "again, select Continuous.",
      pageIndex + 1, copyIndex + 1);
}

OutputJobResult RunOutputJob(PrintQueuePort& port, OperatorPrompts& prompts,
                             OutputJobDocument document, const OutputJobSetup& setup) {
  return Job(port, prompts, document, setup).Run();
}

}  // namespace morvik
