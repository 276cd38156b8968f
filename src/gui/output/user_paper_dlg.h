// CUserPaperDlg, the Edit Media Size dialog (910): the sixteen user media sizes, a name, a
// width and a length each, bound to UserPaperForm.
#pragma once

#include <QDialog>

#include "output/user_paper_form.h"

class QLabel;
class QLineEdit;

namespace morvik {
class OperatorPrompts;
}

namespace morvik::gui {

class CMediaNameBox;

class CUserPaperDlg : public QDialog {
  Q_OBJECT

 public:
  // `sizes`: the 16 user sizes (copied); `outputMediaIndex`: the Output dialog's selected
  // media entry (0 to 16); `displayUnit` 0 mm, 1 inch. Messages go to `prompts`. After
  // exec() returns QDialog::Accepted the caller takes back Sizes().
  CUserPaperDlg(const UserMediaSizes& sizes, std::size_t outputMediaIndex, std::int32_t displayUnit,
                OperatorPrompts& prompts, QWidget* parent = nullptr);
  ~CUserPaperDlg() override;

  const UserMediaSizes& Sizes() const { return form_.Sizes(); }

 public slots:
  void accept() override;  // OK: the checks, then the dialog ends only when all pass

 private:
  friend class CMediaNameBox;
  void CommitName();
  void SelectionChanged(int index);
  void ShowEntry();
  void ShowError(const UserPaperError& error);

  UserPaperForm form_;
  OperatorPrompts& prompts_;
  bool updating_ = false;
  CMediaNameBox* name_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* length_ = nullptr;
};

}  // namespace morvik::gui
