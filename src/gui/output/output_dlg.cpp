// The Output dialog: widgets bound to OutputDialogForm and, through the two pages, to its
// OutputLayoutForm.
#include "output/output_dlg.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <type_traits>
#include <utility>

#include "app/core_text.h"
#include "conditions/layer_colour_row.h"
#include "model/operator_prompts.h"
#include "output/dlg_tab_ctrl.h"
#include "output/layout_picture_widget.h"
#include "output/output_cut_page.h"
#include "output/output_opt_page_dlg.h"
#include "output/output_option_dlg.h"
#include "output/output_text.h"
#include "output/user_paper_dlg.h"
#include "prefs/preferences.h"

namespace morvik::gui {

using output_text::FromQt;
using output_text::ToQt;

// The view hands in the main frame's preference as it is.
static_assert(std::is_same_v<UserMediaSizes, decltype(Preferences::userMediaSizes)>);

namespace {

// QDialog makes its push buttons auto-default, so Enter could press whichever one has the focus.
// Turning that off here leaves Enter to the Output button, the one for which CreateButtons turns
// it on again.
QPushButton* MakeButton(QWidget* parent, const QString& text, const char* name) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// form_ has to be constructed before cutForm_, which is given its settings. Both forms and all
// three pages work on that one OutputSettings, so an option switched on a page is seen by the
// dialog without any copying back.
COutputDlg::COutputDlg(const OutputSettings& settings, const UserMediaSizes& userSizes,
                       std::int32_t groupCount, std::int32_t layoutPage, std::int32_t displayUnit,
                       PrintQueuePort& queues, OperatorPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      form_(settings, userSizes, groupCount, layoutPage, displayUnit),
      // Passes the cut specification may have: the dialog does not read the media.
      cutForm_(form_.Settings(), form_.DisplayUnit(), groupCount,
               static_cast<std::int32_t>(kMaxPasses)),
      prompts_(prompts) {
  setObjectName(QStringLiteral("outputDialog"));
  setWindowTitle(tr("Output"));
  // Qt's tab order follows the order the widgets are made in; the parts keep that order.
  CreatePages();
  // The remaining steps depend on each other. ArrangeWidgets needs the fields and buttons, and
  // FillFields ends in LayoutChanged, which draws into the picture that ArrangeWidgets made.
  CreateFields();
  CreateButtons();
  ArrangeWidgets();
  FillFields(queues);
  ConnectButtons();
}

COutputDlg::~COutputDlg() = default;

void COutputDlg::CreatePages() {
  // The two pages inside the tab control, both asking for a recompute.
  tabs_ = new CDlgTabCtrl(this);
  tabs_->setObjectName(QStringLiteral("layoutTabs"));
  optionPage_ = new COutputOptionDlg(form_.Layout(), form_.Settings(), tabs_);
  pagePage_ = new COutputOptPageDlg(form_.Layout(), form_.Settings(), prompts_, tabs_);
  connect(optionPage_, &COutputOptionDlg::layoutChanged, this, &COutputDlg::LayoutChanged);
  connect(pagePage_, &COutputOptPageDlg::layoutChanged, this, &COutputDlg::LayoutChanged);
  cutPage_ =
      new COutputCutPage(cutForm_, form_.Settings(), CoreText(form_.Layout().UnitLabel()), tabs_);
  connect(cutPage_, &COutputCutPage::optionsChanged, this, &COutputDlg::CuttingChanged);
  // The order fixes the tab indexes, Option 0, Page 1 and Cutting 2, which are the numbers
  // exchanged with the form through CurrentPage and PageShown.
  tabs_->AddPage(optionPage_, tr("Option"));
  tabs_->AddPage(pagePage_, tr("Page"));
  tabs_->AddPage(cutPage_, tr("Cutting"));
  // Selected before the connection below, so that restoring the page is not reported to the form
  // as a choice by the operator.
  tabs_->SelectPage(form_.CurrentPage());
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index >= 0) form_.PageShown(index);
  });
}

