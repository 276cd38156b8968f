// The "Page" page: widgets only; every rule is the layout form's.
#include "output/output_opt_page_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <initializer_list>

#include "app/core_text.h"
#include "model/operator_prompts.h"
#include "output/output_text.h"

namespace morvik::gui {

using output_text::FromQt;
using output_text::ToQt;

namespace {

// Binds the tiling and matrix copy controls to a layout form held by reference. An edit goes to
// the form first, and layoutChanged follows only when the form answers that the layout needs
// recomputing. In the other direction Refresh updates the form, then sets states and, when asked,
// texts from it, with refreshing_ raised so that the handlers ignore what the page itself does.
// The page numbers have no edit handler, so here they reach the form through StoreTexts, which
// Calculate runs before it asks the form for a result.
constexpr std::array<LayoutField, 7> kPageFields = {
    LayoutField::Overlap,         LayoutField::FirstPage,      LayoutField::LastPage,
    LayoutField::VerticalLines,   LayoutField::HorizontalRows, LayoutField::VerticalMargin,
    LayoutField::HorizontalMargin};

QLineEdit* MakeField(QWidget* parent, const char* name, LayoutField field) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  // A MaxChars of 0 means no limit of its own: setMaxLength(0) would let nothing be typed, so Qt's
  // default stays.
  if (const std::size_t max = MaxChars(field)) edit->setMaxLength(static_cast<int>(max));
  return edit;
}

// The mnemonic in the text works only through a buddy, so the constructor makes each field before
// its label.
QLabel* MakeLabel(QWidget* parent, const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text, parent);
  if (buddy != nullptr) label->setBuddy(buddy);
  return label;
}

}  // namespace

COutputOptPageDlg::COutputOptPageDlg(OutputLayoutForm& form, const OutputSettings& settings,
                                     OperatorPrompts& prompts, QWidget* parent)
    : QWidget(parent), form_(form), settings_(settings), prompts_(prompts) {
  setObjectName(QStringLiteral("pagePage"));
  const QString unit = CoreText(form_.UnitLabel());

  tiling_ = new QCheckBox(tr("&Tiling"), this);
  tiling_->setObjectName(QStringLiteral("tiling"));
  firstPage_ = MakeField(this, "firstPage", LayoutField::FirstPage);
  lastPage_ = MakeField(this, "lastPage", LayoutField::LastPage);
  pagesLabel_ = MakeLabel(this, tr("P&age Spacification:"), firstPage_);
  toLabel_ = new QLabel(QStringLiteral("-"), this);
  pageLabel_ = new QLabel(tr("Page"), this);
  overlap_ = MakeField(this, "overlap", LayoutField::Overlap);
  overlapLabel_ = MakeLabel(this, tr("Over&lap:"), overlap_);
  overlapUnit_ = new QLabel(unit, this);

  matrix_ = new QCheckBox(tr("Matri&x Copy"), this);
  matrix_->setObjectName(QStringLiteral("matrix"));
  lines_ = MakeField(this, "verticalLines", LayoutField::VerticalLines);
  linesLabel_ = MakeLabel(this, tr("&Vertical:"), lines_);
  rows_ = MakeField(this, "horizontalRows", LayoutField::HorizontalRows);
  rowsLabel_ = MakeLabel(this, tr("Hori&zontal:"), rows_);
  verticalMargin_ = MakeField(this, "verticalMargin", LayoutField::VerticalMargin);
  verticalMarginLabel_ = MakeLabel(this, tr("Vert&ical Margin:"), verticalMargin_);
  verticalMarginUnit_ = new QLabel(unit, this);
  horizontalMargin_ = MakeField(this, "horizontalMargin", LayoutField::HorizontalMargin);
  horizontalMarginLabel_ = MakeLabel(this, tr("Horizontal Mar&gin:"), horizontalMargin_);
  horizontalMarginUnit_ = new QLabel(unit, this);
  calculate_ = new QPushButton(tr("Calc&ulate"), this);
  calculate_->setObjectName(QStringLiteral("calculate"));
  // In a dialog a push button is auto-default, and Enter in a field could then press Calculate.
  calculate_->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(tiling_, 0, 0, 1, 2);
  grid->addWidget(pagesLabel_, 1, 0);
  grid->addWidget(firstPage_, 1, 1);
  grid->addWidget(toLabel_, 1, 2);
  grid->addWidget(lastPage_, 1, 3);
  grid->addWidget(pageLabel_, 1, 4);
  grid->addWidget(overlapLabel_, 2, 0);
  grid->addWidget(overlap_, 2, 1);
  grid->addWidget(overlapUnit_, 2, 2);
  grid->addWidget(matrix_, 3, 0, 1, 2);
  grid->addWidget(linesLabel_, 4, 0);
  grid->addWidget(lines_, 4, 1);
  grid->addWidget(rowsLabel_, 4, 2);
  grid->addWidget(rows_, 4, 3);
  grid->addWidget(verticalMarginLabel_, 5, 0);
  grid->addWidget(verticalMargin_, 5, 1);
  grid->addWidget(verticalMarginUnit_, 5, 2);
  grid->addWidget(horizontalMarginLabel_, 6, 0);
  grid->addWidget(horizontalMargin_, 6, 1);
  grid->addWidget(horizontalMarginUnit_, 6, 2);
  grid->addWidget(calculate_, 6, 3, 1, 2);
  // The empty row below the last one takes the spare height and keeps the controls together at the
  // top.
  grid->setRowStretch(7, 1);

  // clicked comes from the user only, while setChecked in ShowStates does not raise it. The form
  // is told of the click, then ShowStates sets the box from the record, so the states are already
  // right when a listener gets layoutChanged.
  connect(tiling_, &QCheckBox::clicked, this, [this] {
    if (refreshing_) return;
    const bool recompute = form_.TilingToggled();
    ShowStates();
    if (recompute) emit layoutChanged();
  });
  connect(matrix_, &QCheckBox::clicked, this, [this] {
    if (refreshing_) return;
    const bool recompute = form_.MatrixToggled();
    ShowStates();
    if (recompute) emit layoutChanged();
  });
  // textEdited is not raised by setText, so ShowTexts does not feed its own texts back to the
  // form.
  connect(overlap_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!refreshing_ && form_.OverlapTyped(FromQt(text))) emit layoutChanged();
  });
  for (LayoutField field : {LayoutField::VerticalLines, LayoutField::HorizontalRows,
                            LayoutField::VerticalMargin, LayoutField::HorizontalMargin}) {
    // field is captured by value because the lambda outlives the loop: typing in rows_ reports
    // HorizontalRows.
    connect(FieldEdit(field), &QLineEdit::textEdited, this, [this, field](const QString& text) {
      if (!refreshing_ && form_.MatrixFieldTyped(field, FromQt(text))) emit layoutChanged();
    });
  }
  // The page numbers have no change handler: they count only when the dialog ends.
  connect(calculate_, &QPushButton::clicked, this, &COutputOptPageDlg::Calculate);

  // Comes last because it uses every control made above.
  Refresh(true);
}

