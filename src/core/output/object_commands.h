// The plotter commands of each cut object kind, chosen by the object's kind.
#pragma once

#include "model/cut_object.h"
#include "output/command_sink.h"
#include "output/output_context.h"

namespace morvik {

// Writes the object's plotter command text, cut as `flags` say, to `sink` in one write and
// returns that write's result (0 = failed); an inactive object writes nothing and returns 1.
// The context's lastPoint becomes the point where the blade stands afterwards. An object of a kind
// with no commands writes nothing and reports failure.
int WriteObjectCommands(CommandSink& sink, const CutObject& object, CutFlags flags,
                        OutputContext& context);

}  // namespace morvik
