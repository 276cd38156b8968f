// The drawing view: painting, selection, coordinates and commands.
#include "views/quorvel_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "app/view_host.h"
#include "conditions/condition_folders.h"
#include "conditions/cut_spec_dlg.h"
#include "document/drawing_document.h"
#include "document/output_scenario.h"
#include "model/operator_prompts.h"
#include "output/output_dlg.h"
#include "output/output_progress_dlg.h"
#include "output/print_queue_port.h"
#include "prefs/profile_store.h"
#include "sort/sort_mode.h"
#include "sort/sort_setup_dlg.h"
#include "views/group_cursor.h"
#include "views/qpainter_canvas.h"

namespace morvik::gui {

namespace {

// Connects a drawing document to a zooming, scrolling window: it paints the cut objects, turns
// mouse and key input into selections and scrolling, and runs the edit, zoom, sort and output
// commands. Coordinates go through mapping_, which OnInitialUpdate rebuilds from the document's
// extents and which must be current before painting or picking. Changes in the document arrive
// through DocumentChanged, which measures again where needed and asks for a repaint. Painting goes
// in time slices joined by nextObject_. hasSelection_ records whether the document holds a
// selection, and a running load blocks commands and limits painting to the background.
IntPoint ToIntPoint(const QPoint& p) { return IntPoint{p.x(), p.y()}; }

// Pixels an object may reach beyond its bounds: chords stepped differently from the bounds,
// and arrow heads of 13 pixels.
constexpr double kCullMarginPixels = 16.0;

// How many objects ahead a paint asks for the memory of the object it will draw: enough to
// cover a miss while the objects in between are drawn as dots.
constexpr std::size_t kFetchAhead = 48;

// The first paint at a zoom makes every outline in the window again. It makes them ahead of
// the drawing, this many objects at a time (so that a slice still ends in time), on several
// threads (see keepAheadFrom); a thread takes kKeepChunk at a time.
constexpr std::size_t kKeepAheadBlock = 65536;
constexpr std::size_t kKeepChunk = 512;
constexpr unsigned kMostKeepThreads = 8;

// The points of an outline that cost a paint about as much as an object drawn as a dot, for
// the work of its slices; an outline made in the paint (not ahead) costs as much again.
constexpr std::size_t kPointsPerWork = 4;

// An object smaller than a pixel covers one pixel whatever its outline: stepping its curves
// would only find that pixel again, at a cost that dominates a drawing seen from far out.
bool DrawnAsDot(const Bounds& b, double pixelsPerMm) {
  return (b.maxX - b.minX) * pixelsPerMm < 1.0 && (b.maxY - b.minY) * pixelsPerMm < 1.0;
}

DevicePoint DotOf(const Bounds& b, const DrawContext& context) {
  return context.MapToDevice(Point{(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2});
}

// The sort modes' names in the status bar, for the translation.
[[maybe_unused]] const char* const kSortModeTexts[] = {
    QT_TRANSLATE_NOOP("morvik::gui::CQUORVELView", "Layer"),
    QT_TRANSLATE_NOOP("morvik::gui::CQUORVELView", "Color"),
    QT_TRANSLATE_NOOP("morvik::gui::CQUORVELView", "All"),
    QT_TRANSLATE_NOOP("morvik::gui::CQUORVELView", "None"),
};

}  // namespace

CQUORVELView::CQUORVELView(morvik::DrawingDocument& document, ViewHost& host, QWidget* parent)
    : CZoomView(parent), document_(document), host_(host) {
  // OnDraw fills the update rectangle itself, so Qt need not clear the background before a paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  document_.AddObserver(*this);
  // The document may already be in group mode when the view is made, so the cursor is taken from
  // it rather than assumed.
  UpdateCursor();
}

// Taking the registration back keeps the document from notifying a view that is gone.
CQUORVELView::~CQUORVELView() { document_.RemoveObserver(*this); }

QString CQUORVELView::SortModeName(int mode) {
  // The core's names are the translation's sources (kSortModeTexts marks them for it).
  return tr(morvik::SortModeName(mode).data());
}

void CQUORVELView::OnInitialUpdate() {
  initialised_ = true;
  host_.ShowSortMode(SortModeName(document_.Settings().sortSettings.sortMode));
  mapping_ = DrawingMapping(document_.Objects().extMin, document_.Objects().extMax);
  // The zoom pane shows the fitted zoom, not the steps on the way to it.
  fitting_ = true;
  SetZoomSizes(mapping_.ContentSize());
  ZoomToFitOnceSized();
  fitting_ = false;
  ZoomChanged();
}

void CQUORVELView::showEvent(QShowEvent* event) {
  CZoomView::showEvent(event);
  if (!initialised_) OnInitialUpdate();
}

void CQUORVELView::DocumentChanged(unsigned changes) {
  if ((changes & (kChangeGeometry | kChangeObjects)) != 0) indexStale_ = true;
  if ((changes & kChangeGeometry) != 0 && initialised_) {
    hasSelection_ = false;
    OnInitialUpdate();
  } else if ((changes & kChangeSettings) != 0) {
    host_.ShowSortMode(SortModeName(document_.Settings().sortSettings.sortMode));
  }
  if ((changes & kChangeSelection) != 0) UpdateCursor();
  InvalidateContent();
}

void CQUORVELView::OutlineCache::Clear(std::size_t objectCount) {
  zoom = 0.0;
  full = false;
  points.clear();
  start.assign(objectCount, kNotKept);
  length.assign(objectCount, 0);
}

CQUORVELView::OutlineCache::Span CQUORVELView::OutlineCache::Kept(std::uint32_t number) const {
  if (start[number] == kNotKept) return Span{};
  if (length[number] == kDot) return Span{points.data() + start[number], 1, true};
  return Span{points.data() + start[number], length[number], false};
}

CQUORVELView::OutlineCache::Span CQUORVELView::OutlineCache::Keep(std::uint32_t number,
                                                                  std::size_t first, bool dot) {
  const std::size_t added = points.size() - first;
  if (points.size() > kMostPoints) {
    // Beyond the limit an outline is drawn from the scratch copy and not kept.
    scratch.assign(points.begin() + static_cast<std::ptrdiff_t>(first), points.end());
    points.resize(first);
    return Span{scratch.data(), scratch.size(), dot};
  }
  start[number] = first;
  length[number] = dot ? kDot : static_cast<std::uint32_t>(added);
  return Kept(number);
}

CQUORVELView::OutlineCache::Span CQUORVELView::OutlineCache::KeepDot(std::uint32_t number,
                                                                     DevicePoint at) {
  const std::size_t first = points.size();
  points.push_back(at);
  return Keep(number, first, true);
}

CQUORVELView::OutlineCache::Span CQUORVELView::OutlineCache::KeepOutline(
    std::uint32_t number, const CutObject& object, const DrawContext& context) {
  const std::size_t first = points.size();
  object.AppendDeviceOutline(context, points);
  return Keep(number, first, false);
}

void CQUORVELView::OutlineCache::KeepAhead(const std::uint32_t* numbers, std::size_t count,
                                           const CutObjectList& objects,
                                           const DrawContext& context, double pixelsPerMm) {
  if (full) return;
  std::vector<std::uint32_t> missing;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t number = numbers[i];
    if (start[number] == kNotKept && length[number] != kPassed) missing.push_back(number);
  }
  const unsigned threads =
      std::min(kMostKeepThreads, std::max(1u, std::thread::hardware_concurrency()));
  // Fewer are left to the paint, one by one.
  if (missing.size() < keepAheadFrom || threads < 2) return;

