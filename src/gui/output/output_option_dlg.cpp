// The "Option" page: widgets only; every rule is the layout form's.
#include "output/output_option_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/core_text.h"
#include "output/output_text.h"

namespace morvik::gui {

using output_text::FromQt;
using output_text::ToQt;

namespace {

// Binds scaling, rotation, offset, cut frame and feed controls to a layout form held by reference.
// Handlers pass the user's edit to the form, and Changed turns its yes into layoutChanged; the
// feed controls update the form without that signal. A check box also runs ShowStates first,
// because it decides which neighbouring fields are enabled. Refresh goes the other way, from form
// and record to the controls, with refreshing_ raised so that handlers ignore it. StoreTexts
// collects all five texts in one go, whatever the handlers passed on before.
QLineEdit* MakeField(QWidget* parent, const char* name, LayoutField field) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  if (const std::size_t max = MaxChars(field)) edit->setMaxLength(static_cast<int>(max));
  return edit;
}

}  // namespace

COutputOptionDlg::COutputOptionDlg(OutputLayoutForm& form, const OutputSettings& settings,
                                   QWidget* parent)
    : QWidget(parent), form_(form), settings_(settings) {
  setObjectName(QStringLiteral("optionPage"));
  const QString unit = CoreText(form_.UnitLabel());

  scaling_ = new QComboBox(this);
  scaling_->setObjectName(QStringLiteral("scaling"));
  scaling_->setEditable(true);
  // Without NoInsert, Enter would add the typed text to the list, and an index would no longer be
  // a position in kScalingChoices.
  scaling_->setInsertPolicy(QComboBox::NoInsert);
  // No completion: typing "2" must not show "200" while the record takes 2 %.
  scaling_->setCompleter(nullptr);
  for (std::string_view choice : kScalingChoices) scaling_->addItem(ToQt(choice));
  auto* scalingLabel = new QLabel(tr("Sc&aling:"), this);
  scalingLabel->setBuddy(scaling_);

  rotate_ = new QComboBox(this);
  rotate_->setObjectName(QStringLiteral("rotate"));
  // The entry's index goes to the form, and ShowStates finds it again through kRotateAngles, so
  // both arrays must keep the same order.
  for (std::string_view choice : kRotateChoices) rotate_->addItem(CoreText(choice));
  auto* rotateLabel = new QLabel(tr("Ro&tate:"), this);
  rotateLabel->setBuddy(rotate_);

  offset_ = new QCheckBox(tr("O&ffset:"), this);
  offset_->setObjectName(QStringLiteral("offset"));
  offsetX_ = MakeField(this, "offsetX", LayoutField::OffsetX);
  offsetY_ = MakeField(this, "offsetY", LayoutField::OffsetY);
  offsetXLabel_ = new QLabel(QStringLiteral("X:"), this);
  offsetYLabel_ = new QLabel(QStringLiteral("Y:"), this);
  offsetUnit_ = new QLabel(unit, this);

  cutFrame_ = new QCheckBox(tr("C&ut Frame:"), this);
  cutFrame_->setObjectName(QStringLiteral("cutFrame"));
  cutFrameDistance_ = MakeField(this, "cutFrameDistance", LayoutField::CutFrame);
  cutFrameUnit_ = new QLabel(unit, this);

  feed_ = new QCheckBox(tr("Fee&d Medium"), this);
  feed_->setObjectName(QStringLiteral("feed"));
  // The two radio buttons exclude each other because they share this page as parent; no button
  // group is needed.
  feedFromStart_ = new QRadioButton(tr("F&rom the Start Point"), this);
  feedFromStart_->setObjectName(QStringLiteral("feedFromStart"));
  feedFromEnd_ = new QRadioButton(tr("From the End Poi&nt"), this);
  feedFromEnd_->setObjectName(QStringLiteral("feedFromEnd"));
  feedLength_ = MakeField(this, "feedLength", LayoutField::FeedLength);
  feedLengthLabel_ = new QLabel(tr("Feed &Length:"), this);
  feedLengthLabel_->setBuddy(feedLength_);
  feedUnit_ = new QLabel(unit, this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(scalingLabel, 0, 0);
  grid->addWidget(scaling_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("%"), this), 0, 2);
  grid->addWidget(rotateLabel, 1, 0);
  grid->addWidget(rotate_, 1, 1);
  grid->addWidget(offset_, 2, 0);
  grid->addWidget(offsetXLabel_, 2, 1);
  grid->addWidget(offsetX_, 2, 2);
  grid->addWidget(offsetYLabel_, 2, 3);
  grid->addWidget(offsetY_, 2, 4);
  grid->addWidget(offsetUnit_, 2, 5);
  grid->addWidget(cutFrame_, 3, 0);
  grid->addWidget(cutFrameDistance_, 3, 2);
  grid->addWidget(cutFrameUnit_, 3, 3);
  grid->addWidget(feed_, 4, 0);
  grid->addWidget(feedFromStart_, 4, 1, 1, 2);
  grid->addWidget(feedFromEnd_, 4, 3, 1, 3);
  grid->addWidget(feedLengthLabel_, 5, 1);
  grid->addWidget(feedLength_, 5, 2);
  grid->addWidget(feedUnit_, 5, 3);
  grid->setRowStretch(6, 1);

  // activated reports the user's choice, not setCurrentIndex. The check for a negative index comes
  // before the cast, which would turn -1 into a huge position.
  connect(scaling_, &QComboBox::activated, this, [this](int index) {
    if (refreshing_ || index < 0) return;
    Changed(form_.ScalingChosen(static_cast<std::size_t>(index)));
  });
  // Typed scaling comes from the combo's own line edit. Choosing a list entry sets that text
  // without textEdited, so the choice is not reported a second time as typing.
  connect(scaling_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!refreshing_) Changed(form_.ScalingTyped(FromQt(text)));
  });
  connect(rotate_, &QComboBox::activated, this, [this](int index) {
    if (refreshing_ || index < 0) return;
    Changed(form_.RotationChosen(static_cast<std::size_t>(index)));
  });
  connect(offset_, &QCheckBox::clicked, this, [this] {
    if (refreshing_) return;
    // The answer is kept until ShowStates has run, so listeners of layoutChanged find the offset
    // fields already enabled or disabled.
    const bool recompute = form_.OffsetToggled();
    ShowStates();
    Changed(recompute);
  });
  for (auto [edit, field] :
       {std::pair{offsetX_, LayoutField::OffsetX}, std::pair{offsetY_, LayoutField::OffsetY}}) {
    // field is copied by an init capture because a structured binding cannot be captured by its
    // plain name before C++20. Each edit thus reports its own axis.
    connect(edit, &QLineEdit::textEdited, this, [this, field = field](const QString& text) {
      if (!refreshing_) Changed(form_.OffsetTyped(field, FromQt(text)));
    });
  }
  connect(cutFrame_, &QCheckBox::clicked, this, [this] {
    if (refreshing_) return;
    const bool recompute = form_.CutFrameToggled();
    ShowStates();
    Changed(recompute);
  });
  connect(cutFrameDistance_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!refreshing_) Changed(form_.CutFrameTyped(FromQt(text)));
  });
  // FeedToggled's result plays no part here: only the enabled states follow, and no layoutChanged
  // is sent.
  connect(feed_, &QCheckBox::clicked, this, [this] {
    if (refreshing_) return;
    form_.FeedToggled();
    ShowStates();
  });
  connect(feedFromStart_, &QRadioButton::clicked, this, [this] {
    // 0 and 1 are the values ShowStates reads back from feedFromEnd, where 0 checks the start
    // button and anything else the end button.
    if (!refreshing_) form_.FeedFromEndChosen(0);
  });
  connect(feedFromEnd_, &QRadioButton::clicked, this, [this] {
    if (!refreshing_) form_.FeedFromEndChosen(1);
  });
  connect(feedLength_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The length is only stored as text at each keystroke; nothing is recomputed for it.
    if (!refreshing_) form_.SetText(LayoutField::FeedLength, FromQt(text));
  });

  // Must follow the creation of all controls, which it fills and enables.
  Refresh(true);
}

