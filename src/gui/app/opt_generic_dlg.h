// The Preferences dialog: step size and unit, additional plotter commands, the selection
// colour and the plotter's pace for the cut time estimate, bound to a PreferencesForm.
#pragma once

#include <QDialog>

#include "prefs/preferences_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvik {
class OperatorPrompts;
}  // namespace morvik

namespace morvik::gui {

class COptGenericDlg final : public QDialog {
  Q_OBJECT

 public:
  // The form holds the copies the dialog edits; on OK it holds the accepted values. A field
  // OK cannot take is said through `prompts` (not owned; must outlive the dialog).
  COptGenericDlg(PreferencesForm& form, OperatorPrompts& prompts, QWidget* parent = nullptr);

  QComboBox* unitList() const { return unitList_; }
  QComboBox* stepList() const { return stepList_; }
  QLineEdit* headerEdit() const { return headerEdit_; }
  QLineEdit* footerEdit() const { return footerEdit_; }
  QLineEdit* travelSpeedEdit() const { return travelSpeedEdit_; }
  QLineEdit* liftTimeEdit() const { return liftTimeEdit_; }
  QPushButton* modifyButton() const { return modifyButton_; }
  QString colourText() const;

  // The colour chooser's answer as the Modify button takes it; public for tests.
  void TakeColour(const QColor& colour, const std::array<Rgb, kCustomColourCount>& custom);

  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillStepList();
  void ShowColour();
  void ChooseColour();

  PreferencesForm& form_;
  OperatorPrompts& prompts_;
  QComboBox* unitList_ = nullptr;
  QComboBox* stepList_ = nullptr;
  QLineEdit* headerEdit_ = nullptr;
  QLineEdit* footerEdit_ = nullptr;
  QLineEdit* travelSpeedEdit_ = nullptr;
  QLineEdit* liftTimeEdit_ = nullptr;
  QLabel* swatch_ = nullptr;
  QLabel* red_ = nullptr;
  QLabel* green_ = nullptr;
  QLabel* blue_ = nullptr;
  QPushButton* modifyButton_ = nullptr;
};

}  // namespace morvik::gui
