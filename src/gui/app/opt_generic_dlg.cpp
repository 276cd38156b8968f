// The Preferences dialog.
#include "app/opt_generic_dlg.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core_text.h"
#include "app/main_frame.h"
#include "model/operator_prompts.h"

namespace morvik::gui {

namespace {

// Rgb keeps red in the lowest byte, green in the next and blue in the third, and bits above the
// 24th are dropped. 0x336699 gives red 0x99 (153), green 0x66 (102) and blue 0x33 (51).
QColor ToQColor(Rgb rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

// The way back from ToQColor; the alpha of the QColor is not carried over.
Rgb ToRgb(const QColor& colour) {
  return MakeRgb(static_cast<unsigned>(colour.red()), static_cast<unsigned>(colour.green()),
                 static_cast<unsigned>(colour.blue()));
}

// The dialog's controls carry their identifiers, which the help topics are named after.
template <typename W>
W* Tagged(W* widget, int id) {
  // keyPressEvent reads this property from the focused widget to pick its help topic. The object
  // name is built from the same number, so 1412 gives "control1412".
  widget->setProperty("controlId", id);
  widget->setObjectName(QStringLiteral("control%1").arg(id));
  return widget;
}

}  // namespace

COptGenericDlg::COptGenericDlg(PreferencesForm& form, OperatorPrompts& prompts, QWidget* parent)
    : QDialog(parent), form_(form), prompts_(prompts) {
  setWindowTitle(tr("Preferences"));
  setProperty("controlId", 913);

  unitList_ = Tagged(new QComboBox(this), 1412);
  for (const std::string& text : PreferencesForm::UnitTexts()) {
    unitList_->addItem(CoreText(text));
  }
  unitList_->setCurrentIndex(form_.Unit());
  stepList_ = Tagged(new QComboBox(this), 1400);
  FillStepList();

  auto* plotter = new QFormLayout;
  plotter->addRow(tr("&Unit:"), unitList_);
  plotter->addRow(tr("Step S&ize:"), stepList_);

  auto* commands = new QGroupBox(tr("Additional Commands"), this);
  headerEdit_ =
      Tagged(new QLineEdit(QString::fromStdString(form_.HeaderCommands()), commands), 1409);
  footerEdit_ =
      Tagged(new QLineEdit(QString::fromStdString(form_.FooterCommands()), commands), 1410);
  auto* commandLayout = new QFormLayout(commands);
  commandLayout->addRow(tr("&Header"), headerEdit_);
  commandLayout->addRow(tr("&Footer"), footerEdit_);

  // The pace the cut time estimate counts with.
  auto* pace = new QGroupBox(tr("Plotter Pace"), this);
  travelSpeedEdit_ = new QLineEdit(QString::fromStdString(form_.TravelSpeedText()), pace);
  travelSpeedEdit_->setObjectName(QStringLiteral("travelSpeed"));
  travelSpeedEdit_->setMaxLength(8);
  liftTimeEdit_ = new QLineEdit(QString::fromStdString(form_.LiftTimeText()), pace);
  liftTimeEdit_->setObjectName(QStringLiteral("liftTime"));
  liftTimeEdit_->setMaxLength(8);
  auto* paceLayout = new QGridLayout(pace);
  const auto paceRow = [&](int row, const QString& text, QLineEdit* edit, const QString& unit) {
    auto* label = new QLabel(text, pace);
    label->setBuddy(edit);
    paceLayout->addWidget(label, row, 0);
    paceLayout->addWidget(edit, row, 1);
    paceLayout->addWidget(new QLabel(unit, pace), row, 2);
  };
  paceRow(0, tr("&Travel Speed (blade up):"), travelSpeedEdit_, tr("cm/s"));
  paceRow(1, tr("B&lade Lift Time:"), liftTimeEdit_, tr("s"));
  paceLayout->setColumnStretch(3, 1);

  auto* colour = new QGroupBox(tr("Selection Color Setting"), this);
  swatch_ = Tagged(new QLabel(colour), 1401);
  swatch_->setFixedSize(40, 24);
  swatch_->setFrameStyle(QFrame::Box | QFrame::Plain);
  swatch_->setAutoFillBackground(true);
  red_ = Tagged(new QLabel(colour), 1405);
  green_ = Tagged(new QLabel(colour), 1406);
  blue_ = Tagged(new QLabel(colour), 1407);
  modifyButton_ = Tagged(new QPushButton(tr("&Modify..."), colour), 1408);
  auto* colourLayout = new QHBoxLayout(colour);
  colourLayout->addWidget(swatch_);
  for (auto [label, value] :
       {std::pair{tr("R:"), red_}, std::pair{tr("G:"), green_}, std::pair{tr("B:"), blue_}}) {
    colourLayout->addWidget(new QLabel(label, colour));
    value->setFont(QFont(QStringLiteral("monospace")));
    colourLayout->addWidget(value);
  }
  colourLayout->addStretch(1);
  colourLayout->addWidget(modifyButton_);
  ShowColour();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(plotter);
  layout->addWidget(commands);
  layout->addWidget(pace);
  layout->addWidget(colour);
  layout->addWidget(buttons);

  connect(unitList_, &QComboBox::currentIndexChanged, this, [this](int index) {
    form_.SetUnit(index);
    FillStepList();
  });
  connect(stepList_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) form_.SetStepCode(stepList_->itemData(index).toInt());
  });
  connect(modifyButton_, &QPushButton::clicked, this, &COptGenericDlg::ChooseColour);
  connect(buttons, &QDialogButtonBox::accepted, this, &COptGenericDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &COptGenericDlg::reject);
}

