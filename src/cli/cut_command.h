// morvik-cli cut: the output job of a drawing, on a print queue or into one command file.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli_prompts.h"
#include "document/drawing_document.h"
#include "prefs/preferences.h"

namespace morvik::cli {

// The layout options of `cut`, as typed; unset ones keep the drawing's values.
struct LayoutOptions {
  std::optional<std::string> scale;     // percent
  std::optional<int> rotate;            // 0, 90, 180, 270
  std::optional<std::string> offset;    // X,Y mm
  std::optional<std::string> frame;     // cut frame distance, mm
  std::optional<std::string> feed;      // L[,start|end]
  std::optional<std::string> media;     // WxH mm
  std::optional<std::string> dataSize;  // media | object
  std::optional<std::string> tile;      // FIRST-LAST, LAST may be "last"
  std::optional<std::string> overlap;   // mm
  std::optional<std::string> matrix;    // NXxNY
  std::optional<std::string> margins;   // H,V mm
  std::optional<int> copies;
  std::optional<std::string> header;  // plotter commands, escapes as in the preferences
  std::optional<std::string> footer;
  std::optional<std::string> overcut;     // mm past the start of closed contours
  std::optional<std::string> weedBorder;  // mm from the objects
  std::optional<std::string> weedLines;   // SPACING[,CLEARANCE] mm
};

struct CutOptions {
  std::string outputFile;  // -o
  std::string queue;       // --queue
  bool pause = false;      // prompt on the terminal between pages
  bool estimate = false;   // print the lengths and the time instead of sending
  // Where the job starts again: --from-group and the copy, page, matrix copy and pass that
  // hold it (from 1; unset: the first).
  std::optional<int> fromGroup;
  std::optional<int> fromCopy;
  std::optional<int> fromPage;
  std::optional<int> fromMatrix;
  std::optional<int> fromPass;
  LayoutOptions layout;
};

void AddLayoutOptions(CLI::App* command, LayoutOptions& options);
// --from-group and the options that place it.
void AddResumeOptions(CLI::App* command, CutOptions& options);

// With `estimate` set, prints the cut and travel lengths, the blade lifts and the estimated
// time of the job as laid out, and sends nothing (exit 0, or 4 when the job's commands could
// not be read back). Otherwise applies the layout options to the opened (and sorted) document and the header and footer
// to the preferences the document reads, then runs the output job: into one file with -o,
// else on the queue. The exit code: 0 done (also after a stop at the terminal's prompt), 2 a
// bad option, 4 the output failed (the operator's message and the queue's reason on stderr),
// 5 the queue took the last document but its end was not seen (the job that may still be
// cut is named), 128 + the signal when Ctrl-C or SIGTERM stopped it.
int RunCut(DrawingDocument& document, Preferences& preferences, CliPrompts& prompts,
           const CutOptions& options);

}  // namespace morvik::cli
