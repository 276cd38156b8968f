// open_gap_bench: how long the window would go without processing events while a large DXF
// drawing opens. A generated drawing (1,000,000 objects by default) is opened through
// DrawingDocument with the production sorter connected as the desktop document connects it;
// the installed event pump records the time between its calls. Printed: the longest gap of
// the load and of the sort, the total times, when the desktop can first paint the drawing
// after its read (the first pump call that finds it whole while the sort runs, against the
// end of the open, where it was painted first before), and whether every gap stayed within
// the target.
//
//   open_gap_bench [--entities N] [--target-ms T] [--keep FILE] [--priorities] [--check]
//                  [--view] [--picture FILE] [--picture-during FILE] [--slice-work N]
//
// With --check a missed target exits 1. --keep reuses (or writes) the drawing at FILE.
// --priorities then sorts the opened drawing again with distance and with feed-direction
// priority (nesting and ranking run only then), pumping as during the load. --view (in a
// build with the desktop) puts the drawing window on the offscreen platform, shown as the
// desktop shows it once the drawing is whole, with the desktop's pump: the gaps then include
// its painting, and the first picture is the end of the first paint that shows any of the
// drawing (a paint may show only the background while the window indexes the drawing). With
// the window, a 1 ms timer of the event loop measures the gaps in event processing
// themselves, during the open and after it until the window's picture is whole; --picture
// FILE then saves that picture (to compare builds), --picture-during FILE the window as the
// screen shows it while its first picture is drawn, --slice-work N paints in slices of N
// (CQUORVELView::sliceWork). QT_QPA_PLATFORM=xcb under Xvfb puts the window on a real
// display.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#ifdef MORVIK_OPEN_GAP_VIEW
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include "app/qt_event_pump.h"
#include "app/view_host.h"
#include "bench_view_host.h"
#include "prefs/profile_store.h"
#include "views/quorvel_view.h"
#endif
#include "document/drawing_document.h"
#include "document/driver_document_sorter.h"
#include "dxf_generator.h"
#include "model/load_control.h"
#include "model/progress.h"
#include "prefs/preferences.h"

namespace {

using namespace morvik;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

enum class Phase { Before, Load, Sort, After };

// The phase is told by the progress display the document drives: "Loading file ..." while
// the reader runs, "Sorting" while the sort runs.
class PhaseProgress final : public Progress {
 public:
  void Begin(const std::string& message, int, std::int64_t) override {
    phase = message.rfind("Sorting", 0) == 0 ? Phase::Sort : Phase::Load;
    lastBegun = phase;
    const auto now = Clock::now();
    (phase == Phase::Sort ? sortStart : loadStart) = now;
  }
  void Step() override {}
  void SetPosition(std::int64_t) override {}
  void End() override {
    const auto now = Clock::now();
    (phase == Phase::Sort ? sortEnd : loadEnd) = now;
    phase = Phase::After;
  }

  Phase phase = Phase::Before;
  Phase lastBegun = Phase::Before;
  Clock::time_point loadStart{}, loadEnd{}, sortStart{}, sortEnd{};
};

struct GapStats {
  double longestMs = 0.0;
  long long calls = 0;
  Clock::time_point longestEnd{};  // where the longest gap ended
};

// Records the time since the previous call (or since Start) and files it under the phase
// begun last when the call comes: a gap that spans a phase change counts for the later one.
class GapPump final : public EventPump {
 public:
  explicit GapPump(const PhaseProgress& progress) : progress_(progress) {}
  void Start() { last_ = Clock::now(); }
  void Pump() override { Record(); }
  // The last stretch, from the final call to the end of the open.
  void Finish() { Record(); }

  GapStats load, sort, overall;

