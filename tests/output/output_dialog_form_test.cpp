// The Output dialog's form: destinations, the media list on opening and after editing, the
// valid area display, copies, and the final validation with its order, messages and focus.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../document/scripted_prompts.h"
#include "output/layout.h"
#include "output/output_dialog_form.h"
#include "output/output_settings.h"
#include "output/print_queue_port.h"

namespace morvik {

// Readable failures: the layout values a field edits, and the rectangles the job walks.
void PrintTo(const ValidAreaText& area, std::ostream* out) { *out << area.Joined(); }
void PrintTo(const LayoutRect& r, std::ostream* out) {
  *out << "(" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << ")";
}
void PrintTo(const OutputSettings& s, std::ostream* out) {
  *out << "scale " << s.scalePercent << " offset " << s.offsetX << ", " << s.offsetY << " frame "
       << s.cutFrameDistance << " feed " << s.feedLength << " overlap " << s.overlap << " pages "
       << s.firstPage << "-" << s.lastPage << " matrix " << s.horizontalRows << " x "
       << s.verticalLines << " margins " << s.horizontalMargin << ", " << s.verticalMargin;
}

namespace {

using F = LayoutField;
using test::ScriptedPrompts;

// Queues with any driver; a name in `unreadable` is listed but has no information, as a
// printer that cannot be opened or queried.
class ListedQueues final : public PrintQueuePort {
 public:
  std::vector<QueueInfo> queues;
  std::vector<std::string> unreadable;
  // Makes ListQueues throw, as opposed to returning an empty list; the form has to treat both
  // alike.
  bool listFails = false;

