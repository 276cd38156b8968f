// Listing the browser's folders.
#include "browse/folder_listing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace morvik {

namespace fs = std::filesystem;

namespace {

// Reads one level of a folder through the error_code forms of std::filesystem and returns the
// drawings or the sub-folders in it, sorted. ListDrawings puts each name through ThumbnailKindOf
// before it asks for attributes, then joins folder and name. Both listings end in FileManagerLess,
// which takes its order from CompareNatural and, for runs of digits, CompareNumbers. Nothing is
// kept between calls.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // A plain char can be negative for bytes above 127, as in UTF-8 names, and toupper is
    // undefined for such values; hence the casts.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + '/' + name;
}

// Compares the digit runs at the start of a and b by value; 0 when equal.
int CompareNumbers(std::string_view& a, std::string_view& b) {
  auto take = [](std::string_view& s) {
    std::size_t end = 0;
    while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end])) != 0) ++end;
    std::string_view digits = s.substr(0, end);
    // The view is the caller's own, so this also moves CompareNatural past the digits.
    s.remove_prefix(end);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return digits;
  };
  const std::string_view x = take(a);
  const std::string_view y = take(b);
  // Without leading zeros the longer run is the larger number, so nothing is converted that a long
  // run could overflow: 9 against 10 has lengths 1 and 2 and gives -1.
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  const int order = x.compare(y);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int CompareNatural(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    const auto ca = static_cast<unsigned char>(a.front());
    const auto cb = static_cast<unsigned char>(b.front());
    if (std::isdigit(ca) != 0 && std::isdigit(cb) != 0) {
      if (const int order = CompareNumbers(a, b); order != 0) return order;
      continue;
    }
    const int la = std::tolower(ca);
    const int lb = std::tolower(cb);
    if (la != lb) return la < lb ? -1 : 1;
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  // All before was equal, so the name that ran out goes first: "Sign" before "Sign 2".
  if (a.empty() != b.empty()) return a.empty() ? -1 : 1;
  return 0;
}

}  // namespace

ThumbnailKind ThumbnailKindOf(std::string_view fileName) {
  const std::size_t slash = fileName.rfind('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return ThumbnailKind::None;
  const std::string_view extension = fileName.substr(dot);
  if (EqualsNoCase(extension, ".DXF")) return ThumbnailKind::Dxf;
  if (EqualsNoCase(extension, ".CUT")) return ThumbnailKind::Cut;
  return ThumbnailKind::None;
}

DrawingListing ListDrawings(const std::string& folder, LoadControl& control) {
  DrawingListing listing;
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) return listing;
  fs::directory_iterator entries(folder, error);
  if (error) return listing;
  listing.readable = true;
  ThrottledPump pump(control, 256);
  for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
    if (error) break;
    // The control is asked only when Tick returns true. The drawings found before a cancel are
    // still sorted and returned.
    if (pump.Tick() && control.Cancelled()) {
      listing.cancelled = true;
      break;
    }
    const std::string name = entries->path().filename().string();
    // The name first: asking for attributes costs a system call, and most of a large folder
    // is no drawing at all.
    const ThumbnailKind kind = ThumbnailKindOf(name);
    if (kind == ThumbnailKind::None) continue;
    std::error_code statError;
    const fs::file_status status = entries->status(statError);
    // The status follows links, so a link named like a drawing but leading to a folder is left out
    // here.
    if (statError || fs::is_directory(status) || !fs::exists(status)) continue;
    // The size tells the workers which drawings take longest; it is only a hint.
    std::error_code sizeError;
    const std::uintmax_t size = entries->file_size(sizeError);
    // On failure file_size returns the largest uintmax_t, which would pass for a huge drawing, so
    // 0 is stored instead.
    listing.drawings.push_back({JoinPath(folder, name), kind, sizeError ? 0 : size});
  }
  // Every path starts with the same folder and a slash, so comparing whole paths gives the order
  // of the names.
  std::sort(
      listing.drawings.begin(), listing.drawings.end(),
      [](const DrawingEntry& a, const DrawingEntry& b) { return FileManagerLess(a.path, b.path); });
  return listing;
}

std::vector<std::string> ListSubfolders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return names;
  for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
    if (error) break;
    std::string name = entries->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    std::error_code statError;
    // An entry that cannot be examined is skipped alone; its error is kept apart from the
    // iterator's, which ends the loop.
    if (!entries->is_directory(statError) || statError) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return FileManagerLess(a, b); });
  return names;
}

bool FileManagerLess(std::string_view a, std::string_view b) {
  const int order = CompareNatural(a, b);
  if (order != 0) return order < 0;
  // "A1" and "a01" are equal to CompareNatural; the bytes put "A1" first. Without this step
  // std::sort could leave such names in either order.
  return a < b;
}

}  // namespace morvik
