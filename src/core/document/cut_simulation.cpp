// The cut simulation's state machine and the enabling of its controls.
#include "document/cut_simulation.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "document/drawing_document.h"
#include "output/layout_units.h"

namespace morvik {

// Steps a cutting run through the document's groups and then the weeding's, numbered as one
// sequence from 0. A command checks Enabled, changes state_, currentGroup_ and currentObject_, and
// returns an Effect that tells the caller which timer or paint work to do; no timer is started in
// here. While a run lasts, the caller feeds ticks to Timer, which moves on until the groups run
// out and then goes through Stop. Highlight carries the current group into the document's
// selection, the weeding's marks and the counter, so currentGroup_ has to be set before it is
// called.
CutSimulation::CutSimulation(DrawingDocument& document) : document_(document) {
  counterCount_ = GroupCount();
}

std::optional<std::int32_t> CutSimulation::ReadInterval(std::string_view text) {
  const std::optional<double> value = ReadDecimalField(text);
  if (!value) return std::nullopt;
  // Checked before the integer part is taken, so that a long row of digits cannot overflow.
  const double tenths = std::trunc(*value * 10.0);
  // Written as a negated range so that a NaN is refused too. 0.09 gives 0 tenths and is refused,
  // 10.05 gives 100 and is kept, 10.1 gives 101 and is refused.
  if (!(tenths >= kMinInterval && tenths <= kMaxInterval)) return std::nullopt;
  return static_cast<std::int32_t>(tenths);
}

std::string CutSimulation::IntervalRangeMessage() {
  char text[80];
  std::snprintf(text, sizeof text, "Please input a value in the range %.1f to %.1f.",
                kMinInterval / 10.0, kMaxInterval / 10.0);
  return text;
}

std::string CutSimulation::IntervalText(std::int32_t tenths) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
  return text;
}

std::int32_t CutSimulation::OrderGroupCount() const {
  return static_cast<std::int32_t>(document_.Settings().cutOrder.GroupCount());
}

std::int32_t CutSimulation::GroupCount() const {
  return OrderGroupCount() + static_cast<std::int32_t>(weeding_.order.GroupCount());
}

// Takes an index over both orders; one outside them counts 0 items, so callers may pass -1 for no
// group.
std::int32_t CutSimulation::ItemCount(std::int32_t group) const {
  if (group < 0 || group >= GroupCount()) return 0;
  const std::int32_t orderGroups = OrderGroupCount();
  const CutOrder& order = group < orderGroups ? document_.Settings().cutOrder : weeding_.order;
  // With 3 order groups, group 4 is the weeding's group 1.
  const std::int32_t g = group < orderGroups ? group : group - orderGroups;
  return static_cast<std::int32_t>(order.Group(static_cast<std::size_t>(g)).items.size());
}

void CutSimulation::SetWeeding(DrawingWeeding weeding) {
  weeding_ = std::move(weeding);
  // A current group beyond the new total is dropped: 5 does not survive a total of 4. A lower one
  // stays current, and MarkWeeding then marks the new weeding by it.
  if (currentGroup_ >= GroupCount()) currentGroup_ = -1;
  MarkWeeding();
  // An object counter shows items of one group, which the new total does not concern; a group
  // counter takes the total at once.
  counterCount_ = counterShowsObject_ ? counterCount_ : GroupCount();
}

void CutSimulation::MarkWeeding() {
  // Becomes negative while an order group is current, so no weeding group matches and the loop
  // clears the marks. With 3 order groups, current group 4 marks weeding group 1 and current group
  // 2 gives -1.
  const std::int32_t current = currentGroup_ < 0 ? -1 : currentGroup_ - OrderGroupCount();
  for (std::size_t g = 0; g < weeding_.order.GroupCount(); ++g) {
    for (const CutItem& item : weeding_.order.Group(g).items) {
      weeding_.objects.At(static_cast<std::size_t>(item.objectIndex)).selected =
          static_cast<std::int32_t>(g) == current ? 1 : 0;
    }
  }
}

