// Reads plotter command text back into the blade's path: what a plotter would do with it.
// Written apart from the encoder, so that it checks the encoder rather than repeating it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/geometry.h"

namespace morvik {

// One piece of the path, made by one command: a blade-up move or a cut, in plotter steps.
struct BladeStroke {
  bool cut = false;
  std::size_t commandOffset = 0;  // byte offset of the command that made it
  std::vector<Point> points;      // at least two; curves flattened into chords
};

// A command that moves no blade (a condition, a speed, a force...), with its numbers.
struct PlotterCommand {
  char word = 0;
  std::size_t commandOffset = 0;
  std::vector<double> numbers;
};

struct BladeReadOptions {
  double chordTolerance = 0.25;  // steps a chord may stray from its curve
  // One curve command gets at most this many chords (as many as the drawing's own curves get
  // on screen at their finest): a huge radius is drawn with coarser chords instead of
  // costing memory and time out of proportion to its few bytes.
  std::size_t maxChordsPerCurve = 360'000;
  std::size_t maxPoints = 50'000'000;  // beyond this the text is refused
  // Keep the commands that move no blade in BladePath::otherCommands; each counts with its
  // numbers against maxPoints.
  bool keepOtherCommands = false;
};

// The path of a whole command text. Moves ("M"), straight cuts ("D"), circles ("W"), circular
// and elliptical arcs (")0," goes to the start with the blade up, ")1," continues from where
// the blade stands) and arcs from the current point ("]") make strokes; the writing window
// ("\" and "Z") is noted. Every other command is passed over with its numbers (the window's
// two are counted among them). The blade starts at 0,0.
struct BladePath {
  std::vector<BladeStroke> strokes;
  std::size_t ignoredCommands = 0;
  // The writing window of the last "\" (lower left) and "Z" (upper right), in steps: the part
  // of the medium the plotter is told it may use. `hasWindow` once a "Z" was read.
  bool hasWindow = false;
  Point windowLow{0, 0};
  Point windowHigh{0, 0};
  // With BladeReadOptions::keepOtherCommands: those commands in text order. Their offsets
  // and the strokes' place them among the strokes.
  std::vector<PlotterCommand> otherCommands;
  // Empty when the whole text was read; else why reading stopped, and where (the strokes
  // read before stay).
  std::string error;
  std::size_t errorOffset = 0;
  bool Ok() const { return error.empty(); }
};

BladePath ReadBladePath(std::string_view commands, const BladeReadOptions& options = {});

}  // namespace morvik