  // Readable queues come first in the order they were added and the unreadable ones last. The
  // destination list keeps this order, so the indexes expected below depend on it.
  std::vector<std::string> ListQueues() override {
    if (listFails) throw std::runtime_error("spooler not running");
    std::vector<std::string> names;
    for (const QueueInfo& q : queues) names.push_back(q.name);
    names.insert(names.end(), unreadable.begin(), unreadable.end());
    return names;
  }
  std::optional<QueueInfo> Information(const std::string& name) override {
    for (const QueueInfo& q : queues) {
      if (q.name == name) return q;
    }
    return std::nullopt;
  }
  // The form lists and picks queues but these tests send no output, so no handle is needed.
  std::unique_ptr<PrintHandle> Open(const std::string&) override { return nullptr; }
};

// Entry i of the array is item i + 1 in the media list, because item 0 is the data-specified size.
// "Roll 300" is therefore item 3 and "Sheet" item 6, the numbers the tests below use.
UserMediaSizes UserSizes() {
  UserMediaSizes sizes;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    sizes[i] = {"User-specified Sizes " + std::to_string(i + 1), 210.0, 297.0};
  }
  sizes[2] = {"Roll 300", 300.0, 400.0};
  sizes[5] = {"Sheet", 500.0, 600.0};
  return sizes;
}

// A 100 x 50 mm drawing on its own sheet.
OutputSettings Drawing() {
  OutputSettings s;
  s.dataMediaWidth = 100.0;
  s.dataMediaLength = 50.0;
  return s;
}

// The media is stored as a saved record would hold it. Whether it matches an entry of the list is
// settled when a form is built from the settings.
OutputSettings WithMedia(MediaSize media) {
  OutputSettings s = Drawing();
  s.media = std::move(media);
  return s;
}

TEST(OutputDialogForm, DestinationsAreThePlotterQueues) {
  ListedQueues port;
  // Three of the drivers carry the plotter maker's name, each in a different letter case, and are
  // kept. The office printer is dropped for its driver, although it can be queried.
  port.queues = {{"Cutter", "usb://Korvanta/CX?serial=1", "Korvanta CX-24"},
                 {"Office", "ipp://office/ipp", "Generic PostScript"},
                 {"Print to File", "FILE:", "KORVANTA File Output"},
                 {"Lower", "socket://10.0.0.9", "korvanta plotter raw"}};
  port.unreadable = {"Gone"};

  OutputSettings s = Drawing();
  s.printerName = "Print to File";
  // The three numbers are the count of groups to output, the layout tab to open on, and the unit
  // of the valid area display, where 1 means inches.
  OutputDialogForm form(s, UserSizes(), 3, 0, 0);
  form.FillDestinations(port);
  EXPECT_EQ(form.DestinationItems(),
            (std::vector<std::string>{"Cutter on usb://Korvanta/CX?serial=1",
                                      "Print to File on FILE:", "Lower on socket://10.0.0.9"}));
  // The index counts the destinations that are kept. The queue is third in the port's list but
  // second here, since the office printer before it is left out.
  EXPECT_EQ(form.DestinationIndex(), 1U);
  EXPECT_TRUE(form.DestinationEnabled());
  EXPECT_TRUE(form.OutputEnabled());

  // The chosen queue goes into the settings only when the dialog ends.
  form.DestinationChosen(2);
  EXPECT_EQ(form.Settings().printerName, "Print to File");
  ScriptedPrompts prompts;
  ASSERT_TRUE(form.Finish(prompts).passed);
  // Name, port and driver are written together, so the settings cannot name one queue with the
  // port of another.
  EXPECT_EQ(form.Settings().printerName, "Lower");
  EXPECT_EQ(form.Settings().portName, "socket://10.0.0.9");
  EXPECT_EQ(form.Settings().driverName, "korvanta plotter raw");
  EXPECT_TRUE(prompts.messages.empty());

  // A queue the settings name that is gone selects the first.
  s.printerName = "Elsewhere";
  OutputDialogForm other(s, UserSizes(), 3, 0, 0);
  other.FillDestinations(port);
  EXPECT_EQ(other.DestinationIndex(), 0U);
}

TEST(OutputDialogForm, WithoutAPlotterQueueTheListAndOutputAreDisabled) {
  ListedQueues officeOnly;
  officeOnly.queues = {{"Office", "ipp://office/ipp", "Generic PostScript"}};
  ListedQueues failing;
  failing.listFails = true;
  for (PrintQueuePort* port :
       {static_cast<PrintQueuePort*>(&officeOnly), static_cast<PrintQueuePort*>(&failing)}) {
    OutputSettings s = Drawing();
    s.printerName = "Cutter";
    s.driverName = "Korvanta CX-24";
    s.portName = "usb://x";
    OutputDialogForm form(s, UserSizes(), 4, 0, 0);
    form.FillDestinations(*port);
    EXPECT_TRUE(form.DestinationItems().empty());
    EXPECT_EQ(form.DestinationIndex(), std::nullopt);
    EXPECT_FALSE(form.DestinationEnabled());
    EXPECT_FALSE(form.OutputEnabled());
    EXPECT_TRUE(form.PreviewEnabled());

    // Close still works and leaves no queue in the settings.
    ScriptedPrompts prompts;
    ASSERT_TRUE(form.Finish(prompts).passed);
    EXPECT_EQ(form.Settings().printerName, "");
    EXPECT_EQ(form.Settings().driverName, "");
    EXPECT_EQ(form.Settings().portName, "");
  }
}

TEST(OutputDialogForm, NoGroupsDisableOutputAndPreview) {
  ListedQueues port;
  port.queues = {{"Cutter", "usb://x", "Korvanta CX-24"}};
  // A count of 0 groups blocks both actions, while the destination can still be chosen because a
  // plotter queue exists.
  OutputDialogForm form(Drawing(), UserSizes(), 0, 0, 0);
  form.FillDestinations(port);
  EXPECT_TRUE(form.DestinationEnabled());
  EXPECT_FALSE(form.OutputEnabled());
  EXPECT_FALSE(form.PreviewEnabled());
}

// One saved medium and what opening should make of it: the item selected in the media list, with 0
// for the data-specified size, and whether the user is told that the medium is missing.
struct OpeningCase {
  const char* what;
  MediaSize saved;
  std::size_t index;
  bool notFound;
};

TEST(OutputDialogForm, OpeningSelectsTheMediaByNameThenBySize) {
  UserMediaSizes sizes = UserSizes();
  // The two searches break ties differently. By name the last match wins, so "Roll 300" gives item
  // 10 and not 3. By size the first match wins, so 300 x 400 gives item 3 and not 12.
  sizes[9] = {"Roll 300", 320.0, 450.0};  // a second entry of that name
  sizes[11] = {"Twin", 300.0, 400.0};     // the measures of entry 3 again
  // A name match is enough whatever the saved measures are; a size match needs both width and
  // length. When neither search succeeds, the form falls back to item 0 and keeps a message for
  // the dialog to show.
  const OpeningCase cases[] = {
      {"data-specified", {"Use Data-specified Size", 210.0, 297.0}, 0, false},
      {"by name, the last of two", {"Roll 300", 1.0, 2.0}, 10, false},
      {"renamed with the same size", {"Old Name", 300.0, 400.0}, 3, false},
      {"same name, changed size", {"Sheet", 510.0, 600.0}, 6, false},
      {"renamed and resized", {"Old Name", 300.0, 401.0}, 0, true},
      {"only the width matches", {"Old Name", 500.0, 601.0}, 0, true},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.what);
    OutputSettings s = WithMedia(c.saved);
    // Tiling is on in each case so that the check at the end can tell clearing it for item 0 from
    // leaving it alone for a user size.
    s.tilingOn = true;
    OutputDialogForm form(s, sizes, 1, 0, 0);
    EXPECT_EQ(form.MediaIndex(), c.index);
    // The saved medium is replaced by the entry found. "Roll 300" saved as 1 x 2, for instance,
    // becomes 320 x 450.
    EXPECT_EQ(form.Settings().media, form.MediaEntry(c.index));
    EXPECT_EQ(form.OpeningMessage(),
              c.notFound ? std::optional<std::string>("Media not found.") : std::nullopt);
    // No tiling on the drawing's own sheet.
    EXPECT_EQ(form.Settings().tilingOn, c.index != 0);
  }
}