OrderLengths CutSimulation::Lengths() const {
  const CutOrder& order = document_.Settings().cutOrder;
  const CutObjectList& objects = document_.Objects();
  OrderLengths lengths = MeasureOrder(order, objects);
  const OrderLengths weeding = MeasureOrder(weeding_.order, weeding_.objects);
  lengths.cut += weeding.cut;
  lengths.travel += weeding.travel;
  // From where the order's last cut ends to where the weeding's first begins.
  CutEnds last;
  bool found = false;
  // Walks backwards from the last group; the decrement inside the condition lets the unsigned
  // index reach 0 without wrapping, and found ends both loops.
  for (std::size_t g = order.GroupCount(); g-- > 0 && !found;) {
    const std::vector<CutItem>& items = order.Group(g).items;
    for (std::size_t i = items.size(); i-- > 0 && !found;) {
      const CutItem& item = items[i];
      if (item.objectIndex < 0 || static_cast<std::size_t>(item.objectIndex) >= objects.Count())
        continue;
      const CutObject& object = objects.At(static_cast<std::size_t>(item.objectIndex));
      // An inactive object, or one CutEndsOf gives no ends for, is passed over and the search goes
      // on to the item before it.
      found = object.IsActive() && CutEndsOf(object, item, last);
    }
  }
  CutEnds first;
  if (found && weeding_.order.GroupCount() > 0 &&
      CutEndsOf(weeding_.objects.At(0), weeding_.order.Group(0).items.front(), first)) {
    // Each order was measured by itself, so this straight move is added here: from (10, 0) to (13,
    // 4) it adds 5 to the travel and nothing to the cut.
    lengths.travel += std::hypot(first.start.x - last.end.x, first.start.y - last.end.y);
  }
  return lengths;
}

std::int32_t CutSimulation::TimerMilliseconds() const {
  // The document keeps tenths of a second: 5 becomes 500 ms.
  return document_.SimulationInterval() * 100;
}

std::int32_t CutSimulation::ResumeGroup() const {
  const auto orderGroups = static_cast<std::int32_t>(document_.Settings().cutOrder.GroupCount());
  // Weeding groups give 0 as well, because the result numbers groups of the cutting order alone.
  // Index 2 of the order gives 3.
  if (state_ == kStopped || currentGroup_ < 1 || currentGroup_ >= orderGroups) return 0;
  return currentGroup_ + 1;
}

std::int32_t CutSimulation::DividedMark() const {
  return currentGroup_ < 0 ? 0 : document_.DividedMarkOf(currentGroup_);
}

// The total is copied at this moment and CounterText prints the copy, so whatever changes the
// number of groups has to set the counter again.
void CutSimulation::GroupCounter(std::int32_t number) {
  counterShowsObject_ = false;
  counterNumber_ = number;
  counterCount_ = GroupCount();
}

void CutSimulation::ObjectCounter(std::int32_t position, std::int32_t count) {
  counterShowsObject_ = true;
  // No selected object: the counter still reads as a position.
  counterNumber_ = position == 0 ? 1 : position;
  counterCount_ = position == 0 ? 1 : count;
}

void CutSimulation::ShowFirstCounters() {
  GroupCounter(1);
  // Comes after the group counter because the counter set last is the one shown.
  if (document_.SelectionMode() == 0) ObjectCounter(1, ItemCount(0));
}

std::string CutSimulation::CounterText() const {
  return (counterShowsObject_ ? "Object: " : "Group: ") + std::to_string(counterNumber_) + "/" +
         std::to_string(counterCount_);
}

void CutSimulation::Highlight() {
  // A weeding index lies beyond the order's groups, so SelectGroup then just clears the document's
  // selection, and MarkWeeding sets the marks in the weeding instead.
  document_.SelectGroup(currentGroup_);
  MarkWeeding();
  GroupCounter(currentGroup_ + 1);
}

bool CutSimulation::Interval(std::string_view text) {
  const std::optional<std::int32_t> tenths = ReadInterval(text);
  if (!tenths) return false;
  // Stored before the run starts, because TimerMilliseconds reads the interval back from the
  // document.
  document_.SetSimulationInterval(*tenths);
  return true;
}

