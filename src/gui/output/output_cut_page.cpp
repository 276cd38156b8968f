// The "Cutting" page: widgets only; the checks are the form's.
#include "output/output_cut_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "output/output_text.h"

namespace morvik::gui {

using output_text::FromQt;
using output_text::ToQt;

namespace {

// The position in this list is the index into fields_ and labels_ in the loops, while Field() and
// label() index by the enumerator's value. The list must therefore stay in the order of the
// enumerator values, or a text would go to the wrong field.
constexpr CuttingField kFields[] = {
    CuttingField::OvercutLength,    CuttingField::WeedBorderDistance, CuttingField::WeedLineSpacing,
    CuttingField::WeedClearance,    CuttingField::ResumeGroup,        CuttingField::ResumePass,
    CuttingField::ResumeMatrixCopy, CuttingField::ResumePage,         CuttingField::ResumeCopy,
};
// Parallel to kFields: entry i is the object name of the edit for kFields[i], so both lists must
// change together.
constexpr const char* kFieldNames[] = {
    "overcutLength", "weedBorderDistance", "weedLineSpacing", "weedClearance", "resumeGroup",
    "resumePass",    "resumeMatrixCopy",   "resumePage",      "resumeCopy",
};

std::size_t IndexOf(CuttingField field) { return static_cast<std::size_t>(field); }

}  // namespace

COutputCutPage::COutputCutPage(CuttingOptionsForm& form, OutputSettings& settings,
                               const QString& unit, QWidget* parent)
    : QWidget(parent), form_(form), settings_(settings) {
  setObjectName(QStringLiteral("cuttingPage"));
  // The edits are made first because the label helper below looks them up through Field(). Their
  // texts are set before any signal is connected, so filling them does not emit optionsChanged.
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    fields_[i] = new QLineEdit(this);
    fields_[i]->setObjectName(QLatin1String(kFieldNames[i]));
    fields_[i]->setMaxLength(8);
    fields_[i]->setText(ToQt(form_.Text(kFields[i])));
  }
  overcut_ = new QCheckBox(tr("O&vercut:"), this);
  overcut_->setObjectName(QStringLiteral("overcut"));
  weedBorder_ = new QCheckBox(tr("Weed &Border:"), this);
  weedBorder_->setObjectName(QStringLiteral("weedBorder"));
  weedLines_ = new QCheckBox(tr("Weed L&ines:"), this);
  weedLines_->setObjectName(QStringLiteral("weedLines"));
  // The buddy lets a mnemonic such as the one in "&Group:" move the focus to the edit. The label
  // is also kept in labels_, so that Refresh can grey it together with its field.
  const auto label = [this](CuttingField field, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setBuddy(Field(field));
    labels_[IndexOf(field)] = l;
    return l;
  };

  auto* weeding = new QGroupBox(tr("Finishing"), this);
  auto* grid = new QGridLayout(weeding);
  grid->addWidget(overcut_, 0, 0);
  grid->addWidget(label(CuttingField::OvercutLength, tr("Length:")), 0, 1);
  grid->addWidget(Field(CuttingField::OvercutLength), 0, 2);
  grid->addWidget(weedBorder_, 1, 0);
  grid->addWidget(label(CuttingField::WeedBorderDistance, tr("Distance:")), 1, 1);
  grid->addWidget(Field(CuttingField::WeedBorderDistance), 1, 2);
  grid->addWidget(weedLines_, 2, 0);
  grid->addWidget(label(CuttingField::WeedLineSpacing, tr("Spacing:")), 2, 1);
  grid->addWidget(Field(CuttingField::WeedLineSpacing), 2, 2);
  grid->addWidget(label(CuttingField::WeedClearance, tr("Clearance:")), 3, 1);
  grid->addWidget(Field(CuttingField::WeedClearance), 3, 2);
  // Rows 0 to 3 hold the four lengths, and each gets the unit in column 3. These labels are not
  // kept, so they stay enabled when their field is greyed.
  for (int row = 0; row < 4; ++row) grid->addWidget(new QLabel(unit, this), row, 3);
  grid->setColumnStretch(4, 1);

