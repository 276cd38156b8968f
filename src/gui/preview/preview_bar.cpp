// The preview's control bar.
#include "preview/preview_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include "app/image_button.h"
#include "preview/preview_icons.h"

namespace morvik::gui {

namespace {

// Lays out a row of buttons and fields that hold no command logic: a click emits the command id,
// and the enabled state is asked back from a command target. The constructor sorts widgets into
// two shared collections, `buttons_` by command id for lookups and updates, and
// `simulationWidgets_` for what a plain preview hides. `UpdateStates` then walks the buttons after
// a state change and latches one of the two mode buttons. The interval field and the counter are
// merely exposed, and their texts are set from outside.
constexpr int kButtonGap = 1;
constexpr int kGroupGap = 5;

// The up, down and disabled pictures of a latching button: its image on a raised, sunken or
// greyed face.
QPixmap Face(const QIcon& icon, bool down, bool disabled) {
  QPixmap face(24, 22);
  face.fill(down ? QColor(200, 215, 235) : QColor(236, 236, 236));
  QPainter p(&face);
  p.setPen(down ? QColor(90, 110, 150) : QColor(170, 170, 170));
  // A one-pixel outline drawn by `drawRect` covers one pixel more than the given size, hence the
  // minus one that keeps the right and bottom edges on the pixmap.
  p.drawRect(0, 0, face.width() - 1, face.height() - 1);
  const QPixmap image = icon.pixmap(16, 16, disabled ? QIcon::Disabled : QIcon::Normal);
  // The 16-pixel image is centred on the 24 by 22 face, at (4, 3). Pressed, it moves one pixel
  // right and down to (5, 4), which makes the face look sunken.
  p.drawPixmap((face.width() - 16) / 2 + (down ? 1 : 0), (face.height() - 16) / 2 + (down ? 1 : 0),
               image);
  return face;
}

}  // namespace

// Adds the widgets from left to right in the order they appear. The layout must be installed
// first, since `AddButton` reaches it through `layout()`. Both kinds of bar build the same
// widgets, so the pointers handed out are valid in a plain preview too.
CPreviewBar::CPreviewBar(bool simulation, QWidget* parent)
    : QWidget(parent), simulation_(simulation) {
  setObjectName(QStringLiteral("previewBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(kButtonGap);

  AddButton(kCmdPreviewOutput, tr("Output"), false);
  AddButton(kCmdPreviewReturn, tr("Return (Esc)"), false);
  layout->addSpacing(kGroupGap);

  // The selection modes latch: the button of the current mode shows pressed.
  for (const int id : {kCmdSimGroup, kCmdSimObject}) {
    auto* button = new CImageButton(this);
    const QIcon icon = PreviewBarIcon(id);
    button->SetImages(Face(icon, false, false), Face(icon, true, false), {},
                      Face(icon, false, true));
    button->setToolTip(id == kCmdSimGroup ? tr("Group") : tr("Object"));
    button->setObjectName(QStringLiteral("command%1").arg(id));
    // The click only reports the command; the pressed picture follows later from `UpdateStates`,
    // so a refused mode change does not leave the wrong button latched.
    connect(button, &QAbstractButton::clicked, this, [this, id] { emit commandTriggered(id); });
    layout->addWidget(button);
    buttons_.insert(id, button);
    simulationWidgets_.append(button);
    (id == kCmdSimGroup ? group_ : object_) = button;
  }
  layout->addSpacing(kGroupGap);

  AddButton(kCmdFit, tr("Fit (F2)"), false);
  AddButton(kCmdZoomIn, tr("Zoom In (+)"), false);
  AddButton(kCmdZoomOut, tr("Zoom Out (-)"), false);
  layout->addSpacing(kGroupGap);

  AddButton(kCmdStepR, tr("Go Back One Group, Then Pause (Left; Home: the first group)"), true);
  AddButton(kCmdStepF, tr("Advance One Group, Then Pause (Right; End: the last group)"), true);
  AddButton(kCmdStepStop, tr("Stop (Esc)"), true);
  AddButton(kCmdStepHalt, tr("Pause (Space)"), true);
  AddButton(kCmdStepAuto, tr("View Simulation (Objects) (Space)"), true);
  AddButton(kCmdStepFast, tr("View Simulation (Group)"), true);
  layout->addSpacing(kGroupGap);

  auto* intervalLabel = new QLabel(tr("Interval:"), this);
  intervalLabel->setToolTip(tr("Display Interval"));
  interval_ = new QLineEdit(this);
  interval_->setObjectName(QStringLiteral("interval"));
  interval_->setToolTip(tr("Display Interval"));
  interval_->setMaxLength(5);
  // Wide enough for five characters, matching the length limit, plus 12 pixels for the frame and
  // margins.
  interval_->setFixedWidth(interval_->fontMetrics().horizontalAdvance(QStringLiteral("00.00")) +
                           12);
  auto* seconds = new QLabel(tr("Sec"), this);
  counter_ = new QLabel(QStringLiteral("Group:999/999"), this);
  counter_->setObjectName(QStringLiteral("counter"));
  counter_->setToolTip(tr("View Group"));
  // The sample text set above serves to measure a wide counter, so the widgets to its right do not
  // shift as the numbers grow from one digit to three.
  counter_->setMinimumWidth(counter_->sizeHint().width() + 16);
  // The casts give the list a single element type; a label and a line edit pointer together would
  // not deduce one.
  for (QWidget* widget : {static_cast<QWidget*>(intervalLabel), static_cast<QWidget*>(interval_),
                          static_cast<QWidget*>(seconds)}) {
    layout->addWidget(widget);
    simulationWidgets_.append(widget);
  }
  layout->addSpacing(kGroupGap);
  layout->addWidget(counter_);
  simulationWidgets_.append(counter_);
  layout->addSpacing(kGroupGap);

  AddButton(kCmdToTop, tr("To Top"), true);
  AddButton(kCmdToLast, tr("To Last"), true);
  AddButton(kCmdBack, tr("Back"), true);
  AddButton(kCmdNext, tr("Next"), true);
  AddButton(kCmdReverse, tr("Reverse"), true);
  AddButton(kCmdDivide, tr("Divide"), true);
  AddButton(kCmdConvert, tr("Convert"), true);
  layout->addStretch(1);

  // Hiding is joined by disabling, so that a hidden widget takes neither focus nor clicks.
  for (QWidget* widget : simulationWidgets_) {
    widget->setVisible(simulation_);
    widget->setEnabled(simulation_);
  }
}

// Makes one plain button, named after its command like the menu action of the same id, and records
// it in `buttons_`.
void CPreviewBar::AddButton(int id, const QString& tip, bool simulationOnly) {
  auto* button = new QToolButton(this);
  button->setIcon(PreviewBarIcon(id));
  button->setIconSize(QSize(16, 16));
  button->setToolTip(tip);
  button->setAutoRaise(false);
  // Clicking a button leaves the keyboard focus where it was, so the view goes on receiving its
  // keys.
  button->setFocusPolicy(Qt::NoFocus);
  button->setObjectName(QStringLiteral("command%1").arg(id));
  connect(button, &QToolButton::clicked, this, [this, id] { emit commandTriggered(id); });
  layout()->addWidget(button);
  buttons_.insert(id, button);
  if (simulationOnly) simulationWidgets_.append(button);
}

// Sets a button enabled when the target knows the command and allows it. In a plain preview the
// simulation buttons stay disabled whatever the target answers.
void CPreviewBar::UpdateStates(CommandTarget& target, int selectionMode) {
  for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it) {
    CommandState state;
    const bool decided = target.OnUpdateCommand(it.key(), state);
    const bool shown = simulation_ || !simulationWidgets_.contains(it.value());
    it.value()->setEnabled(shown && decided && state.enabled);
  }
  if (simulation_) {
    // One of the two is latched at a time: mode 1 latches the group button, and other values latch
    // the object button.
    group_->SetImageMode(selectionMode == 1);
    object_->SetImageMode(selectionMode != 1);
    // The interval field is not in `buttons_`, so its state is asked for separately under its own
    // command id.
    CommandState state;
    target.OnUpdateCommand(kCmdInterval, state);
    interval_->setEnabled(state.enabled);
  }
}

}  // namespace morvik::gui