void COutputDlg::CreateFields() {
  destination_ = new QComboBox(this);
  destination_->setObjectName(QStringLiteral("destination"));
  dataSize_ = new QComboBox(this);
  dataSize_->setObjectName(QStringLiteral("dataSize"));
  media_ = new QComboBox(this);
  media_->setObjectName(QStringLiteral("mediaSize"));
  editMedia_ = MakeButton(this, tr("&Edit Media Size..."), "editMediaSize");
  validWidth_ = new QLineEdit(this);
  validWidth_->setObjectName(QStringLiteral("validWidth"));
  validWidth_->setReadOnly(true);
  validLength_ = new QLineEdit(this);
  validLength_->setObjectName(QStringLiteral("validLength"));
  validLength_->setReadOnly(true);
  validUnit_ = new QLabel(this);
  validUnit_->setObjectName(QStringLiteral("validUnit"));
  copies_ = new QLineEdit(this);
  copies_->setObjectName(QStringLiteral("copies"));
  estimate_ = new QLabel(this);
  estimate_->setObjectName(QStringLiteral("estimate"));
}

void COutputDlg::CreateButtons() {
  output_ = MakeButton(this, tr("Output"), "output");
  // The one button that Enter presses, also while the focus is in a line edit.
  output_->setAutoDefault(true);
  output_->setDefault(true);
  close_ = MakeButton(this, tr("&Close"), "close");
  cancel_ = MakeButton(this, tr("Cancel"), "cancel");
  confirm_ = MakeButton(this, tr("Confir&m..."), "confirm");
  preview_ = MakeButton(this, tr("Previe&w..."), "preview");
  help_ = MakeButton(this, tr("&Help"), "help");
}

void COutputDlg::ArrangeWidgets() {
  auto* layoutFrame = new QGroupBox(tr("Layout:"), this);
  pictureArea_ = new QWidget(layoutFrame);
  pictureArea_->setObjectName(QStringLiteral("pictureArea"));
  pictureArea_->setMinimumSize(240, 160);
  // The area is sized by its layout, so the dialog learns of a new size only through eventFilter,
  // which then fits the picture again.
  pictureArea_->installEventFilter(this);
  auto* frameLayout = new QVBoxLayout(layoutFrame);
  frameLayout->addWidget(pictureArea_);
  // A child of the area but in no layout: CLayoutPicture::Place sets its geometry itself, and a
  // layout would override that.
  picture_ = new CLayoutPicture(pictureArea_);

  // The buddy makes the label's mnemonic focus the widget beside it.
  const auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  auto* fields = new QGridLayout;
  fields->addWidget(label(tr("&Output Destination:"), destination_), 0, 0);
  fields->addWidget(destination_, 0, 1, 1, 4);
  fields->addWidget(label(tr("&Data Size:"), dataSize_), 1, 0);
  fields->addWidget(dataSize_, 1, 1, 1, 4);
  fields->addWidget(label(tr("Media &Size:"), media_), 2, 0);
  fields->addWidget(media_, 2, 1, 1, 3);
  fields->addWidget(editMedia_, 2, 4);
  fields->addWidget(new QLabel(tr("Valid Area:"), this), 3, 0);
  fields->addWidget(validWidth_, 3, 1);
  fields->addWidget(new QLabel(QStringLiteral("x"), this), 3, 2);
  fields->addWidget(validLength_, 3, 3);
  fields->addWidget(validUnit_, 3, 4);
  fields->addWidget(label(tr("Co&pies:"), copies_), 4, 0);
  fields->addWidget(copies_, 4, 1);
  fields->addWidget(new QLabel(tr("Cut Time:"), this), 5, 0);
  fields->addWidget(estimate_, 5, 1, 1, 4);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {output_, close_, cancel_, confirm_, preview_, help_}) {
    buttons->addWidget(b);
  }
  buttons->addStretch(1);

  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addWidget(tabs_);
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addWidget(layoutFrame, 1);
  top->addLayout(buttons);
  setLayout(top);
}

