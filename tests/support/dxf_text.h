// Builds DXF text in tests: group pairs, whole sections, chosen line ends.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace morvik::test {

// Appends group pairs to one string, code line first, then value line, each closed by the line end
// given at construction. The other builders all end in the string overload of Group and return the
// object, so calls chain. Nesting is not checked: callers must close sections themselves.
class DxfText {
 public:
  explicit DxfText(std::string lineEnd = "\n") : end_(std::move(lineEnd)) {}
  DxfText& Group(const std::string& code, const std::string& value) {
    text_ += code + end_ + value + end_;
    return *this;
  }
  DxfText& Group(int code, const std::string& value) { return Group(std::to_string(code), value); }
  DxfText& Group(int code, double value) {
    char buffer[64];
    // Seventeen significant digits let a double survive the round trip through text; 0.1 is
    // written as 0.10000000000000001.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return Group(code, std::string(buffer));
  }
  DxfText& Section(const std::string& name) { return Group(0, "SECTION").Group(2, name); }
  DxfText& EndSection() { return Group(0, "ENDSEC"); }
  DxfText& Eof() { return Group(0, "EOF"); }
  DxfText& Line(double x1, double y1, double x2, double y2, const std::string& layer = "0") {
    return Group(0, "LINE").Group(8, layer).Group(10, x1).Group(20, y1).Group(11, x2).Group(21, y2);
  }
  const std::string& Text() const { return text_; }

 private:
  std::string end_;
  std::string text_;
};

}  // namespace morvik::test
