// How long a job takes on the plotter, worked out from the command text it sends: the cut
// length at each condition's speed, the blade-up travel at the travel speed and a fixed time
// for every lift of the blade.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/cut_object_list.h"
#include "output/document_settings.h"
#include "output/output_job.h"

namespace morvik {

// The plotter's side of the estimate: the preferences and the step the job is sent in.
struct EstimateRates {
  std::int32_t travelSpeed = 50;        // cm/s of the blade-up moves
  std::int32_t liftMilliseconds = 100;  // each lift of the blade, with the lowering after it
  std::int32_t stepMicrometres = 100;   // the plotter step the commands count in
  // Cuts made before any speed was sent run at the plotter's own setting, which the commands
  // do not tell; they are counted at this speed (cm/s).
  std::int32_t unsetSpeed = 10;
};

struct CutEstimate {
  double cutLength = 0.0;         // mm with the blade down
  double travelLength = 0.0;      // mm with the blade up
  double unsetSpeedLength = 0.0;  // of cutLength, mm cut at the plotter's own speed
  std::int64_t lifts = 0;         // blade lifts: a move that follows a cut
  double cutSeconds = 0.0;
  double travelSeconds = 0.0;
  double liftSeconds = 0.0;
  std::string error;  // why the commands could not be read; the sums are then incomplete

  double Seconds() const { return cutSeconds + travelSeconds + liftSeconds; }
  bool Ok() const { return error.empty(); }
};

// Adds one spooled document's command text to `estimate`. The blade starts each document at
// 0,0 and raised, with no speed sent.
void AddCommandsToEstimate(std::string_view commands, const EstimateRates& rates,
                           CutEstimate& estimate);

// The estimate of the whole job as the layout lays it out: every page of the range, every
// matrix and repeat copy, with the conditions the job would send, from setup.resume on.
// Nothing is sent and no prompt is shown. The objects are only read.
CutEstimate EstimateJob(const CutObjectList& objects, const DocumentSettings& settings,
                        const OutputJobSetup& setup, const EstimateRates& rates);

// A duration as "h:mm:ss", or "m:ss" under an hour; seconds rounded to the nearest.
std::string DurationText(double seconds);

}  // namespace morvik
