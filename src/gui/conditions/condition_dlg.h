// CConditionDlg, the Condition Settings dialog (900): one media's name and conditions, bound
// to ConditionSettingsForm. CRenameDlg, the Rename dialog (907), bound to RenameForm.
#pragma once

#include <QDialog>

#include "conditions/condition_settings_form.h"
#include "conditions/rename_form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace morvik {
class OperatorPrompts;
}

namespace morvik::gui {

class CConditionDlg : public QDialog {
  Q_OBJECT

 public:
  // Edits `form` in place; messages go to `prompts`.
  CConditionDlg(ConditionSettingsForm& form, OperatorPrompts& prompts, QWidget* parent = nullptr);

 public slots:
  void accept() override;  // the form's checks; the dialog ends only when they pass

 signals:
  void helpRequested();

 private:
  ConditionSettingsForm& form_;
  OperatorPrompts& prompts_;
  QLineEdit* name_ = nullptr;
  QComboBox* conditionNumber_ = nullptr;
  QLineEdit* speed_ = nullptr;
  QLineEdit* force_ = nullptr;
  QComboBox* quality_ = nullptr;
};

class CRenameDlg : public QDialog {
  Q_OBJECT

 public:
  CRenameDlg(RenameForm& form, OperatorPrompts& prompts, QWidget* parent = nullptr);

 public slots:
  void accept() override;

 private:
  RenameForm& form_;
  OperatorPrompts& prompts_;
  QLineEdit* name_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace morvik::gui
