// The CUPS print queue port on libcups: IPP requests to the CUPS server and streamed raw jobs.
#include "platform/cups_queue_port.h"

#include <cups/cups.h>

#include <poll.h>  // poll, as a sleep

#include <algorithm>
#include <string_view>

#include "platform/basic_print_handle.h"

namespace morvik {
namespace {

using Clock = std::chrono::steady_clock;

// Every request may wait this long for the server; then it fails instead of hanging.
constexpr double kServerTimeoutSeconds = 30.0;
constexpr int kConnectTimeoutMs = 30000;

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
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                              1, kConnectTimeoutMs, nullptr);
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
  return !name.empty() && name.size() < 128 &&
         std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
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
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3
                                         : (lead >> 3) == 0x1e ? 4 : 0;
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

void CancelJob(const std::string& queueName, int jobId) {
  if (jobId <= 0) return;
  if (HttpPtr http = Connect()) cupsCancelJob2(http.get(), queueName.c_str(), jobId, 0);
}

class CupsHandle final : public BasicPrintHandle {
 public:
  CupsHandle(std::string queueName, HttpPtr http, std::chrono::milliseconds settleTime)
      : queueName_(std::move(queueName)), http_(std::move(http)), settleTime_(settleTime) {}
  ~CupsHandle() override { Close(); }

 protected:
  bool DeviceStart(const std::string& documentName, std::string& error) override {
    if (!http_ && !(http_ = Connect())) {
      error = "Cannot reach the CUPS server: " + LastCupsError();
      return false;
    }
    const std::string title = JobName(documentName);
    jobId_ = cupsCreateJob(http_.get(), queueName_.c_str(), title.c_str(), 0, nullptr);
    if (jobId_ <= 0) {
      error = "CUPS refused a job on " + queueName_ + ": " + LastCupsError();
      jobId_ = 0;
      return false;
    }
    const http_status_t status = cupsStartDocument(http_.get(), queueName_.c_str(), jobId_,
                                                   title.c_str(), CUPS_FORMAT_RAW, 1);
    if (status != HTTP_STATUS_CONTINUE) {
      error = "CUPS refused the document on " + queueName_ + ": " + LastCupsError();
      Drop();
      return false;
    }
    return true;
  }

  bool DeviceWrite(const char* bytes, std::size_t length, std::string& error) override {
    if (cupsWriteRequestData(http_.get(), bytes, length) != HTTP_STATUS_CONTINUE) {
      error = "Lost the connection to CUPS while sending to " + queueName_ + ": " +
              LastCupsError();
      return false;
    }
    return true;
  }

  bool DeviceEnd(std::string& error) override {
    if (!Succeeded(cupsFinishDocument(http_.get(), queueName_.c_str()))) {
      error = "CUPS did not take the document on " + queueName_ + ": " + LastCupsError();
      Drop();
      return false;
    }
    const bool ok = FollowJob(error);
    jobId_ = 0;
    return ok;
  }

  // The connection is in the middle of the document: closing it makes the server throw the
  // unfinished document away; then the job, which has no document, is cancelled.
  void DeviceAbort() override { Drop(); }

  void DeviceClose() override { http_.reset(); }

 private:
  void Drop() {
    http_.reset();
    CancelJob(queueName_, jobId_);
    jobId_ = 0;
  }

  // Follows the job until it is done, has failed, or the settle time is over.
  bool FollowJob(std::string& error) {
    const auto deadline = Clock::now() + settleTime_;
    int pauseMs = 20;
    for (;;) {
      IppPtr request = NewRequest(IPP_OP_GET_JOB_ATTRIBUTES, PrinterUri(queueName_));
      ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
      RequestAttributes(request.get(),
                        {"job-state", "job-printer-state-message", "time-at-processing"});
      const IppPtr job = Ask(http_.get(), std::move(request));
      if (!job) {
        error = "Cannot follow job " + std::to_string(jobId_) + " on " + queueName_ + ": " +
                LastCupsError();
        return false;
      }
      const int state = Integer(job.get(), "job-state");
      const std::string message = Text(job.get(), "job-printer-state-message");
      const std::string why = message.empty() ? "" : " (" + message + ")";
      switch (state) {
        case IPP_JSTATE_COMPLETED:
          return true;
        case IPP_JSTATE_HELD:
          // Held before it was ever tried: on purpose (job-hold-until), the operator
          // releases it. Held after a try: the queue's "retry-job" policy (CUPS's default)
          // after the backend failed; it would cut whenever a retry gets through.
          if (Integer(job.get(), "time-at-processing") == 0) return true;
          error = "The job on " + queueName_ + " could not be sent" + why;
          CancelJob(queueName_, jobId_);
          return false;
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED:
          error = "The job on " + queueName_ + " did not print" + why;
          return false;
        case IPP_JSTATE_STOPPED:
          error = "The job on " + queueName_ + " stopped" + why;
          CancelJob(queueName_, jobId_);
          return false;
        default:
          break;
      }

      IppPtr printerRequest = NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, PrinterUri(queueName_));
      RequestAttributes(printerRequest.get(), {"printer-state", "printer-state-message"});
      if (const IppPtr printer = Ask(http_.get(), std::move(printerRequest));
          printer && Integer(printer.get(), "printer-state") == IPP_PSTATE_STOPPED) {
        const std::string printerMessage = Text(printer.get(), "printer-state-message");
        error = "The queue " + queueName_ + " is stopped" +
                (printerMessage.empty() ? "" : " (" + printerMessage + ")");
        CancelJob(queueName_, jobId_);
        return false;
      }

      if (Clock::now() >= deadline) return true;
      poll(nullptr, 0, pauseMs);
      pauseMs = std::min(pauseMs * 2, 250);
    }
  }

  std::string queueName_;
  HttpPtr http_;  // null after an abort until the next document
  std::chrono::milliseconds settleTime_;
  int jobId_ = 0;  // the job of the current document, 0 when none
};

}  // namespace

CupsQueuePort::CupsQueuePort(std::chrono::milliseconds settleTime) : settleTime_(settleTime) {}

std::vector<std::string> CupsQueuePort::ListQueues() {
  std::vector<std::string> names;
  listProblem_.clear();
  const HttpPtr http = Connect();
  if (!http) {
    // libcups keeps no useful reason for a failed connect ("Host is down" for everything).
    listProblem_ = std::string("No CUPS server answers at ") + cupsServer() +
                   ": its queues are not listed";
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
  return std::make_unique<CupsHandle>(queueName, std::move(http), settleTime_);
}

}  // namespace morvik
