// The drawing's child window.
#include "app/child_frame.h"

#include <QCloseEvent>
#include <QFile>
#include <QTimer>

#include "app/main_frame.h"
#include "app/view_factory.h"
#include "output/print_queue_port.h"
#include "platform/system_queues.h"

namespace morvik::gui {

// Ties one drawing to its window: it builds the view from the document, watches the drawing for
// changes and passes what the view asks for on to the main frame. Changes in the drawing refresh
// the title and schedule a command update. A close goes through only when the document is not
// loading and the operator agrees or has already been asked.
CChildFrame::CChildFrame(CMainFrame& frame, std::unique_ptr<CQUORVELDoc> document)
    : frame_(frame), document_(std::move(document)) {
  setAttribute(Qt::WA_DeleteOnClose);
  const DrawingViewParts parts = CreateDrawingView(document_->drawing(), *this, this);
  view_ = parts.widget;
  viewTarget_ = parts.target;
  setWidget(view_);
  setWindowIcon(frame_.windowIcon());
  document_->drawing().AddObserver(*this);
  UpdateTitle();
}

CChildFrame::~CChildFrame() {
  // Unregistered first, so that no notice raised while the view is torn down reaches a
  // half-destroyed window; document_ itself is freed only after this body ends.
  document_->drawing().RemoveObserver(*this);
  // The view watches the document: it goes first.
  delete widget();
}

Preferences& CChildFrame::preferences() { return frame_.preferences(); }
ProfileStore& CChildFrame::profile() { return frame_.profile(); }
OperatorPrompts& CChildFrame::prompts() { return frame_.prompts(); }
Progress& CChildFrame::progress() { return frame_.progress(); }
std::unique_ptr<PrintQueuePort> CChildFrame::OpenPrintQueues() {
  return MakeSystemQueuePort(frame_.profile());
}
void CChildFrame::ShowHelpPage(const QString& page) { frame_.ShowHelpTopic(page); }
void CChildFrame::OpenPreview(CQUORVELView& view, int mode) {
  frame_.OpenPreview(view, *this, mode);
}
// The toolbar field and the panes belong to the drawing the operator works on: a window that
// is still reading its drawing, or one behind the active one, keeps what it would show until
// it is activated.
void CChildFrame::ShowSortMode(const QString& name) {
  if (frame_.activeChild() == this) frame_.ShowSortMode(name);
}
void CChildFrame::ShowCoordinates(const QString& text) {
  lastCoordinates_ = text;
  if (frame_.activeChild() == this) frame_.ShowCoordinates(text);
}
void CChildFrame::ShowZoom(const QString& text) {
  lastZoom_ = text;
  if (frame_.activeChild() == this) frame_.ShowZoom(text);
  frame_.ScheduleCommandUpdate();
}

void CChildFrame::ShowStatusMessage(const QString& text) { frame_.ShowStatusMessage(text); }

void CChildFrame::changeEvent(QEvent* event) {
  QMdiSubWindow::changeEvent(event);
  // Maximising and restoring change how the main window's title names this drawing; the
  // subwindow puts its own title back first.
  if (event->type() == QEvent::WindowStateChange) {
    QTimer::singleShot(0, &frame_, &CMainFrame::UpdateTitle);
  }
}

void CChildFrame::DocumentChanged(unsigned changes) {
  if ((changes & kChangeTitle) != 0) UpdateTitle();
  frame_.ScheduleCommandUpdate();
}

void CChildFrame::UpdateTitle() {
  const QString title = QFile::decodeName(document_->drawing().WindowTitle().c_str());
  if (title != windowTitle()) {
    setWindowTitle(title);
    frame_.UpdateTitle();
  }
}

// closeApproved_ skips only the question about saving; a loading document refuses the close even
// then.
void CChildFrame::closeEvent(QCloseEvent* event) {
  // A drawing that is still loading cannot go; neither can one the operator wants to keep.
  if (document_->loading() || (!closeApproved_ && !document_->drawing().SaveModified())) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
}

}  // namespace morvik::gui