  // Each chunk's points and, per object, how many of them it holds (kDot for a dot).
  struct Chunk {
    std::vector<DevicePoint> points;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> made;
  };
  std::vector<Chunk> chunks((missing.size() + kKeepChunk - 1) / kKeepChunk);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    try {
      for (;;) {
        const std::size_t c = next.fetch_add(1, std::memory_order_relaxed);
        if (c >= chunks.size() || failed.load(std::memory_order_relaxed)) return;
        Chunk& chunk = chunks[c];
        const std::size_t end = std::min(missing.size(), (c + 1) * kKeepChunk);
        for (std::size_t i = c * kKeepChunk; i < end; ++i) {
          if (i + kFetchAhead < end) {
            const char* ahead = reinterpret_cast<const char*>(&objects.At(missing[i + kFetchAhead]));
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
          }
          const CutObject& object = objects.At(missing[i]);
          if (!object.IsActive()) {
            chunk.made.emplace_back(missing[i], kPassed);
            continue;
          }
          if (DrawnAsDot(object.bounds, pixelsPerMm)) {
            chunk.points.push_back(DotOf(object.bounds, context));
            chunk.made.emplace_back(missing[i], kDot);
            continue;
          }
          const std::size_t first = chunk.points.size();
          object.AppendDeviceOutline(context, chunk.points);
          chunk.made.emplace_back(missing[i],
                                  static_cast<std::uint32_t>(chunk.points.size() - first));
        }
      }
    } catch (...) {
      // The paint makes what is missing itself, and meets the same fault there.
      failed = true;
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  for (unsigned t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // its share falls to the others
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  if (failed) return;

  for (const Chunk& chunk : chunks) {
    if (points.size() + chunk.points.size() > kMostPoints) {
      // The rest is drawn one by one, as the paint draws what it cannot keep.
      full = true;
      return;
    }
    std::size_t at = points.size();
    points.insert(points.end(), chunk.points.begin(), chunk.points.end());
    for (const auto& [number, made] : chunk.made) {
      if (made == kPassed) {
        length[number] = kPassed;
        continue;
      }
      start[number] = at;
      length[number] = made;
      at += made == kDot ? 1 : made;
    }
  }
}

bool CQUORVELView::OnDraw(QPainter& painter, const QRect& updateRect, bool resume) {
  if (!resume) {
    painter.fillRect(updateRect, Qt::white);
    nextObject_ = 0;
    picturePrepared_ = false;
  }
  // While a file is read, the pump repaints the window between records of a drawing that is
  // not complete yet (and not yet measured): only the background then. The sort that follows
  // the read of an imported drawing repaints it whole.
  if (document_.IsReading()) return true;
  // The same while the document's output job runs (see OutputToPlotter).
  if (outputRunning_) return true;
  const double z = zoom();
  if (!(z > 0.0) || !std::isfinite(z)) return true;
  const CutObjectList& objects = document_.Objects();
  const IntPoint scroll = GetDeviceScrollPosition();
  const QRect client = viewport()->rect();

  // The index comes first: a new drawing's is made in slices, the window showing its
  // background meanwhile. A list that changed its size without a notice (a failed load
  // empties it before telling) starts it over.
  std::size_t work = 0;
  if (indexStale_ || (indexBuilding_ ? indexBuilder_.Count() != objects.Count()
                                     : index_.Count() != objects.Count())) {
    indexBuilder_ = ObjectIndexBuilder(objects);
    indexBuilding_ = true;
    indexStale_ = false;
    index_ = ObjectIndex();
    if (picturePrepared_) painter.fillRect(updateRect, Qt::white);
    picturePrepared_ = false;
  }
  if (indexBuilding_) {
    work += indexBuilder_.Step(sliceWork);
    if (!indexBuilder_.Done()) {
      if (resume) NothingNewDrawn();
      return false;
    }
    index_ = indexBuilder_.Take();
    indexBuilding_ = false;
    outlines_.Clear(objects.Count());
  }

  // The client rectangle in content pixels is the clip; the objects shift what they draw back
  // by its corner, into window pixels.
  DrawContext context(mapping_);
  context.zoom = z;
  context.selectionColour = document_.SelectionColour();
  auto sum = [](std::int32_t a, std::int64_t b) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(a) + b, INT32_MIN, INT32_MAX));
  };
  context.SetClipRect(DeviceRect{scroll.x, scroll.y, sum(scroll.x, client.width()),
                                 sum(scroll.y, client.height())});

