// The output job's progress window.
#include "output/output_progress_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvik::gui {

namespace {

// A job that ends sooner shows no window at all.
constexpr auto kShowAfter = std::chrono::milliseconds(400);
// Events are processed at most this often while the job runs.
constexpr auto kPumpInterval = std::chrono::milliseconds(50);

}  // namespace

// Both clocks start here, so the delay before showing counts from construction.
COutputProgressDlg::COutputProgressDlg(QWidget* parent)
    : QDialog(parent), started_(Clock::now()), pumpedAt_(Clock::now()) {
  setWindowTitle(tr("Output to Plotter"));
  setWindowModality(Qt::ApplicationModal);
  text_ = new QLabel(tr("Starting the output..."), this);
  text_->setObjectName(QStringLiteral("state"));
  text_->setMinimumWidth(360);
  text_->setWordWrap(true);
  stop_ = new QPushButton(tr("&Stop"), this);
  stop_->setObjectName(QStringLiteral("stop"));
  connect(stop_, &QPushButton::clicked, this, &COutputProgressDlg::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(stop_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addLayout(buttons);
}

bool COutputProgressDlg::StopRequested() {
  const Clock::time_point now = Clock::now();
  // A call 30 ms after the last pump returns the known answer at once; one after 60 ms does the
  // full round.
  if (now - pumpedAt_ < kPumpInterval) return stopped_;
  pumpedAt_ = now;
  if (!pending_.isEmpty() && pending_ != text_->text()) text_->setText(pending_);
  // The window can appear only in a pump, the first one at 400 ms or later.
  if (!isVisible() && now - started_ >= kShowAfter) show();
  QApplication::processEvents();
  // Read after processEvents, so a click on Stop handled there counts in this same call.
  return stopped_;
}

// Only stores the text. Of several reports between two pumps, the last one is shown.
void COutputProgressDlg::Report(const DeliveryReport& report) {
  QString text = QString::fromStdString(report.document) + QLatin1Char('\n') +
                 tr("%1 sent").arg(QLocale::system().formattedDataSize(report.bytesWritten));
  if (!report.queueState.empty()) {
    text += QLatin1Char('\n') + QString::fromStdString(report.queueState);
  }
  pending_ = text;
}

QString COutputProgressDlg::Text() const { return text_->text(); }

// QDialog::reject is not called, so the window stays open while the job learns of the stop from
// StopRequested.
void COutputProgressDlg::reject() {
  stopped_ = true;
  stop_->setEnabled(false);
  text_->setText(tr("Stopping..."));
  // A report still waiting would otherwise replace the stopping text at the next pump.
  pending_.clear();
}

}  // namespace morvik::gui