void COutputOptionDlg::Changed(bool recompute) {
  if (recompute) emit layoutChanged();
}

void COutputOptionDlg::Refresh(bool reloadTexts) {
  // The form is updated before the controls, because enabled states and texts are taken from it.
  form_.Refresh(reloadTexts);
  ShowStates();
  if (reloadTexts) ShowTexts();
}

void COutputOptionDlg::ShowStates() {
  // The previous value is put back at the end, so a nested call does not lower the guard of its
  // caller.
  const bool wasRefreshing = refreshing_;
  refreshing_ = true;
  const OutputSettings& s = settings_;
  for (std::size_t i = 0; i < kRotateAngles.size(); ++i) {
    // With the rotation equal to kRotateAngles[2], entry 2 becomes current. If no angle matches,
    // the combo keeps the entry it had.
    if (kRotateAngles[i] == s.rotation) rotate_->setCurrentIndex(static_cast<int>(i));
  }
  offset_->setChecked(s.offsetOn);
  cutFrame_->setChecked(s.cutFrameOn);
  feed_->setChecked(s.feedOn);
  (s.feedFromEnd == 0 ? feedFromStart_ : feedFromEnd_)->setChecked(true);

  // OffsetX answers for both axes, their labels and the unit.
  const bool offsetOn = form_.FieldEnabled(LayoutField::OffsetX);
  // The casts give the braced list one element type, which the loop needs to deduce it.
  for (QWidget* w : {static_cast<QWidget*>(offsetX_), static_cast<QWidget*>(offsetY_),
                     static_cast<QWidget*>(offsetXLabel_), static_cast<QWidget*>(offsetYLabel_),
                     static_cast<QWidget*>(offsetUnit_)}) {
    w->setEnabled(offsetOn);
  }
  const bool frameOn = form_.FieldEnabled(LayoutField::CutFrame);
  cutFrameDistance_->setEnabled(frameOn);
  cutFrameUnit_->setEnabled(frameOn);
  const bool feedOn = form_.FieldEnabled(LayoutField::FeedLength);
  for (QWidget* w : {static_cast<QWidget*>(feedLength_), static_cast<QWidget*>(feedLengthLabel_),
                     static_cast<QWidget*>(feedUnit_)}) {
    w->setEnabled(feedOn);
  }
  // The start and end buttons have a rule of their own in the form, apart from the feed length's.
  feedFromStart_->setEnabled(form_.FeedChoiceEnabled());
  feedFromEnd_->setEnabled(form_.FeedChoiceEnabled());
  refreshing_ = wasRefreshing;
}

