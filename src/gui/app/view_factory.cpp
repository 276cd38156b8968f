// The drawing view of a child frame: CQUORVELView, or a plain stand-in while the build has
// no views yet.
#include "app/view_factory.h"

#if __has_include("views/quorvel_view.h")
#include "views/quorvel_view.h"
#define MORVIK_HAS_DRAWING_VIEW 1
#else
#include <QPainter>
#define MORVIK_HAS_DRAWING_VIEW 0
#endif

namespace morvik::gui {

#if MORVIK_HAS_DRAWING_VIEW

DrawingViewParts CreateDrawingView(DrawingDocument& document, ViewHost& host, QWidget* parent) {
  auto* view = new CQUORVELView(document, host, parent);
  return {view, view};
}

#else

namespace {

// A blank page that follows the document; it handles no command of its own.
class BlankView final : public QWidget, public CommandTarget, public DocumentObserver {
 public:
  BlankView(DrawingDocument& document, QWidget* parent) : QWidget(parent), document_(document) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    document_.AddObserver(*this);
  }
  ~BlankView() override { document_.RemoveObserver(*this); }

  bool OnCommand(int) override { return false; }
  bool OnUpdateCommand(int, CommandState&) override { return false; }
  void DocumentChanged(unsigned) override { update(); }

 private:
  DrawingDocument& document_;
};

}  // namespace

DrawingViewParts CreateDrawingView(DrawingDocument& document, ViewHost&, QWidget* parent) {
  auto* view = new BlankView(document, parent);
  return {view, view};
}

#endif

}  // namespace morvik::gui