  // Objects wholly outside the window would be clipped away entirely; they are not asked
  // to draw, which keeps high zooms cheap. The index finds the others without visiting every
  // object; a slice that goes on keeps the objects its picture began with.
  const double pixelsPerMm = z * kLogicalPerMm;
  if (!picturePrepared_) {
    const double scrollX = scroll.x;
    const double scrollY = scroll.y;
    const Bounds visible = mapping_.VisibleBox(
        scrollX + updateRect.left(), scrollY + updateRect.top(), scrollX + updateRect.right() + 1,
        scrollY + updateRect.bottom() + 1, z, kCullMarginPixels / pixelsPerMm);
    if (outlines_.zoom != z) outlines_.Clear(objects.Count());
    outlines_.zoom = z;
    index_.Query(visible, inView_);
    selectedInView_.clear();
    keptAhead_ = 0;
    nextObject_ = 0;
    canvasCarry_ = QPainterCanvas::Carry();
    picturePrepared_ = true;
  }

  QPainterCanvas canvas(painter, std::exchange(canvasCarry_, QPainterCanvas::Carry()));
  // Two passes: the objects, then the selected ones on top, so that neighbours drawn later
  // do not cover the selection. The first pass finds the selected ones for the second. Each
  // slice draws at least one object, so that the picture always ends.
  const std::size_t count = inView_.size();
  const std::size_t first = nextObject_;
  for (std::size_t i = first; i < count + selectedInView_.size(); ++i) {
    if (work >= sliceWork && i > first) {
      nextObject_ = i;
      canvasCarry_ = canvas.Suspend();
      return false;
    }
    ++work;
    if (i >= keptAhead_ && i < count) {
      const std::size_t block = std::min({kKeepAheadBlock, count - i, sliceWork});
      outlines_.KeepAhead(inView_.data() + i, block, objects, context, pixelsPerMm);
      keptAhead_ = i + block;
    }
    const bool selectedPass = i >= count;
    // The objects lie wherever their loads put them: fetch a few ahead of the one drawn.
    if (i + kFetchAhead < count) {
      const char* ahead = reinterpret_cast<const char*>(&objects.At(inView_[i + kFetchAhead]));
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
    }
    const CutObject& object = objects.At(selectedPass ? selectedInView_[i - count] : inView_[i]);
    if (!selectedPass) {
      if (!object.IsActive()) continue;
      if (object.selected != 0) {
        selectedInView_.push_back(inView_[i]);
        continue;
      }
    }
    const std::uint32_t number = selectedPass ? selectedInView_[i - count] : inView_[i];
    OutlineCache::Span kept = outlines_.Kept(number);
    if (kept.points == nullptr) {
      if (DrawnAsDot(object.bounds, pixelsPerMm)) {
        kept = outlines_.KeepDot(number, DotOf(object.bounds, context));
      } else {
        kept = outlines_.KeepOutline(number, object, context);
        work += kept.count / kPointsPerWork;
      }
    }
    if (kept.dot) {
      const DevicePoint at = kept.points[0];
      canvas.DrawDot(selectedPass ? context.selectionColour : object.colour,
                     sum(at.x, -static_cast<std::int64_t>(scroll.x)),
                     sum(at.y, -static_cast<std::int64_t>(scroll.y)), selectedPass);
      continue;
    }
    work += kept.count / kPointsPerWork;
    object.DrawDeviceOutline(canvas, context, kept.points, kept.count);
  }
  nextObject_ = count + selectedInView_.size();
  return true;
}