void COutputOptionDlg::ShowTexts() {
  const bool wasRefreshing = refreshing_;
  refreshing_ = true;
  for (LayoutField field : {LayoutField::Scaling, LayoutField::OffsetX, LayoutField::OffsetY,
                            LayoutField::CutFrame, LayoutField::FeedLength}) {
    // For Scaling this writes the combo's line edit, so a value outside the list can be shown, and
    // the current list index does not change.
    FieldEdit(field)->setText(ToQt(form_.Text(field)));
  }
  refreshing_ = wasRefreshing;
}

// Disabled fields are handed over too; the texts are not judged here.
void COutputOptionDlg::StoreTexts() {
  for (LayoutField field : {LayoutField::Scaling, LayoutField::OffsetX, LayoutField::OffsetY,
                            LayoutField::CutFrame, LayoutField::FeedLength}) {
    form_.SetText(field, FromQt(FieldEdit(field)->text()));
  }
}

QLineEdit* COutputOptionDlg::FieldEdit(LayoutField field) const {
  switch (field) {
    case LayoutField::Scaling: return scaling_->lineEdit();
    case LayoutField::OffsetX: return offsetX_;
    case LayoutField::OffsetY: return offsetY_;
    case LayoutField::CutFrame: return cutFrameDistance_;
    case LayoutField::FeedLength: return feedLength_;
    // The loops in ShowTexts and StoreTexts rely on never getting this null; FocusField checks for
    // it and does nothing.
    default: return nullptr;
  }
}

void COutputOptionDlg::FocusField(LayoutField field) {
  if (QLineEdit* edit = FieldEdit(field)) {
    edit->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the next key typed replaces it.
    edit->selectAll();
  }
}

}  // namespace morvik::gui
