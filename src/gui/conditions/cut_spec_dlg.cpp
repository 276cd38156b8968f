// The Cut Specification dialog: widgets only; rows, choices and moves are the form's.
#include "conditions/cut_spec_dlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "conditions/media_list_dlg.h"
#include "conditions/media_name.h"
#include "model/operator_prompts.h"
#include "output/output_text.h"

namespace morvik::gui {

using output_text::FromQt;
using output_text::ToQt;

namespace {

QColor ToQColor(Rgb rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

std::vector<std::string> ReservedNames() {
  return {kReservedMediaNames.begin(), kReservedMediaNames.end()};
}

}  // namespace

// Paints the colour cells and edits a pass cell with a drop-down list that opens at once.
// Enter and Escape end the edit and stay with the editor: they never reach the dialog.
class CPassCellDelegate : public QStyledItemDelegate {
 public:
  explicit CPassCellDelegate(CCutSpecDlg* dialog) : QStyledItemDelegate(dialog), dialog_(dialog) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (index.column() != 0 || !dialog_->form_.ColourCells()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // The whole cell in the row's colour, text and background alike; the check box stays.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QColor colour =
        ToQColor(dialog_->form_.ShownRows().at(static_cast<std::size_t>(index.row())).colour);
    painter->fillRect(opt.rect, colour);
    opt.text.clear();
    opt.state &= ~QStyle::State_Selected;
    opt.backgroundBrush = QBrush(colour);
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    auto* editor = new QComboBox(parent);
    editor->setObjectName(QStringLiteral("passEditor"));
    editor->setFont(dialog_->list_->font());
    const std::vector<std::string>& choices =
        dialog_->form_.Choices(static_cast<std::size_t>(index.column()));
    for (const std::string& choice : choices) editor->addItem(ToQt(choice));
    editor->setMaxVisibleItems(std::max(8, std::min(static_cast<int>(choices.size()), 20)));
    editor->view()->installEventFilter(const_cast<CPassCellDelegate*>(this));
    // A choice taken in the drop-down ends the edit with it.
    connect(editor, &QComboBox::activated, this,
            [this, editor](int) { const_cast<CPassCellDelegate*>(this)->End(editor, true); });
    QTimer::singleShot(0, editor, [editor] { editor->showPopup(); });
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* combo = static_cast<QComboBox*>(editor);
    const std::string text = FromQt(index.data().toString());
    for (int i = 0; i < combo->count(); ++i) {
      if (SameMediaName(FromQt(combo->itemText(i)), text)) {
        combo->setCurrentIndex(i);
        return;
      }
    }
  }

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* combo = static_cast<QComboBox*>(editor);
    if (combo->currentIndex() < 0) return;
    dialog_->SlotChosen(index.row(), index.column(), combo->currentText());
  }

  // Ends the edit once: with the selected entry, or without a change.
  void End(QComboBox* editor, bool commit) {
    if (editor->property("ended").toBool()) return;
    editor->setProperty("ended", true);
    if (editor->view()->isVisible()) editor->hidePopup();
    if (commit) emit commitData(editor);
    emit closeEditor(
        editor, commit ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
  }

  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex&) const override {
    // The column's width, cut at the list's right edge.
    QRect rect = option.rect;
    rect.setRight(std::min(rect.right(), dialog_->list_->viewport()->width() - 1));
    editor->setGeometry(rect);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    QComboBox* combo = qobject_cast<QComboBox*>(object);
    // The drop-down's list belongs to its combo box.
    for (QObject* p = object; p != nullptr && combo == nullptr; p = p->parent()) {
      combo = qobject_cast<QComboBox*>(p);
    }
    // Only the editors come here; anything else is not the delegate's to end.
    if (combo == nullptr) return false;
    // An editor that ended is gone for the list; its last focus and key events are not.
    if (combo->property("ended").toBool()) return true;
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Escape) {
        End(combo, false);
        return true;
      }
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        End(combo, true);
        return true;
      }
    }
    if (object != combo) return false;
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  CCutSpecDlg* dialog_;
};

