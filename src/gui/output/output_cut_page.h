// COutputCutPage, the Output dialog's "Cutting" tab: overcut, weed border, weed lines and
// where a stopped job starts again, bound to a CuttingOptionsForm.
#pragma once

#include <QWidget>

#include "output/cutting_options_form.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace morvik::gui {

class COutputCutPage : public QWidget {
  Q_OBJECT

 public:
  // `settings` is the dialog's copy the form works on; both must outlive the page. `unit`
  // labels the lengths ("mm" or "inch").
  COutputCutPage(CuttingOptionsForm& form, OutputSettings& settings, const QString& unit,
                 QWidget* parent = nullptr);

  // The texts of the fields into the form, before it validates.
  void StoreTexts();
  // Gives the field the focus with its whole text selected, after a message about it.
  void FocusField(CuttingField field);
  // Shows the group to start at that the form was offered.
  void ReloadResumeGroup();

 signals:
  // An option was switched or a field typed in: the estimate changes with it.
  void optionsChanged();

 private:
  void Refresh();
  QLineEdit* Field(CuttingField field) const;

  CuttingOptionsForm& form_;
  OutputSettings& settings_;
  QCheckBox* overcut_ = nullptr;
  QCheckBox* weedBorder_ = nullptr;
  QCheckBox* weedLines_ = nullptr;
  QLineEdit* fields_[9] = {};
  QLabel* labels_[9] = {};
};

}  // namespace morvik::gui