void CQUORVELView::ZoomChanged() {
  // Nothing to show before the drawing is fitted into a window, or while it is read.
  if (!initialised_ || fitting_ || FitPending() || document_.IsReading()) return;
  // The point under a mouse that stayed put is another drawing point now.
  if (mouseInside_) ShowCoordinates();
  // The zoom pane: the drawing's size on screen against its real size, in percent.
  const QScreen* screen = this->screen();
  const double dotsPerMm = (screen != nullptr ? screen->logicalDotsPerInchX() : 96.0) / 25.4;
  host_.ShowZoom(QString::asprintf("%.2f%%", zoom() * kLogicalPerMm / dotsPerMm * 100.0));
}

// --- Commands --------------------------------------------------------------------------------

bool CQUORVELView::OnCommand(int id) {
  CommandState state;
  if (!OnUpdateCommand(id, state)) return false;
  // Nothing runs while a file loads (the window still repaints and Escape still cancels).
  if (document_.IsLoading()) return true;
  switch (id) {
    case kCmdFit: Fit(); return true;
    case kCmdZoomIn: ZoomAboutCentre(true); return true;
    case kCmdZoomOut: ZoomAboutCentre(false); return true;
    case kCmdSelectGroup: SetSelectionMode(1); return true;
    case kCmdSelectObject: SetSelectionMode(0); return true;
    // The document's notices repaint after these.
    case kCmdUndo:
      document_.Undo();
      EndSelection();
      return true;
    case kCmdRedo:
      document_.Redo();
      EndSelection();
      return true;
    case kCmdUndoAll:
      document_.UndoAll();
      EndSelection();
      return true;
    case kCmdDelete:
      // The command is disabled without a selection; a stray accelerator does nothing.
      if (!hasSelection_) return true;
      document_.DeleteSelection();
      EndSelection();
      return true;
    case kCmdSortNone: SetSortMode(0); return true;
    case kCmdSortLayer: SetSortMode(1); return true;
    case kCmdSortColor: SetSortMode(2); return true;
    case kCmdSortAll: SetSortMode(3); return true;
    case kCmdSortSettings: EditSortSettings(); return true;
    case kCmdOutputToPlotter: OutputToPlotter(); return true;
    case kCmdCutSpecification: EditCutSpecification(); return true;
    default: return false;
  }
}