TEST(OutputDialogForm, MediaListAndChoosingAnEntry) {
  OutputDialogForm form(WithMedia({"Roll 300", 300.0, 400.0}), UserSizes(), 1, 0, 0);
  const std::vector<std::string> names = form.MediaNames();
  ASSERT_EQ(names.size(), 17U);
  EXPECT_EQ(names[0], "Use Data-specified Size");
  EXPECT_EQ(names[3], "Roll 300");
  EXPECT_EQ(names[16], "User-specified Sizes 16");

  // The pages follow the media at once: tiling on a user size, then the data-specified size
  // clears it and disables it along with Calculate.
  ASSERT_TRUE(form.Layout().TilingToggled());
  // A toggle changes the settings but the test recomputes the rectangles itself, whereas
  // MediaChosen below does so on its own. The 100 x 50 drawing fits on one 300 x 400 page, so
  // tiling still gives a single page.
  form.Recompute();
  EXPECT_EQ(form.Settings().pageRects.size(), 1U);
  form.MediaChosen(0);
  EXPECT_FALSE(form.Settings().tilingOn);
  EXPECT_FALSE(form.Layout().TilingEnabled());
  EXPECT_EQ(form.Settings().coveredWidth, 100.0);  // recomputed on the drawing's own sheet
  form.MediaChosen(6);
  EXPECT_EQ(form.Settings().media, (MediaSize{"Sheet", 500.0, 600.0}));
  EXPECT_EQ(form.Settings().coveredWidth, 500.0);
}

TEST(OutputDialogForm, EditedUserSizesKeepTheSelectedIndex) {
  OutputDialogForm form(WithMedia({"Roll 300", 300.0, 400.0}), UserSizes(), 1, 0, 0);
  UserMediaSizes edited = form.UserSizes();
  // Both the name and the width change, so searching again as on opening would find neither and
  // fall back to item 0. Keeping the index is what lets the selection survive the edit.
  edited[2] = {"Roll 320", 320.0, 400.0};
  form.SetUserSizes(edited);
  EXPECT_EQ(form.MediaIndex(), 3U);
  EXPECT_EQ(form.MediaNames()[3], "Roll 320");
  // The settings hold their own copy of the medium, so it has to be refreshed from the edited
  // entry, and the layout recomputed with it.
  EXPECT_EQ(form.Settings().media, (MediaSize{"Roll 320", 320.0, 400.0}));
  EXPECT_EQ(form.ValidArea().Joined(), "320.00 x 400.00 mm");
  EXPECT_EQ(form.Settings().coveredWidth, 320.0);
  EXPECT_EQ(form.UserSizes(), edited);
}

