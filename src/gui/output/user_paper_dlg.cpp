// The Edit Media Size dialog: widgets only; every rule is UserPaperForm's.
#include "output/user_paper_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core_text.h"
#include "model/operator_prompts.h"
#include "output/output_text.h"

namespace morvik::gui {

using output_text::FromQt;
using output_text::ToQt;

// The editable name list: an edited name is committed before the list drops down, so that
// the list shows it.
class CMediaNameBox : public QComboBox {
 public:
  // The dialog is both the Qt parent, which deletes the box, and the target of the commit calls,
  // so `dialog_` cannot dangle while the box lives.
  CMediaNameBox(CUserPaperDlg* dialog) : QComboBox(dialog), dialog_(dialog) {}
  void showPopup() override {
    // The commit comes before the base popup because the drop-down shows the item texts as they
    // stand when it opens; committed afterwards, a freshly edited name would still be listed under
    // its old text.
    dialog_->CommitName();
    QComboBox::showPopup();
  }

 private:
  CUserPaperDlg* dialog_;
};

// Builds the widgets, fills the name list from the form, shows the current entry and only then
// connects the signals. Item `i` of the list stands for entry `i` of the form, and the other
// methods rely on that match.
CUserPaperDlg::CUserPaperDlg(const UserMediaSizes& sizes, std::size_t outputMediaIndex,
                             std::int32_t displayUnit, OperatorPrompts& prompts, QWidget* parent)
    : QDialog(parent), form_(sizes, outputMediaIndex, displayUnit), prompts_(prompts) {
  setObjectName(QStringLiteral("userPaperDialog"));
  setWindowTitle(tr("Edit Media Size"));

  name_ = new CMediaNameBox(this);
  name_->setObjectName(QStringLiteral("mediaName"));
  name_->setEditable(true);
  // Pressing Return in the edit field must not add an item, or the list would hold more rows than
  // the form has entries.
  name_->setInsertPolicy(QComboBox::NoInsert);
  // No completion: a typed name must stay what was typed, not become an existing one.
  name_->setCompleter(nullptr);
  width_ = new QLineEdit(this);
  width_->setObjectName(QStringLiteral("mediaWidth"));
  // The limit also cuts text set by code, so a size text from the form shows at most its first
  // eight characters.
  width_->setMaxLength(8);
  length_ = new QLineEdit(this);
  length_->setObjectName(QStringLiteral("mediaLength"));
  length_->setMaxLength(8);
  const QString unit = CoreText(form_.UnitLabel());
  auto* widthUnit = new QLabel(unit, this);
  widthUnit->setObjectName(QStringLiteral("widthUnit"));
  auto* lengthUnit = new QLabel(unit, this);
  lengthUnit->setObjectName(QStringLiteral("lengthUnit"));

  auto* grid = new QGridLayout;
  const auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label(tr("&Media Name:"), name_), 0, 0);
  grid->addWidget(name_, 0, 1, 1, 2);
  grid->addWidget(label(tr("Media &Width:"), width_), 1, 0);
  grid->addWidget(width_, 1, 1);
  grid->addWidget(widthUnit, 1, 2);
  grid->addWidget(label(tr("Media &Length:"), length_), 2, 0);
  grid->addWidget(length_, 2, 1);
  grid->addWidget(lengthUnit, 2, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);

  updating_ = true;
  for (const std::string& n : form_.Names()) name_->addItem(ToQt(n));
  updating_ = false;
  ShowEntry();

  // `textEdited` fires for the user's typing but not for `setEditText`, so the form hears of a
  // name as it is typed. That is why `accept` collects the two sizes and not the name.
  connect(name_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!updating_) form_.NameTyped(FromQt(text));
  });
  connect(name_, &QComboBox::currentIndexChanged, this, &CUserPaperDlg::SelectionChanged);
  connect(buttons, &QDialogButtonBox::accepted, this, &CUserPaperDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CUserPaperDlg::reject);
}

CUserPaperDlg::~CUserPaperDlg() = default;

// Copies the form's state into the widgets. `updating_` is set throughout, because changing the
// current index emits the signal that leads to `SelectionChanged`, which would write half-updated
// fields back into the form.
void CUserPaperDlg::ShowEntry() {
  updating_ = true;
  // The list shows every committed name; the fields the current entry.
  const std::vector<std::string> names = form_.Names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const QString text = ToQt(names[i]);
    if (name_->itemText(static_cast<int>(i)) != text) name_->setItemText(static_cast<int>(i), text);
  }
  // Selecting an item puts its text into the edit field, so the form's own name text has to be set
  // after the index.
  name_->setCurrentIndex(static_cast<int>(form_.Current()));
  name_->setEditText(ToQt(form_.NameText()));
  width_->setText(ToQt(form_.WidthText()));
  length_->setText(ToQt(form_.LengthText()));
  updating_ = false;
}

// Asks the form to take over the typed name; when it reports false the widgets stay as they are.
// Otherwise just the current item and the edit text are rewritten, which leaves size texts still
// being typed untouched.
void CUserPaperDlg::CommitName() {
  if (!form_.CommitName()) return;
  updating_ = true;
  const int current = static_cast<int>(form_.Current());
  name_->setItemText(current, ToQt(form_.Names()[form_.Current()]));
  name_->setEditText(ToQt(form_.NameText()));
  updating_ = false;
}

// When the user picks another entry, the size fields still hold the texts of the one being left.
// They go to the form first, so that it can check them before it moves on; index -1 means no
// selection and is ignored.
void CUserPaperDlg::SelectionChanged(int index) {
  if (updating_ || index < 0) return;
  form_.SetWidthText(FromQt(width_->text()));
  form_.SetLengthText(FromQt(length_->text()));
  if (const std::optional<UserPaperError> error =
          form_.SelectionChanged(static_cast<std::size_t>(index))) {
    ShowError(*error);
    return;
  }
  ShowEntry();
}

void CUserPaperDlg::ShowError(const UserPaperError& error) {
  // The list returns to (or moves to) the entry at fault; a refused size keeps its text.
  ShowEntry();
  prompts_.ShowMessage(error.message, MessageIcon::Exclamation, MessageButtons::Ok);
  QLineEdit* field = error.field == UserPaperField::Width    ? width_
                     : error.field == UserPaperField::Length ? length_
                                                             : name_->lineEdit();
  // Focus is set after the message has been shown, so that the operator returns to the field at
  // fault with its text selected, ready to be typed over.
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();
}

// Hands over both sizes and lets the form check. On an error the dialog stays open, since the base
// `accept`, which ends it with the Accepted result, is not reached.
void CUserPaperDlg::accept() {
  form_.SetWidthText(FromQt(width_->text()));
  form_.SetLengthText(FromQt(length_->text()));
  if (const std::optional<UserPaperError> error = form_.Accept()) {
    ShowError(*error);
    return;
  }
  QDialog::accept();
}

}  // namespace morvik::gui
