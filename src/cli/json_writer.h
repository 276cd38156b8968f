// A small streaming JSON writer: doubles with 17 significant digits, keys in written order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvik::cli {

class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // Names the next value inside an object.
  void Key(std::string_view key);
  void Value(double value);
  void Value(std::int64_t value);
  void Value(int value) { Value(static_cast<std::int64_t>(value)); }
  void Value(unsigned value) { Value(static_cast<std::int64_t>(value)); }
  void Value(bool value);
  // Texts from drawings are bytes; valid UTF-8 passes, other bytes are read as Latin-1.
  void Value(std::string_view text);
  void Value(const char* text) { Value(std::string_view(text)); }
  template <typename T>
  void Field(std::string_view key, const T& value) {
    Key(key);
    Value(value);
  }
  const std::string& Text() const { return out_; }

 private:
  void Separate();
  void String(std::string_view text);
  std::string out_;
  std::vector<bool> first_;  // per open container: no element written yet
  bool afterKey_ = false;
};

}  // namespace morvik::cli