bool CQUORVELView::UpdateCommandState(int id, CommandState& state) const {
  const int mode = document_.Settings().sortSettings.sortMode;
  state.checked = false;
  switch (id) {
    case kCmdZoomIn: state.enabled = !host_.IsViewMinimised() && zoom() < kMaxZoom; return true;
    case kCmdZoomOut: state.enabled = !host_.IsViewMinimised() && zoom() > kMinZoom; return true;
    case kCmdFit: state.enabled = true; return true;
    case kCmdSelectGroup:
      state.enabled = true;
      state.checked = document_.SelectionMode() == 1;
      return true;
    case kCmdSelectObject:
      state.enabled = true;
      state.checked = document_.SelectionMode() == 0;
      return true;
    case kCmdDelete: state.enabled = hasSelection_; return true;
    case kCmdUndo: state.enabled = document_.CanUndo(); return true;
    case kCmdRedo: state.enabled = document_.CanRedo(); return true;
    case kCmdUndoAll: state.enabled = document_.CanUndoAll(); return true;
    case kCmdSortNone:
    case kCmdSortLayer:
    case kCmdSortColor:
    case kCmdSortAll:
      state.enabled = true;
      state.checked = mode == id - kCmdSortNone;  // 255 marks none
      return true;
    case kCmdSortSettings: state.enabled = true; return true;
    case kCmdOutputToPlotter: state.enabled = true; return true;
    case kCmdCutSpecification: state.enabled = true; return true;
    default: return false;
  }
}

bool CQUORVELView::OnUpdateCommand(int id, CommandState& state) {
  if (!UpdateCommandState(id, state)) return false;
  if (document_.IsLoading()) state.enabled = false;
  return true;
}

void CQUORVELView::EndSelection() {
  // Relies on hasSelection_ being up to date: with the flag false, the document is not touched. No
  // repaint is requested here.
  if (!hasSelection_) return;
  document_.ClearSelection();
  hasSelection_ = false;
}

void CQUORVELView::SetSelectionMode(int mode) {
  // The document's notice brings the cursor and the repaint.
  document_.SetSelectionMode(mode);
}

void CQUORVELView::SetSortMode(int mode) {
  EndSelection();
  // None leaves the drawing unsorted when the operator asked for that.
  if (mode == 0 && host_.profile().GetInt("Option", "SortNoneDisable", 0) != 0) mode = 255;
  SortSettings sort = document_.Settings().sortSettings;
  sort.sortMode = mode;
  // The notices of both show the mode and the new order.
  document_.SetSortSettings(sort);
  document_.Sort(true);
}

