// The media list: widgets only; every command is MediaListForm's.
#include "conditions/media_list_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

#include "conditions/condition_dlg.h"
#include "model/operator_prompts.h"
#include "output/output_text.h"

namespace morvik::gui {

using output_text::ToQt;

CMediaListDlg::CMediaListDlg(MediaListMode mode, std::vector<std::string> reservedNames,
                             ConditionFolders folders, const std::string& ownerSection,
                             ProfileStore& profile, OperatorPrompts& prompts, QWidget* parent)
    : CSizedDialog(ownerSection + (mode == MediaListMode::Add ? "\\MediaRead" : "\\MediaList"),
                   profile, parent),
      form_(mode, std::move(reservedNames), std::move(folders), ProfileSection()),
      prompts_(prompts),
      ownerSection_(ownerSection) {
  setObjectName(QStringLiteral("mediaListDialog"));
  setWindowTitle(mode == MediaListMode::Add ? tr("Add Media to List") : tr("Edit Media List"));

  list_ = new QTableWidget(0, static_cast<int>(kMediaListColumns), this);
  list_->setObjectName(QStringLiteral("mediaList"));
  list_->setHorizontalHeaderLabels(
      {tr("Media Name"), tr("Cond. No"), tr("Speed"), tr("Force"), tr("Quality")});
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->setSortingEnabled(false);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  list_->horizontalHeader()->setStretchLastSection(false);
  list_->horizontalHeader()->setSectionsClickable(false);
  list_->setWordWrap(false);
  list_->setMinimumSize(380, 200);

  const auto button = [this](const QString& text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  close_ = button(tr("Cl&ose"), "close");
  add_ = button(tr("&Add"), "add");
  new_ = button(tr("&New..."), "new");
  copy_ = button(tr("&Copy..."), "copy");
  modify_ = button(tr("&Modify..."), "modify");
  delete_ = button(tr("&Delete"), "delete");
  load_ = button(tr("&Load..."), "load");
  cancel_ = button(tr("Cancel"), "cancel");

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {close_, add_, cancel_, new_, copy_, modify_, delete_, load_})
    buttons->addWidget(b);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  if (mode == MediaListMode::Add) {
    for (QPushButton* b : {close_, new_, copy_, modify_, delete_, load_}) {
      b->setEnabled(false);
      b->hide();
    }
    add_->setDefault(true);
  } else {
    for (QPushButton* b : {add_, cancel_}) {
      b->setEnabled(false);
      b->hide();
    }
    close_->setDefault(true);
  }

  connect(close_, &QPushButton::clicked, this, [this] { done(kClosed); });
  connect(cancel_, &QPushButton::clicked, this, &CMediaListDlg::reject);
  connect(add_, &QPushButton::clicked, this, &CMediaListDlg::Add);
  connect(new_, &QPushButton::clicked, this, &CMediaListDlg::New);
  connect(copy_, &QPushButton::clicked, this, &CMediaListDlg::Copy);
  connect(modify_, &QPushButton::clicked, this, &CMediaListDlg::Modify);
  connect(delete_, &QPushButton::clicked, this, &CMediaListDlg::Delete);
  connect(load_, &QPushButton::clicked, this, &CMediaListDlg::Load);
  connect(list_, &QTableWidget::itemSelectionChanged, this, &CMediaListDlg::SelectionChanged);
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
    if (form_.Mode() == MediaListMode::Add) {
      Add();
    } else {
      Modify();
    }
  });
  FillList();
}

void CMediaListDlg::LoadPlacement() {
  CSizedDialog::LoadPlacement();
  form_.LoadWidths(profile_);
  for (std::size_t i = 0; i < kMediaListColumns; ++i) {
    list_->setColumnWidth(static_cast<int>(i), form_.columnWidths[i]);
  }
}

void CMediaListDlg::SavePlacement() {
  CSizedDialog::SavePlacement();
  for (std::size_t i = 0; i < kMediaListColumns; ++i) {
    form_.columnWidths[i] = list_->columnWidth(static_cast<int>(i));
  }
  form_.SaveWidths(profile_);
}

void CMediaListDlg::InitDialog() { list_->setFocus(Qt::OtherFocusReason); }

void CMediaListDlg::reject() {
  if (form_.Mode() == MediaListMode::Normal) {
    done(kClosed);
    return;
  }
  CSizedDialog::reject();
}

void CMediaListDlg::FillList() {
  form_.Fill();
  ShowRows();
}

void CMediaListDlg::ShowRows() {
  updating_ = true;
  list_->clearContents();
  const std::vector<MediaRow>& rows = form_.Rows();
  list_->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::array<std::string, kMediaListColumns> texts = MediaListForm::RowTexts(rows[r]);
    for (std::size_t c = 0; c < kMediaListColumns; ++c) {
      auto* item = new QTableWidgetItem(ToQt(texts[c]));
      item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                    : Qt::AlignRight | Qt::AlignVCenter);
      list_->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
  list_->clearSelection();
  QItemSelectionModel* selection = list_->selectionModel();
  for (std::size_t r : form_.Selection()) {
    const QModelIndex index = list_->model()->index(static_cast<int>(r), 0);
    selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    list_->scrollTo(index);
  }
  updating_ = false;
  UpdateButtons();
}

void CMediaListDlg::SelectionChanged() {
  if (updating_) return;
  std::set<std::size_t> rows;
  for (const QModelIndex& index : list_->selectionModel()->selectedRows()) {
    rows.insert(static_cast<std::size_t>(index.row()));
  }
  form_.SetSelection({rows.begin(), rows.end()});
  UpdateButtons();
}

void CMediaListDlg::UpdateButtons() {
  if (form_.Mode() == MediaListMode::Add) {
    add_->setEnabled(form_.AddEnabled());
    return;
  }
  copy_->setEnabled(form_.CopyEnabled());
  modify_->setEnabled(form_.ModifyEnabled());
  delete_->setEnabled(form_.DeleteEnabled());
}

MediaListForm::Editor CMediaListDlg::Editor() {
  return [this](ConditionSettingsForm& form) {
    CConditionDlg dialog(form, prompts_, this);
    connect(&dialog, &CConditionDlg::helpRequested, this, &CMediaListDlg::helpRequested);
    return dialog.exec() == QDialog::Accepted;
  };
}

void CMediaListDlg::New() {
  if (form_.New(prompts_, Editor())) ShowRows();
}

void CMediaListDlg::Copy() {
  if (form_.Copy(prompts_, Editor())) ShowRows();
}

void CMediaListDlg::Modify() {
  if (form_.Modify(prompts_, Editor())) ShowRows();
  list_->setFocus(Qt::OtherFocusReason);
}

void CMediaListDlg::Delete() {
  form_.Delete(prompts_);
  ShowRows();
  close_->setDefault(true);
}

void CMediaListDlg::Load() {
  {
    CMediaListDlg add(MediaListMode::Add, form_.ReservedNames(), form_.Folders(), ownerSection_,
                      profile_, prompts_, this);
    connect(&add, &CMediaListDlg::helpRequested, this, &CMediaListDlg::helpRequested);
    add.exec();
  }
  FillList();
  list_->setFocus(Qt::OtherFocusReason);
}

void CMediaListDlg::Add() {
  const bool done = form_.Add(prompts_, [this](RenameForm& form) {
    CRenameDlg dialog(form, prompts_, this);
    return dialog.exec() == QDialog::Accepted;
  });
  if (done) {
    this->done(kAdded);
    return;
  }
  list_->setFocus(Qt::OtherFocusReason);
}

}  // namespace morvik::gui
