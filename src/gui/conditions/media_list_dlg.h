// CMediaListDlg, the Edit Media List dialog (906) and, in add mode, Add Media to List: the
// media of a folder with their conditions, bound to MediaListForm.
#pragma once

#include <string>
#include <vector>

#include "conditions/media_list_form.h"
#include "conditions/sized_dialog.h"

class QPushButton;
class QTableWidget;

namespace morvik {
class OperatorPrompts;
}

namespace morvik::gui {

class CMediaListDlg : public CSizedDialog {
  Q_OBJECT

 public:
  // Results besides Rejected: closed by Close (or Cancel) in normal mode, closed after every
  // selected media was added in add mode.
  static constexpr int kClosed = 1031;
  static constexpr int kAdded = 1032;

  // `ownerSection`: the section of the dialog that opens the list ("CutSpecify"); this
  // dialog keeps its own under it, "\MediaList" or "\MediaRead".
  CMediaListDlg(MediaListMode mode, std::vector<std::string> reservedNames,
                ConditionFolders folders, const std::string& ownerSection, ProfileStore& profile,
                OperatorPrompts& prompts, QWidget* parent = nullptr);

  const MediaListForm& Form() const { return form_; }

 public slots:
  void reject() override;  // Cancel in normal mode closes as Close does

 signals:
  void helpRequested();

 protected:
  void LoadPlacement() override;
  void SavePlacement() override;
  void InitDialog() override;

 private:
  void FillList();
  void ShowRows();
  void UpdateButtons();
  void SelectionChanged();
  MediaListForm::Editor Editor();
  void New();
  void Copy();
  void Modify();
  void Delete();
  void Load();
  void Add();

  MediaListForm form_;
  OperatorPrompts& prompts_;
  std::string ownerSection_;
  bool updating_ = false;
  QTableWidget* list_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* new_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* modify_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* load_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace morvik::gui