// Each list is filled and its saved entry selected before its signal is connected. A combo box
// makes its first item current as soon as it is added, and a connected handler would pass that to
// the form as a choice.
void COutputDlg::FillFields(PrintQueuePort& queues) {
  // Destinations.
  form_.FillDestinations(queues);
  for (const std::string& item : form_.DestinationItems()) destination_->addItem(ToQt(item));
  if (const std::optional<std::size_t> index = form_.DestinationIndex()) {
    destination_->setCurrentIndex(static_cast<int>(*index));
  }
  destination_->setEnabled(form_.DestinationEnabled());
  connect(destination_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) form_.DestinationChosen(static_cast<std::size_t>(index));
  });

  // Data size.
  for (std::string_view choice : kDataSizeChoices) dataSize_->addItem(CoreText(choice));
  dataSize_->setCurrentIndex(static_cast<int>(form_.DataSizeIndex()));
  connect(dataSize_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The layout is computed again only when the form reports true for the choice.
    if (index >= 0 && form_.DataSizeChosen(static_cast<std::size_t>(index))) LayoutChanged();
  });

  // Media, with the opening message when the saved media matched nothing.
  FillMediaList();
  connect(media_, &QComboBox::currentIndexChanged, this, &COutputDlg::MediaChosen);
  if (const std::optional<std::string> message = form_.OpeningMessage()) {
    prompts_.ShowMessage(*message, MessageIcon::Exclamation, MessageButtons::Ok);
  }

  // Set before the connection, so the first text does not start an estimate of its own.
  copies_->setText(ToQt(form_.CopiesText()));
  connect(copies_, &QLineEdit::textChanged, this, &COutputDlg::ShowEstimate);
  ShowValidArea();
  // Gives the first layout and picture. Neither an estimator nor a weeding source is set yet, so
  // the estimate stays empty and the picture has no weeding until SetEstimator and
  // SetWeedingSource are called.
  LayoutChanged();
}

void COutputDlg::ConnectButtons() {
  output_->setEnabled(form_.OutputEnabled());
  // Preview and Confirm start disabled and stay so until SetPreviewAvailable is called with true.
  SetPreviewAvailable(false);

  // These four buttons differ only in the result code: each goes through the checks in Finish,
  // Close included. Cancel skips them.
  connect(output_, &QPushButton::clicked, this, [this] { Finish(kOutput); });
  connect(close_, &QPushButton::clicked, this, [this] { Finish(kClose); });
  connect(preview_, &QPushButton::clicked, this, [this] { Finish(kPreview); });
  connect(confirm_, &QPushButton::clicked, this, [this] { Finish(kConfirm); });
  connect(cancel_, &QPushButton::clicked, this, &COutputDlg::reject);
  connect(editMedia_, &QPushButton::clicked, this, &COutputDlg::EditMediaSize);
  connect(help_, &QPushButton::clicked, this,
          [this] { emit helpRequested(QLatin1String(kHelpTopic)); });
}

// Both conditions must hold: the caller's flag and the form's own PreviewEnabled. The flag is kept
// in previewAvailable_.
void COutputDlg::SetPreviewAvailable(bool available) {
  previewAvailable_ = available;
  const bool enabled = previewAvailable_ && form_.PreviewEnabled();
  preview_->setEnabled(enabled);
  confirm_->setEnabled(enabled);
}

// The form takes the offer first, because the page reads the text back from it.
void COutputDlg::OfferResumeGroup(std::int32_t group) {
  cutForm_.OfferResumeGroup(group);
  cutPage_->ReloadResumeGroup();
}

// Shows the estimate at once; an empty estimator clears it.
void COutputDlg::SetEstimator(Estimator estimator) {
  estimator_ = std::move(estimator);
  ShowEstimate();
}

