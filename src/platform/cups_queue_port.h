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
// EndDocument does not stop at "the server has the document": it follows the job until the
// server reports it completed, the only success. It fails when the job is aborted,
// cancelled or stopped, held for a retry after a failed try, begun a second time (a server
// restarted under it), or the queue is stopped; the job is then cancelled, so that it cannot
// cut later behind the operator's back. A job held before it was tried is left in the queue
// for the operator to release. The handle's monitor sees the job's state while it is
// followed, and a stop cancels the job.
//
// `serverTimeout` is how long the server may leave the handle without an answer (a request,
// a write, a new connection) before it is given up; a job that then cannot be cancelled
// either is named as one that may still print (StrayJob), never taken as delivered.
class CupsQueuePort final : public PrintQueuePort {
 public:
  explicit CupsQueuePort(std::chrono::milliseconds serverTimeout = std::chrono::seconds(30));

  std::vector<std::string> ListQueues() override;
  // Says so when the server could not be reached or refused the list.
  std::string ListProblem() const override { return listProblem_; }
  std::optional<QueueInfo> Information(const std::string& queueName) override;
  // nullptr when the server cannot be reached or has no queue of that name.
  std::unique_ptr<PrintHandle> Open(const std::string& queueName) override;

 private:
  std::chrono::milliseconds serverTimeout_;
  std::string listProblem_;
};

}  // namespace morvik