// The desktop's answers: the Output dialog, the preview it may ask for, then the progress
// window while the job runs.
class CQUORVELView::DesktopOutput final : public OutputScenarioPort {
 public:
  explicit DesktopOutput(CQUORVELView& view) : view_(view) {}
  OutputDialogAnswer AskOutputSettings(const OutputDialogRequest& request) override {
    COutputDlg dialog(request.settings, request.userSizes, request.groupCount, request.layoutPage,
                      request.displayUnit, request.queues, view_.host_.prompts(), &view_);
    dialog.SetEstimator(request.estimate);
    dialog.SetWeedingSource(request.weeding);
    dialog.SetPreviewAvailable(true);
    // After the cut simulation: the group it stood at, once.
    dialog.OfferResumeGroup(view_.document_.OfferedResumeGroup());
    view_.document_.SetOfferedResumeGroup(0);
    connect(&dialog, &COutputDlg::helpRequested, &view_,
            [this](const QString&) { view_.host_.ShowHelpPage(QStringLiteral("output.htm")); });
    OutputDialogAnswer answer;
    switch (dialog.exec()) {
      case COutputDlg::kOutput: answer.choice = OutputDialogChoice::Output; break;
      case COutputDlg::kClose: answer.choice = OutputDialogChoice::Close; break;
      case COutputDlg::kPreview: answer.choice = OutputDialogChoice::Preview; break;
      case COutputDlg::kConfirm: answer.choice = OutputDialogChoice::Confirm; break;
      default: answer.choice = OutputDialogChoice::Cancel; break;
    }
    answer.settings = dialog.Settings();
    answer.userSizes = dialog.UserSizes();
    answer.layoutPage = dialog.LayoutPageIndex();
    answer.resume = dialog.Resume();
    return answer;
  }
  OutputMonitor* JobStarting() override {
    progress_ = std::make_unique<COutputProgressDlg>(&view_);
    // The job processes events while it waits; the window shows only its background
    // meanwhile.
    view_.outputRunning_ = true;
    return progress_.get();
  }
  void JobEnded(const OutputJobResult& result) override {
    view_.outputRunning_ = false;
    view_.host_.ShowStatusMessage(
        OutputStatusText(result, view_.document_.Settings().outputSettings.printerName));
    progress_.reset();
    view_.InvalidateContent();
  }
  void OpenPreview(std::int32_t mode) override { view_.host_.OpenPreview(view_, mode); }

 private:
  CQUORVELView& view_;
  std::unique_ptr<COutputProgressDlg> progress_;
};

void CQUORVELView::OutputToPlotter() {
  EndSelection();
  const std::unique_ptr<PrintQueuePort> queues = host_.OpenPrintQueues();
  if (queues == nullptr) return;
  DesktopOutput desktop(*this);
  OutputScenario(document_, host_.preferences(), *queues, desktop, "Morvik", &savedOutput_).Run();
}

void CQUORVELView::OutputFromPreview() {
  const std::unique_ptr<PrintQueuePort> queues = host_.OpenPrintQueues();
  if (queues == nullptr) return;
  DesktopOutput desktop(*this);
  // The group the operator chose in the cut simulation to start at, if any.
  ResumePoint resume;
  if (document_.OfferedResumeGroup() > 1) resume.group = document_.OfferedResumeGroup();
  OutputScenario(document_, host_.preferences(), *queues, desktop, "Morvik", &savedOutput_)
      .OutputFromPreview(resume);
}

QString CQUORVELView::OutputStatusText(const OutputJobResult& job, const std::string& queue) {
  // The operator looks away from the plotter's messages to the window: it says how many
  // documents the queue took, after the failure when there was one.
  const QByteArray name = QString::fromUtf8(queue.c_str()).toUtf8();
  QString text = QString::asprintf(tr("%d documents sent to %s").toUtf8().constData(),
                                   static_cast<int>(job.documentsEnded), name.constData());
  switch (job.status) {
    case OutputJobStatus::InitFailed: return tr("Printer initialization failed. Cannot output.");
    case OutputJobStatus::OutputFailed:
      return tr("Printer output failed.") + QLatin1Char(' ') + text;
    case OutputJobStatus::Unconfirmed:
      return tr("Printer output was not confirmed.") + QLatin1Char(' ') + text;
    case OutputJobStatus::Interrupted: return tr("Output stopped.") + QLatin1Char(' ') + text;
    default: return text;
  }
}

void CQUORVELView::EditSortSettings() {
  EndSelection();
  CSortSetupDlg dialog(document_.Settings().sortSettings, host_.preferences().unit, this);
  if (dialog.exec() != QDialog::Accepted) return;
  document_.SetSortSettings(dialog.settings());
  document_.Sort(true);
}

