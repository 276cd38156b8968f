// The Sort Settings dialog's widgets.
#include "sort/sort_setup_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/core_text.h"

namespace morvik::gui {

namespace {

// Builds the Sort Settings dialog around a form object that supplies the list entries, selections
// and unit text. The constructor reads the form to fill the controls; from then on the widgets
// hold the operator's edits and the form stays as it was. accept() writes the edits back, takes
// the finished settings from the form and closes the dialog. Both lists come from MakeList, and
// accept() returns their choices to the form as row indexes.
QComboBox* MakeList(const std::vector<morvik::SortSettingsForm::Entry>& entries, int selection,
                    const char* name) {
  auto* list = new QComboBox;
  list->setObjectName(QString::fromLatin1(name));
  // The rows must keep the order of the entries, since accept() reports the row and not the value
  // stored with it.
  for (const auto& entry : entries) list->addItem(QString::fromStdString(entry.text), entry.value);
  list->setCurrentIndex(selection);
  return list;
}

}  // namespace

// result_ starts as a copy of the given settings, so settings() returns them unchanged after
// Cancel.
CSortSetupDlg::CSortSetupDlg(const morvik::SortSettings& settings, int unit, QWidget* parent)
    : QDialog(parent), form_(settings, unit), result_(settings) {
  setWindowTitle(tr("Sort Settings"));
  const QString unitText = CoreText(form_.UnitLabel());

  spacing_ = MakeList(form_.SpacingEntries(), form_.SpacingSelection(), "spacing");
  chainLine_ = MakeList(form_.ChainLineEntries(), form_.ChainLineSelection(), "chainLine");
  spacingUnit_ = new QLabel(unitText);
  spacingUnit_->setObjectName(QStringLiteral("spacingUnit"));
  chainLineUnit_ = new QLabel(unitText);
  chainLineUnit_->setObjectName(QStringLiteral("chainLineUnit"));

  auto* groups = new QGroupBox(tr("Groups"));
  auto* grid = new QGridLayout(groups);
  auto* spacingLabel = new QLabel(tr("&Spaceing:"));
  spacingLabel->setBuddy(spacing_);
  auto* chainLabel = new QLabel(tr("&Chain line:"));
  chainLabel->setBuddy(chainLine_);
  grid->addWidget(spacingLabel, 0, 0);
  grid->addWidget(new QLabel(tr("With in")), 0, 1);
  grid->addWidget(spacing_, 0, 2);
  grid->addWidget(spacingUnit_, 0, 3);
  grid->addWidget(chainLabel, 1, 0);
  grid->addWidget(new QLabel(tr("With in")), 1, 1);
  grid->addWidget(chainLine_, 1, 2);
  grid->addWidget(chainLineUnit_, 1, 3);

  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName(QStringLiteral("priority"));
  // The range comes before the value, because a slider clamps its value to the range it has at
  // that moment.
  slider_->setRange(morvik::SortSettingsForm::kSliderMinimum,
                    morvik::SortSettingsForm::kSliderMaximum);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setTickInterval(1);
  slider_->setPageStep(1);
  slider_->setSingleStep(1);
  slider_->setValue(form_.SliderPosition());

  auto* priority = new QGroupBox(tr("Group Priority &Order"));
  auto* priorityLayout = new QVBoxLayout(priority);
  priorityLayout->addWidget(slider_);
  auto* ends = new QHBoxLayout;
  ends->addWidget(new QLabel(tr("Feed Direction")));
  ends->addStretch();
  ends->addWidget(new QLabel(tr("Standard")));
  ends->addStretch();
  ends->addWidget(new QLabel(tr("Distance")));
  priorityLayout->addLayout(ends);

  // The search only shortens the order the priority gives, so it sits with the priority; the
  // time limit means nothing while it is off.
  optimise_ = new QCheckBox(tr("Optimise &travel"));
  optimise_->setObjectName(QStringLiteral("optimiseTravel"));
  optimise_->setChecked(form_.OptimiseTravel());
  seconds_ = new QSpinBox;
  seconds_->setObjectName(QStringLiteral("travelSeconds"));
  // A new spin box runs from 0 to 99, so a larger value set before the range would be cut to 99.
  seconds_->setRange(morvik::kTravelSecondsMinimum, morvik::kTravelSecondsMaximum);
  seconds_->setValue(form_.TravelSeconds());
  seconds_->setSuffix(tr(" s"));
  // toggled fires only on a change, and the box was set before the connections below, so the
  // starting state is applied directly here and on the label.
  seconds_->setEnabled(form_.OptimiseTravel());
  auto* secondsLabel = new QLabel(tr("Time &limit:"));
  secondsLabel->setBuddy(seconds_);
  secondsLabel->setEnabled(form_.OptimiseTravel());
  connect(optimise_, &QCheckBox::toggled, seconds_, &QSpinBox::setEnabled);
  connect(optimise_, &QCheckBox::toggled, secondsLabel, &QLabel::setEnabled);
  auto* search = new QHBoxLayout;
  search->addWidget(optimise_);
  search->addStretch();
  search->addWidget(secondsLabel);
  search->addWidget(seconds_);
  priorityLayout->addLayout(search);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // QDialog::accept is virtual, so OK arrives in the override below, which stores the choices
  // before closing.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Installing the layout makes the dialog the parent, and so the owner, of the widgets created
  // above without one.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(groups);
  layout->addWidget(priority);
  layout->addWidget(buttons);
}

void CSortSetupDlg::accept() {
  form_.SelectSpacing(spacing_->currentIndex());
  form_.SelectChainLine(chainLine_->currentIndex());
  form_.SetSliderPosition(slider_->value());
  form_.SetOptimiseTravel(optimise_->isChecked());
  form_.SetTravelSeconds(seconds_->value());
  // result_ must be set before the base call, which closes the dialog and lets the caller read
  // settings().
  result_ = form_.Accept();
  QDialog::accept();
}

}  // namespace morvik::gui
