// What a drawing view needs from the window around it. The main frame implements it; tests
// implement it with a plain object, so a view can be driven without the whole application.
#pragma once

#include <QString>
#include <memory>

#include "output/print_queue_port.h"

namespace morvik {
class OperatorPrompts;
class ProfileStore;
class Progress;
struct Preferences;
}  // namespace morvik

namespace morvik::gui {

class CQUORVELView;

class ViewHost {
 public:
  virtual ~ViewHost() = default;

  // The preferences the frame holds (display unit, step size, selection colour, user media).
  virtual Preferences& preferences() = 0;
  // The per-user profile ("Option"/"SortNoneDisable", "CutSpecify" keys, ...).
  virtual ProfileStore& profile() = 0;
  // Message boxes and file prompts, answered with Qt dialogs.
  virtual OperatorPrompts& prompts() = 0;
  // The status bar progress bar of long operations.
  virtual Progress& progress() = 0;

  // The toolbar's sort mode field: "None", "Layer", "Color" or "All".
  virtual void ShowSortMode(const QString& name) = 0;
  // Status bar panes; an empty text blanks the pane.
  virtual void ShowCoordinates(const QString& text) = 0;
  virtual void ShowZoom(const QString& text) = 0;
  // The status bar's message pane: what a finished operation says until the next one.
  virtual void ShowStatusMessage(const QString& text) { (void)text; }
  // True while the view's frame is minimised (zoom commands are then disabled).
  virtual bool IsViewMinimised() const = 0;

  // The print queues of this machine as they are now, for one Output command: the list the
  // Output dialog offers and the queue the job writes to. A host without queues (a
  // benchmark) gives none, and the command does nothing.
  virtual std::unique_ptr<PrintQueuePort> OpenPrintQueues() { return nullptr; }
  // Opens a page of the help ("output.htm").
  virtual void ShowHelpPage(const QString& page) { (void)page; }
  // Opens the preview (1) or the cut simulation (2) of the view's document; a host without
  // previews does nothing.
  virtual void OpenPreview(CQUORVELView& view, int mode) {
    (void)view;
    (void)mode;
  }
};

}  // namespace morvik::gui