  auto* resume = new QGroupBox(tr("Start At (after a stop)"), this);
  auto* resumeGrid = new QGridLayout(resume);
  resumeGrid->addWidget(label(CuttingField::ResumeGroup, tr("&Group:")), 0, 0);
  resumeGrid->addWidget(Field(CuttingField::ResumeGroup), 0, 1);
  resumeGrid->addWidget(label(CuttingField::ResumePass, tr("Pass:")), 0, 2);
  resumeGrid->addWidget(Field(CuttingField::ResumePass), 0, 3);
  resumeGrid->addWidget(label(CuttingField::ResumeMatrixCopy, tr("Matrix Copy:")), 1, 0);
  resumeGrid->addWidget(Field(CuttingField::ResumeMatrixCopy), 1, 1);
  resumeGrid->addWidget(label(CuttingField::ResumePage, tr("Page:")), 1, 2);
  resumeGrid->addWidget(Field(CuttingField::ResumePage), 1, 3);
  resumeGrid->addWidget(label(CuttingField::ResumeCopy, tr("Repeat Copy:")), 2, 0);
  resumeGrid->addWidget(Field(CuttingField::ResumeCopy), 2, 1);

  auto* page = new QVBoxLayout(this);
  page->addWidget(weeding);
  page->addWidget(resume);
  page->addStretch(1);

  Refresh();
  // The inner lambda's reference is bound to the flag inside settings_, not to the outer
  // parameter, so it remains valid for as long as the settings do. The flag is written first,
  // because Refresh sets the boxes from the settings and would otherwise undo the click.
  const auto toggled = [this](bool& flag) {
    return [this, &flag](bool on) {
      flag = on;
      Refresh();
      emit optionsChanged();
    };
  };
  connect(overcut_, &QCheckBox::toggled, this, toggled(settings_.overcutOn));
  connect(weedBorder_, &QCheckBox::toggled, this, toggled(settings_.weedBorderOn));
  connect(weedLines_, &QCheckBox::toggled, this, toggled(settings_.weedLinesOn));
  // textChanged also fires for setText, not just for typing, so ReloadResumeGroup announces a
  // change whenever it alters the text.
  for (QLineEdit* field : fields_) {
    connect(field, &QLineEdit::textChanged, this, &COutputCutPage::optionsChanged);
  }
}

// Valid only after the constructor's first loop has made the edits.
QLineEdit* COutputCutPage::Field(CuttingField field) const { return fields_[IndexOf(field)]; }

// Brings the boxes and the enabled state in line with the settings and the form. The blockers last
// until the function returns; without them a setChecked that changes a box would run the toggled
// handler, which calls Refresh again. The texts are left alone, so typing is not lost when an
// option is switched.
void COutputCutPage::Refresh() {
  const QSignalBlocker a(overcut_);
  const QSignalBlocker b(weedBorder_);
  const QSignalBlocker c(weedLines_);
  overcut_->setChecked(settings_.overcutOn);
  weedBorder_->setChecked(settings_.weedBorderOn);
  weedLines_->setChecked(settings_.weedLinesOn);
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    const bool enabled = form_.FieldEnabled(kFields[i]);
    fields_[i]->setEnabled(enabled);
    if (labels_[i] != nullptr) labels_[i]->setEnabled(enabled);
  }
}

// Copies all nine texts, including those of disabled fields, and checks none of them. The dialog
// calls this before TypedJob and Validate, which would otherwise work on the texts of an earlier
// call.
void COutputCutPage::StoreTexts() {
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    form_.SetText(kFields[i], FromQt(fields_[i]->text()));
  }
}

// The page must be on view first: CDlgTabCtrl disables the others, and a disabled widget does not
// take the focus.
void COutputCutPage::FocusField(CuttingField field) {
  QLineEdit* edit = Field(field);
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

// Replaces whatever was typed for the group; the other resume fields keep their text.
void COutputCutPage::ReloadResumeGroup() {
  Field(CuttingField::ResumeGroup)->setText(ToQt(form_.Text(CuttingField::ResumeGroup)));
}

}  // namespace morvik::gui