void COutputDlg::SetWeedingSource(WeedingSource source) {
  weedingSource_ = std::move(source);
  // The kept weeding came from the previous source. Without the reset, unchanged settings would
  // count as a match and the new source would not be asked.
  weededFor_.reset();
  ShowPicture();
}

// Cutting options do not change the layout, so unlike LayoutChanged this does without Recompute.
void COutputDlg::CuttingChanged() {
  ShowPicture();
  ShowEstimate();
}

// Asks the source for weeding only when its inputs have changed. The result is kept in weeding_
// and the settings it was made for in weededFor_. Switching only the overcut, for example, leaves
// all the compared members equal, so the kept weeding is drawn again.
void COutputDlg::ShowPicture() {
  OutputSettings typed = form_.Settings();
  bool weeds = weedingSource_ && (typed.weedBorderOn || typed.weedLinesOn);
  if (weeds) {
    // TypedJob works on the texts held by the form, so they are fetched from the page first. If it
    // gives no value, as it may while a number is half typed, the picture is drawn without
    // weeding.
    cutPage_->StoreTexts();
    weeds = cutForm_.TypedJob(typed).has_value();
  }
  if (!weeds) {
    weeding_.clear();
    weededFor_.reset();
  } else {
    // Any further setting that the source comes to depend on must be compared here too, or the
    // picture would keep old weeding after that setting changes.
    const auto same = [](const OutputSettings& a, const OutputSettings& b) {
      return a.copyRects == b.copyRects && a.dataRect == b.dataRect &&
             a.weedBorderOn == b.weedBorderOn && a.weedBorderDistance == b.weedBorderDistance &&
             a.weedLinesOn == b.weedLinesOn && a.weedLineSpacing == b.weedLineSpacing &&
             a.weedClearance == b.weedClearance;
    };
    if (!weededFor_ || !same(*weededFor_, typed)) {
      weeding_ = weedingSource_(typed);
      weededFor_ = typed;
    }
  }
  picture_->Place(form_.Settings(), weeding_);
}

// Leaves the estimate empty rather than outdated: each input that cannot be used clears the label
// and returns. It works on a copy of the settings, so half-typed copies do not reach the form.
void COutputDlg::ShowEstimate() {
  if (!estimator_) {
    estimate_->clear();
    return;
  }
  // The copies as typed, while they are a count the dialog would take.
  OutputSettings layout = form_.Settings();
  bool read = false;
  // An empty text or one like "12a" leaves read false, while spaces around a number are accepted.
  const int copies = copies_->text().trimmed().toInt(&read);
  if (!read || copies < kMinCopies || copies > kMaxCopies) {
    estimate_->clear();
    return;
  }
  layout.copies = copies;
  // The "Cutting" page as typed: its lengths change the job, its start point shortens it.
  cutPage_->StoreTexts();
  const std::optional<ResumePoint> resume = cutForm_.TypedJob(layout);
  if (!resume) {
    estimate_->clear();
    return;
  }
  const CutEstimate estimate = estimator_(layout, *resume);
  if (!estimate.Ok()) {
    estimate_->clear();
    return;
  }
  // Dividing by 1000 turns the lengths into metres with two decimals: a cutLength of 12340 is
  // shown as 12.34.
  estimate_->setText(tr("about %1 (cut %2 m, travel %3 m)")
                         .arg(ToQt(DurationText(estimate.Seconds())))
                         .arg(estimate.cutLength / 1000.0, 0, 'f', 2)
                         .arg(estimate.travelLength / 1000.0, 0, 'f', 2));
}

void COutputDlg::FillMediaList() {
  // clear, addItem and setCurrentIndex can all emit currentIndexChanged. The flag makes
  // MediaChosen ignore them; otherwise the first name added would replace the form's choice before
  // MediaIndex is read below.
  filling_ = true;
  media_->clear();
  // The names are the operator's own, apart from the first entry and the default names the
  // core gives: those are shown in the operator's language, and chosen by their place.
  for (const std::string& name : form_.MediaNames()) media_->addItem(CoreText(name));
  media_->setCurrentIndex(static_cast<int>(form_.MediaIndex()));
  filling_ = false;
}