CutSimulation::Effect CutSimulation::StepAuto(std::string_view intervalText) {
  Effect effect;
  if (!Enabled(Control::StepAuto)) return effect;
  if (!Interval(intervalText)) {
    effect.intervalRefused = true;
    return effect;
  }
  // A paused simulation goes on from its current group, a stopped one starts at group 0. Halt has
  // set currentObject_ to -1, so the resumed group is run again from its first object.
  if (state_ == kPaused) {
    if (currentGroup_ < 0) currentGroup_ = 0;
    if (currentObject_ < 0) currentObject_ = 0;
  } else {
    currentGroup_ = 0;
    currentObject_ = 0;
  }
  lastRunByGroups_ = false;
  Highlight();
  state_ = kRunningObjects;
  effect.startTimer = true;
  effect.repaint = true;
  return effect;
}

CutSimulation::Effect CutSimulation::StepFast(std::string_view intervalText) {
  Effect effect;
  if (!Enabled(Control::StepFast)) return effect;
  if (!Interval(intervalText)) {
    effect.intervalRefused = true;
    return effect;
  }
  if (state_ != kPaused || currentGroup_ < 0) currentGroup_ = 0;
  // A negative object means the whole group is drawn, which is what a run by groups shows at each
  // step.
  currentObject_ = -1;
  lastRunByGroups_ = true;
  Highlight();
  state_ = kRunningGroups;
  effect.startTimer = true;
  effect.repaint = true;
  return effect;
}

CutSimulation::Effect CutSimulation::Timer() {
  Effect effect;
  if (state_ == kRunningObjects) {
    // In a group of 3 items, entered at object 0, two ticks bring objects 1 and 2; the third finds
    // 3 out of range and enters the next group at object 0. An empty group is left at the first
    // tick.
    ++currentObject_;
    if (currentObject_ < ItemCount(currentGroup_)) {
      effect.drawIncrementally = true;
      return effect;
    }
    ++currentGroup_;
    currentObject_ = 0;
  } else if (state_ == kRunningGroups) {
    ++currentGroup_;
  } else {
    // A tick that was queued before the timer stopped.
    return effect;
  }
  // Tested before Highlight, so the step past the last group never becomes a selection; Stop's
  // effect also ends the timer.
  if (currentGroup_ >= GroupCount()) return Stop();
  Highlight();
  effect.drawIncrementally = true;
  return effect;
}

CutSimulation::Effect CutSimulation::Halt() {
  state_ = kPaused;
  // Lets the picture show the current group whole, even when the run was halted half way through
  // its objects.
  currentObject_ = -1;
  Effect effect;
  effect.stopTimer = true;
  effect.repaint = true;
  return effect;
}

CutSimulation::Effect CutSimulation::Stop() {
  // The state and both positions are reset before the calls below: ClearSelection notifies
  // observers, who then find the simulation stopped, and MarkWeeding reads currentGroup_ to clear
  // the weeding's marks.
  state_ = kStopped;
  currentGroup_ = -1;
  currentObject_ = -1;
  document_.ClearSelection();
  MarkWeeding();
  GroupCounter(1);
  Effect effect;
  effect.stopTimer = true;
  effect.repaint = true;
  return effect;
}

CutSimulation::Effect CutSimulation::StepHalt() {
  if (!Enabled(Control::StepHalt)) return {};
  return Halt();
}

CutSimulation::Effect CutSimulation::StepStop() {
  if (!Enabled(Control::StepStop)) return {};
  return Stop();
}

// Does not test the index: the callers' Enabled checks keep it in range. It ends in Halt, so First
// and Last turn a stopped simulation into a paused one.
CutSimulation::Effect CutSimulation::GoTo(std::int32_t group) {
  currentGroup_ = group;
  Highlight();
  return Halt();
}

CutSimulation::Effect CutSimulation::StepR() {
  if (!Enabled(Control::StepR)) return {};
  return GoTo(currentGroup_ - 1);
}

CutSimulation::Effect CutSimulation::StepF() {
  if (!Enabled(Control::StepF)) return {};
  return GoTo(currentGroup_ + 1);
}

CutSimulation::Effect CutSimulation::First() {
  if (!Enabled(Control::First)) return {};
  return GoTo(0);
}