void COptGenericDlg::FillStepList() {
  const QSignalBlocker block(stepList_);
  stepList_->clear();
  for (const PreferencesForm::StepChoice& choice : form_.StepChoices()) {
    stepList_->addItem(CoreText(choice.text), choice.code);
    if (choice.code == form_.StepCode()) stepList_->setCurrentIndex(stepList_->count() - 1);
  }
}

QString COptGenericDlg::colourText() const {
  return red_->text() + QLatin1Char(',') + green_->text() + QLatin1Char(',') + blue_->text();
}

// Copies the form's colour to the swatch and the three labels, so it has to run after each change
// of that colour. The swatch shows the palette's window colour because the constructor turned on
// its background filling.
void COptGenericDlg::ShowColour() {
  QPalette palette = swatch_->palette();
  palette.setColor(QPalette::Window, ToQColor(form_.SelectionColour()));
  swatch_->setPalette(palette);
  const auto texts = form_.ColourTexts();
  red_->setText(QString::fromStdString(texts[0]));
  green_->setText(QString::fromStdString(texts[1]));
  blue_->setText(QString::fromStdString(texts[2]));
}

void COptGenericDlg::ChooseColour() {
  // The chooser opens on the current colour with the sixteen custom colours.
  for (int i = 0; i < static_cast<int>(kCustomColourCount); ++i) {
    // Qt keeps the custom colours in static slots shared by the whole application, so they are
    // loaded from the form before each chooser opens.
    QColorDialog::setCustomColor(i, ToQColor(form_.CustomColours()[static_cast<std::size_t>(i)]));
  }
  QColorDialog chooser(ToQColor(form_.SelectionColour()), this);
  chooser.setOption(QColorDialog::DontUseNativeDialog);
  // On cancel neither the colour nor the edited custom slots reach the form.
  if (chooser.exec() != QDialog::Accepted) return;
  std::array<Rgb, kCustomColourCount> custom{};
  for (int i = 0; i < static_cast<int>(kCustomColourCount); ++i) {
    custom[static_cast<std::size_t>(i)] = ToRgb(QColorDialog::customColor(i));
  }
  TakeColour(chooser.selectedColor(), custom);
}

void COptGenericDlg::TakeColour(const QColor& colour,
                                const std::array<Rgb, kCustomColourCount>& custom) {
  // The form is updated first because ShowColour reads the colour back from it.
  form_.SetSelectionColour(ToRgb(colour));
  form_.SetCustomColours(custom);
  ShowColour();
}

void COptGenericDlg::accept() {
  if (const std::optional<PaceFieldError> error = form_.AcceptPace(
          travelSpeedEdit_->text().toStdString(), liftTimeEdit_->text().toStdString())) {
    prompts_.ShowMessage(error->message, MessageIcon::Exclamation, MessageButtons::Ok);
    QLineEdit* edit = error->field == PaceField::TravelSpeed ? travelSpeedEdit_ : liftTimeEdit_;
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return;
  }
  form_.Accept(headerEdit_->text().toStdString(), footerEdit_->text().toStdString());
  QDialog::accept();
}

// F1 opens the help of the focused control, for example 1412 for the unit list. A focused widget
// without an identifier, such as the OK button, or no focus at all leads to 913, the dialog's own
// number.
void COptGenericDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (auto* frame = qobject_cast<CMainFrame*>(parentWidget())) {
      QWidget* focus = focusWidget();
      const QVariant id = focus != nullptr ? focus->property("controlId") : QVariant();
      frame->ShowControlHelp(id.isValid() ? id.toInt() : 913);
    }
    // F1 ends here even if the parent is not a CMainFrame; in that case no help is shown.
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace morvik::gui