TEST(OutputDialogForm, ValidAreaShowsTheUserSizeOrTheLayoutExtent) {
  // A 2 x 2 matrix of 100 x 50 mm copies, margins 10, offset (5, 5) on the drawing's sheet.
  OutputSettings s = Drawing();
  s.matrixOn = true;
  s.horizontalRows = 2;
  s.verticalLines = 2;
  s.offsetOn = true;
  s.offsetX = 5.0;
  s.offsetY = 5.0;
  OutputDialogForm mm(s, UserSizes(), 1, 0, 0);
  // On the drawing's own sheet the area is the extent of the layout: 2 x 100 + 10 + 5 = 215 wide
  // and 2 x 50 + 10 + 5 = 115 long. The form computes this when it is built; no Recompute is
  // called before the check.
  EXPECT_EQ(mm.ValidArea(), (ValidAreaText{"215.00", "115.00", "mm"}));
  EXPECT_EQ(mm.ValidArea().Joined(), "215.00 x 115.00 mm");
  EXPECT_EQ(mm.Settings().copyRects.size(), 4U);

  OutputDialogForm inch(s, UserSizes(), 1, 0, 1);
  // The unit affects the display only: 215 / 25.4 = 8.46 and 115 / 25.4 = 4.53.
  EXPECT_EQ(inch.ValidArea().Joined(), "8.46 x 4.53 inch");
  inch.MediaChosen(3);
  // With a user size the area is the medium itself, without regard to the matrix: 300 / 25.4 =
  // 11.81 and 400 / 25.4 = 15.75.
  EXPECT_EQ(inch.ValidArea().Joined(), "11.81 x 15.75 inch");

  // The data size list switches what counts of the drawing.
  OutputSettings objects = Drawing();
  // The objects span 40 - 10 = 30 by 30 - 10 = 20 mm, which replaces the 100 x 50 sheet once the
  // object area is chosen.
  objects.dataExtents = {10.0, 10.0, 40.0, 30.0};
  OutputDialogForm form(objects, UserSizes(), 1, 0, 0);
  EXPECT_EQ(form.DataSizeIndex(), 0U);
  ASSERT_TRUE(form.DataSizeChosen(1));
  form.Recompute();
  EXPECT_EQ(form.Settings().dataSizeMode, kSizeModeObjectArea);
  EXPECT_EQ(form.ValidArea().Joined(), "30.00 x 20.00 mm");
  // The list has items 0 and 1, so an index past its end is refused.
  EXPECT_FALSE(form.DataSizeChosen(2));
}

TEST(OutputDialogForm, CopiesOutsideOneTo999AreRefused) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> stored;  // nothing: refused
  };
  const Case cases[] = {{"0", std::nullopt},
                        {"1000", std::nullopt},
                        {"-1", std::nullopt},
                        {"", std::nullopt},
                        {"abc", std::nullopt},
                        {"1.5", std::nullopt},
                        {"99999999999999999999", std::nullopt},
                        {"1", 1},
                        {"999", 999},
                        {" 12 ", 12},
                        {"+7", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OutputSettings s = Drawing();
    s.copies = 3;
    OutputDialogForm form(s, UserSizes(), 1, 0, 0);
    EXPECT_EQ(form.CopiesText(), "3");
    form.SetCopiesText(c.text);
    ScriptedPrompts prompts;
    const OutputCheck check = form.Finish(prompts);
    EXPECT_EQ(check.passed, c.stored.has_value());
    if (c.stored) {
      EXPECT_EQ(form.Settings().copies, *c.stored);
      EXPECT_TRUE(prompts.messages.empty());
    } else {
      EXPECT_EQ(check.focus, OutputFocus::Copies);
      EXPECT_EQ(form.Settings().copies, 3);
      ASSERT_EQ(prompts.messages.size(), 1U);
      EXPECT_EQ(prompts.messages[0].text, "Please enter an integer between 1 and 999.");
      EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Exclamation);
    }
  }
}