CCutSpecDlg::CCutSpecDlg(const CutSpecification& cutSpecification, ConditionFolders folders,
                         ProfileStore& profile, OperatorPrompts& prompts, QWidget* parent)
    : CSizedDialog(std::string(CutSpecificationForm::kProfileSection), profile, parent),
      form_(cutSpecification, ReservedNames(), folders.settings),
      folders_(std::move(folders)),
      prompts_(prompts) {
  setObjectName(QStringLiteral("cutSpecDialog"));
  setWindowTitle(tr("Cut Specification"));

  method_ = new QComboBox(this);
  method_->setObjectName(QStringLiteral("cutMethod"));
  method_->addItem(tr("Layer"), kCutMethodLayer);
  method_->addItem(tr("Color"), kCutMethodColor);
  method_->setCurrentIndex(static_cast<int>(form_.MethodIndex()));
  method_->setEnabled(form_.MethodEnabled());
  defaultSettings_ = new QComboBox(this);
  defaultSettings_->setObjectName(QStringLiteral("defaultSettings"));
  defaultSettings_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  defaultSettings_->setMinimumContentsLength(20);

  list_ = new QTableWidget(0, static_cast<int>(kCutSpecColumns), this);
  list_->setObjectName(QStringLiteral("rowList"));
  list_->setHorizontalHeaderLabels({form_.ColourCells() ? tr("Color") : tr("Layer"), tr("1st"),
                                    tr("2nd"), tr("3rd"), tr("4th"), tr("5th")});
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->setSortingEnabled(false);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 8);
  list_->horizontalHeader()->setSectionsClickable(false);
  list_->horizontalHeader()->setStretchLastSection(false);
  list_->setItemDelegate(new CPassCellDelegate(this));
  // The design shows every column at its default width, widened where this font needs it.
  const QFontMetrics metrics(list_->font());
  int fitted = metrics.horizontalAdvance(ToQt(form_.Choices(1).front())) + 16;
  for (const std::string& media : form_.Choices(1)) {
    fitted = std::max(fitted, std::min(metrics.horizontalAdvance(ToQt(media)) + 16, 200));
  }
  passWidth_ = std::max(CutSpecificationForm::kDefaultWidths[1], fitted);
  int designWidth =
      2 * list_->frameWidth() + list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  designWidth +=
      std::max(CutSpecificationForm::kDefaultLayerWidth, CutSpecificationForm::kDefaultColourWidth);
  designWidth += static_cast<int>(kMaxPasses) * passWidth_;
  list_->setMinimumSize(designWidth, 180);
  for (std::size_t i = 1; i < kCutSpecColumns; ++i) form_.columnWidths[i] = passWidth_;
  for (std::size_t i = 0; i < kCutSpecColumns; ++i) {
    list_->setColumnWidth(static_cast<int>(i), form_.columnWidths[i]);
  }

  up_ = new QToolButton(this);
  up_->setObjectName(QStringLiteral("rowUp"));
  up_->setArrowType(Qt::UpArrow);
  up_->setAutoRepeat(true);
  down_ = new QToolButton(this);
  down_->setObjectName(QStringLiteral("rowDown"));
  down_->setArrowType(Qt::DownArrow);
  down_->setAutoRepeat(true);
  for (QToolButton* b : {up_, down_}) b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

  editMedia_ = new QPushButton(tr("&Edit Media List..."), this);
  editMedia_->setObjectName(QStringLiteral("editMediaList"));
  editMedia_->setAutoDefault(false);
  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));

  // Resizing gives every extra pixel to the list; the fields above keep their width, the
  // buttons stay at the right.
  auto* top = new QGridLayout;
  const auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  top->addWidget(label(tr("&Cut Method:"), method_), 0, 0);
  top->addWidget(method_, 0, 1);
  top->addWidget(label(tr("&Default Settings:"), defaultSettings_), 1, 0);
  top->addWidget(defaultSettings_, 1, 1, 1, 2);
  // The Default Settings list grows with the dialog; the Cut Method list keeps its width.
  method_->setMinimumWidth(defaultSettings_->sizeHint().width());
  method_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  top->setColumnStretch(2, 1);
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("line"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);

  auto* group = new QGroupBox(tr("Media Selection List"), this);
  auto* upDown = new QVBoxLayout;
  upDown->setSpacing(0);
  upDown->addWidget(up_);
  upDown->addWidget(down_);
  auto* groupLayout = new QHBoxLayout(group);
  groupLayout->addWidget(list_, 1);
  groupLayout->addLayout(upDown);

  auto* side = new QVBoxLayout;
  side->addWidget(buttons);
  side->addStretch(1);
  side->addWidget(editMedia_);
  auto* upper = new QHBoxLayout;
  upper->addLayout(top, 1);
  auto* main = new QGridLayout(this);
  main->addLayout(upper, 0, 0);
  main->addWidget(line, 1, 0);
  main->addWidget(group, 2, 0);
  main->addLayout(side, 0, 1, 3, 1);
  main->setRowStretch(2, 1);
  main->setColumnStretch(0, 1);

  connect(method_, &QComboBox::currentIndexChanged, this, &CCutSpecDlg::MethodChosen);
  connect(defaultSettings_, &QComboBox::activated, this, [this](int index) {
    if (index >= 0) form_.DefaultSettingChosen(static_cast<std::size_t>(index));
  });
  connect(list_, &QTableWidget::cellPressed, this, &CCutSpecDlg::CellPressed);
  connect(list_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (updating_ || item->column() != 0) return;
    form_.SetChecked(static_cast<std::size_t>(item->row()), item->checkState() == Qt::Checked);
  });
  connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
    if (updating_) return;
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    form_.Select(rows.isEmpty()
                     ? std::nullopt
                     : std::optional<std::size_t>(static_cast<std::size_t>(rows.front().row())));
    UpdateUpDown();
  });
  connect(list_->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int column, int, int width) {
            if (!updating_ && column >= 0 && column < static_cast<int>(kCutSpecColumns)) {
              form_.columnWidths[static_cast<std::size_t>(column)] = width;
            }
          });
  connect(up_, &QToolButton::clicked, this, [this] { Move(-1); });
  connect(down_, &QToolButton::clicked, this, [this] { Move(1); });
  connect(editMedia_, &QPushButton::clicked, this, &CCutSpecDlg::EditMediaList);
  connect(buttons, &QDialogButtonBox::accepted, this, &CCutSpecDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CCutSpecDlg::reject);

  FillDefaultSettings();
  ShowRows();
}