void CQUORVELView::EditCutSpecification() {
  EndSelection();
  CCutSpecDlg dialog(document_.Settings().cutSpecification, DefaultConditionFolders(),
                     host_.profile(), host_.prompts(), this);
  connect(&dialog, &CCutSpecDlg::helpRequested, this,
          [this] { host_.ShowHelpPage(QStringLiteral("main_index.htm")); });
  if (dialog.exec() != QDialog::Accepted) return;
  const CutSpecification& chosen = dialog.Result();
  document_.SetCutSpecification(chosen);
  document_.Sort(true);
  // A drawing of its own (not a CUT file) makes its choice the default for new drawings.
  if (document_.FromCutFile() == 0) {
    ProfileStore& profile = host_.profile();
    profile.WriteInt("CutSpecify", "SettingType", chosen.cutMethod);
    profile.WriteString("CutSpecify", "DefaultSetting", chosen.defaultSettingName);
    host_.preferences().defaultCutMethod = chosen.cutMethod;
    host_.preferences().defaultSettingName = chosen.defaultSettingName;
  }
}

void CQUORVELView::Fit() {
  WaitCursor wait(host_.prompts());
  ZoomToFit();
  // Paints at once, while the wait cursor is still up; update() would only queue the paint until
  // after the cursor is restored.
  viewport()->repaint();
}

void CQUORVELView::ZoomAboutCentre(bool in) {
  // The limits decide whether a step may start, not where it ends. The negated comparisons also
  // refuse a NaN zoom.
  if (in ? !(zoom() < kMaxZoom) : !(zoom() > kMinZoom)) return;
  WaitCursor wait(host_.prompts());
  if (in) {
    ZoomIn(std::nullopt, 2.0);
  } else {
    ZoomOut(std::nullopt, 2.0);
  }
  viewport()->repaint();
}

void CQUORVELView::UpdateCursor() {
  if (document_.SelectionMode() == 1) {
    viewport()->setCursor(GroupCursor());
  } else {
    viewport()->unsetCursor();
  }
}

// --- Mouse and keys --------------------------------------------------------------------------

void CQUORVELView::ShowCoordinates() {
  // Uses the current scroll position and zoom, so lastMousePoint_ must be set before the call.
  const IntPoint logical = DeviceToLogical(ToIntPoint(lastMousePoint_));
  host_.ShowCoordinates(QString::fromStdString(mapping_.CoordinateText(logical)));
}

void CQUORVELView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    CZoomView::mousePressEvent(event);
    return;
  }
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  event->accept();
  tracking_ = true;
  trackStart_ = event->position().toPoint();
  // The keys held at the press decide how the selection works; letting go of Shift during the drag
  // changes nothing.
  trackModifiers_ = event->modifiers();
}

void CQUORVELView::mouseMoveEvent(QMouseEvent* event) {
  CZoomView::mouseMoveEvent(event);
  lastMousePoint_ = event->position().toPoint();
  mouseInside_ = true;
  ShowCoordinates();
  if (!tracking_) return;
  const QRect band = QRect(trackStart_, lastMousePoint_).normalized();
  // The same threshold as in FinishSelection: a pointer brought back near its start hides the
  // band, and a release there counts as a click.
  if ((lastMousePoint_ - trackStart_).manhattanLength() < QApplication::startDragDistance()) {
    if (rubberBand_ != nullptr) rubberBand_->hide();
    return;
  }
  // Made at the first drag and reused; the viewport is its parent and deletes it.
  if (rubberBand_ == nullptr) rubberBand_ = new QRubberBand(QRubberBand::Rectangle, viewport());
  rubberBand_->setGeometry(band);
  rubberBand_->show();
}

void CQUORVELView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    CZoomView::mouseReleaseEvent(event);
    return;
  }
  // A left release without a press recorded here selects nothing.
  if (event->button() != Qt::LeftButton || !tracking_) {
    event->ignore();
    return;
  }
  event->accept();
  tracking_ = false;
  if (rubberBand_ != nullptr) rubberBand_->hide();
  FinishSelection(event->position().toPoint());
}