CutSimulation::Effect CutSimulation::Last() {
  if (!Enabled(Control::Last)) return {};
  // Counts the weeding in, so this may be a weeding group, on which no order edit is offered.
  return GoTo(GroupCount() - 1);
}

CutSimulation::Effect CutSimulation::RunOrPause(std::string_view intervalText) {
  // Stop leaves lastRunByGroups_ alone, so the kind of run is remembered across a stop as well as
  // a pause.
  if (state_ == kRunningObjects || state_ == kRunningGroups) return StepHalt();
  return lastRunByGroups_ ? StepFast(intervalText) : StepAuto(intervalText);
}

bool CutSimulation::Escape(Effect& effect) {
  // The caller's effect is left untouched when false is returned.
  if (state_ == kStopped) return false;
  effect = Stop();
  return true;
}

CutSimulation::Effect CutSimulation::TakeInterval(std::string_view intervalText) {
  Effect effect;
  effect.intervalRefused = !Interval(intervalText);
  return effect;
}

CutSimulation::Effect CutSimulation::SetMode(std::int32_t selectionMode) {
  // Any value but 1 is treated as object mode, here and in the calls below. The state is kept: a
  // paused simulation stays paused, now without a current group.
  if (!Enabled(selectionMode == 1 ? Control::Group : Control::Object)) return {};
  document_.ClearSelection();
  document_.SetSelectionMode(selectionMode == 1 ? 1 : 0);
  // The highlight went with the selection: no group is current until one is chosen again.
  currentGroup_ = -1;
  currentObject_ = -1;
  MarkWeeding();
  GroupCounter(1);
  if (selectionMode != 1) ObjectCounter(1, ItemCount(0));
  Effect effect;
  effect.repaint = true;
  return effect;
}

CutSimulation::Effect CutSimulation::ChooseAt(double x, double y, double toleranceX,
                                              double toleranceY) {
  // While a run goes on, the timer owns currentGroup_, so clicks are ignored.
  if (!Idle()) return {};
  Effect effect;
  effect.repaint = true;
  currentObject_ = -1;
  const std::int32_t found = document_.GroupAt(x, y, toleranceX, toleranceY);
  // The weeding is not chosen by a click: its highlight goes with the order's.
  currentGroup_ = -1;
  MarkWeeding();
  if (found < 0) {
    document_.ClearSelection();
    currentGroup_ = -1;
    return effect;
  }
  currentGroup_ = found;
  if (document_.SelectionMode() == 1) {
    Highlight();
    return effect;
  }
  // No key flags are passed, so the object hit becomes the sole selection; SelectedPosition below
  // depends on that selection being made first.
  document_.SelectAt(x, y, 0, toleranceX, toleranceY);
  GroupCounter(found + 1);
  ObjectCounter(document_.SelectedPosition(found), ItemCount(found));
  return effect;
}

// Shared end of the order edits. The counts are read again because an edit may have changed the
// number of groups or items, and in object mode the object counter is set last so that it is the
// one shown.
CutSimulation::Effect CutSimulation::AfterEdit() {
  GroupCounter(currentGroup_ + 1);
  if (document_.SelectionMode() == 0) {
    ObjectCounter(document_.SelectedPosition(currentGroup_), ItemCount(currentGroup_));
  }
  currentObject_ = -1;
  Effect effect;
  effect.repaint = true;
  return effect;
}

CutSimulation::Effect CutSimulation::ToTop() {
  if (!Enabled(Control::ToTop)) return {};
  if (document_.SelectionMode() == 1) {
    // The moved group keeps its highlight.
    currentGroup_ = document_.MoveInOrder(currentGroup_, 0);
  } else {
    document_.MoveInOrder(currentGroup_, kMoveTop);
  }
  return AfterEdit();
}

CutSimulation::Effect CutSimulation::ToLast() {
  if (!Enabled(Control::ToLast)) return {};
  if (document_.SelectionMode() == 1) {
    // The target is one past the order's last index and leaves the weeding's groups out. The index
    // MoveInOrder returns becomes the current one, not the target.
    currentGroup_ = document_.MoveInOrder(currentGroup_, OrderGroupCount());
    document_.SelectGroup(currentGroup_);
  } else {
    document_.MoveInOrder(currentGroup_, kMoveLast);
  }
  return AfterEdit();
}

