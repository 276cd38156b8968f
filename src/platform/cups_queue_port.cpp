// The CUPS print queue port on libcups: IPP requests to the CUPS server and streamed raw jobs.
#include "platform/cups_queue_port.h"

#include <cups/cups.h>

#include <poll.h>  // poll, as a sleep
#include <sys/socket.h>
#include <unistd.h>  // close

#include <cerrno>

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/basic_print_handle.h"

namespace morvik {
namespace {

using Clock = std::chrono::steady_clock;

// Every request of the queue list may wait this long for the server; then it fails instead
// of hanging.
constexpr double kServerTimeoutSeconds = 30.0;
constexpr int kConnectTimeoutMs = 30000;
// A job's connection waits for the server in slices of this many seconds and asks in between
// whether to go on (the operator's stop, the time allowed), so that nothing blocks for long.
constexpr double kWaitSliceSeconds = 0.1;
// One request while a job is followed may wait this long for an answer (or a connection)
// before it is asked again on a new connection; the server as a whole gets the port's
// server timeout.
constexpr auto kAttemptTime = std::chrono::milliseconds(3000);
constexpr int kAttemptConnectMs = 3000;

// Owns an IPP message.
struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

// Owns a connection.
struct HttpDeleter {
  void operator()(http_t* http) const { httpClose(http); }
};
using HttpPtr = std::unique_ptr<http_t, HttpDeleter>;

HttpPtr Connect() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kConnectTimeoutMs, nullptr);
  if (http != nullptr) httpSetTimeout(http, kServerTimeoutSeconds, nullptr, nullptr);
  return HttpPtr(http);
}

std::string LastCupsError() {
  const char* text = cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : ippErrorString(cupsLastError());
}

bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

// CUPS turns a name into the URI of its queue; the name is encoded, never interpreted.
std::string PrinterUri(const std::string& queueName) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queueName.c_str());
  return uri;
}

// Names CUPS could take: not empty, no control characters, short enough for a URI.
bool PlausibleQueueName(const std::string& name) {
  return !name.empty() && name.size() < 128 && std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}

IppPtr NewRequest(ipp_op_t operation, const std::string& printerUri) {
  IppPtr request(ippNewRequest(operation));
  if (!printerUri.empty()) {
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri.c_str());
  }
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

void RequestAttributes(ipp_t* request, std::initializer_list<const char*> names) {
  const std::vector<const char*> list(names);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(list.size()), nullptr, list.data());
}

// Sends `request` and returns the answer when the server reports success.
IppPtr Ask(http_t* http, IppPtr request) {
  IppPtr response(cupsDoRequest(http, request.release(), "/"));
  if (!response || !Succeeded(ippGetStatusCode(response.get()))) return nullptr;
  return response;
}

std::string Text(ipp_t* message, const char* name) {
  ipp_attribute_t* attribute = ippFindAttribute(message, name, IPP_TAG_ZERO);
  const char* text = attribute != nullptr ? ippGetString(attribute, 0, nullptr) : nullptr;
  return text != nullptr ? text : "";
}

int Integer(ipp_t* message, const char* name) {
  ipp_attribute_t* attribute = ippFindAttribute(message, name, IPP_TAG_ZERO);
  return attribute != nullptr ? ippGetInteger(attribute, 0) : 0;
}

// Job names are IPP name values: UTF-8 of at most 255 bytes. A document title in a legacy
// encoding would otherwise make the server refuse the job. Bytes that are not UTF-8 become
// '?', control characters blanks.
std::string JobName(const std::string& documentName) {
  std::string name;
  const auto* bytes = reinterpret_cast<const unsigned char*>(documentName.data());
  const std::size_t size = documentName.size();
  for (std::size_t i = 0; i < size;) {
    const unsigned char lead = bytes[i];
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xe  ? 3
                         : (lead >> 3) == 0x1e ? 4
                                               : 0;
    bool valid = length > 0 && i + length <= size;
    for (std::size_t k = 1; valid && k < length; ++k) valid = (bytes[i + k] & 0xc0) == 0x80;
    if (!valid) length = 1;
    if (name.size() + (valid ? length : 1) > 255) break;
    if (!valid) {
      name += '?';
    } else if (length == 1 && (lead < 0x20 || lead == 0x7f)) {
      name += ' ';
    } else {
      name.append(documentName, i, length);
    }
    i += length;
  }
  return name;
}

