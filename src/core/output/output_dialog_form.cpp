// The Output dialog as plain logic, for the Qt dialog to bind to.
#include "output/output_dialog_form.h"

#include <exception>
#include <limits>

#include "output/layout.h"
#include "output/layout_units.h"

namespace morvik {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The order is fixed: blanks at both ends, then at most one sign, then nothing but digits. So " +5
// " reads as 5, while "- 5", "--5" and "5.0" give nothing.
std::optional<std::int32_t> ReadCopiesField(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Catches a blank field and a lone sign, for which the loop below would run zero times and yield
  // 0.
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    // Tested for every character, even once the value has stopped growing, so a long number with a
    // stray letter at its end is still unreadable.
    if (c < '0' || c > '9') return std::nullopt;
    // Saturate well beyond the range: the value only has to stay out of it.
    if (value < 10'000'000'000) value = value * 10 + (c - '0');
  }
  // The largest value that still takes a digit is 9,999,999,999, so the result stays below
  // 100,000,000,000 and neither the multiplication nor this negation can overflow 64 bits.
  if (negative) value = -value;
  // Clamped before the cast, which would otherwise change the number: 3000000000 becomes
  // 2147483647, which Finish refuses as above kMaxCopies.
  if (value > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

// Built from the same constants that Finish checks against, so the text follows when a limit
// changes.
std::string CopiesRangeMessage() {
  return "Please enter an integer between " + std::to_string(kMinCopies) + " and " +
         std::to_string(kMaxCopies) + ".";
}

// layout_ is given the member settings_, not the parameter, so edits on the layout pages land in
// the copy that Finish checks.
OutputDialogForm::OutputDialogForm(const OutputSettings& settings, const UserMediaSizes& userSizes,
                                   std::int32_t groupCount, std::int32_t layoutPage,
                                   std::int32_t displayUnit)
    : settings_(settings),
      layout_(settings_, displayUnit),
      groupCount_(groupCount),
      layoutPage_(layoutPage == 1 ? 1 : 0),
      currentPage_(layoutPage_),
      unit_(displayUnit == kUnitInch ? kUnitInch : kUnitMm),
      copiesText_(std::to_string(settings.copies)) {
  // Entry 0 is never used as a size; its measures are those of a fresh record.
  media_[0] = MediaSize{std::string(kDataSpecifiedSizeName), 210.0, 297.0};
  for (std::size_t i = 0; i < kUserMediaEntries; ++i) media_[i + 1] = userSizes[i];
  // Needs the filled media_ and must precede the refresh and the recomputation, because it
  // replaces the media in settings_.
  SelectOpeningMedia();
  layout_.Refresh(true);
  Recompute();
}

void OutputDialogForm::SelectOpeningMedia() {
  // The last entry of that name, else the first user size of those measures.
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < kMediaEntries; ++i) {
    // No break here: of several entries with the same name the last one wins, and entry 0 can
    // match by name too.
    if (media_[i].name == settings_.media.name) found = i;
  }
  // Runs only when no name matched and stops at the first hit. It starts at 1 because the measures
  // of entry 0 are only a filler, which a 210 x 297 sheet would match by accident.
  for (std::size_t i = 1; !found && i < kMediaEntries; ++i) {
    if (media_[i].width == settings_.media.width && media_[i].length == settings_.media.length) {
      found = i;
    }
  }
  mediaNotFound_ = !found;
  mediaIndex_ = found.value_or(0);
  // After a match by name the entry's measures replace those the settings came with; after a match
  // by measures its name does.
  settings_.media = media_[mediaIndex_];
}

std::optional<std::string> OutputDialogForm::OpeningMessage() const {
  if (!mediaNotFound_) return std::nullopt;
  return std::string(kMediaNotFound);
}

void OutputDialogForm::FillDestinations(PrintQueuePort& port) {
  queues_.clear();
  queueIndex_ = 0;
  std::vector<std::string> names;
  try {
    names = port.ListQueues();
  } catch (const std::exception&) {
    names.clear();  // a spooler that cannot be asked offers nothing
  }
  for (const std::string& name : names) {
    std::optional<QueueInfo> info;
    // Each queue has its own try, so one that throws costs only its own entry and the rest are
    // still listed.
    try {
      info = port.Information(name);
    } catch (const std::exception&) {
      info.reset();
    }
    if (info && IsPlotterDriver(info->driver)) queues_.push_back(std::move(*info));
  }
  // Searches the filtered list, since queueIndex_ counts in queues_ and not in the port's names.
  // Without a match it stays at 0.
  for (std::size_t i = 0; i < queues_.size(); ++i) {
    if (queues_[i].name == settings_.printerName) {
      queueIndex_ = i;
      break;
    }
  }
}

std::vector<std::string> OutputDialogForm::DestinationItems() const {
  std::vector<std::string> items;
  items.reserve(queues_.size());
  for (const QueueInfo& q : queues_) items.push_back(q.name + " on " + q.port);
  return items;
}

std::optional<std::size_t> OutputDialogForm::DestinationIndex() const {
  if (queues_.empty()) return std::nullopt;
  return queueIndex_;
}

void OutputDialogForm::DestinationChosen(std::size_t index) {
  // An index outside the list is ignored, which keeps queueIndex_ valid for the unchecked access
  // in Finish.
  if (index < queues_.size()) queueIndex_ = index;
}

bool OutputDialogForm::OutputEnabled() const { return !queues_.empty() && groupCount_ >= 1; }

std::size_t OutputDialogForm::DataSizeIndex() const {
  return settings_.dataSizeMode == kSizeModeObjectArea ? 1 : 0;
}

// Unlike MediaChosen this does not recompute; the caller does so on true, which also comes back
// when the choice is unchanged.
bool OutputDialogForm::DataSizeChosen(std::size_t index) {
  if (index >= kDataSizeChoices.size()) return false;
  settings_.dataSizeMode = index == 1 ? kSizeModeObjectArea : kSizeModeMedia;
  return true;
}

std::vector<std::string> OutputDialogForm::MediaNames() const {
  std::vector<std::string> names;
  names.reserve(kMediaEntries);
  for (const MediaSize& m : media_) names.push_back(m.name);
  return names;
}

const MediaSize& OutputDialogForm::MediaEntry(std::size_t index) const {
  return media_[index < kMediaEntries ? index : 0];
}

void OutputDialogForm::MediaChosen(std::size_t index) {
  if (index >= kMediaEntries) return;
  mediaIndex_ = index;
  settings_.media = media_[index];
  layout_.Refresh(false);
  Recompute();
}

UserMediaSizes OutputDialogForm::UserSizes() const {
  UserMediaSizes sizes;
  for (std::size_t i = 0; i < kUserMediaEntries; ++i) sizes[i] = media_[i + 1];
  return sizes;
}

void OutputDialogForm::SetUserSizes(const UserMediaSizes& sizes) {
  for (std::size_t i = 0; i < kUserMediaEntries; ++i) media_[i + 1] = sizes[i];
  // Choosing the unchanged index again is what carries an edited entry into settings_.
  MediaChosen(mediaIndex_);
}

ValidAreaText OutputDialogForm::ValidArea() const {
  LayoutSize size;
  if (mediaIndex_ == 0) {
    size = LayoutExtent(settings_);
  } else {
    size = {media_[mediaIndex_].width, media_[mediaIndex_].length};
  }
  return {LengthText(size.width, unit_), LengthText(size.length, unit_),
          unit_ == kUnitInch ? "inch" : "mm"};
}

void OutputDialogForm::Recompute() { RecomputeLayout(settings_); }

// The checks end at the first failure, but what was stored before it stays: with copies "5" and a
// faulty layout field, settings_ already holds 5 and the chosen queue.
OutputCheck OutputDialogForm::Finish(OperatorPrompts& prompts,
                                     const std::function<void(LayoutPage)>& showPage) {
  const std::optional<std::int32_t> copies = ReadCopiesField(copiesText_);
  if (!copies || *copies < kMinCopies || *copies > kMaxCopies) {
    prompts.ShowMessage(CopiesRangeMessage(), MessageIcon::Exclamation, MessageButtons::Ok);
    return {false, OutputFocus::Copies};
  }
  settings_.copies = *copies;

  if (const std::optional<std::size_t> index = DestinationIndex()) {
    const QueueInfo& queue = queues_[*index];
    settings_.printerName = queue.name;
    settings_.driverName = queue.driver;
    settings_.portName = queue.port;
  } else {
    // An empty list does not fail the check; it only drops the printer the settings named before.
    settings_.printerName.clear();
    settings_.driverName.clear();
    settings_.portName.clear();
  }

  if (const std::optional<LayoutFieldError> error = layout_.Validate()) {
    // The default argument is an empty function, and calling one would throw.
    if (showPage) showPage(PageOf(error->field));
    prompts.ShowMessage(error->message, MessageIcon::Exclamation, MessageButtons::Ok);
    return {false, OutputFocus::Layout, error->field};
  }

  // The page number fields change nothing on the way and every other field recomputed as it
  // was typed, but the check must see the layout of exactly the values now stored.
  Recompute();
  const ValidAreaResult area = CheckValidArea(settings_);
  if (area == ValidAreaResult::Exceeds) {
    prompts.ShowMessage(std::string(ValidAreaMessage(area)), MessageIcon::Exclamation,
                        MessageButtons::Ok);
    return {false, OutputFocus::None};
  }
  if (area == ValidAreaResult::AskToContinue) {
    const MessageAnswer answer = prompts.ShowMessage(std::string(ValidAreaMessage(area)),
                                                     MessageIcon::Question, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes) return {false, OutputFocus::None};
  }
  // Reached only when nothing was refused, so a failed attempt leaves the earlier page index in
  // place.
  layoutPage_ = currentPage_;
  return {true, OutputFocus::None};
}

}  // namespace morvik
