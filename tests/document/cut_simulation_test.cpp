// The cut simulation's state machine, counters, interval field, modes, clicks, order edit
// commands and the enabling of its controls, as tables over the core class.
#include "document/cut_simulation.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "order_edit_fixture.h"
#include "output/layout.h"

namespace morvik::test {
namespace {

using Control = CutSimulation::Control;
using Effect = CutSimulation::Effect;

// Runs the cut simulation core without a window: the tests feed it the calls that buttons, timer
// and mouse would cause, then compare its state, counter text and returned Effect. The simulation
// works on the fixture's document, so a run shows up as selected objects there and an edit as a
// changed cutting order. Sequences are tables that RunSteps plays in order, each row starting from
// what the row before left. Object and group numbers start at 0, while the counter texts start at
// 1.
class CutSimulationTest : public OrderFixture {
 protected:
  // Groups of three, one and two lines; line n lies from (20 n, 0) to (20 n + 10, 0).
  void SetUp() override { Lines({{0, 1, 2}, {3}, {4, 5}}); }
  // A click on line n.
  Effect Click(std::int32_t n) { return sim.ChooseAt(20.0 * n + 5.0, 0.0, 1.0, 1.0); }
  // Walks the enumeration by number from 0 to Convert, so Convert has to stay the last enumerator
  // and the values have to be without gaps; a control placed after it would go unchecked.
  std::set<Control> EnabledControls() const {
    std::set<Control> on;
    for (int c = 0; c <= static_cast<int>(Control::Convert); ++c) {
      if (sim.Enabled(static_cast<Control>(c))) on.insert(static_cast<Control>(c));
    }
    return on;
  }
  // Lists numbers by their place in the drawing, not in the cutting order, so expected lists are
  // ascending even after an edit has moved objects.
  std::vector<std::int32_t> SelectedObjects() {
    std::vector<std::int32_t> numbers;
    for (std::size_t n = 0; n < Objects().Count(); ++n) {
      if (Objects().At(n).selected != 0) numbers.push_back(static_cast<std::int32_t>(n));
    }
    return numbers;
  }
  // Initialised before SetUp runs, so the base fixture must already hold a document by then. Lines
  // fills that same document later, and the simulation sees the new drawing and order.
  CutSimulation sim{*document};
};

// One event and everything observable after it. The state, group and object are absolute values,
// not changes, so a row inserted in a table may alter what the later rows must expect.
struct Step {
  const char* name;
  std::function<Effect(CutSimulation&)> event;
  // In the tables 0 is stopped, 1 paused, 2 running by objects and 3 running by groups.
  std::int32_t state;
  std::int32_t group;
  std::int32_t object;
  const char* counter;
  Effect effect;
};

// The flags are given by position, so reordering the members of Effect would change the meaning of
// these three constants without a compile error.
constexpr Effect kStart{true, false, true, false, false};
constexpr Effect kTick{false, false, false, true, false};
// Expected after pausing and stopping, and also after a move between groups while paused and from
// the tick that runs past the last object.
constexpr Effect kHalt{false, true, true, false, false};

// The text is the interval field's content in seconds: "0.5" is read as 5 tenths, which gives a
// timer of 500 milliseconds.
Effect Auto(CutSimulation& s) { return s.StepAuto("0.5"); }
Effect Fast(CutSimulation& s) { return s.StepFast("0.5"); }
Effect Tick(CutSimulation& s) { return s.Timer(); }
Effect Halt(CutSimulation& s) { return s.StepHalt(); }

// Nothing is reset between rows, and the checks do not end the test. After one wrong step the
// following rows may fail too, so the first reported name is the one to look at.
void RunSteps(CutSimulation& sim, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The event happens inside this check, so it has to come before the ones that read the
    // resulting state.
    EXPECT_EQ(step.event(sim), step.effect);
    EXPECT_EQ(sim.SimState(), step.state);
    EXPECT_EQ(sim.CurrentGroup(), step.group);
    EXPECT_EQ(sim.CurrentObject(), step.object);
    EXPECT_EQ(sim.CounterText(), step.counter);
  }
}

TEST_F(CutSimulationTest, RunningByObjectsDrawsOnePerTickThenTheNextGroupThenStops) {
  RunSteps(sim, {
                    {"auto", Auto, 2, 0, 0, "Group: 1/3", kStart},
                    {"tick", Tick, 2, 0, 1, "Group: 1/3", kTick},
                    {"tick", Tick, 2, 0, 2, "Group: 1/3", kTick},
                    {"next group", Tick, 2, 1, 0, "Group: 2/3", kTick},
                    {"next group", Tick, 2, 2, 0, "Group: 3/3", kTick},
                    {"tick", Tick, 2, 2, 1, "Group: 3/3", kTick},
                    {"past the last", Tick, 0, -1, -1, "Group: 1/3", kHalt},
                    {"a late tick", Tick, 0, -1, -1, "Group: 1/3", Effect{}},
                });
  EXPECT_TRUE(SelectedObjects().empty());
  // Both values outlast the run: stopping clears the group, the object and the highlight, but not
  // the interval taken at the start.
  EXPECT_EQ(sim.TimerMilliseconds(), 500);
  EXPECT_EQ(d().SimulationInterval(), 5);
}

// Pausing keeps the group but forgets the position in it, so resuming in group 1 starts at its
// object 0. A step beyond either end returns an empty Effect and stays put. RunOrPause resumes in
// the kind of run used last, here by objects because Auto came after Fast. Only a stop sends the
// next run back to group 0.
TEST_F(CutSimulationTest, RunningByGroupsPausingSteppingAndResuming) {
  RunSteps(
      sim,
      {
          {"fast", Fast, 3, 0, -1, "Group: 1/3", kStart},
          {"tick", Tick, 3, 1, -1, "Group: 2/3", kTick},
          {"pause", Halt, 1, 1, -1, "Group: 2/3", kHalt},
          {"back", [](CutSimulation& s) { return s.StepR(); }, 1, 0, -1, "Group: 1/3", kHalt},
          {"back at the first: off", [](CutSimulation& s) { return s.StepR(); }, 1, 0, -1,
           "Group: 1/3", Effect{}},
          {"end", [](CutSimulation& s) { return s.Last(); }, 1, 2, -1, "Group: 3/3", kHalt},
          {"on at the last: off", [](CutSimulation& s) { return s.StepF(); }, 1, 2, -1,
           "Group: 3/3", Effect{}},
          {"home", [](CutSimulation& s) { return s.First(); }, 1, 0, -1, "Group: 1/3", kHalt},
          {"on", [](CutSimulation& s) { return s.StepF(); }, 1, 1, -1, "Group: 2/3", kHalt},
          // Paused: the run goes on from the current group, its first object.
          {"auto from paused", Auto, 2, 1, 0, "Group: 2/3", kStart},
          {"space pauses", [](CutSimulation& s) { return s.RunOrPause("1"); }, 1, 1, -1,
           "Group: 2/3", kHalt},
          {"space runs by objects again", [](CutSimulation& s) { return s.RunOrPause("1"); }, 2, 1,
           0, "Group: 2/3", kStart},
          {"stop", [](CutSimulation& s) { return s.StepStop(); }, 0, -1, -1, "Group: 1/3", kHalt},
          {"stop again: off", [](CutSimulation& s) { return s.StepStop(); }, 0, -1, -1,
           "Group: 1/3", Effect{}},
          // Stopped: a run starts from the beginning.
          {"fast from stopped", Fast, 3, 0, -1, "Group: 1/3", kStart},
      });
  // The last row left a run by groups on group 0, so all three of its lines are highlighted at
  // once, and the group's own flag is set with them.
  EXPECT_EQ(SelectedObjects(), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(Order().groups[0].selected, 1);
}

TEST_F(CutSimulationTest, TheEnablingOfEveryControlFollowsTheState) {
  // These stay on whenever no run is going; the paused sets below are built by adding to them.
  const std::set<Control> idleNoGroup = {Control::Return,   Control::Group,    Control::Object,
                                         Control::StepAuto, Control::StepFast, Control::Interval,
                                         Control::First,    Control::Last};
  EXPECT_EQ(EnabledControls(), idleNoGroup);
  sim.StepAuto("1");
  // While running, the run can only be stopped, paused or left: changing the mode, the interval or
  // the order has to wait.
  EXPECT_EQ(EnabledControls(),
            (std::set<Control>{Control::Return, Control::StepStop, Control::StepHalt}));
  sim.StepHalt();
  // Paused on group 1 of 3 in object mode: the highlight selected its objects, the first of
  // which is "the selected object", so it can move on but not back.
  std::set<Control> paused = idleNoGroup;
  // StepR is absent because group 0 has none before it, and Convert because the group holds only
  // lines.
  paused.insert({Control::StepStop, Control::StepF, Control::Reverse, Control::Divide,
                 Control::Next, Control::ToLast});
  EXPECT_EQ(EnabledControls(), paused);
  // Group 2 holds one object: no move within it.
  sim.StepF();
  // The current group now has a neighbour on both sides, so StepR joins StepF.
  paused.insert(Control::StepR);
  paused.erase(Control::Next);
  paused.erase(Control::ToLast);
  EXPECT_EQ(EnabledControls(), paused);
  // A driver named: Output.
  OutputSettings output = d().Settings().outputSettings;
  output.driverName = "KORVANTA CX";
  d().SetOutputSettings(output);
  paused.insert(Control::Output);
  EXPECT_EQ(EnabledControls(), paused);
}

// Digits after the first decimal are cut off, not rounded: "0.19" becomes 1 tenth, while "0.05"
// becomes 0 and falls below the range. "10.1" gives 101 tenths, one too many. Surrounding blanks
// and a plus sign are accepted, and a number too long for an integer is refused instead of
// wrapping round.
TEST_F(CutSimulationTest, TheIntervalAcceptsTenthsFromOneToAHundredAndNothingElse) {
  struct Case {
    const char* text;
    // Empty when the text must be refused.
    std::optional<std::int32_t> tenths;
  };
  const Case cases[] = {
      {"0.1", 1},    {"10.0", 100},
      {" 2.5 ", 25}, {"+3", 30},
      {"0.19", 1},   {"0.05", {}},
      {"10.1", {}},  {"abc", {}},
      {"", {}},      {"1e9", {}},
      {"-1", {}},    {"0.1.2", {}},
      {"0", {}},     {"99999999999999999999999", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CutSimulation::ReadInterval(c.text), c.tenths);
  }
  EXPECT_EQ(CutSimulation::IntervalRangeMessage(),
            "Please input a value in the range 0.1 to 10.0.");
  EXPECT_EQ(CutSimulation::IntervalText(5), "0.5");
  EXPECT_EQ(CutSimulation::IntervalText(100), "10.0");
}

TEST_F(CutSimulationTest, ARefusedIntervalChangesNothing) {
  // None of the refused texts stands for 7 tenths, so a value that slipped through would show.
  d().SetSimulationInterval(7);
  for (const char* text : {"abc", "", "1e9", "-1", "0.1.2", "0.05", "10.1"}) {
    SCOPED_TRACE(text);
    // Only the last flag is set: a refused start returns none of the flags of a started run.
    EXPECT_EQ(sim.StepAuto(text), (Effect{false, false, false, false, true}));
    EXPECT_EQ(sim.StepFast(text), (Effect{false, false, false, false, true}));
    EXPECT_EQ(sim.SimState(), CutSimulation::kStopped);
    EXPECT_EQ(sim.CurrentGroup(), -1);
    // Output and Return go on with the document's interval.
    EXPECT_TRUE(sim.TakeInterval(text).intervalRefused);
    EXPECT_EQ(d().SimulationInterval(), 7);
  }
  EXPECT_FALSE(sim.TakeInterval("2").intervalRefused);
  EXPECT_EQ(d().SimulationInterval(), 20);
}

// The return value tells whether Escape was used up. False means there was nothing to stop, so the
// caller may close the window; the first Escape ends a run and the second one closes.
TEST_F(CutSimulationTest, EscapeStopsARunAndThenLeavesTheWindowToClose) {
  Effect effect;
  EXPECT_FALSE(sim.Escape(effect));
  sim.StepAuto("1");
  EXPECT_TRUE(sim.Escape(effect));
  EXPECT_EQ(effect, kHalt);
  EXPECT_EQ(sim.SimState(), CutSimulation::kStopped);
  EXPECT_FALSE(sim.Escape(effect));
  // Paused counts as something to stop.
  sim.StepAuto("1");
  sim.StepHalt();
  EXPECT_TRUE(sim.Escape(effect));
}

TEST_F(CutSimulationTest, ClicksChooseTheGroupOrTheObjectAndEmptySpaceChoosesNothing) {
  d().SetSelectionMode(1);
  Click(4);
  EXPECT_EQ(sim.CurrentGroup(), 2);
  EXPECT_EQ(sim.CounterText(), "Group: 3/3");
  EXPECT_EQ(SelectedObjects(), (std::vector<std::int32_t>{4, 5}));
  EXPECT_TRUE(sim.EditsOffered());

  sim.SetMode(0);
  EXPECT_EQ(sim.CounterText(), "Object: 1/3");
  EXPECT_EQ(sim.CurrentGroup(), -1);
  EXPECT_TRUE(SelectedObjects().empty());
  Click(5);
  EXPECT_EQ(sim.CurrentGroup(), 2);
  EXPECT_EQ(sim.CounterText(), "Object: 2/2");
  EXPECT_EQ(SelectedObjects(), (std::vector<std::int32_t>{5}));

  sim.ChooseAt(500.0, 500.0, 1.0, 1.0);
  EXPECT_EQ(sim.CurrentGroup(), -1);
  EXPECT_TRUE(SelectedObjects().empty());
  EXPECT_FALSE(sim.EditsOffered());
  EXPECT_FALSE(sim.Enabled(Control::Reverse));

  // Not while running.
  sim.StepAuto("1");
  EXPECT_EQ(Click(5), Effect{});
  EXPECT_EQ(sim.CurrentGroup(), 0);
}

TEST_F(CutSimulationTest, NextOnGroupTwoOfFiveSwapsItWithTheThirdAndKeepsItCurrent) {
  Lines({{0}, {1}, {2}, {3}, {4}});
  d().SetSelectionMode(1);
  Click(1);
  ASSERT_EQ(sim.CurrentGroup(), 1);
  EXPECT_TRUE(sim.Enabled(Control::Next));
  // Unlike a start or a halt, an edit sets neither of the first two flags.
  EXPECT_EQ(sim.Next(), (Effect{false, false, true, false, false}));
  EXPECT_EQ(GroupNumbers(), (Numbers{{0}, {2}, {1}, {3}, {4}}));
  EXPECT_EQ(sim.CurrentGroup(), 2);
  EXPECT_EQ(sim.CounterText(), "Group: 3/5");
  EXPECT_EQ(SelectedObjects(), (std::vector<std::int32_t>{1}));
  EXPECT_TRUE(d().IsModified());
}

// The three moves form a round trip for group {0}: to the end, one back to the middle, then to the
// top, which restores the initial order. At either end the controls that would move it further are
// off.
TEST_F(CutSimulationTest, GroupEditsFollowTheMovedGroupAndAreOfferedOnlyWhereTheyMove) {
  Lines({{0}, {1}, {2}});
  d().SetSelectionMode(1);
  Click(0);
  EXPECT_FALSE(sim.Enabled(Control::ToTop));
  EXPECT_FALSE(sim.Enabled(Control::Back));
  EXPECT_TRUE(sim.Enabled(Control::ToLast));
  sim.ToLast();
  EXPECT_EQ(GroupNumbers(), (Numbers{{1}, {2}, {0}}));
  EXPECT_EQ(sim.CurrentGroup(), 2);
  EXPECT_FALSE(sim.Enabled(Control::ToLast));
  EXPECT_FALSE(sim.Enabled(Control::Next));
  sim.Back();
  EXPECT_EQ(GroupNumbers(), (Numbers{{1}, {0}, {2}}));
  EXPECT_EQ(sim.CurrentGroup(), 1);
  sim.ToTop();
  EXPECT_EQ(GroupNumbers(), (Numbers{{0}, {1}, {2}}));
  EXPECT_EQ(sim.CurrentGroup(), 0);
  EXPECT_EQ(SelectedObjects(), (std::vector<std::int32_t>{0}));
}

TEST_F(CutSimulationTest, ObjectEditsAreOfferedByTheSelectedObjectsPosition) {
  d().SetSelectionMode(0);
  sim.SetMode(0);
  Click(0);
  EXPECT_FALSE(sim.Enabled(Control::ToTop));
  EXPECT_TRUE(sim.Enabled(Control::Next));
  sim.Next();
  EXPECT_EQ(GroupNumbers(), (Numbers{{1, 0, 2}, {3}, {4, 5}}));
  EXPECT_EQ(sim.CounterText(), "Object: 2/3");
  sim.ToLast();
  EXPECT_EQ(GroupNumbers(), (Numbers{{1, 2, 0}, {3}, {4, 5}}));
  EXPECT_EQ(sim.CounterText(), "Object: 3/3");
  EXPECT_FALSE(sim.Enabled(Control::Next));
  EXPECT_TRUE(sim.Enabled(Control::Back));

  // Divided: Reverse is off until the mark is taken away again.
  sim.Divide();
  EXPECT_EQ(sim.DividedMark(), 1);
  EXPECT_FALSE(sim.Enabled(Control::Reverse));
  sim.Divide();
  EXPECT_TRUE(sim.Enabled(Control::Reverse));
}

TEST_F(CutSimulationTest, ConvertIsOfferedForPolylinesInsteadOfDivide) {
  const std::int32_t p = AddPolyline({{0, 20, 0}, {10, 20, 0}, {10, 30, 0}}, false);
  SetOrder({{0, 1, 2}, {3}, {4, 5, p}});
  d().SetSelectionMode(1);
  Click(4);
  // The click is on a line, but group mode takes in the polyline too, and one polyline in the
  // group is enough to swap the two controls.
  EXPECT_FALSE(sim.Enabled(Control::Divide));
  EXPECT_TRUE(sim.Enabled(Control::Convert));
  sim.Convert();
  EXPECT_EQ(GroupNumbers(), (Numbers{{0, 1, 2}, {3}, {4, 5}, {7}, {8}}));
  EXPECT_EQ(sim.CurrentGroup(), -1);
  EXPECT_EQ(sim.CounterText(), "Group: 1/5");
  EXPECT_TRUE(SelectedObjects().empty());
}

// The weed border after the order: its group is run, stepped and counted like the order's,
// lies where the job cuts it whatever the turn and the scale, is not edited, and its cut and
// the move to it count in the lengths.
TEST_F(CutSimulationTest, TheWeedBorderFollowsTheOrderInTheRunTheCountersAndTheLengths) {
  struct Case {
    std::int32_t rotation;
    std::int32_t scalePercent;
  };
  d().SetSelectionMode(1);
  for (const Case c : {Case{0, 100}, Case{90, 50}, Case{270, 200}}) {
    SCOPED_TRACE(testing::Message() << c.rotation << " degrees, " << c.scalePercent << "%");
    // The six lines span x from 0 to 110 at y = 0. The extents add 5 on either side in y, so the
    // media length is 10 and the lines lie at 5 within it, as dataExtents says.
    ByHand()->extMin = {0, -5};
    ByHand()->extMax = {110, 5};
    OutputSettings s = d().Settings().outputSettings;
    s.dataMediaWidth = 110;
    s.dataMediaLength = 10;
    s.dataExtents = {0, 5, 110, 5};
    s.rotation = c.rotation;
    s.scalePercent = c.scalePercent;
    s.weedBorderOn = true;
    s.weedBorderDistance = 4;
    RecomputeLayout(s);
    d().SetOutputSettings(s);
    // Measured from the order alone, as the baseline for what the border adds.
    const OrderLengths order = MeasureOrder(Order(), Objects());
    sim.SetWeeding(WeedingOfFirstCopy(Objects(), Order(), s, 100, 50));
    // Fatal on failure, because the checks below read the border's object, which must exist.
    ASSERT_EQ(sim.GroupCount(), 4);
    EXPECT_EQ(sim.OrderGroupCount(), 3);
    // The border 4 mm of the layout around the lines: 4 mm at 100 %, 8 at 50 %, 2 at 200 %.
    const double away = 4.0 * 100.0 / c.scalePercent;
    const Bounds& b = sim.Weeding().objects.At(0).bounds;
    EXPECT_NEAR(b.minX, -away, 0.2);
    EXPECT_NEAR(b.maxX, 110 + away, 0.2);
    EXPECT_NEAR(b.minY, -away, 0.2);
    EXPECT_NEAR(b.maxY, away, 0.2);
    const OrderLengths all = sim.Lengths();
    // The border's perimeter in drawing units: at 50 % it lies 8 away, so it is 126 by 16 and adds
    // 284 to the cut length.
    EXPECT_NEAR(all.cut - order.cut, 2 * (110 + 2 * away) + 2 * (2 * away), 1.0);
    EXPECT_GT(all.travel, order.travel);

    RunSteps(sim, {
        {"fast", Fast, 3, 0, -1, "Group: 1/4", kStart},
        {"tick", Tick, 3, 1, -1, "Group: 2/4", kTick},
        {"tick", Tick, 3, 2, -1, "Group: 3/4", kTick},
        {"tick", Tick, 3, 3, -1, "Group: 4/4", kTick},
    });
    // The border is highlighted; the order's objects are not, nor is it an order edit's.
    EXPECT_EQ(sim.Weeding().objects.At(0).selected, 1);
    EXPECT_TRUE(SelectedObjects().empty());
    sim.StepHalt();
    EXPECT_FALSE(sim.EditsOffered());
    EXPECT_FALSE(sim.Enabled(Control::Reverse));
    // An order group gives its number counted from 1, as the 3 below for index 2; the border,
    // which is no order group, gives 0.
    EXPECT_EQ(sim.ResumeGroup(), 0);
    sim.StepR();
    EXPECT_EQ(sim.Weeding().objects.At(0).selected, 0);
    EXPECT_TRUE(sim.EditsOffered());
    // The last group of the order has the border after it in the run, but it cannot change places
    // with it.
    EXPECT_FALSE(sim.Enabled(Control::Next));
    EXPECT_EQ(sim.ResumeGroup(), 3);
    // The stop sends the next run back to group 0; from paused it would go on at group 2.
    sim.StepStop();
    RunSteps(sim, {{"auto", Auto, 2, 0, 0, "Group: 1/4", kStart}});
    // The bound keeps a run that fails to end from hanging the test; the check after the loop then
    // reports it.
    for (int tick = 0; tick < 10 && sim.SimState() != 0; ++tick) sim.Timer();
    EXPECT_EQ(sim.SimState(), 0);
    EXPECT_EQ(sim.Weeding().objects.At(0).selected, 0);
  }
  // Without weeding, nothing follows the order.
  OutputSettings s = d().Settings().outputSettings;
  s.weedBorderOn = false;
  sim.SetWeeding(WeedingOfFirstCopy(Objects(), Order(), s, 100, 50));
  EXPECT_EQ(sim.GroupCount(), 3);
}

}  // namespace
}  // namespace morvik::test
