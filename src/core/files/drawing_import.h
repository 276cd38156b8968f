// What the SVG and HPGL readers share: reading a regular file whole, building layers and
// colours as a DXF load leaves them, and the checks that end every load.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/file_result.h"
#include "model/cut_object_list.h"
#include "model/layer_list.h"
#include "model/load_control.h"

namespace morvik {

// What a reader left out or could not follow, told after the load (info, the status bar).
struct ImportNotes {
  std::int64_t clipPathsIgnored = 0;     // SVG: elements whose clip-path was not applied
  std::int64_t textSkipped = 0;          // SVG: text elements, which give no outlines
  std::int64_t unknownInstructions = 0;  // HPGL: instructions skipped
};

// One line for each note that counts something ("Clip paths ignored: 2"), in the order
// above; none for a load that left nothing out.
std::vector<std::string> ImportNoteLines(const ImportNotes& notes);
// The same lines joined for one line of the status bar; empty when there are none.
std::string ImportNotesMessage(const ImportNotes& notes);

// The whole file, refusing anything but a regular file (a FIFO or a device could block or
// never end). Throws FileSystemError.
std::vector<char> ReadRegularFile(const std::string& path);

// The palette colour nearest to `colour` (1..255; the first of equally near ones).
std::int32_t NearestColourNumber(Rgb colour);

// Packs 8-bit channels as the model holds them: red in the low byte.
constexpr Rgb RgbOf(unsigned red, unsigned green, unsigned blue) {
  return static_cast<Rgb>((red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16));
}

// Widens `extents` (from +inf..-inf) by one object's finite bounds, as Finish does, in
// object order: of equal values the first one stays.
void IncludeExtents(Bounds& extents, const Bounds& b);

// Fills the layer and object lists of one load.
class DrawingBuilder {
 public:
  // `control` is the load's: Finish pumps through it and stops when it is cancelled.
  DrawingBuilder(LayerList& layers, CutObjectList& objects, LoadControl& control)
      : layers_(layers), objects_(objects), control_(control) {}

  // The index of the layer of that name, appended (on, with the palette colour of
  // `colourNumber`) when new.
  std::int32_t Layer(const std::string& name, std::int32_t colourNumber = 7);
  // Gives the object its layer and its colour (the nearest palette number, the RGB exactly)
  // and appends it.
  void Append(std::unique_ptr<CutObject> object, std::int32_t layer, Rgb colour);
  // The same with the colour number given (its RGB from the palette).
  void AppendNumbered(std::unique_ptr<CutObject> object, std::int32_t layer,
                      std::int32_t colourNumber);
  std::size_t Count() const { return objects_.Count(); }

  // Computes the bounds of every object and the extents from them; the limits become
  // `limMin`..`limMax`, or the extents when those are empty. NoValidData without objects;
  // InvalidContents when a shape is beyond what a double holds. A reader that computed every
  // object's bounds gives the extents it found in `extents` (not finite when an object's
  // bounds were not).
  FileResult Finish(Point limMin, Point limMax, const std::optional<Bounds>& extents = {});

 private:
  LayerList& layers_;
  CutObjectList& objects_;
  LoadControl& control_;
  std::unordered_map<std::string, std::int32_t> layerByName_;
  std::unordered_map<Rgb, std::int32_t> numberByColour_;
};

}  // namespace morvik