 private:
  void Record() {
    const auto now = Clock::now();
    const double gap = Milliseconds(now - last_);
    last_ = now;
    // Between the phases (and after the last) the gap belongs to the phase begun last.
    GapStats& phase = progress_.lastBegun == Phase::Sort ? sort : load;
    for (GapStats* stats : {&phase, &overall}) {
      if (gap > stats->longestMs) {
        stats->longestMs = gap;
        stats->longestEnd = now;
      }
      ++stats->calls;
    }
  }
  const PhaseProgress& progress_;
  Clock::time_point last_{};
};

class BenchPrompts final : public OperatorPrompts {
 public:
  MessageAnswer ShowMessage(const std::string& text, MessageIcon, MessageButtons) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    return MessageAnswer::Ok;
  }
  std::optional<std::string> AskSaveFileName(const SaveFileRequest&) override {
    return std::nullopt;
  }
  PauseAnswer AskPause(const std::string&) override { return PauseAnswer::Stop; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void SetInputLocked(bool) override {}
};

// A digest of the cutting order, so that runs of different builds can be compared.
std::uint64_t Digest(const CutOrder& order) {
  std::uint64_t digest = 1469598103934665603ull;
  const auto mix = [&digest](std::int64_t v) {
    digest = (digest ^ static_cast<std::uint64_t>(v)) * 1099511628211ull;
  };
  for (const CutGroup& group : order.groups) {
    mix(-1);
    for (const CutItem& item : group.items) {
      mix(item.objectIndex);
      mix(item.reversed * 2 + item.joined);
    }
  }
  return digest;
}

#ifdef MORVIK_OPEN_GAP_VIEW
class BenchHost final : public gui::ViewHost {
 public:
  BenchHost(Preferences& preferences, OperatorPrompts& prompts)
      : preferences_(preferences), prompts_(prompts) {}
  Preferences& preferences() override { return preferences_; }
  ProfileStore& profile() override { return profile_; }
  OperatorPrompts& prompts() override { return prompts_; }
  Progress& progress() override { return progress_; }
  void ShowSortMode(const QString&) override {}
  void ShowCoordinates(const QString&) override {}
  void ShowZoom(const QString&) override {}
  bool IsViewMinimised() const override { return false; }

 private:
  Preferences& preferences_;
  OperatorPrompts& prompts_;
  bench::NoProfile profile_;
  NullProgress progress_;
};

// The drawing window as the desktop has it: shown once the drawing is whole (for its sort),
// painted by the pump. Notes when a paint of its viewport begins.
class BenchWindow final : public QObject, public DocumentObserver {
 public:
  BenchWindow(DrawingDocument& document, Preferences& preferences, OperatorPrompts& prompts)
      : document_(document), host_(preferences, prompts), view_(document, host_) {
    view_.resize(1280, 800);
    view_.viewport()->installEventFilter(this);
    document_.AddObserver(*this);
  }
  ~BenchWindow() override { document_.RemoveObserver(*this); }
  void DocumentChanged(unsigned changes) override {
    if ((changes & kChangeGeometry) != 0 && document_.IsLoading() && !document_.IsReading() &&
        !view_.isVisible()) {
      view_.show();
    }
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched == view_.viewport()) ++paints;
    return false;
  }
  void Repaint() { view_.viewport()->repaint(); }
  bool PictureComplete() const { return view_.PictureComplete(); }
  // Whether the window shows any of the drawing yet, not only its background; looked at
  // once per paint, until it does.
  bool ShowsObjects() {
    if (showsObjects_ || paints == checkedAt_) return showsObjects_;
    checkedAt_ = paints;
    const QImage picture = Picture();
    for (int y = 0; y < picture.height() && !showsObjects_; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        if ((line[x] & 0xFFFFFFu) != 0xFFFFFFu) {
          showsObjects_ = true;
          break;
        }
      }
    }
    return showsObjects_;
  }
  QImage Picture() { return view_.viewport()->grab().toImage(); }
  // The window as the screen shows it (the widget's own rendering where the platform cannot
  // read the screen).
  QImage Shot() {
    QImage shot = view_.screen()->grabWindow(view_.winId()).toImage();
    return shot.isNull() ? view_.grab().toImage() : shot;
  }

  long long paints = 0;

 private:
  bool showsObjects_ = false;
  long long checkedAt_ = 0;
  DrawingDocument& document_;
  BenchHost host_;
  gui::CQUORVELView view_;
};