// The form goes first, since both Show methods read from it. Without reloadTexts a half-typed
// value and its cursor stay as they are.
void COutputOptPageDlg::Refresh(bool reloadTexts) {
  form_.Refresh(reloadTexts);
  ShowStates();
  if (reloadTexts) ShowTexts();
}

void COutputOptPageDlg::ShowStates() {
  // Saving the old value instead of clearing the flag at the end keeps an outer caller's guard up
  // when calls nest.
  const bool wasRefreshing = refreshing_;
  refreshing_ = true;
  tiling_->setChecked(settings_.tilingOn);
  tiling_->setEnabled(form_.TilingEnabled());
  matrix_->setChecked(settings_.matrixOn);
  matrix_->setEnabled(form_.MatrixEnabled());
  // The answer for Overlap stands for the whole tiling group, page range and labels included.
  const bool tilingOn = form_.FieldEnabled(LayoutField::Overlap);
  for (QWidget* w :
       std::initializer_list<QWidget*>{pagesLabel_, firstPage_, toLabel_, lastPage_, pageLabel_,
                                       overlapLabel_, overlap_, overlapUnit_}) {
    w->setEnabled(tilingOn);
  }
  // Likewise VerticalLines answers for both counts and both margins.
  const bool matrixOn = form_.FieldEnabled(LayoutField::VerticalLines);
  for (QWidget* w : std::initializer_list<QWidget*>{
           linesLabel_, lines_, rowsLabel_, rows_, verticalMarginLabel_, verticalMargin_,
           verticalMarginUnit_, horizontalMarginLabel_, horizontalMargin_, horizontalMarginUnit_}) {
    w->setEnabled(matrixOn);
  }
  calculate_->setEnabled(form_.CalculateEnabled());
  refreshing_ = wasRefreshing;
}

void COutputOptPageDlg::ShowTexts() {
  const bool wasRefreshing = refreshing_;
  refreshing_ = true;
  for (LayoutField field : kPageFields) FieldEdit(field)->setText(ToQt(form_.Text(field)));
  refreshing_ = wasRefreshing;
}

// Hands over the texts of disabled fields too, and checks nothing itself.
void COutputOptPageDlg::StoreTexts() {
  for (LayoutField field : kPageFields) form_.SetText(field, FromQt(FieldEdit(field)->text()));
}

QLineEdit* COutputOptPageDlg::FieldEdit(LayoutField field) const {
  switch (field) {
    case LayoutField::Overlap: return overlap_;
    case LayoutField::FirstPage: return firstPage_;
    case LayoutField::LastPage: return lastPage_;
    case LayoutField::VerticalLines: return lines_;
    case LayoutField::HorizontalRows: return rows_;
    case LayoutField::VerticalMargin: return verticalMargin_;
    case LayoutField::HorizontalMargin: return horizontalMargin_;
    // ShowTexts and StoreTexts use the result unchecked, so a field added to kPageFields needs its
    // case here as well.
    default: return nullptr;
  }
}

void COutputOptPageDlg::FocusField(LayoutField field) {
  if (QLineEdit* edit = FieldEdit(field)) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
  }
}

// The form calculates from its own texts, so the widgets' texts are stored first. On an error the
// message is shown, the field at fault gets the focus and no layoutChanged goes out; on success
// the form's texts are shown before the signal.
void COutputOptPageDlg::Calculate() {
  StoreTexts();
  if (const std::optional<LayoutFieldError> error = form_.Calculate()) {
    prompts_.ShowMessage(error->message, MessageIcon::Exclamation, MessageButtons::Ok);
    FocusField(error->field);
    return;
  }
  ShowTexts();
  emit layoutChanged();
}

}  // namespace morvik::gui
