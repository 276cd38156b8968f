// The logic of the Output dialog: destination list, data size, media list, copies, the valid
// area display and the final validation before Output, Preview, Confirm and Close.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/media_size.h"
#include "model/operator_prompts.h"
#include "output/output_layout_form.h"
#include "output/output_settings.h"
#include "output/print_queue_port.h"

namespace morvik {

inline constexpr std::size_t kUserMediaEntries = 16;
// Entry 0 of the media list stands for the drawing's own sheet; entries 1 to 16 are the
// operator's sizes.
inline constexpr std::size_t kMediaEntries = kUserMediaEntries + 1;
using UserMediaSizes = std::array<MediaSize, kUserMediaEntries>;

inline constexpr std::array<std::string_view, 2> kDataSizeChoices = {"Media Size", "Object Area"};
inline constexpr std::int32_t kMinCopies = 1;
inline constexpr std::int32_t kMaxCopies = 999;

inline constexpr std::string_view kMediaNotFound = "Media not found.";

// The valid area as the two read-only fields and the unit label show it.
struct ValidAreaText {
  std::string width;  // two decimals, in the display unit
  std::string length;
  std::string unit;  // "mm" or "inch"
  // "215.00 x 115.00 mm": how the three read together.
  std::string Joined() const { return width + " x " + length + " " + unit; }
  friend bool operator==(const ValidAreaText&, const ValidAreaText&) = default;
};

// Where the dialog puts the focus after the final validation refused to end it.
enum class OutputFocus : std::uint8_t {
  None,    // nothing to focus (a valid-area message)
  Copies,  // the copies field
  Layout,  // a field of a layout page: switch to its page, focus it and select its text
};

struct OutputCheck {
  bool passed = false;
  OutputFocus focus = OutputFocus::None;
  LayoutField field = LayoutField::Scaling;  // with OutputFocus::Layout
};

// Holds the dialog's copy of the document's OutputSettings, which every control reads and
// writes, and the layout pages' form bound to it. Neither copied nor moved: the layout form
// refers to the settings held here.
class OutputDialogForm {
 public:
  // `layoutPage` is the tab shown first (0 "Option", 1 "Page"); `displayUnit` 0 mm, 1 inch.
  // Selects the media entry the settings name (see OpeningMessage), enforces the layout
  // pages' rules and recomputes the layout.
  OutputDialogForm(const OutputSettings& settings, const UserMediaSizes& userSizes,
                   std::int32_t groupCount, std::int32_t layoutPage, std::int32_t displayUnit);
  OutputDialogForm(const OutputDialogForm&) = delete;
  OutputDialogForm& operator=(const OutputDialogForm&) = delete;

  OutputSettings& Settings() { return settings_; }
  const OutputSettings& Settings() const { return settings_; }
  OutputLayoutForm& Layout() { return layout_; }
  std::int32_t DisplayUnit() const { return unit_; }

  // "Media not found." when neither a media name nor a user size's dimensions matched the
  // settings' media, so that entry 0 was selected; the dialog shows it with an exclamation
  // icon as it opens.
  std::optional<std::string> OpeningMessage() const;

  // Destinations: the queues of `port` whose driver contains "KORVANTA", as "%s on %s"
  // (queue, port). A queue whose information cannot be read is left out; a port that throws
  // while listing counts as one without queues. Selects the queue the settings name, else
  // the first.
  void FillDestinations(PrintQueuePort& port);
  const std::vector<QueueInfo>& Queues() const { return queues_; }
  std::vector<std::string> DestinationItems() const;
  // The selected queue's index, nothing while the list is empty.
  std::optional<std::size_t> DestinationIndex() const;
  void DestinationChosen(std::size_t index);
  bool DestinationEnabled() const { return !queues_.empty(); }

  // Output needs a queue and a drawing with groups to cut; Preview and Confirm only groups.
  bool OutputEnabled() const;
  bool PreviewEnabled() const { return groupCount_ >= 1; }

  // Data size list (kDataSizeChoices): returns true when the layout must be recomputed.
  std::size_t DataSizeIndex() const;
  bool DataSizeChosen(std::size_t index);

  // Media list: entry 0 "Use Data-specified Size", then the 16 user sizes.
  std::vector<std::string> MediaNames() const;
  std::size_t MediaIndex() const { return mediaIndex_; }
  const MediaSize& MediaEntry(std::size_t index) const;
  // Copies the entry into the settings, applies the page rules that depend on the media
  // (no tiling on the data-specified size) and recomputes.
  void MediaChosen(std::size_t index);
  UserMediaSizes UserSizes() const;
  // After the Edit Media Size dialog: the list keeps its selection index, whose (perhaps
  // renamed or resized) entry becomes the settings' media; recomputes.
  void SetUserSizes(const UserMediaSizes& sizes);

  // The selected user size, or the layout extent for the data-specified size.
  ValidAreaText ValidArea() const;

  const std::string& CopiesText() const { return copiesText_; }
  void SetCopiesText(std::string text) { copiesText_ = std::move(text); }

  // The dialog's LayoutChanged: CoveredArea and BuildLayoutRects on the settings.
  void Recompute();

  // The tab on view (0 "Option", 1 "Page"), and the one the dialog hands back.
  void PageShown(std::int32_t page) { currentPage_ = page == 1 ? 1 : 0; }
  std::int32_t CurrentPage() const { return currentPage_; }
  std::int32_t LayoutPageIndex() const { return layoutPage_; }

  // The final validation before Output, Preview, Confirm and Close: the copies, the queue
  // into the settings, both layout pages with reporting, then the valid area. Messages go to
  // `prompts` (exclamation icon; the valid-area question with Yes as the only way on). A
  // faulty layout field first has `showPage` switch the tabs to its page, so that the
  // operator reads the message beside the field. On success stores the current tab as the
  // layout page.
  OutputCheck Finish(OperatorPrompts& prompts,
                     const std::function<void(LayoutPage)>& showPage = {});

 private:
  void SelectOpeningMedia();

  OutputSettings settings_;  // before layout_, which binds to it
  OutputLayoutForm layout_;
  std::array<MediaSize, kMediaEntries> media_;
  std::size_t mediaIndex_ = 0;
  bool mediaNotFound_ = false;
  std::vector<QueueInfo> queues_;
  std::size_t queueIndex_ = 0;
  std::int32_t groupCount_;
  std::int32_t layoutPage_;
  std::int32_t currentPage_;
  std::int32_t unit_;
  std::string copiesText_;
};

// The copies field as an integer: blanks trimmed, an optional sign, digits; nothing when it
// cannot be read. Values beyond the int32 range saturate, so they stay out of range.
std::optional<std::int32_t> ReadCopiesField(std::string_view text);
// "Please enter an integer between 1 and 999."
std::string CopiesRangeMessage();

}  // namespace morvik
