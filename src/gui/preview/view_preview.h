// CViewPreview: the view of a preview frame. In preview it shows the sheet with its shadow,
// the page numbers, the page outlines and cut frames and every copy of the drawing where the
// output job puts it; in the cut simulation it shows the drawing in cutting order as the
// simulation runs, pauses and steps, with the blade-up moves dashed, and carries the order
// edits. The state machine and the enabling are CutSimulation's; this class paints, runs
// the timer and routes the commands.
#pragma once

#include <QBasicTimer>
#include <QImage>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "app/command_ids.h"
#include "document/cut_simulation.h"
#include "document/document_observer.h"
#include "model/cut_object_list.h"
#include "model/draw_context.h"
#include "model/object_index.h"
#include "views/zoom_view.h"

class QLineEdit;
class QPainter;

namespace morvik {
class DrawingDocument;
class Canvas;
}  // namespace morvik

namespace morvik::gui {

class ViewHost;

class CViewPreview final : public CZoomView, public CommandTarget, public DocumentObserver {
  Q_OBJECT

 public:
  static constexpr int kPreview = 1;
  static constexpr int kSimulation = 2;

  // `mode`: kPreview or kSimulation. The document and the host must outlive the view.
  CViewPreview(DrawingDocument& document, ViewHost& host, int mode, QWidget* parent = nullptr);
  ~CViewPreview() override;

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;
  void DocumentChanged(unsigned changes) override;

  // The content size and the fit; runs by itself when the view is first shown.
  void OnInitialUpdate();

  // The window closes: the timer stops and the simulation's highlight is cleared.
  void Finish();
  // The bar's interval field, which the run commands, Output and Return read.
  void SetIntervalField(QLineEdit* field);
  // What Output runs: the job on the document (the drawing view's).
  void SetOutputHandler(std::function<void()> handler) { outputHandler_ = std::move(handler); }

  // One step of the simulation's timer.
  void Tick();
  // Where the page numbers are written, in window pixels: text whose pixels depend on the
  // machine's fonts.
  QList<QRect> PageNumberAreas() const;

  int mode() const { return mode_; }
  bool outputDone() const { return outputDone_; }
  bool showTravel() const { return showTravel_; }
  CutSimulation& simulation() { return simulation_; }
  const CutObjectList& frameList() const { return frameList_; }
  bool timerRunning() const { return timer_.isActive(); }

 signals:
  // The counter, the enabling or the order changed: the frame shows them anew.
  void stateChanged();
  // Output, Return or a second Escape: the frame closes.
  void closeRequested();

 protected:
  bool OnDraw(QPainter& painter, const QRect& updateRect, bool resume) override;
  void ZoomChanged() override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Apply(const CutSimulation::Effect& effect);
  void ShowIntervalMessage();
  void Output();
  void Return();
  void Fit();
  void ZoomAboutCentre(bool in);
  void ShowEditMenu(const QPoint& at);

  // Painting, in window pixels of the viewport.
  void DrawPreview(QPainter& painter, const QRect& updateRect);
  void DrawSimulation(QPainter& painter);
  DrawContext SimulationContext() const;
  // Items `first`..`last` of group g with the blade-up moves into them.
  void DrawItems(Canvas& canvas, QPainter& painter, const DrawContext& context, std::size_t g,
                 std::size_t first, std::size_t last);
  // What the last tick added, onto the picture the window shows.
  void DrawIncrement();
  // The weeding of the simulation, from the document's order and layout, and how far the
  // picture reaches past the drawing's to hold it.
  void UpdateWeeding();
  // Where the drawing's content corner lands in the simulation at zoom z.
  DevicePoint SimulationShift(double z) const;
  // The objects' index and the cutting order's drawn items, made again after a change.
  void UpdateOrderIndex();
  // The device box, at the context's zoom and turn and its content corner at (0, 0), of the
  // objects the preview draws; none when there is nothing or a bound is not a number.
  std::optional<DeviceRect> DrawnDeviceBox(const DrawContext& context) const;

  DrawingDocument& document_;
  ViewHost& host_;
  int mode_;
  CutSimulation simulation_;
  CutObjectList frameList_;
  QPointer<QLineEdit> interval_;
  std::function<void()> outputHandler_;
  QBasicTimer timer_;
  bool initialised_ = false;
  bool outputDone_ = false;
  bool showTravel_ = true;
  // The simulation's picture without the current group: the groups before it, cut, with
  // their blade-up moves. A tick that moves on to another group adds that group to it and
  // starts the window's picture from it again, so that no dotted pixel of the highlight
  // stays behind.
  QImage cutSoFar_;
  std::int32_t drawnGroup_ = -1;  // what the window's picture holds of the run
  std::int32_t drawnObject_ = -1;
  std::int32_t baseGroup_ = 0;  // cutSoFar_ holds groups 0..baseGroup_ - 1
  // The objects by their bounds, so that a zoomed-in preview draws only what shows, and the
  // cutting order's items that name a cut object, in order, with each object's first place
  // in it: what the index finds is drawn in cutting order.
  struct Margins {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
  };
  Margins weedingMargin_;  // logical units
  static constexpr std::uint32_t kNotInOrder = static_cast<std::uint32_t>(-1);
  ObjectIndex index_;
  bool indexStale_ = true;
  bool orderStale_ = true;
  std::vector<CutItem> orderItems_;
  std::vector<std::uint32_t> rank_;
  std::vector<std::uint32_t> inView_;
  std::vector<std::uint32_t> ranks_;
};

}  // namespace morvik::gui
