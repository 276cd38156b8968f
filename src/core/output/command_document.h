// The fixed start and end of every spooled document, with the operator's own commands, the
// writing window and the media feed.
#pragma once

#include <string_view>

namespace morvik {

class CommandSink;
struct OutputSettings;

// The start commands, the decoded `headerCommands` and the writing window of the first page
// rectangle (steps, rounded up; one more each way on the data-specified sheet). A layout
// without page rectangles gives a 0 x 0 window. `stepsPerMm` is 10, 20, 40 or 100. Returns
// the result of the single write.
int WriteHeader(CommandSink& sink, const OutputSettings& settings, std::string_view headerCommands,
                double stepsPerMm);

// The media feed when it is on, the decoded `footerCommands` and the end commands. Returns
// the result of the single write.
int WriteFooter(CommandSink& sink, const OutputSettings& settings, std::string_view footerCommands,
                double stepsPerMm);

}  // namespace morvik