TEST(OutputDialogForm, FinalValidationGoesCopiesThenPagesThenValidArea) {
  // A 500 mm wide drawing on a 300 mm medium: once every field is right, the valid-area
  // question comes last.
  OutputSettings s = WithMedia({"Roll 300", 300.0, 400.0});
  s.dataMediaWidth = 500.0;
  OutputDialogForm form(s, UserSizes(), 1, 1, 0);
  EXPECT_EQ(form.LayoutPageIndex(), 1);
  form.SetCopiesText("0");
  form.Layout().SetText(F::Scaling, "x");
  form.Layout().SetText(F::HorizontalMargin, "101");
  form.PageShown(0);

  // The page of a faulty field is put on view before its message shows.
  std::vector<std::pair<LayoutPage, std::size_t>> shown;  // page, messages before
  const auto finish = [&form, &shown](ScriptedPrompts& prompts) {
    const OutputCheck check = form.Finish(
        prompts, [&](LayoutPage page) { shown.emplace_back(page, prompts.messages.size()); });
    EXPECT_LE(prompts.messages.size(), 1U);
    return check;
  };
  ScriptedPrompts p1;
  EXPECT_EQ(finish(p1).focus, OutputFocus::Copies);

  form.SetCopiesText("2");
  ScriptedPrompts p2;
  OutputCheck check = finish(p2);
  EXPECT_EQ(check.focus, OutputFocus::Layout);
  EXPECT_EQ(check.field, F::Scaling);
  EXPECT_EQ(p2.Texts(), std::vector<std::string>{"That value is invalid."});

  form.Layout().SetText(F::Scaling, "100");
  ScriptedPrompts p3;
  check = finish(p3);
  EXPECT_EQ(check.focus, OutputFocus::Layout);
  EXPECT_EQ(check.field, F::HorizontalMargin);
  EXPECT_EQ(PageOf(check.field), LayoutPage::Page);
  EXPECT_EQ(p3.Texts(),
            std::vector<std::string>{"Please input a value in the range 0.00 to 100.00."});
  EXPECT_EQ(p3.messages[0].icon, MessageIcon::Exclamation);

  EXPECT_EQ(shown, (std::vector<std::pair<LayoutPage, std::size_t>>{{LayoutPage::Option, 0},
                                                                    {LayoutPage::Page, 0}}));

  form.Layout().SetText(F::HorizontalMargin, "10");
  ScriptedPrompts no;
  no.answers = {MessageAnswer::No};
  check = finish(no);
  EXPECT_FALSE(check.passed);
  EXPECT_EQ(check.focus, OutputFocus::None);
  ASSERT_EQ(no.messages.size(), 1U);
  EXPECT_EQ(no.messages[0].text, "Data exceeds valid area. Continue?");
  EXPECT_EQ(no.messages[0].icon, MessageIcon::Question);
  EXPECT_EQ(no.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(form.LayoutPageIndex(), 1);  // unchanged until the dialog may end

  ScriptedPrompts closed;  // unanswered: the box was closed
  EXPECT_FALSE(finish(closed).passed);

  ScriptedPrompts yes;
  yes.answers = {MessageAnswer::Yes};
  EXPECT_TRUE(finish(yes).passed);
  EXPECT_EQ(form.Settings().copies, 2);
  EXPECT_EQ(form.LayoutPageIndex(), 0);  // the tab on view when it ended
}

TEST(OutputDialogForm, ValidAreaCheckRefusesBeyondThePlotterAndPassesAnExactFit) {
  // Two copies of 9000 mm side by side need 18010 mm: beyond the 16000 mm of the plotter.
  OutputSettings wide = Drawing();
  wide.dataMediaWidth = 9000.0;
  wide.matrixOn = true;
  wide.horizontalRows = 2;
  OutputDialogForm refused(wide, UserSizes(), 1, 0, 0);
  ScriptedPrompts p1;
  // A Yes is ready on purpose: the refusal is a plain message and not a question, so the answer
  // cannot override it.
  p1.answers = {MessageAnswer::Yes};
  EXPECT_FALSE(refused.Finish(p1).passed);
  EXPECT_EQ(p1.Texts(), std::vector<std::string>{"Exceeds valid area."});
  EXPECT_EQ(p1.messages[0].icon, MessageIcon::Exclamation);

  // A drawing exactly the size of the medium asks nothing.
  OutputSettings exact = WithMedia({"Roll 300", 300.0, 400.0});
  exact.dataMediaWidth = 300.0;
  exact.dataMediaLength = 400.0;
  OutputDialogForm fits(exact, UserSizes(), 1, 0, 0);
  ScriptedPrompts p2;
  EXPECT_TRUE(fits.Finish(p2).passed);
  EXPECT_TRUE(p2.messages.empty());
}

TEST(OutputDialogForm, CalculateUsesTheFrameOfTheLastRecompute) {
  // 50 x 50 mm copies with margins 10 on A4: 3 x 5 fit; with a 5 mm cut frame 3 x 4.
  UserMediaSizes sizes = UserSizes();
  // The saved medium must be in the list. Otherwise the form would fall back to the data-specified
  // size, where Calculate is disabled.
  sizes[0] = {"A4", 210.0, 297.0};
  OutputSettings s = WithMedia({"A4", 210.0, 297.0});
  s.dataMediaWidth = 50.0;
  s.dataMediaLength = 50.0;
  OutputDialogForm form(s, sizes, 1, 1, 0);
  OutputLayoutForm& layout = form.Layout();
  ASSERT_TRUE(layout.MatrixToggled());
  form.Recompute();
  ASSERT_TRUE(layout.CalculateEnabled());
  ASSERT_EQ(layout.Calculate(), std::nullopt);
  // Across, 3 x 50 + 2 x 10 = 170 fits in 210 and a fourth copy would need 230. Down, 5 x 50 + 4 x
  // 10 = 290 fits in 297 and a sixth would need 350.
  EXPECT_EQ(form.Settings().horizontalRows, 3);
  EXPECT_EQ(form.Settings().verticalLines, 5);
  EXPECT_EQ(layout.Text(F::VerticalLines), "5");

  ASSERT_TRUE(layout.CutFrameToggled());
  ASSERT_TRUE(layout.CutFrameTyped("5"));
  // Calculate takes the frame's extra from the last computed layout. Without this call it would
  // still count 50 mm copies and answer 5 lines. With the frame each copy takes 60 mm: 4 x 60 + 3
  // x 10 = 270 fits, five would need 340.
  form.Recompute();  // the dialog's LayoutChanged
  ASSERT_EQ(layout.Calculate(), std::nullopt);
  EXPECT_EQ(form.Settings().horizontalRows, 3);
  EXPECT_EQ(form.Settings().verticalLines, 4);

  // Tiling and matrix copy exclude each other.
  EXPECT_FALSE(layout.TilingEnabled());
  // A refused toggle returns false and leaves the settings as they were, so the caller need not
  // undo anything. The matrix has to be switched off before tiling can be turned on.
  EXPECT_FALSE(layout.TilingToggled());
  EXPECT_FALSE(form.Settings().tilingOn);
  ASSERT_TRUE(layout.MatrixToggled());
  ASSERT_TRUE(layout.TilingToggled());
  EXPECT_FALSE(layout.MatrixEnabled());
  EXPECT_FALSE(layout.MatrixToggled());
  EXPECT_FALSE(form.Settings().matrixOn);
}

// Types `text` into a layout field key by key, as the dialog passes it on: through the
// field's change event where it has one (recomputing when that asks for it), else into the
// field alone.
void TypeKeys(OutputDialogForm& form, F field, const std::string& text) {
  OutputLayoutForm& layout = form.Layout();
  for (std::size_t n = 1; n <= text.size(); ++n) {
    const std::string typed = text.substr(0, n);
    bool changed = false;
    switch (field) {
      case F::Scaling: changed = layout.ScalingTyped(typed); break;
      case F::OffsetX:
      case F::OffsetY: changed = layout.OffsetTyped(field, typed); break;
      case F::CutFrame: changed = layout.CutFrameTyped(typed); break;
      case F::Overlap: changed = layout.OverlapTyped(typed); break;
      case F::VerticalLines:
      case F::HorizontalRows:
      case F::VerticalMargin:
      case F::HorizontalMargin: changed = layout.MatrixFieldTyped(field, typed); break;
      default: layout.SetText(field, typed); break;
    }
    if (changed) form.Recompute();
  }
}

// A field typed away from its opening text and then back to it stands for the value it
// opened with, exactly, whatever the record held in between: the operator sees that text.
TEST(OutputDialogForm, FieldTypedBackToItsOpeningTextGivesTheOpeningValue) {
  enum class Group { None, Offset, CutFrame, Feed, Tiling, Matrix };
  const struct {
    F field;
    Group group;
    const char* away;
  } cases[] = {
      {F::Scaling, Group::None, "50"},          {F::OffsetX, Group::Offset, "30"},
      {F::OffsetY, Group::Offset, "5"},         {F::CutFrame, Group::CutFrame, "7"},
      {F::FeedLength, Group::Feed, "50"},       {F::Overlap, Group::Tiling, "20"},
      {F::FirstPage, Group::Tiling, "1"},       {F::LastPage, Group::Tiling, "9"},
      {F::VerticalLines, Group::Matrix, "2"},   {F::HorizontalRows, Group::Matrix, "12"},
      {F::VerticalMargin, Group::Matrix, "20"}, {F::HorizontalMargin, Group::Matrix, "3"},
  };
  for (const auto& c : cases) {
    // Values the fields can only show rounded, so that the exact one must come back.
    OutputSettings s = WithMedia({"Roll 300", 300.0, 400.0});
    s.offsetX = 12.346;
    s.offsetY = -1.004;
    s.cutFrameDistance = 2.504;
    s.feedLength = 123.456;
    s.overlap = 12.7;
    s.firstPage = 2;
    s.lastPage = 3;
    s.verticalLines = 1;
    s.horizontalRows = 3;
    s.verticalMargin = 10.004;
    s.horizontalMargin = 7.777;
    s.offsetOn = c.group == Group::Offset;
    s.cutFrameOn = c.group == Group::CutFrame;
    s.feedOn = c.group == Group::Feed;
    s.tilingOn = c.group == Group::Tiling;
    s.matrixOn = c.group == Group::Matrix;
    if (c.group != Group::Tiling) s.media = {"Use Data-specified Size", 210.0, 297.0};

    OutputDialogForm form(s, UserSizes(), 1, 0, 0);
    const OutputSettings opened = form.Settings();
    const ValidAreaText area = form.ValidArea();
    const std::string text = form.Layout().Text(c.field);
    const std::string what = "field " + std::to_string(static_cast<int>(c.field));

    TypeKeys(form, c.field, c.away);
    // Whatever validates the field meanwhile (its group's next change, a refused Output)
    // stores the typed value.
    EXPECT_TRUE(form.Layout().ValidateSilently()) << what;
    ASSERT_NE(form.Settings(), opened) << what << ": typing \"" << c.away << "\" changed nothing";
    TypeKeys(form, c.field, text);
    EXPECT_EQ(form.Layout().Text(c.field), text) << what;
    EXPECT_EQ(form.ValidArea(), area) << what;

    ScriptedPrompts prompts;
    ASSERT_TRUE(form.Finish(prompts).passed) << what << ": " << prompts.Texts().front();
    EXPECT_EQ(form.Settings(), opened) << what;
    EXPECT_EQ(form.Settings().copyRects, opened.copyRects) << what;
    EXPECT_EQ(form.Settings().pageRects, opened.pageRects) << what;
  }
}

}  // namespace
}  // namespace morvik