// Ticks of a 1 ms timer of the event loop: the longest time between two of them is the
// longest the window went without processing its events.
class EventGaps final : public QObject {
 public:
  EventGaps() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  }
  void Start() {
    clock_.start();
    timer_.start();
  }
  // Begins a new stretch: the gap running across it counts for the new one.
  double Take() {
    const double longest = longestMs_;
    longestMs_ = 0.0;
    return longest;
  }
  // Where the longest gap of the stretch ended, in ms since Start.
  double LongestEnd() const { return longestEndMs_; }
  long long ticks = 0;

 private:
  void Tick() {
    const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    if (now - lastMs_ > longestMs_) {
      longestMs_ = now - lastMs_;
      longestEndMs_ = now;
    }
    lastMs_ = now;
    ++ticks;
  }
  QTimer timer_;
  QElapsedTimer clock_;
  double lastMs_ = 0.0;
  double longestMs_ = 0.0;
  double longestEndMs_ = 0.0;
};
#endif

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  long long entities = 1'000'000;
  double targetMs = 100.0;
  std::string keep;
  bool check = false;
  bool priorities = false;
  bool withView = false;
  std::string picture;
  std::string pictureDuring;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--entities" && hasValue && ParseNumber(argv[i + 1], entities) && entities > 0) {
      ++i;
    } else if (arg == "--target-ms" && hasValue) {
      targetMs = std::stod(argv[++i]);
    } else if (arg == "--keep" && hasValue) {
      keep = argv[++i];
    } else if (arg == "--priorities") {
      priorities = true;
    } else if (arg == "--check") {
      check = true;
#ifdef MORVIK_OPEN_GAP_VIEW
    } else if (arg == "--view") {
      withView = true;
    } else if (arg == "--picture" && hasValue) {
      picture = argv[++i];
    } else if (arg == "--picture-during" && hasValue) {
      pictureDuring = argv[++i];
    } else if (arg == "--slice-work" && hasValue &&
               ParseNumber(argv[i + 1], gui::CQUORVELView::sliceWork)) {
      ++i;
#endif
    } else {
      std::fprintf(stderr,
                   "usage: open_gap_bench [--entities N] [--target-ms T] [--keep FILE] "
                   "[--priorities] [--check] [--view] [--picture FILE] [--picture-during FILE] "
                   "[--slice-work N]\n");
      return 2;
    }
  }

  std::string path = keep;
  if (path.empty()) {
    const auto folder = std::filesystem::temp_directory_path() / "morvik_open_gap_bench";
    std::filesystem::create_directories(folder);
    path = (folder / ("drawing-" + std::to_string(entities) + ".dxf")).string();
  }
  if (keep.empty() || !std::filesystem::exists(path)) {
    bench::DxfGeneratorOptions options;
    options.entities = entities;
    const auto start = Clock::now();
    if (!bench::DxfGenerator(options).WriteFile(path)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("generated %s (%lld entities) in %.0f ms\n", path.c_str(), entities,
                Milliseconds(Clock::now() - start));
  }

#ifdef MORVIK_OPEN_GAP_VIEW
  if (withView && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  std::optional<QApplication> application;
  if (withView) application.emplace(argc, argv);
  gui::QtEventPump desktopPump;
#endif
  Preferences preferences;
  BenchPrompts prompts;
  PhaseProgress progress;
  // As the desktop document connects it: the plotter step from the preferences, events
  // processed while the sort runs inside a load (the only time the input is locked).
  DrawingDocument* opened = nullptr;
  bool resorting = false;
  DriverDocumentSorter sorter(
      [&preferences] { return preferences.StepMicrometres(); },
      [&opened, &resorting] { return resorting || (opened != nullptr && opened->IsLoading()); });
  // The document's pump stays; each measured stretch has a GapPump of its own behind it. The
  // first call that finds the drawing read while the open still runs is where the desktop's
  // pump first paints it.
  // With the window, the desktop's pump processes its events behind the measuring one, and
  // the first picture is the end of the round that first painted any of the drawing.
  struct Forward final : EventPump {
    EventPump* to = nullptr;
    EventPump* events = nullptr;
    std::function<bool()> shown;  // the window shows the drawing
    const DrawingDocument* document = nullptr;
    std::optional<Clock::time_point> firstShown;
    std::function<void()> afterEvents;
    void Pump() override {
      if (to != nullptr) to->Pump();
      if (events != nullptr) events->Pump();
      if (afterEvents) afterEvents();
      const bool whole = document != nullptr && document->IsLoading() && !document->IsReading();
      if (!firstShown && whole && (!shown || shown())) firstShown = Clock::now();
    }
  } forward;
  DrawingDocument document(preferences, prompts, progress, sorter, &forward);
  opened = &document;
  forward.document = &document;
#ifdef MORVIK_OPEN_GAP_VIEW
  std::optional<BenchWindow> window;
  if (withView) {
    window.emplace(document, preferences, prompts);
    forward.events = &desktopPump;
    forward.shown = [&window] { return window->ShowsObjects(); };
    if (!pictureDuring.empty()) {
      // Part way through the paints of the first picture (about twenty of them, the first
      // ten or so while the index is made).
      forward.afterEvents = [&window, &pictureDuring, &forward] {
        if (window->paints < 16 || window->PictureComplete()) return;
        if (!window->Shot().save(QString::fromStdString(pictureDuring))) {
          std::fprintf(stderr, "cannot write %s\n", pictureDuring.c_str());
        }
        forward.afterEvents = nullptr;
      };
    }
  }
#endif

#ifdef MORVIK_OPEN_GAP_VIEW
  std::optional<EventGaps> eventGaps;
  if (withView) {
    eventGaps.emplace();
    eventGaps->Start();
  }
#endif
  GapPump pump(progress);
  forward.to = &pump;
  const auto start = Clock::now();
  pump.Start();
  const bool ok = document.Open(path);
  pump.Finish();
  const auto end = Clock::now();
  forward.to = nullptr;
  if (!ok) {
    std::fprintf(stderr, "opening %s failed\n", path.c_str());
    return 1;
  }

  const double loadMs = Milliseconds(progress.loadEnd - progress.loadStart);
  const double sortMs = Milliseconds(progress.sortEnd - progress.sortStart);
  std::printf("objects %zu, groups %zu, order digest %016llx\n", document.Objects().Count(),
              document.Settings().cutOrder.groups.size(),
              static_cast<unsigned long long>(Digest(document.Settings().cutOrder)));
  std::printf("load:  %9.1f ms, %8lld pump calls, longest gap %7.1f ms\n", loadMs, pump.load.calls,
              pump.load.longestMs);
  std::printf("sort:  %9.1f ms, %8lld pump calls, longest gap %7.1f ms\n", sortMs, pump.sort.calls,
              pump.sort.longestMs);
  // Where the longest gap of the sort lay, from the end of the load to the end of the open.
  std::printf(
      "       (the longest ended %.1f ms after the sort began; the sort ended at %.1f ms, "
      "the open at %.1f ms)\n",
      Milliseconds(pump.sort.longestEnd - progress.sortStart), sortMs,
      Milliseconds(end - progress.sortStart));
  std::printf("open:  %9.1f ms in all, longest gap %.1f ms\n", Milliseconds(end - start),
              pump.overall.longestMs);
  // Before the drawing was shown ahead of its sort, the first picture came after the open (and
  // after a paint there, with the window).
  double paintAfterOpenMs = 0.0;
#ifdef MORVIK_OPEN_GAP_VIEW
  if (window) {
    const long long paintsWhileOpening = window->paints;
    const auto paintStart = Clock::now();
    window->Repaint();
    paintAfterOpenMs = Milliseconds(Clock::now() - paintStart);
    std::printf("window: %lld paints while the drawing opened; a paint after the open %.1f ms\n",
                paintsWhileOpening, paintAfterOpenMs);
    // The event loop runs on until the picture of the whole drawing is done.
    const double openGapEnd = eventGaps->LongestEnd();
    const double openGapMs = eventGaps->Take();
    const long long paintsBefore = window->paints;
    const auto wholeStart = Clock::now();
    while (!window->PictureComplete() && Clock::now() - wholeStart < std::chrono::seconds(60)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    const double wholeMs = Milliseconds(Clock::now() - wholeStart);
    const double afterGapMs = eventGaps->Take();
    std::printf(
        "events: longest gap in event processing %.1f ms during the open, %.1f ms after it until "
        "the picture was whole (%.1f ms and %lld paints after the paint after the open; "
        "%lld timer ticks)\n",
        openGapMs, afterGapMs, wholeMs, window->paints - paintsBefore, eventGaps->ticks);
    std::printf(
        "        (the longest of the open ended %.1f ms after it began; the read ended at %.1f "
        "ms)\n",
        openGapEnd, Milliseconds(progress.loadEnd - start));
    if (!window->PictureComplete()) std::printf("the picture was not whole after 60 s\n");
    if (!picture.empty() && !window->Picture().save(QString::fromStdString(picture))) {
      std::fprintf(stderr, "cannot write %s\n", picture.c_str());
    }
  }
#endif
  const double afterOpenMs = Milliseconds(end - progress.loadEnd) + paintAfterOpenMs;
  if (forward.firstShown) {
    std::printf(
        "first picture after the read: %.1f ms, while the sort runs (after the open: "
        "%.1f ms)\n",
        Milliseconds(*forward.firstShown - progress.loadEnd), afterOpenMs);
  } else {
    std::printf(
        "first picture after the read: none while the drawing opened (after the open: "
        "%.1f ms)\n",
        afterOpenMs);
  }
  bool met = pump.overall.longestMs <= targetMs;

  if (priorities) {
    resorting = true;
    for (const auto& [name, priority] : {std::pair{"distance", 100}, std::pair{"feed", 0}}) {
      SortSettings sort = document.Settings().sortSettings;
      sort.groupPriority = priority;
      document.SetSortSettings(sort);
      GapPump again(progress);
      forward.to = &again;
      again.Start();
      document.Sort(true);
      again.Finish();
      forward.to = nullptr;
      std::printf(
          "sort, %-8s priority: %9.1f ms, %8lld pump calls, longest gap %7.1f ms, "
          "groups %zu, order digest %016llx\n",
          name, Milliseconds(progress.sortEnd - progress.sortStart), again.sort.calls,
          again.overall.longestMs, document.Settings().cutOrder.groups.size(),
          static_cast<unsigned long long>(Digest(document.Settings().cutOrder)));
      met = met && again.overall.longestMs <= targetMs;
    }
  }
  std::printf("target: no gap above %.0f ms: %s\n", targetMs, met ? "met" : "MISSED");
  std::fflush(stdout);
  return check && !met ? 1 : 0;
}
