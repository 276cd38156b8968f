// The cut simulation of the preview: its state machine over the document's cutting order
// (run by objects or by groups, pause, step, stop), the counter, the interval field, the
// Group and Object modes, the choice of a group by a click, the order edits and the enabling
// of every control. The preview view shows what it says and runs the timer it asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/order_lengths.h"
#include "output/preview_layout.h"

namespace morvik {

class DrawingDocument;

class CutSimulation {
 public:
  enum State : std::int32_t {
    kStopped = 0,
    kPaused = 1,
    kRunningObjects = 2,
    kRunningGroups = 3,
  };

  enum class Control {
    Output,
    Return,
    Group,
    Object,
    StepR,
    StepF,
    StepStop,
    StepHalt,
    StepAuto,
    StepFast,
    Interval,  // the field and its labels
    First,     // Home: the first group, paused
    Last,      // End: the last group, paused
    ToTop,
    ToLast,
    Back,
    Next,
    Reverse,
    Divide,
    Convert,
  };

  // What the view does after a command, besides showing the counter and the enabling anew.
  struct Effect {
    bool startTimer = false;  // at TimerMilliseconds(), replacing a running one
    bool stopTimer = false;
    bool repaint = false;            // the whole picture anew
    bool drawIncrementally = false;  // only what the step added to the picture
    bool intervalRefused = false;    // show IntervalRangeMessage(), focus and select the field
    friend bool operator==(const Effect&, const Effect&) = default;
  };

  // The interval's limits in tenths of a second.
  static constexpr std::int32_t kMinInterval = 1;
  static constexpr std::int32_t kMaxInterval = 100;

  // The document must outlive the simulation.
  explicit CutSimulation(DrawingDocument& document);

  // The interval field: a decimal (blanks trimmed, an optional sign, digits with at most one
  // point), in seconds; its tenths (the integer part of value x 10) when they lie in
  // 1..100, else std::nullopt.
  static std::optional<std::int32_t> ReadInterval(std::string_view text);
  // "Please input a value in the range 0.1 to 10.0."
  static std::string IntervalRangeMessage();
  // The field's text for an interval in tenths: seconds with one decimal.
  static std::string IntervalText(std::int32_t tenths);

  // The commands of the bar, the menus and the keys. StepAuto and StepFast read the
  // interval text first and store a valid one in the document; a refused one changes
  // nothing else. Each does nothing while its control is disabled.
  Effect StepAuto(std::string_view intervalText);
  Effect StepFast(std::string_view intervalText);
  Effect Timer();
  Effect StepHalt();
  Effect StepStop();
  Effect StepR();
  Effect StepF();
  Effect First();
  Effect Last();
  // Space: pauses a run, or runs again the way the last run went (by objects at first).
  Effect RunOrPause(std::string_view intervalText);
  // Escape: stops a run and returns true; false when there was nothing to stop (the window
  // then closes).
  bool Escape(Effect& effect);
  // Output and Return: a valid interval is kept in the document, a refused one is reported
  // and the document's interval stays; they go on either way.
  Effect TakeInterval(std::string_view intervalText);

  // The Group and Object buttons (1 groups, 0 objects).
  Effect SetMode(std::int32_t selectionMode);
  // A click at the drawing point (x, y), mm, with the tolerances, while stopped or paused.
  Effect ChooseAt(double x, double y, double toleranceX, double toleranceY);

  // The order edits on the current group.
  Effect ToTop();
  Effect ToLast();
  Effect Back();
  Effect Next();
  Effect Reverse();
  Effect Divide();
  Effect Convert();

  bool Enabled(Control control) const;
  // Whether the context menu of the order edits is offered.
  bool EditsOffered() const;

  // "Group: %d/%d" or "Object: %d/%d", whichever was set last.
  std::string CounterText() const;
  std::int32_t TimerMilliseconds() const;

  std::int32_t SimState() const { return state_; }
  std::int32_t CurrentGroup() const { return currentGroup_; }
  std::int32_t CurrentObject() const { return currentObject_; }
  std::int32_t DividedMark() const;
  // The group of the cutting order (from 1) a job resumed from here starts at: the current
  // group while the simulation stands at one beyond the first, else 0 (the job's start).
  std::int32_t ResumeGroup() const;
  // What the picture holds: every group before `lastGroup` and of group lastGroup the items
  // up to `lastObject` (all when negative); everything when lastGroup is negative.
  std::int32_t DrawnGroup() const { return state_ == kStopped ? -1 : currentGroup_; }
  std::int32_t DrawnObject() const { return state_ == kStopped ? -1 : currentObject_; }

  // The counters as the first update shows them: group 1 of all, and in object mode
  // object 1 of the first group's objects.
  void ShowFirstCounters();

  // The weeding the job cuts after the cutting order, in the drawing's coordinates: its
  // groups follow the order's in the run, the steps and the counters; no order edit reaches
  // them. The current one's objects are marked selected while it is highlighted.
  void SetWeeding(DrawingWeeding weeding);
  const DrawingWeeding& Weeding() const { return weeding_; }
  // The groups run through: the cutting order's, then the weeding's.
  std::int32_t GroupCount() const;
  std::int32_t OrderGroupCount() const;
  // The cut and blade-up lengths of the order and the weeding after it, in drawing mm.
  OrderLengths Lengths() const;

 private:
  void MarkWeeding();
  std::int32_t ItemCount(std::int32_t group) const;
  bool Idle() const { return state_ == kStopped || state_ == kPaused; }
  void Highlight();
  void GroupCounter(std::int32_t number);
  void ObjectCounter(std::int32_t position, std::int32_t count);
  bool Interval(std::string_view text);
  Effect Halt();
  Effect Stop();
  Effect GoTo(std::int32_t group);
  Effect AfterEdit();

  DrawingDocument& document_;
  DrawingWeeding weeding_;
  std::int32_t state_ = kStopped;
  std::int32_t currentGroup_ = -1;
  std::int32_t currentObject_ = -1;
  bool lastRunByGroups_ = false;
  bool counterShowsObject_ = false;
  std::int32_t counterNumber_ = 1;
  std::int32_t counterCount_ = 0;
};

}  // namespace morvik