void COutputDlg::MediaChosen(int index) {
  // An index of -1 means the list has no current entry, and the cast below would turn it into a
  // huge number.
  if (filling_ || index < 0) return;
  form_.MediaChosen(static_cast<std::size_t>(index));
  ShowValidArea();
  // Tiling and Calculate depend on the media.
  pagePage_->Refresh(false);
  ShowPicture();
  ShowEstimate();
}

void COutputDlg::LayoutChanged() {
  // Must come first, because the three calls after it show what the form holds.
  form_.Recompute();
  ShowValidArea();
  ShowPicture();
  ShowEstimate();
}

void COutputDlg::ShowValidArea() {
  const ValidAreaText area = form_.ValidArea();
  validWidth_->setText(ToQt(area.width));
  validLength_->setText(ToQt(area.length));
  validUnit_->setText(CoreText(area.unit));
}

// Works on the dialog's own sizes and takes them over only when it was accepted. Refilling the
// list does not reach MediaChosen, so the page and the valid area are refreshed here instead.
void COutputDlg::EditMediaSize() {
  CUserPaperDlg dialog(form_.UserSizes(), form_.MediaIndex(), form_.DisplayUnit(), prompts_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  form_.SetUserSizes(dialog.Sizes());
  FillMediaList();
  pagePage_->Refresh(false);
  ShowValidArea();
  LayoutChanged();
}

// Collects the texts of the fields and the first two pages, lets the form check them, then checks
// the cutting page, and closes the dialog with the result only if both pass. On a failure the
// dialog stays open with the faulty field focused.
void COutputDlg::Finish(int result) {
  form_.SetCopiesText(FromQt(copies_->text()));
  optionPage_->StoreTexts();
  pagePage_->StoreTexts();
  // The form calls back with the page it wants on view. The page is looked up by its widget, so
  // this does not depend on the tab order.
  const OutputCheck check = form_.Finish(prompts_, [this](LayoutPage page) {
    tabs_->SelectPage(tabs_->IndexOf(page == LayoutPage::Option
                                         ? static_cast<QWidget*>(optionPage_)
                                         : static_cast<QWidget*>(pagePage_)));
  });
  if (check.passed) {
    cutPage_->StoreTexts();
    if (const std::optional<CuttingFieldError> error = cutForm_.Validate()) {
      // The tab comes first, since a page out of view is disabled and could not take the focus.
      // The focus is set after the message, once its box no longer holds it.
      tabs_->SelectPage(tabs_->IndexOf(cutPage_));
      prompts_.ShowMessage(error->message, MessageIcon::Exclamation, MessageButtons::Ok);
      cutPage_->FocusField(error->field);
      return;
    }
    done(result);
    return;
  }
  switch (check.focus) {
    case OutputFocus::Copies:
      copies_->setFocus(Qt::OtherFocusReason);
      copies_->selectAll();
      break;
    case OutputFocus::Layout:
      // Each page can focus only its own fields, so PageOf decides which one is asked.
      if (PageOf(check.field) == LayoutPage::Option) {
        optionPage_->FocusField(check.field);
      } else {
        pagePage_->FocusField(check.field);
      }
      break;
    case OutputFocus::None: break;
  }
  // Validation stored what was valid up to the failure; show the layout of it.
  LayoutChanged();
}

// QDialog also calls this for Escape and for the window's close button, so those end with kCancel
// too, without any checks.
void COutputDlg::reject() { done(kCancel); }

bool COutputDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pictureArea_ && event->type() == QEvent::Resize) {
    // Only the scale has changed, so the kept weeding is drawn again and the source is not asked.
    picture_->Place(form_.Settings(), weeding_);
  }
  // The event is passed on, so the area still handles its own resize.
  return QDialog::eventFilter(watched, event);
}

}  // namespace morvik::gui