void CQUORVELView::FinishSelection(const QPoint& releasePoint) {
  std::uint32_t keyFlags = 0;
  if ((trackModifiers_ & Qt::ShiftModifier) != 0) keyFlags |= kKeyShift;
  if ((trackModifiers_ & Qt::ControlModifier) != 0) keyFlags |= kKeyControl;
  const double tolerance = SelectionToleranceMm(zoom());

  const QPoint moved = releasePoint - trackStart_;
  // A drag needs an area. From (10, 10) to (40, 10) the distance is 30 but the height is 0, so it
  // is handled as a click at the start point.
  const bool dragged = moved.manhattanLength() >= QApplication::startDragDistance() &&
                       moved.x() != 0 && moved.y() != 0;
  bool selected = false;
  if (dragged) {
    QApplication::beep();
    // Sorting the corners makes the direction of the drag irrelevant.
    const IntPoint first{std::min(trackStart_.x(), releasePoint.x()),
                         std::min(trackStart_.y(), releasePoint.y())};
    const IntPoint second{std::max(trackStart_.x(), releasePoint.x()),
                          std::max(trackStart_.y(), releasePoint.y())};
    const Point a = mapping_.ToDrawing(DeviceToLogical(first));
    const Point b = mapping_.ToDrawing(DeviceToLogical(second));
    selected = document_.SelectInRect(a.x, a.y, b.x, b.y, keyFlags, tolerance, tolerance);
  } else {
    // The press point is used, so a small slip before the release does not shift the pick.
    const Point at = mapping_.ToDrawing(DeviceToLogical(ToIntPoint(trackStart_)));
    selected = document_.SelectAt(at.x, at.y, keyFlags, tolerance, tolerance);
  }
  hasSelection_ = selected;
  // EndSelection would not do here: hasSelection_ is already false, so it would return without
  // clearing the document's marks.
  if (!selected) document_.ClearSelection();
  InvalidateContent();
  viewport()->repaint();
}

void CQUORVELView::keyPressEvent(QKeyEvent* event) {
  // The zoom view's own keys first: Escape ends a zoom band.
  if (event->key() == Qt::Key_Escape && bandActive()) CancelBand();
  const bool page = (event->modifiers() & Qt::ShiftModifier) != 0;
  switch (event->key()) {
    case Qt::Key_Escape:
      // Stops this drawing's load; other tasks go on.
      document_.Control().Cancel();
      break;
    case Qt::Key_Left:
      ApplyScrollAction(Axis::Horizontal, page ? ScrollAction::PageUp : ScrollAction::LineUp);
      break;
    case Qt::Key_Right:
      ApplyScrollAction(Axis::Horizontal, page ? ScrollAction::PageDown : ScrollAction::LineDown);
      break;
    case Qt::Key_Up:
      ApplyScrollAction(Axis::Vertical, page ? ScrollAction::PageUp : ScrollAction::LineUp);
      break;
    case Qt::Key_Down:
      ApplyScrollAction(Axis::Vertical, page ? ScrollAction::PageDown : ScrollAction::LineDown);
      break;
    default: event->ignore(); return;
  }
  event->accept();
  viewport()->update();
}

void CQUORVELView::wheelEvent(QWheelEvent* event) {
  if ((event->modifiers() & Qt::ControlModifier) == 0 || document_.IsLoading()) {
    CZoomView::wheelEvent(event);
    return;
  }
  event->accept();
  const int delta =
      event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
  if (delta == 0) return;
  // Two notches away from the user are one Zoom In; a fine wheel zooms by its share. The
  // zoom stays within the limits of the zoom commands.
  const double wanted = zoom() * std::pow(2.0, delta / 240.0);
  if (delta > 0 && !(zoom() < kMaxZoom)) return;
  if (delta < 0 && !(zoom() > kMinZoom)) return;
  const double target = std::clamp(wanted, kMinZoom, kMaxZoom);
  ZoomAboutPoint(ToIntPoint(event->position().toPoint()), target / zoom());
  viewport()->update();
}

void CQUORVELView::leaveEvent(QEvent* event) {
  CZoomView::leaveEvent(event);
  mouseInside_ = false;
}

}  // namespace morvik::gui