CCutSpecDlg::~CCutSpecDlg() = default;

void CCutSpecDlg::LoadPlacement() {
  CSizedDialog::LoadPlacement();
  form_.LoadWidths(profile_);
  if (!form_.passWidthsStored) {
    for (std::size_t i = 1; i < kCutSpecColumns; ++i) {
      form_.columnWidths[i] = std::max(form_.columnWidths[i], passWidth_);
    }
  }
  updating_ = true;
  for (std::size_t i = 0; i < kCutSpecColumns; ++i) {
    list_->setColumnWidth(static_cast<int>(i), form_.columnWidths[i]);
  }
  updating_ = false;
}

void CCutSpecDlg::SavePlacement() {
  CSizedDialog::SavePlacement();
  for (std::size_t i = 0; i < kCutSpecColumns; ++i) {
    form_.columnWidths[i] = list_->columnWidth(static_cast<int>(i));
  }
  form_.SaveWidths(profile_);
}

void CCutSpecDlg::FillDefaultSettings() {
  updating_ = true;
  defaultSettings_->clear();
  for (const std::string& name : form_.DefaultSettingsItems())
    defaultSettings_->addItem(ToQt(name));
  const std::optional<std::size_t> index = form_.DefaultSettingsIndex();
  defaultSettings_->setCurrentIndex(index ? static_cast<int>(*index) : -1);
  defaultSettings_->setEnabled(form_.DefaultSettingsEnabled());
  updating_ = false;
}

