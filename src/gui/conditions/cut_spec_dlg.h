// CCutSpecDlg, the Cut Specification dialog (901): the cut method, the default settings and
// the media of each layer or colour per pass, bound to CutSpecificationForm.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "conditions/condition_folders.h"
#include "conditions/cut_specification_form.h"
#include "conditions/sized_dialog.h"

class QComboBox;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace morvik {
class OperatorPrompts;
}

namespace morvik::gui {

class CCutSpecDlg : public CSizedDialog {
  Q_OBJECT

 public:
  // Edits a copy of `cutSpecification`; the media come from `folders`. After exec() returns
  // QDialog::Accepted the caller takes Result().
  CCutSpecDlg(const CutSpecification& cutSpecification, ConditionFolders folders,
              ProfileStore& profile, OperatorPrompts& prompts, QWidget* parent = nullptr);
  ~CCutSpecDlg() override;

  const CutSpecification& Result() const { return form_.Result(); }
  const CutSpecificationForm& Form() const { return form_; }
  QTableWidget* List() const { return list_; }

 signals:
  void helpRequested();

 protected:
  void LoadPlacement() override;
  void SavePlacement() override;

 private:
  friend class CPassCellDelegate;
  void FillDefaultSettings();
  void ShowRows();
  void ShowRow(int row);
  void MethodChosen(int index);
  void CellPressed(int row, int column);
  void SlotChosen(int row, int column, const QString& media);
  void Move(int step);
  void UpdateUpDown();
  void EditMediaList();

  CutSpecificationForm form_;
  ConditionFolders folders_;
  OperatorPrompts& prompts_;
  bool updating_ = false;
  int passWidth_ = 0;  // a pass column's width when none is stored
  QComboBox* method_ = nullptr;
  QComboBox* defaultSettings_ = nullptr;
  QTableWidget* list_ = nullptr;
  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
  QPushButton* editMedia_ = nullptr;
};

}  // namespace morvik::gui
