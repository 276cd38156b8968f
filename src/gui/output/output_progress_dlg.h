// COutputProgressDlg: what an output job is doing while it sends, with Stop.
#pragma once

#include <QDialog>
#include <QString>
#include <chrono>

#include "output/output_monitor.h"

class QLabel;
class QPushButton;

namespace morvik::gui {

// The job's monitor in the desktop. The job runs on the interface thread, so asking whether
// to stop is also when pending events are processed (a few times a second): the window then
// shows the current document, the bytes sent and what the queue says of it, and Stop (also
// Escape or closing the window) stops the job at its next write or wait: the document in
// progress is discarded, a queue's job cancelled. The window appears only once the job has
// taken a moment, and is application-modal meanwhile, so nothing else is started under the
// running job.
class COutputProgressDlg final : public QDialog, public OutputMonitor {
  Q_OBJECT

 public:
  explicit COutputProgressDlg(QWidget* parent = nullptr);

  bool StopRequested() override;
  void Report(const DeliveryReport& report) override;

  QString Text() const;

 public slots:
  void reject() override;  // Stop, Escape and the window's close button

 private:
  using Clock = std::chrono::steady_clock;
  QLabel* text_;
  QPushButton* stop_;
  bool stopped_ = false;
  QString pending_;  // the newest report, shown at the next pump
  Clock::time_point started_;
  Clock::time_point pumpedAt_;
};

}  // namespace morvik::gui
