// The Preferences dialog: step size and unit, additional plotter commands and the selection
// colour, bound to a PreferencesForm.
#pragma once

#include <QDialog>

#include "prefs/preferences_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvik::gui {

class COptGenericDlg final : public QDialog {
  Q_OBJECT

 public:
  // The form holds the copies the dialog edits; on OK it holds the accepted values.
  COptGenericDlg(PreferencesForm& form, QWidget* parent = nullptr);

  QComboBox* unitList() const { return unitList_; }
  QComboBox* stepList() const { return stepList_; }
  QLineEdit* headerEdit() const { return headerEdit_; }
  QLineEdit* footerEdit() const { return footerEdit_; }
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
  QComboBox* unitList_ = nullptr;
  QComboBox* stepList_ = nullptr;
  QLineEdit* headerEdit_ = nullptr;
  QLineEdit* footerEdit_ = nullptr;
  QLabel* swatch_ = nullptr;
  QLabel* red_ = nullptr;
  QLabel* green_ = nullptr;
  QLabel* blue_ = nullptr;
  QPushButton* modifyButton_ = nullptr;
};

}  // namespace morvik::gui
