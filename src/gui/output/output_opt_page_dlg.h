// COutputOptPageDlg, the "Page" page of the Output dialog: tiling with its page range and
// overlap, matrix copy with its counts, margins and Calculate, bound to the layout form.
#pragma once

#include <QWidget>

#include "output/output_layout_form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvik {
class OperatorPrompts;
}

namespace morvik::gui {

class COutputOptPageDlg : public QWidget {
  Q_OBJECT

 public:
  // `form`, the `settings` it is bound to and `prompts` outlive the page; Calculate's
  // messages go to `prompts`.
  COutputOptPageDlg(OutputLayoutForm& form, const OutputSettings& settings,
                    OperatorPrompts& prompts, QWidget* parent = nullptr);

  // Sets the controls from the record (both groups); with `reloadTexts` the field texts too.
  void Refresh(bool reloadTexts);
  void StoreTexts();
  // The edit of one of this page's fields (Overlap to HorizontalMargin).
  QLineEdit* FieldEdit(LayoutField field) const;
  void FocusField(LayoutField field);

 signals:
  void layoutChanged();

 private:
  void ShowStates();
  void ShowTexts();
  void Calculate();

  OutputLayoutForm& form_;
  const OutputSettings& settings_;
  OperatorPrompts& prompts_;
  bool refreshing_ = false;
  QCheckBox* tiling_ = nullptr;
  QLabel* pagesLabel_ = nullptr;
  QLineEdit* firstPage_ = nullptr;
  QLabel* toLabel_ = nullptr;
  QLineEdit* lastPage_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QLabel* overlapLabel_ = nullptr;
  QLineEdit* overlap_ = nullptr;
  QLabel* overlapUnit_ = nullptr;
  QCheckBox* matrix_ = nullptr;
  QLabel* linesLabel_ = nullptr;
  QLineEdit* lines_ = nullptr;
  QLabel* rowsLabel_ = nullptr;
  QLineEdit* rows_ = nullptr;
  QLabel* verticalMarginLabel_ = nullptr;
  QLineEdit* verticalMargin_ = nullptr;
  QLabel* verticalMarginUnit_ = nullptr;
  QLabel* horizontalMarginLabel_ = nullptr;
  QLineEdit* horizontalMargin_ = nullptr;
  QLabel* horizontalMarginUnit_ = nullptr;
  QPushButton* calculate_ = nullptr;
};

}  // namespace morvik::gui