void CCutSpecDlg::ShowRow(int row) {
  const std::size_t r = static_cast<std::size_t>(row);
  const CutSpecRow& spec = form_.ShownRows().at(r);
  for (std::size_t c = 0; c < kCutSpecColumns; ++c) {
    auto* item = new QTableWidgetItem(ToQt(form_.CellText(r, c)));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (c == 0) {
      flags |= Qt::ItemIsUserCheckable;
      item->setFlags(flags);
      item->setCheckState(spec.checked != 0 ? Qt::Checked : Qt::Unchecked);
    } else {
      item->setFlags(flags | Qt::ItemIsEditable);  // only through a click: no edit triggers
    }
    list_->setItem(row, static_cast<int>(c), item);
  }
}

void CCutSpecDlg::ShowRows() {
  updating_ = true;
  list_->setUpdatesEnabled(false);
  list_->clearContents();
  const int count = static_cast<int>(form_.ShownRows().size());
  list_->setRowCount(count);
  for (int r = 0; r < count; ++r) ShowRow(r);
  list_->horizontalHeaderItem(0)->setText(form_.ColourCells() ? tr("Color") : tr("Layer"));
  list_->setColumnWidth(0, form_.columnWidths[0]);
  list_->clearSelection();
  list_->setUpdatesEnabled(true);
  updating_ = false;
  UpdateUpDown();
}

void CCutSpecDlg::MethodChosen(int index) {
  if (updating_ || index < 0) return;
  if (form_.MethodChosen(static_cast<std::size_t>(index))) ShowRows();
}

void CCutSpecDlg::CellPressed(int row, int column) {
  list_->setFocus(Qt::MouseFocusReason);
  if (column == 0 || row < 0) return;  // the check box toggles by itself
  list_->edit(list_->model()->index(row, column));
}

void CCutSpecDlg::SlotChosen(int row, int column, const QString& media) {
  form_.SetSlot(static_cast<std::size_t>(row), static_cast<std::size_t>(column), FromQt(media));
  updating_ = true;
  if (QTableWidgetItem* item = list_->item(row, column)) {
    item->setText(
        ToQt(form_.CellText(static_cast<std::size_t>(row), static_cast<std::size_t>(column))));
  }
  updating_ = false;
}

void CCutSpecDlg::Move(int step) {
  const std::optional<std::size_t> from = form_.SelectedRow();
  if (!from || !form_.MoveSelected(step)) return;
  const int to = static_cast<int>(*form_.SelectedRow());
  updating_ = true;
  ShowRow(static_cast<int>(*from));
  ShowRow(to);
  list_->selectRow(to);
  list_->setCurrentCell(to, 0, QItemSelectionModel::NoUpdate);
  list_->scrollTo(list_->model()->index(to, 0));
  updating_ = false;
  UpdateUpDown();
}

void CCutSpecDlg::UpdateUpDown() {
  const bool enabled = form_.UpDownEnabled();
  up_->setEnabled(enabled);
  down_->setEnabled(enabled);
}

void CCutSpecDlg::EditMediaList() {
  {
    CMediaListDlg dialog(MediaListMode::Normal, ReservedNames(), folders_,
                         std::string(CutSpecificationForm::kProfileSection), profile_, prompts_,
                         this);
    connect(&dialog, &CMediaListDlg::helpRequested, this, &CCutSpecDlg::helpRequested);
    dialog.exec();
  }
  // Media may have been made, renamed or deleted.
  form_.Refresh();
  FillDefaultSettings();
  ShowRows();
}

}  // namespace morvik::gui
