// COutputOptionDlg, the "Option" page of the Output dialog: scaling, rotation, offset, cut
// frame and feed, bound to the layout form.
#pragma once

#include <QWidget>

#include "output/output_layout_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace morvik::gui {

class COutputOptionDlg : public QWidget {
  Q_OBJECT

 public:
  // `form` and the `settings` it is bound to belong to the Output dialog and outlive the
  // page.
  COutputOptionDlg(OutputLayoutForm& form, const OutputSettings& settings,
                   QWidget* parent = nullptr);

  // Sets the controls from the record; with `reloadTexts` the field texts too.
  void Refresh(bool reloadTexts);
  // Hands every field's text to the form, for a validation of the whole page.
  void StoreTexts();
  // The edit of one of this page's fields (Scaling, OffsetX, OffsetY, CutFrame, FeedLength).
  QLineEdit* FieldEdit(LayoutField field) const;
  // Focuses the field and selects its whole text.
  void FocusField(LayoutField field);

 signals:
  // A valid change of the layout: the Output dialog recomputes (its LayoutChanged).
  void layoutChanged();

 private:
  void ShowStates();
  void ShowTexts();
  void Changed(bool recompute);

  OutputLayoutForm& form_;
  const OutputSettings& settings_;
  bool refreshing_ = false;
  QComboBox* scaling_ = nullptr;
  QComboBox* rotate_ = nullptr;
  QCheckBox* offset_ = nullptr;
  QLabel* offsetXLabel_ = nullptr;
  QLabel* offsetYLabel_ = nullptr;
  QLineEdit* offsetX_ = nullptr;
  QLineEdit* offsetY_ = nullptr;
  QLabel* offsetUnit_ = nullptr;
  QCheckBox* cutFrame_ = nullptr;
  QLineEdit* cutFrameDistance_ = nullptr;
  QLabel* cutFrameUnit_ = nullptr;
  QCheckBox* feed_ = nullptr;
  QRadioButton* feedFromStart_ = nullptr;
  QRadioButton* feedFromEnd_ = nullptr;
  QLabel* feedLengthLabel_ = nullptr;
  QLineEdit* feedLength_ = nullptr;
  QLabel* feedUnit_ = nullptr;
};

}  // namespace morvik::gui
