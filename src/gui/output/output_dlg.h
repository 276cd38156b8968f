// COutputDlg, the Output dialog (904): destination queue, data size, media size, copies,
// valid area, the two layout pages on tabs and the layout picture.
//
// Driving it from the drawing view's "&Output to Plotter..." command:
//
//   COutputDlg dialog(document.outputSettings, prefs.userMediaSizes, groupCount,
//                     document.LayoutPage(), prefs.unit, queuePort, prompts, view);
//   const int result = dialog.exec();
//   if (result != COutputDlg::kCancel) {
//     // take back dialog.Settings(), dialog.LayoutPageIndex() and dialog.UserSizes()
//   }
//   if (result == COutputDlg::kOutput) { /* run the output job on the document */ }
//
// Every message box (the opening "Media not found.", field validation, the valid-area check,
// Calculate, the Edit Media Size messages) goes to the OperatorPrompts given, so a test
// answers them by script. The dialog copies the settings and the media sizes; the caller's
// records change only when it takes them back.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "output/cut_estimate.h"
#include "output/cutting_options_form.h"

#include "output/output_dialog_form.h"
#include "output/weeding.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace morvik {
class OperatorPrompts;
class PrintQueuePort;
}  // namespace morvik

namespace morvik::gui {

class CDlgTabCtrl;
class CLayoutPicture;
class COutputOptionDlg;
class COutputCutPage;
class COutputOptPageDlg;

class COutputDlg : public QDialog {
  Q_OBJECT

 public:
  // Results of exec() (and of result() once the dialog ended).
  enum Result : int {
    kOutput = 1,  // validated; send the job
    kCancel = 2,  // nothing validated or taken back
    kPreview = 1100,
    kClose = 1114,  // validated; take the settings back without sending
    kConfirm = 1126,
  };
  // The help topic the Help button asks for.
  static constexpr const char* kHelpTopic = "HIDD_PLOTOUT";

  // `settings`: the document's OutputSettings, with dataExtents fresh; copied. `userSizes`:
  // the main frame's 16 user media sizes; copied. `groupCount`: groups in the cutting order
  // (0 disables Output, Preview and Confirm). `layoutPage`: the tab shown first, 0 "Option"
  // or 1 "Page". `displayUnit`: 0 mm, 1 inch. `queues` is asked for the destination list
  // while the dialog is constructed only; `prompts` must outlive the dialog.
  COutputDlg(const OutputSettings& settings, const UserMediaSizes& userSizes,
             std::int32_t groupCount, std::int32_t layoutPage, std::int32_t displayUnit,
             PrintQueuePort& queues, OperatorPrompts& prompts, QWidget* parent = nullptr);
  ~COutputDlg() override;

  // What the caller takes back after a result other than kCancel.
  const OutputSettings& Settings() const { return form_.Settings(); }
  std::int32_t LayoutPageIndex() const { return form_.LayoutPageIndex(); }
  UserMediaSizes UserSizes() const { return form_.UserSizes(); }
  // Where Output starts the job: its start unless the "Cutting" page says otherwise.
  const ResumePoint& Resume() const { return cutForm_.Resume(); }
  // Offers `group` (from 1) as the group to start at, as the cut simulation does.
  void OfferResumeGroup(std::int32_t group);

  // Preview and Confirm are offered only where the preview exists; off until it is built.
  void SetPreviewAvailable(bool available);
  // What works out the cut time of the layout shown (with the copies and the "Cutting" page's
  // fields as typed), from the point the job would start at; without one the dialog shows no
  // estimate.
  using Estimator = std::function<CutEstimate(const OutputSettings&, const ResumePoint&)>;
  void SetEstimator(Estimator estimator);
  // What works out the weeding of every copy of the layout shown (with the "Cutting" page's
  // lengths as typed), for the picture; without one the picture shows no weeding.
  using WeedingSource = std::function<std::vector<CopyWeeding>(const OutputSettings&)>;
  void SetWeedingSource(WeedingSource source);

  OutputDialogForm& Form() { return form_; }
  CDlgTabCtrl* Tabs() const { return tabs_; }
  COutputOptionDlg* OptionPage() const { return optionPage_; }
  COutputOptPageDlg* PagePage() const { return pagePage_; }
  COutputCutPage* CutPage() const { return cutPage_; }
  CLayoutPicture* Picture() const { return picture_; }
  // The area inside the "Layout:" frame the picture is fitted into.
  QWidget* PictureArea() const { return pictureArea_; }

 signals:
  // The Help button: the caller opens the topic in the help pages.
  void helpRequested(const QString& topic);

 public slots:
  void reject() override;  // Escape and the window's close box: Cancel

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The constructor's parts, in the order it calls them.
  void CreatePages();
  void CreateFields();
  void CreateButtons();
  void ArrangeWidgets();
  void FillFields(PrintQueuePort& queues);
  void ConnectButtons();

  void LayoutChanged();
  void ShowValidArea();
  void ShowEstimate();
  // The picture of the layout with the weeding of the options as typed; the weeding is worked
  // out again only when something it depends on changed.
  void ShowPicture();
  void CuttingChanged();
  void FillMediaList();
  void MediaChosen(int index);
  void EditMediaSize();
  void Finish(int result);

  OutputDialogForm form_;
  CuttingOptionsForm cutForm_;
  OperatorPrompts& prompts_;
  bool filling_ = false;
  bool previewAvailable_ = false;
  CDlgTabCtrl* tabs_ = nullptr;
  COutputOptionDlg* optionPage_ = nullptr;
  COutputOptPageDlg* pagePage_ = nullptr;
  COutputCutPage* cutPage_ = nullptr;
  QComboBox* destination_ = nullptr;
  QComboBox* dataSize_ = nullptr;
  QComboBox* media_ = nullptr;
  QLineEdit* validWidth_ = nullptr;
  QLineEdit* validLength_ = nullptr;
  QLabel* validUnit_ = nullptr;
  QLineEdit* copies_ = nullptr;
  QLabel* estimate_ = nullptr;
  Estimator estimator_;
  WeedingSource weedingSource_;
  std::vector<CopyWeeding> weeding_;
  std::optional<OutputSettings> weededFor_;  // the layout weeding_ is of
  QPushButton* output_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* confirm_ = nullptr;
  QPushButton* preview_ = nullptr;
  QPushButton* help_ = nullptr;
  QPushButton* editMedia_ = nullptr;
  QWidget* pictureArea_ = nullptr;
  CLayoutPicture* picture_ = nullptr;
};

}  // namespace morvik::gui
