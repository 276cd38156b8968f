// CSortSetupDlg: the Sort Settings dialog, bound to SortSettingsForm.
#pragma once

#include <QDialog>

#include "sort/sort_settings.h"
#include "sort/sort_settings_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace morvik::gui {

class CSortSetupDlg : public QDialog {
  Q_OBJECT

 public:
  // `unit`: the display unit, 0 millimetres, 1 inches.
  CSortSetupDlg(const morvik::SortSettings& settings, int unit, QWidget* parent = nullptr);

  // The settings with the operator's choices; meaningful after OK.
  morvik::SortSettings settings() const { return result_; }

  QComboBox* spacingList() const { return spacing_; }
  QComboBox* chainLineList() const { return chainLine_; }
  QSlider* prioritySlider() const { return slider_; }
  QLabel* spacingUnitLabel() const { return spacingUnit_; }
  QLabel* chainLineUnitLabel() const { return chainLineUnit_; }
  QCheckBox* optimiseTravelBox() const { return optimise_; }
  QSpinBox* travelSecondsBox() const { return seconds_; }

  void accept() override;

 private:
  morvik::SortSettingsForm form_;
  morvik::SortSettings result_;
  QComboBox* spacing_ = nullptr;
  QComboBox* chainLine_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* spacingUnit_ = nullptr;
  QLabel* chainLineUnit_ = nullptr;
  QCheckBox* optimise_ = nullptr;
  QSpinBox* seconds_ = nullptr;
};

}  // namespace morvik::gui
