// CSizedDialog: a resizable dialog that keeps its placement in a profile section, comes back
// where it was (on the screen, at least at its design size) and cannot be made smaller than
// it was designed. The arithmetic is SizedDialogPlacement's; this class gives it Qt's metrics.
#pragma once

#include <QDialog>
#include <QSize>
#include <string>

#include "conditions/sized_dialog_placement.h"

namespace morvik {
class ProfileStore;
}

namespace morvik::gui {

class CSizedDialog : public QDialog {
  Q_OBJECT

 public:
  // `section`: the profile section of this dialog ("CutSpecify", "CutSpecify\MediaList"...).
  CSizedDialog(std::string section, ProfileStore& profile, QWidget* parent = nullptr);

  const std::string& ProfileSection() const { return placement_.Section(); }
  // The client size the dialog had when it was first shown: the least it may have.
  QSize DesignSize() const { return designSize_; }

  void done(int result) override;  // writes the placement, also after Cancel

 protected:
  // Derived dialogs call the base first, then read or write their own keys of the section.
  virtual void LoadPlacement();
  virtual void SavePlacement();
  // The rectangle to open at, from the saved values; false when nothing was saved.
  virtual bool BuildPlacement(WindowPlacement& placement) const;
  // The derived dialog's own initialisation, after the placement was restored.
  virtual void InitDialog() {}

  void showEvent(QShowEvent* event) override;

  ProfileStore& profile_;

 private:
  DialogMetrics Metrics() const;

  SizedDialogPlacement placement_;
  QSize designSize_;
  bool initialised_ = false;
  bool saved_ = false;
};

}  // namespace morvik::gui
