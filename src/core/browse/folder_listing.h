// What the thumbnail browser finds in a folder: the drawings its grid shows, and the
// sub-folders its tree offers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/load_control.h"

namespace morvik {

enum class ThumbnailKind { None, Dxf, Cut };

// By the extension from the last dot of the name, in any case: ".dxf" and ".Cut" name
// drawings, "a.dxf.bak" does not.
ThumbnailKind ThumbnailKindOf(std::string_view fileName);

struct DrawingEntry {
  std::string path;  // the folder joined with the entry's name
  ThumbnailKind kind = ThumbnailKind::None;
  std::uintmax_t size = 0;  // bytes; 0 when the size could not be read
};

struct DrawingListing {
  bool readable = false;               // the folder exists, is a folder and could be listed
  bool cancelled = false;              // stopped by the control before the listing ended
  std::vector<DrawingEntry> drawings;  // by name, in FileManagerLess order
};

// The DXF and CUT files of `folder`, by name as a file manager orders them: the order in
// which a directory listing returns names differs from one file system to the next on this
// platform, where the operator expects the order of names. Folders, and entries
// whose attributes cannot be read (a link to nothing, a file gone while the folder is read),
// are left out; a link to a drawing counts as the drawing. Pumps through `control` every few
// hundred entries and stops when it is cancelled.
DrawingListing ListDrawings(const std::string& folder, LoadControl& control);

// The folders in `folder` (links to folders included), by name without the hidden ones that
// start with a dot, ordered as file managers order them: see FileManagerLess. Empty when the
// folder cannot be read.
std::vector<std::string> ListSubfolders(const std::string& folder);

// Names compared as the desktop's file managers show them: without regard to case, and runs
// of digits by their value, so that "Sign 9" comes before "Sign 10". Names equal that way are
// ordered by their bytes, so that the order is total.
bool FileManagerLess(std::string_view a, std::string_view b);

}  // namespace morvik
