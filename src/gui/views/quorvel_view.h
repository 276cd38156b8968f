// CQUORVELView: the view of a drawing document in its child window. It draws the drawing at
// the zoom of CZoomView, selects groups or objects with the left button, shows the cursor
// position in the status bar and handles the editing, zoom and sort commands.
#pragma once

#include <QPoint>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/command_ids.h"
#include "document/document_observer.h"
#include "document/output_scenario.h"
#include "model/drawing_mapping.h"
#include "model/object_index.h"
#include "output/output_job.h"
#include "views/qpainter_canvas.h"
#include "views/zoom_view.h"

class QRubberBand;

namespace morvik {
class DrawingDocument;
}

namespace morvik::gui {

class ViewHost;

class CQUORVELView : public CZoomView, public CommandTarget, public morvik::DocumentObserver {
  Q_OBJECT

 public:
  // Zoom limits of the zoom commands: 16 and 0.0625 pixels per millimetre.
  static constexpr double kMaxZoom = 0.016;
  static constexpr double kMinZoom = 6.25e-5;
  // How much a paint of a large drawing does before the window processes its events again,
  // in units of an object drawn as a dot (about 80 ns on the development machine, so about
  // 10 ms a slice): objects drawn, by their points, and the object index made, by its
  // objects. A count rather than a clock, so that where a picture is cut into slices does
  // not depend on the machine. Tests set it small to see a picture drawn in slices,
  // benchmarks that time a whole picture in one paint beyond any drawing.
  static inline std::size_t sliceWork = std::size_t{1} << 17;
  // From this many outlines missing in a picture (the first paint at a zoom), they are made
  // on several threads ahead of the drawing; fewer are made one by one as they are drawn.
  // Tests set it beyond any drawing for the picture drawn one by one.
  static inline std::size_t keepAheadFrom = 4096;

  // The view registers with the document and leaves it when it is destroyed; both the
  // document and the host must outlive the view.
  CQUORVELView(morvik::DrawingDocument& document, ViewHost& host, QWidget* parent = nullptr);
  ~CQUORVELView() override;

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;
  void DocumentChanged(unsigned changes) override;

  // The first update: the sort mode's name, the content size and the fit. Runs by itself when
  // the view is first shown; again whenever the document loads another drawing.
  void OnInitialUpdate();

  // "None" (modes 0 and 255), "Layer", "Color" or "All".
  static QString SortModeName(int mode);
  // The status bar's word on an output job: "%d documents sent to %s", after the failure
  // when one ended it.
  static QString OutputStatusText(const morvik::OutputJobResult& job, const std::string& queue);

  // Output from a preview of this view's document: the job on the document's settings, from
  // the group the document's OfferedResumeGroup names (the start when none), with the
  // progress window and the status bar's word on it.
  void OutputFromPreview();

  bool hasSelection() const { return hasSelection_; }
  const morvik::DrawingMapping& mapping() const { return mapping_; }
  morvik::DrawingDocument& document() { return document_; }

 protected:
  // Makes the object index and draws the objects in slices of sliceWork, so that a very
  // large drawing does not hold the window while it is drawn.
  bool OnDraw(QPainter& painter, const QRect& updateRect, bool resume) override;
  void ZoomChanged() override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Ctrl + wheel zooms about the pointer; the wheel alone scrolls as the zoom view does.
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // The command's state ignoring a running load; false for commands the view leaves to others.
  bool UpdateCommandState(int id, CommandState& state) const;
  void EndSelection();
  void SetSelectionMode(int mode);
  void SetSortMode(int mode);
  void EditSortSettings();
  void EditCutSpecification();
  // "&Output to Plotter...": the Output dialog on the document's settings, then the job.
  void OutputToPlotter();
  // Zoom commands framed by the wait cursor and a repaint.
  void Fit();
  void ZoomAboutCentre(bool in);
  void UpdateCursor();
  void ShowCoordinates();
  void FinishSelection(const QPoint& releasePoint);

  class DesktopOutput;

  morvik::DrawingDocument& document_;
  ViewHost& host_;
  // What a preview of the document keeps for a Cancel in the Output dialog reopened after it.
  OutputSavedState savedOutput_;
  morvik::DrawingMapping mapping_;
  bool initialised_ = false;
  bool fitting_ = false;
  bool hasSelection_ = false;
  std::size_t nextObject_ = 0;  // where an unfinished picture goes on
  // The objects by their bounds, and those of the picture being drawn in number order: in
  // the window, and of them the selected ones, drawn last. The index of a new drawing is
  // made by the paints, a slice at a time, and kept through new pictures until the objects
  // change.
  morvik::ObjectIndex index_;
  morvik::ObjectIndexBuilder indexBuilder_;
  bool indexStale_ = true;
  bool indexBuilding_ = false;
  bool picturePrepared_ = false;  // the picture has its objects in inView_
  QPainterCanvas::Carry canvasCarry_;  // what the last slice left to the next one
  // The device points of the outlines drawn at this zoom, by object number, and the pixel of
  // each object drawn as a dot, so that a repaint at the same zoom (a scroll, a new
  // selection) neither steps the curves again nor reads the bounds. Points are in content
  // pixels: the scroll position only moves the clip.
  struct OutlineCache {
    static constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);
    static constexpr std::uint32_t kDot = static_cast<std::uint32_t>(-1);
    // The length of an object not kept that was inactive when its outline was to be made
    // ahead: not made ahead again at this zoom (the paint makes it should it become active).
    static constexpr std::uint32_t kPassed = static_cast<std::uint32_t>(-2);
    static constexpr std::size_t kMostPoints = std::size_t{1} << 23;  // 64 MiB
    struct Span {
      const morvik::DevicePoint* points = nullptr;  // nullptr: nothing kept
      std::size_t count = 0;
      bool dot = false;  // points[0] is the pixel of an object smaller than a pixel
    };
    void Clear(std::size_t objectCount);
    Span Kept(std::uint32_t number) const;
    Span KeepDot(std::uint32_t number, morvik::DevicePoint at);
    // The object's outline in the context, made now.
    Span KeepOutline(std::uint32_t number, const morvik::CutObject& object,
                     const morvik::DrawContext& context);
    // Makes what the paint would keep for each active object of `numbers` not kept yet, its
    // outline or its dot, on several threads when there are enough of them; an object whose
    // points would pass kMostPoints stays unkept.
    void KeepAhead(const std::uint32_t* numbers, std::size_t count,
                   const morvik::CutObjectList& objects, const morvik::DrawContext& context,
                   double pixelsPerMm);
    double zoom = 0.0;
    bool full = false;  // KeepAhead met kMostPoints: it makes nothing more at this zoom
    std::vector<morvik::DevicePoint> points;
    std::vector<std::size_t> start;
    std::vector<std::uint32_t> length;
    std::vector<morvik::DevicePoint> scratch;

   private:
    Span Keep(std::uint32_t number, std::size_t first, bool dot);
  };
  OutlineCache outlines_;
  // Objects of inView_ before this one have had their outlines made ahead of the drawing.
  std::size_t keptAhead_ = 0;
  std::vector<std::uint32_t> inView_;
  std::vector<std::uint32_t> selectedInView_;
  bool outputRunning_ = false;  // the document's output job runs: only the background is drawn
  QPoint lastMousePoint_;
  bool mouseInside_ = false;
  // The left-button tracker.
  bool tracking_ = false;
  QPoint trackStart_;
  Qt::KeyboardModifiers trackModifiers_;
  QRubberBand* rubberBand_ = nullptr;
};

}  // namespace morvik::gui
