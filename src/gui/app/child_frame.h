// The MDI child window of one drawing: owns its document and its drawing view, keeps the
// title (" *" while modified) and asks before a modified drawing is closed.
#pragma once

#include <QMdiSubWindow>
#include <memory>

#include "app/command_ids.h"
#include "app/quorvel_doc.h"
#include "app/view_host.h"

namespace morvik::gui {

class CMainFrame;

class CChildFrame final : public QMdiSubWindow, public ViewHost, public DocumentObserver {
  Q_OBJECT

 public:
  CChildFrame(CMainFrame& frame, std::unique_ptr<CQUORVELDoc> document);
  ~CChildFrame() override;

  CQUORVELDoc& document() { return *document_; }
  QWidget* view() const { return view_; }
  CommandTarget* viewTarget() const { return viewTarget_; }

  // Set when the main frame already asked about every document before it closes.
  void SetCloseApproved() { closeApproved_ = true; }

  // ViewHost: what the view needs, from the main frame.
  Preferences& preferences() override;
  ProfileStore& profile() override;
  OperatorPrompts& prompts() override;
  Progress& progress() override;
  void ShowSortMode(const QString& name) override;
  void ShowCoordinates(const QString& text) override;
  void ShowZoom(const QString& text) override;
  void ShowStatusMessage(const QString& text) override;
  bool IsViewMinimised() const override { return isMinimized(); }
  std::unique_ptr<PrintQueuePort> OpenPrintQueues() override;
  void ShowHelpPage(const QString& page) override;
  void OpenPreview(CQUORVELView& view, int mode) override;

  void DocumentChanged(unsigned changes) override;

  // What the view last wrote into the status bar panes, shown again when the window becomes
  // the active one.
  const QString& lastCoordinates() const { return lastCoordinates_; }
  const QString& lastZoom() const { return lastZoom_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateTitle();

  CMainFrame& frame_;
  std::unique_ptr<CQUORVELDoc> document_;
  QWidget* view_ = nullptr;
  CommandTarget* viewTarget_ = nullptr;
  bool closeApproved_ = false;
  QString lastCoordinates_;
  QString lastZoom_;
};

}  // namespace morvik::gui