// Whether nobody listens where the server should be: its socket refuses, or is gone. That is
// a server that is down (whose jobs begin anew when it is back), not one only slow to
// answer. libcups keeps no reason for a failed connect, so this asks the socket itself.
bool ServerRefuses() {
  const std::string port = std::to_string(ippPort());
  http_addrlist_t* list = httpAddrGetList(cupsServer(), AF_UNSPEC, port.c_str());
  if (list == nullptr) return false;  // cannot tell
  bool refused = true;
  for (http_addrlist_t* address = list; address != nullptr && refused; address = address->next) {
    const int fd =
        socket(address->addr.addr.sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      refused = false;
      continue;
    }
    const int status =
        connect(fd, &address->addr.addr, static_cast<socklen_t>(httpAddrLength(&address->addr)));
    // Taken, still on its way, or a full backlog: somebody is there.
    refused = status != 0 && (errno == ECONNREFUSED || errno == ENOENT);
    close(fd);
  }
  httpAddrFreeList(list);
  return refused;
}

// What a follow-up request learns of a job.
struct JobStatus {
  int state = 0;
  int triedAt = 0;        // time-at-processing: when the server last started sending it
  int mediaProgress = 0;  // percent, where the backend reports it
  std::string message;    // job-printer-state-message
};

std::string StateName(int state) {
  switch (state) {
    case IPP_JSTATE_PENDING: return "pending";
    case IPP_JSTATE_HELD: return "held";
    case IPP_JSTATE_PROCESSING: return "processing";
    case IPP_JSTATE_STOPPED: return "stopped";
    case IPP_JSTATE_CANCELED: return "cancelled";
    case IPP_JSTATE_ABORTED: return "aborted";
    case IPP_JSTATE_COMPLETED: return "completed";
    default: return "in state " + std::to_string(state);
  }
}

std::string Seconds(std::chrono::milliseconds time) {
  return std::to_string(std::max<long long>(1, (time.count() + 999) / 1000)) + " s";
}

class CupsHandle final : public BasicPrintHandle {
 public:
  CupsHandle(std::string queueName, HttpPtr http, std::chrono::milliseconds serverTimeout)
      : queueName_(std::move(queueName)), http_(std::move(http)), serverTimeout_(serverTimeout) {
    Watch();
  }
  ~CupsHandle() override { Close(); }

  std::string StrayJob() const override { return strayJob_; }

 protected:
  bool DeviceStart(const std::string& documentName, std::string& error) override {
    strayJob_.clear();
    documentComplete_ = false;
    Allow(serverTimeout_);
    if (!http_ && !Reconnect(kConnectTimeoutMs)) {
      error = "Cannot reach the CUPS server: " + LastCupsError();
      return false;
    }
    const std::string title = JobName(documentName);
    jobId_ = cupsCreateJob(http_.get(), queueName_.c_str(), title.c_str(), 0, nullptr);
    if (jobId_ <= 0) {
      error = "CUPS refused a job on " + queueName_ + ": " + LastCupsError();
      jobId_ = 0;
      http_.reset();
      return false;
    }
    const http_status_t status = cupsStartDocument(http_.get(), queueName_.c_str(), jobId_,
                                                   title.c_str(), CUPS_FORMAT_RAW, 1);
    if (status != HTTP_STATUS_CONTINUE) {
      error = "CUPS refused the document on " + queueName_ + ": " + LastCupsError();
      Drop(error);
      return false;
    }
    return true;
  }

  bool DeviceWrite(const char* bytes, std::size_t length, std::string& error) override {
    Allow(serverTimeout_);
    if (cupsWriteRequestData(http_.get(), bytes, length) != HTTP_STATUS_CONTINUE) {
      error = StopRequested() ? std::string("Stopped by the operator")
                              : "Lost the connection to CUPS while sending to " + queueName_ +
                                    ": " + LastCupsError();
      return false;
    }
    return true;
  }

