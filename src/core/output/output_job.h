// The output job: one drawing sent to a print queue, a spooled document per repeat copy and
// page, with its conditions, matrix copies, cut frames, tile lines and pause prompts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/cut_object_list.h"
#include "model/operator_prompts.h"
#include "output/document_settings.h"
#include "output/print_queue_port.h"

namespace morvik {

// The operator's messages of a job that cannot go on.
inline constexpr std::string_view kPrinterInitFailedText =
    "Printer initialization failed. \nCannot output.";
inline constexpr std::string_view kPrinterOutputFailedText = "Printer output failed.";
// A document the queue took but could neither see to its end nor cancel; %s is its job.
inline constexpr std::string_view kPrinterOutputUnconfirmedText =
    "Printer output was not confirmed. \nJob %s may still be in the print queue and be cut "
    "later: cancel it there before you send the drawing again.";

// How a job ended. The failures and an unconfirmed document were shown to the operator; a
// stop or a cancel is the operator's own choice and shows nothing (unless its document may
// still print).
enum class OutputJobStatus {
  Done,          // every document of the range was ended (none when there was nothing to do)
  Stopped,       // Stop at the pause prompt
  Cancelled,     // Cancel in the "Print to File" dialog
  Interrupted,   // the monitor asked to stop during a document: that document aborted
  InitFailed,    // the queue could not be opened: nothing spooled
  OutputFailed,  // a spooler operation or a checked write failed: that document aborted
  Unconfirmed,   // the queue has the last document, but its end was not seen (strayJob)
};

struct OutputJobResult {
  OutputJobStatus status = OutputJobStatus::Done;
  std::int32_t documentsEnded = 0;  // the documents that reached the queue, earlier pages kept
  std::string detail;               // the queue's LastError() of a failure, for logs
  std::string strayJob;             // the job that may still print (PrintHandle::StrayJob)
};

// Where a job starts again after it stopped half way (a jam, an empty roll): everything the
// job would cut before group `group` of the cutting order, in pass `pass` of matrix copy
// `matrixCopy` on page `page` of repeat copy `repeatCopy`, is left out, and so are the
// documents before that page. Every number counts from 1; page 0 is the first page of the
// range. Later pages and copies are cut whole.
struct ResumePoint {
  std::int32_t repeatCopy = 1;
  std::int32_t page = 0;
  std::int32_t matrixCopy = 1;
  std::int32_t pass = 1;
  std::int32_t group = 1;

  // The job from its beginning.
  bool AtStart() const {
    return repeatCopy == 1 && page == 0 && matrixCopy == 1 && pass == 1 && group == 1;
  }
  friend bool operator==(const ResumePoint&, const ResumePoint&) = default;
};

enum class ResumeField { Group, Pass, MatrixCopy, Page, RepeatCopy };
struct ResumeProblem {
  ResumeField field;
  std::string message;
};

// What is wrong with a resume point for a layout (its page range and copies) and a cutting
// order of `groupCount` groups: the number out of range and the message the operator reads;
// nothing when the point lies in the job. `passCount` is the passes of the cut
// specification (at least 1).
std::optional<ResumeProblem> ResumePointProblem(const ResumePoint& resume,
                                                const OutputSettings& layout,
                                                std::int32_t groupCount, std::int32_t passCount);

// What the job reads besides the document: the application's preferences and names.
struct OutputJobSetup {
  std::string applicationName;         // the first part of every document name
  std::int32_t stepMicrometres = 100;  // the plotter step: 100, 50, 25 or 10
  std::string headerCommands;          // the operator's commands, escapes still in the text
  std::string footerCommands;
  // Where the ConditionTable reads the media; unset for the user's settings folder.
  std::optional<std::filesystem::path> settingsFolder;
  // Watches the documents' delivery and stops the job (before its next write, or in a wait
  // of the queue); not owned, may be nullptr.
  OutputMonitor* monitor = nullptr;
  // Where the job begins; its start unless the operator resumes a stopped job.
  ResumePoint resume;
};

// The parts of a document the job reads and changes: the objects (their context fields and
// their reversed and divided flags) and the file name chosen last for output to a file.
struct OutputJobDocument {
  const CutObjectList& objects;
  const DocumentSettings& settings;
  std::string& printFileName;
  std::string title;  // the second part of every document name
};

// Runs the job on the queue settings.outputSettings.printerName names. Modal: prompts and
// messages go through `prompts`, and the job returns when the last document is ended, a
// failure was reported, or the operator stopped it (at a prompt or through the monitor). The
// layout's rectangle lists must be current (the Output dialog recomputes them); rectangles missing
// from them are treated as not there rather than read beyond the lists.
OutputJobResult RunOutputJob(PrintQueuePort& port, OperatorPrompts& prompts,
                             OutputJobDocument document, const OutputJobSetup& setup);

// The warning of a job whose drawing names media that have no setting file, given the
// names as the drawing writes them.
std::string MissingMediaText(const std::vector<std::string>& names);

// The pause prompt's text before page index `pageIndex` (from 0) of repeat copy
// `copyIndex` (from 0); `pageEnd` is the end of the page range (one past its last index).
std::string PausePromptText(std::int32_t copies, std::int32_t pageEnd, std::int32_t pageIndex,
                            std::int32_t copyIndex);

}  // namespace morvik
