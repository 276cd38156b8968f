// CUPS queues as print queues: the queues of the CUPS server libcups is set up for.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/print_queue_port.h"

namespace morvik {

// Lists the local and remote queues the CUPS server holds; a queue's port is its
// `device-uri` (as CUPS shows it, without credentials) and its driver its
// `printer-make-and-model`. Each spooled document is one CUPS job of one document in
// CUPS_FORMAT_RAW, streamed to the server as it is written; Abort cancels the job, and the
// server drops the unfinished document, so nothing of it reaches the plotter.
//
// EndDocument does not stop at "the server has the document": it follows the job for up
// to `settleTime` and fails when, within that time, the job is aborted, cancelled or
// stopped, held for a retry after a failed try, or the queue is stopped (the job is then
// cancelled, so that it cannot cut later behind the operator's back). A job that completes
// ends the wait at once; one still waiting or printing when the time is up, or held before
// it was tried, is taken as on its way. A backend that gives up on an unreachable plotter
// is seen only if it gives up within the settle time: the socket queues scripts/add-plotter
// creates give up after about 15 seconds (contimeout=10) and abort the job.
class CupsQueuePort final : public PrintQueuePort {
 public:
  explicit CupsQueuePort(std::chrono::milliseconds settleTime = std::chrono::seconds(30));

  std::vector<std::string> ListQueues() override;
  // Says so when the server could not be reached or refused the list.
  std::string ListProblem() const override { return listProblem_; }
  std::optional<QueueInfo> Information(const std::string& queueName) override;
  // nullptr when the server cannot be reached or has no queue of that name.
  std::unique_ptr<PrintHandle> Open(const std::string& queueName) override;

 private:
  std::chrono::milliseconds settleTime_;
  std::string listProblem_;
};

}  // namespace morvik