CutSimulation::Effect CutSimulation::Back() {
  if (!Enabled(Control::Back)) return {};
  if (document_.SelectionMode() == 1) {
    currentGroup_ = document_.MoveInOrder(currentGroup_, currentGroup_ - 1);
    document_.SelectGroup(currentGroup_);
  } else {
    document_.MoveInOrder(currentGroup_, kMoveBack);
  }
  return AfterEdit();
}

CutSimulation::Effect CutSimulation::Next() {
  if (!Enabled(Control::Next)) return {};
  if (document_.SelectionMode() == 1) {
    // The following group comes before this one, which so moves on by one.
    document_.MoveInOrder(currentGroup_ + 1, currentGroup_);
    ++currentGroup_;
    document_.SelectGroup(currentGroup_);
  } else {
    document_.MoveInOrder(currentGroup_, kMoveOn);
  }
  return AfterEdit();
}

CutSimulation::Effect CutSimulation::Reverse() {
  if (!Enabled(Control::Reverse)) return {};
  document_.ReverseInOrder(currentGroup_);
  return AfterEdit();
}

CutSimulation::Effect CutSimulation::Divide() {
  if (!Enabled(Control::Divide)) return {};
  document_.DivideInOrder(currentGroup_);
  return AfterEdit();
}

CutSimulation::Effect CutSimulation::Convert() {
  if (!Enabled(Control::Convert)) return {};
  document_.ConvertSelectedPolylines(currentGroup_);
  // The converted polylines' groups are gone or split: no group is current any more.
  currentGroup_ = -1;
  currentObject_ = -1;
  GroupCounter(1);
  document_.ClearSelection();
  Effect effect;
  effect.repaint = true;
  return effect;
}

bool CutSimulation::EditsOffered() const {
  // The upper bound keeps the edits off the weeding: its indices start at OrderGroupCount().
  return Idle() && currentGroup_ >= 0 && currentGroup_ < OrderGroupCount();
}

bool CutSimulation::Enabled(Control control) const {
  const std::int32_t groups = GroupCount();
  const bool groupMode = document_.SelectionMode() == 1;
  switch (control) {
    case Control::Output: return !document_.Settings().outputSettings.driverName.empty();
    case Control::Return: return true;
    case Control::Group:
    case Control::Object: return Idle();
    case Control::StepStop: return state_ != kStopped;
    case Control::StepHalt: return state_ == kRunningObjects || state_ == kRunningGroups;
    case Control::StepR: return state_ == kPaused && currentGroup_ >= 1;
    // Paused without a current group, -1 + 1 is 0, so a step forward leads to the first group.
    case Control::StepF: return state_ == kPaused && currentGroup_ + 1 < groups;
    case Control::StepAuto:
    case Control::StepFast: return Idle() && groups > 0;
    case Control::Interval: return Idle();
    case Control::First:
    case Control::Last: return Idle() && groups > 0;
    default: break;
  }
  // From here on a valid group of the cutting order is certain, which the item and polyline
  // queries below rely on.
  if (!EditsOffered()) return false;
  // Counts from 1, with 0 for no selected object; that is why Back asks for more than 1 and Next
  // for at least 1. Of 4 items, position 4 can go back but not on.
  const std::int32_t position = groupMode ? 0 : document_.SelectedPosition(currentGroup_);
  const std::int32_t items = ItemCount(currentGroup_);
  switch (control) {
    case Control::ToTop:
    case Control::Back: return groupMode ? currentGroup_ >= 1 : position > 1;
    case Control::Next:
    case Control::ToLast:
      return groupMode ? currentGroup_ + 1 < OrderGroupCount()
                       : position >= 1 && position < items;
    case Control::Reverse: return DividedMark() != 1;
    // Divide needs a group without selected polylines and Convert one with them, so the two are
    // never enabled together.
    case Control::Divide: return document_.SelectedPolylineCount(currentGroup_) == 0;
    case Control::Convert: return document_.SelectedPolylineCount(currentGroup_) > 0;
    default: return false;
  }
}

}  // namespace morvik
