// The Condition Settings and Rename dialogs: widgets only; the checks are the forms'.
#include "conditions/condition_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/operator_prompts.h"
#include "output/output_text.h"

namespace morvik::gui {

using output_text::FromQt;
using output_text::ToQt;

namespace {

// Runs two dialogs whose data and checks live in form objects. Each constructor fills its widgets
// from the form; accept() copies the widgets back and asks the form, closing the dialog only if it
// agrees, and otherwise returns the focus to a field with its text selected. List choices travel
// as optional positions, and NumberList and Chosen translate between an empty optional and the
// combo box's index -1.
QComboBox* NumberList(QWidget* parent, const std::vector<std::string>& items,
                      std::optional<int> selected, const char* name) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  // The number goes along as item data. std::stoi throws on text that does not start with a
  // number, so each item has to.
  for (const std::string& item : items) list->addItem(ToQt(item), std::stoi(item));
  list->setCurrentIndex(selected.value_or(-1));
  return list;
}

// Returns the position in the list, not the number shown: the third item gives 2 whatever its
// text. This is the same form NumberList takes as `selected`, so a choice survives the round trip.
std::optional<int> Chosen(const QComboBox* list) {
  if (list->currentIndex() < 0) return std::nullopt;
  return list->currentIndex();
}

}  // namespace

CConditionDlg::CConditionDlg(ConditionSettingsForm& form, OperatorPrompts& prompts, QWidget* parent)
    : QDialog(parent), form_(form), prompts_(prompts) {
  setObjectName(QStringLiteral("conditionDialog"));
  setWindowTitle(tr("Condition Settings"));

  name_ = new QLineEdit(ToQt(form.nameText), this);
  name_->setObjectName(QStringLiteral("mediaName"));
  conditionNumber_ = NumberList(this, ConditionSettingsForm::ConditionNumberItems(),
                                form.conditionNumberChoice, "conditionNumber");
  speed_ = new QLineEdit(ToQt(form.speedText), this);
  speed_->setObjectName(QStringLiteral("speed"));
  force_ = new QLineEdit(ToQt(form.forceText), this);
  force_->setObjectName(QStringLiteral("force"));
  quality_ = NumberList(this, ConditionSettingsForm::QualityItems(), form.qualityChoice, "quality");

  auto* grid = new QGridLayout;
  // The buddy makes the label's & key move the focus to the field. The keys in use are M, N, P, F
  // and Q; a new label needs a letter of its own.
  const auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label(tr("Media Na&me:"), name_), 0, 0);
  grid->addWidget(name_, 0, 1, 1, 2);
  grid->addWidget(label(tr("Cond. &No.:"), conditionNumber_), 1, 0);
  grid->addWidget(conditionNumber_, 1, 1);
  grid->addWidget(label(tr("S&peed:"), speed_), 2, 0);
  grid->addWidget(speed_, 2, 1);
  grid->addWidget(new QLabel(tr("cm/s"), this), 2, 2);
  grid->addWidget(label(tr("&Force:"), force_), 3, 0);
  grid->addWidget(force_, 3, 1);
  grid->addWidget(label(tr("&Quality:"), quality_), 4, 0);
  grid->addWidget(quality_, 4, 1);
  grid->setColumnStretch(1, 1);
  name_->setMinimumWidth(fontMetrics().averageCharWidth() * 28);

  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  // Ties the dialog to its layout's preferred size, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Goes through this class's accept(), so OK cannot close the dialog before the form has checked
  // the input.
  connect(buttons, &QDialogButtonBox::accepted, this, &CConditionDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CConditionDlg::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, &CConditionDlg::helpRequested);
}

// The form is written nowhere else in this class, so Cancel leaves it as it was, while a refused
// OK leaves the rejected input in it.
void CConditionDlg::accept() {
  form_.nameText = FromQt(name_->text());
  form_.speedText = FromQt(speed_->text());
  form_.forceText = FromQt(force_->text());
  form_.conditionNumberChoice = Chosen(conditionNumber_);
  form_.qualityChoice = Chosen(quality_);
  // All five values must be in the form by now, as it checks its own copies and not the widgets.
  // An empty result means they were accepted.
  if (const std::optional<ConditionSettingsError> error = form_.Accept()) {
    prompts_.ShowMessage(error->message, MessageIcon::Exclamation, MessageButtons::Ok);
    // An error about anything but speed or force puts the focus on the media name.
    QLineEdit* field = error->field == ConditionField::Speed   ? speed_
                       : error->field == ConditionField::Force ? force_
                                                               : name_;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return;
  }
  QDialog::accept();
}

CRenameDlg::CRenameDlg(RenameForm& form, OperatorPrompts& prompts, QWidget* parent)
    : QDialog(parent), form_(form), prompts_(prompts) {
  setObjectName(QStringLiteral("renameDialog"));
  setWindowTitle(tr("Rename"));
  name_ = new QLineEdit(ToQt(form.nameText), this);
  name_->setObjectName(QStringLiteral("newName"));
  // Comes after the initial text, so a longer name from the form is cut to the limit here.
  name_->setMaxLength(static_cast<int>(RenameForm::kMaxNameLength));
  name_->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
  auto* label = new QLabel(tr("&Enter a New Name:"), this);
  label->setBuddy(name_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName(QStringLiteral("ok"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(name_);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Keeps the form in step with the field so that OkEnabled() judges the present text. The form
  // therefore holds the typed name even after Cancel, and callers should use it only when the
  // dialog was accepted.
  const auto update = [this] {
    form_.nameText = FromQt(name_->text());
    ok_->setEnabled(form_.OkEnabled());
  };
  // Called once by hand because the initial text was set before the connection below; otherwise OK
  // would not reflect it until the first edit.
  update();
  connect(name_, &QLineEdit::textChanged, this, update);
  connect(buttons, &QDialogButtonBox::accepted, this, &CRenameDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CRenameDlg::reject);
  // With the old name selected, typing replaces it at once.
  name_->selectAll();
  name_->setFocus(Qt::OtherFocusReason);
}

void CRenameDlg::accept() {
  form_.nameText = FromQt(name_->text());
  // The form is given the prompts and does its own asking, so unlike CConditionDlg this dialog
  // shows no message when refused.
  if (!form_.Accept(prompts_)) {
    name_->setFocus(Qt::OtherFocusReason);
    name_->selectAll();
    return;
  }
  QDialog::accept();
}

}  // namespace morvik::gui
