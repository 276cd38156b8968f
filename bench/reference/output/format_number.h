// The plotter's number format: values rounded to thousandths, trailing zeros dropped.
#pragma once

#include <string>

namespace morvik {

enum class NumberUnit {
  kSteps,    // coordinates and radii, written as they are
  kDegrees,  // angles, written in tenths of a degree
};

// The text of `value` in `unit`: "12.5", "12", "3.142", "-0.5", "450" for 45 degrees.
std::string FormatNumber(double value, NumberUnit unit);

// Appends the text of `value`, already in the written scale (steps, or tenths of a degree).
// Values beyond what 64 bits of thousandths hold are written at that limit; NaN as 0.
void AppendNumber(std::string& text, double value);

}  // namespace morvik