  bool DeviceEnd(std::string& error) override {
    Allow(serverTimeout_);
    // From here on the server may hold the whole document, whatever the answer.
    documentComplete_ = true;
    if (!Succeeded(cupsFinishDocument(http_.get(), queueName_.c_str()))) {
      error = StopRequested()
                  ? std::string("Stopped by the operator")
                  : "CUPS did not take the document on " + queueName_ + ": " + LastCupsError();
      Drop(error);
      return false;
    }
    const bool ok = FollowJob(error);
    jobId_ = 0;
    return ok;
  }

  // The connection is in the middle of the document: closing it makes the server throw the
  // unfinished document away; then the job, which has no document, is cancelled.
  void DeviceAbort() override {
    std::string ignored;
    Drop(ignored);
  }

  void DeviceClose() override { http_.reset(); }

 private:
  // libcups waits in slices and asks this in between: go on while the time allowed lasts and
  // nobody asked to stop (a cancel on its way is not cut short by the stop it serves).
  static int KeepWaiting(http_t*, void* data) {
    auto* self = static_cast<CupsHandle*>(data);
    if (!self->cancelling_ && self->StopRequested()) return 0;
    return Clock::now() < self->waitUntil_ ? 1 : 0;
  }
  void Watch() {
    if (http_) httpSetTimeout(http_.get(), kWaitSliceSeconds, &CupsHandle::KeepWaiting, this);
  }
  void Allow(std::chrono::milliseconds time) { waitUntil_ = Clock::now() + time; }
  bool Reconnect(int timeoutMs) {
    http_.reset(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             timeoutMs, nullptr));
    Watch();
    return http_ != nullptr;
  }
  // Sleeps `ms`, or less when a stop is asked for meanwhile.
  void Pause(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until && (cancelling_ || !StopRequested())) poll(nullptr, 0, 20);
  }

  std::string JobTitle() const { return queueName_ + "-" + std::to_string(jobId_); }

  // A job that had its whole document and could not be cancelled may still print: it is
  // named, to the caller (StrayJob) and in `error`.
  void MarkStray(std::string& error) {
    strayJob_ = JobTitle();
    error += "; job " + strayJob_ + " may still be in the queue and be cut later (cancel " +
             strayJob_ + " removes it)";
  }

  // Closes the connection, which makes the server drop a document still on its way, and
  // cancels the job.
  void Drop(std::string& error) {
    http_.reset();
    if (jobId_ <= 0) return;
    if (!Cancel(serverTimeout_) && documentComplete_) MarkStray(error);
    jobId_ = 0;
  }

  // Cancels the job, asking again on new connections for up to `time`; true once the server
  // took the cancel or the job has ended anyway.
  bool Cancel(std::chrono::milliseconds time) {
    ReportState("cancelling job " + JobTitle());
    const auto deadline = Clock::now() + time;
    cancelling_ = true;
    bool done = false;
    while (!done) {
      Allow(std::min<std::chrono::milliseconds>(
          kAttemptTime, std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::max(deadline - Clock::now(), Clock::duration::zero()))));
      if (http_ || Reconnect(kAttemptConnectMs)) {
        const ipp_status_t status = cupsCancelJob2(http_.get(), queueName_.c_str(), jobId_, 0);
        // "Not possible": the job is over already (completed, cancelled or aborted).
        done = Succeeded(status) || status == IPP_STATUS_ERROR_NOT_POSSIBLE ||
               status == IPP_STATUS_ERROR_NOT_FOUND;
        if (!done) http_.reset();
      }
      if (done || Clock::now() >= deadline) break;
      Pause(250);
    }
    cancelling_ = false;
    if (done) ReportState("job " + JobTitle() + " cancelled");
    return done;
  }

  // The job's state, on the connection or a new one; false when the server does not answer
  // within the time allowed (the connection is dropped then).
  bool AskJob(JobStatus& status) {
    if (!http_ && !Reconnect(kAttemptConnectMs)) return false;
    IppPtr request = NewRequest(IPP_OP_GET_JOB_ATTRIBUTES, PrinterUri(queueName_));
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
    RequestAttributes(request.get(), {"job-state", "job-printer-state-message",
                                      "time-at-processing", "job-media-progress"});
    const IppPtr job = Ask(http_.get(), std::move(request));
    if (!job) {
      http_.reset();
      return false;
    }
    status.state = Integer(job.get(), "job-state");
    status.triedAt = Integer(job.get(), "time-at-processing");
    status.mediaProgress = Integer(job.get(), "job-media-progress");
    status.message = Text(job.get(), "job-printer-state-message");
    return true;
  }

  // Whether the queue is stopped, and why; nothing when it is not or the server does not say.
  std::optional<std::string> QueueStopped() {
    if (!http_) return std::nullopt;
    IppPtr request = NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, PrinterUri(queueName_));
    RequestAttributes(request.get(), {"printer-state", "printer-state-message"});
    const IppPtr printer = Ask(http_.get(), std::move(request));
    if (!printer) {
      http_.reset();
      return std::nullopt;
    }
    if (Integer(printer.get(), "printer-state") != IPP_PSTATE_STOPPED) return std::nullopt;
    return Text(printer.get(), "printer-state-message");
  }

  // Follows the job until the server reports it completed (the only success), it failed,
  // or the operator stops it. A job that cannot print as sent is cancelled, so that it cannot
  // cut later behind the operator's back; one that cannot be cancelled is named.
  bool FollowJob(std::string& error) {
    const std::string job = JobTitle();
    const std::string on = " on " + queueName_;
    auto lastAnswer = Clock::now();
    int triedAt = 0;              // when the try we saw began; 0 before one began
    bool serverWentDown = false;  // since the try began; the server then begins the job anew
    int pauseMs = 20;
    const auto cancelBecause = [&](std::string why) {
      error = std::move(why);
      if (!Cancel(serverTimeout_)) MarkStray(error);
      return false;
    };
    for (;;) {
      if (StopRequested()) {
        return cancelBecause("Stopped by the operator while job " + job + on + " was being sent");
      }
      Allow(std::min<std::chrono::milliseconds>(kAttemptTime, serverTimeout_));
      JobStatus status;
      if (!AskJob(status)) {
        if (Clock::now() - lastAnswer >= serverTimeout_) {
          // It may be gone for good: one more try to cancel, then the job is named.
          error = "The CUPS server has not answered for " + Seconds(serverTimeout_) +
                  " while job " + job + on + " was being sent";
          if (!Cancel(kAttemptTime)) MarkStray(error);
          return false;
        }
        if (triedAt != 0 && ServerRefuses()) serverWentDown = true;
        ReportState("job " + job + ": the CUPS server does not answer");
        Pause(250);
        continue;
      }
      lastAnswer = Clock::now();
      const std::string why = status.message.empty() ? "" : " (" + status.message + ")";
      const auto queueStopped = [&](const std::string& message) {
        return cancelBecause("The queue " + queueName_ + " is stopped" +
                             (message.empty() ? "" : " (" + message + ")"));
      };
      // A job the server sends again (after a restart, or by a retry policy) would cut a
      // second time what the plotter may have cut already. A queue that stopped after a
      // failed try puts its job back as pending too, and says more.
      const bool over = status.state >= IPP_JSTATE_STOPPED;
      if (triedAt != 0 && !over &&
          (serverWentDown || status.state == IPP_JSTATE_PENDING ||
           (status.triedAt != 0 && status.triedAt != triedAt))) {
        if (const std::optional<std::string> stopped = QueueStopped()) {
          return queueStopped(*stopped);
        }
        return cancelBecause("The CUPS server began job " + job + on +
                             " a second time after an interruption, when the plotter may have "
                             "cut part of it already");
      }
      if (status.triedAt != 0) triedAt = status.triedAt;
      switch (status.state) {
        case IPP_JSTATE_COMPLETED: ReportState("job " + job + " completed"); return true;
        case IPP_JSTATE_HELD:
          if (status.triedAt == 0) {
            // Held before it was ever tried: on purpose (job-hold-until); it is cut when
            // the operator releases it, so it is left, and named.
            error = "Job " + job + " is held in the queue " + queueName_ + why;
            strayJob_ = job;
            return false;
          }
          // Held after a try: the queue's "retry-job" policy (CUPS's default) after the
          // backend failed; it would cut whenever a retry gets through.
          return cancelBecause("The job" + on + " could not be sent" + why);
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED: error = "The job" + on + " did not print" + why; return false;
        case IPP_JSTATE_STOPPED: return cancelBecause("The job" + on + " stopped" + why);
        default: break;
      }
      if (const std::optional<std::string> stopped = QueueStopped()) return queueStopped(*stopped);
      std::string state = "job " + job + " " + StateName(status.state) + why;
      if (status.mediaProgress > 0) {
        state += ", " + std::to_string(status.mediaProgress) + " % done";
      }
      ReportState(std::move(state));
      Pause(pauseMs);
      pauseMs = std::min(pauseMs * 2, 250);
    }
  }

  std::string queueName_;
  HttpPtr http_;  // null after an abort or a lost connection until it is needed again
  std::chrono::milliseconds serverTimeout_;
  Clock::time_point waitUntil_;
  bool cancelling_ = false;
  bool documentComplete_ = false;  // the current document was handed over to its end
  int jobId_ = 0;                  // the job of the current document, 0 when none
  std::string strayJob_;
};

}  // namespace

CupsQueuePort::CupsQueuePort(std::chrono::milliseconds serverTimeout)
    : serverTimeout_(serverTimeout) {}

std::vector<std::string> CupsQueuePort::ListQueues() {
  std::vector<std::string> names;
  listProblem_.clear();
  const HttpPtr http = Connect();
  if (!http) {
    // libcups keeps no useful reason for a failed connect ("Host is down" for everything).
    listProblem_ =
        std::string("No CUPS server answers at ") + cupsServer() + ": its queues are not listed";
    return names;
  }
  IppPtr request = NewRequest(IPP_OP_CUPS_GET_PRINTERS, "");
  RequestAttributes(request.get(), {"printer-name"});
  IppPtr response(cupsDoRequest(http.get(), request.release(), "/"));
  // A server without any queue answers "not found".
  if (!response || (!Succeeded(ippGetStatusCode(response.get())) &&
                    ippGetStatusCode(response.get()) != IPP_STATUS_ERROR_NOT_FOUND)) {
    listProblem_ = std::string("The CUPS server at ") + cupsServer() +
                   " did not list its queues: " + LastCupsError();
    return names;
  }
  for (ipp_attribute_t* attribute = ippFirstAttribute(response.get()); attribute != nullptr;
       attribute = ippNextAttribute(response.get())) {
    const char* name = ippGetName(attribute);
    if (name != nullptr && std::string_view(name) == "printer-name") {
      if (const char* value = ippGetString(attribute, 0, nullptr)) names.emplace_back(value);
    }
  }
  return names;
}

std::optional<QueueInfo> CupsQueuePort::Information(const std::string& queueName) {
  if (!PlausibleQueueName(queueName)) return std::nullopt;
  const HttpPtr http = Connect();
  if (!http) return std::nullopt;
  IppPtr request = NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, PrinterUri(queueName));
  RequestAttributes(request.get(), {"printer-name", "device-uri", "printer-make-and-model"});
  const IppPtr response = Ask(http.get(), std::move(request));
  if (!response) return std::nullopt;
  return QueueInfo{Text(response.get(), "printer-name"), Text(response.get(), "device-uri"),
                   Text(response.get(), "printer-make-and-model")};
}

std::unique_ptr<PrintHandle> CupsQueuePort::Open(const std::string& queueName) {
  if (!PlausibleQueueName(queueName)) return nullptr;
  HttpPtr http = Connect();
  if (!http) return nullptr;
  IppPtr request = NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, PrinterUri(queueName));
  RequestAttributes(request.get(), {"printer-name"});
  if (!Ask(http.get(), std::move(request))) return nullptr;
  return std::make_unique<CupsHandle>(queueName, std::move(http), serverTimeout_);
}

}  // namespace morvik
