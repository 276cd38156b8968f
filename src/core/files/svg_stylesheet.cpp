// Simple CSS for SVG drawings: style sheets of compound selectors and declaration lists.
#include "files/svg_stylesheet.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include <svgpp/parser/css_style_iterator.hpp>

namespace morvik {

namespace {

// Turns the text of style sheets and style attributes into declarations of the followed properties
// and finds those that apply to an element. Add strips comments, cuts the text into rules, has
// ParseDeclarations read each block and ParseSelector each selector of its group, and stores both
// in written order, a selector naming its block by index. Match tests the stored selectors one
// after another and hands out pointers into the stored blocks, weakest first. Sheets must be added
// in document order, since that order settles ties.
bool EqualAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Space(s.front())) s.remove_prefix(1);
  while (!s.empty() && Space(s.back())) s.remove_suffix(1);
  return s;
}

bool NameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Bytes from 0x80 up are parts of UTF-8 characters, so names with letters outside ASCII are kept
  // whole. isalnum needs the unsigned value, as a negative argument is undefined.
  return std::isalnum(u) || c == '-' || c == '_' || u >= 0x80;
}

// Removes "!important" from the end of a value; true when it was there.
bool TakeImportant(std::string_view& value) {
  constexpr std::string_view kImportant = "important";
  std::string_view v = Trim(value);
  if (v.size() < kImportant.size() + 1) return false;
  if (!EqualAnyCase(v.substr(v.size() - kImportant.size()), kImportant)) return false;
  v.remove_suffix(kImportant.size());
  v = Trim(v);
  // CSS allows space between the mark and the word, so "red ! important" gives "red" and true. The
  // value is changed only once the '!' is found: "unimportant" comes back whole with false.
  if (v.empty() || v.back() != '!') return false;
  v.remove_suffix(1);
  value = Trim(v);
  return true;
}

// The text with its comments replaced by a space each, as CSS reads them.
std::string WithoutComments(std::string_view css) {
  std::string out;
  out.reserve(css.size());
  std::size_t i = 0;
  while (i < css.size()) {
    if (css[i] == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      const std::size_t end = css.find("*/", i + 2);
      out += ' ';
      if (end == std::string_view::npos) break;
      i = end + 2;
      continue;
    }
    out += css[i++];
  }
  return out;
}

// The position just after the block that opens at `open` (a '{'), nested blocks included;
// the end of the text when it is never closed.
std::size_t AfterBlock(std::string_view text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return i + 1;
  }
  return text.size();
}

bool HasClass(std::string_view classes, std::string_view name) {
  std::size_t i = 0;
  while (i < classes.size()) {
    while (i < classes.size() && Space(classes[i])) ++i;
    std::size_t end = i;
    while (end < classes.size() && !Space(classes[end])) ++end;
    // Compares whole names, so "cls-1" is not found in "cls-10 cls-2".
    if (end > i && classes.substr(i, end - i) == name) return true;
    i = end;
  }
  return false;
}

}  // namespace

std::optional<StyleProperty> StylePropertyOf(std::string_view name, bool anyCase) {
  static constexpr std::array<std::pair<std::string_view, StyleProperty>, kStylePropertyCount>
      kNames{{{"stroke", StyleProperty::Stroke},
              {"fill", StyleProperty::Fill},
              {"color", StyleProperty::Color},
              {"display", StyleProperty::Display},
              {"visibility", StyleProperty::Visibility},
              {"clip-path", StyleProperty::ClipPath}}};
  for (const auto& [text, property] : kNames) {
    if (anyCase ? EqualAnyCase(name, text) : name == text) return property;
  }
  return std::nullopt;
}

void ParseDeclarations(std::string_view text, std::vector<StyleDeclaration>& out) {
  for (svgpp::css_style_iterator<const char*> it(text.data(), text.data() + text.size());
       !it.eof(); ++it) {
    const std::string_view name(it->first.begin(), it->first.size());
    const auto property = StylePropertyOf(name, true);
    if (!property) continue;
    std::string_view value(it->second.begin(), it->second.size());
    const bool important = TakeImportant(value);
    if (value.empty()) continue;
    // The value still points into `text`, which for a style sheet is a local string of Add, so it
    // is copied to outlive the call.
    out.push_back({*property, std::string(value), important});
  }
}

std::optional<SvgStylesheet::Selector> SvgStylesheet::ParseSelector(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  Selector selector;
  std::size_t i = 0;
  auto name = [&]() -> std::string_view {
    const std::size_t from = i;
    while (i < text.size() && NameChar(text[i])) ++i;
    return text.substr(from, i - from);
  };
  int ids = 0;
  if (text[0] == '*') {
    i = 1;
  } else {
    // Empty for ".a" or "#logo", which start with a mark; Match then accepts any element, as it
    // does for *.
    selector.element = std::string(name());
  }
  while (i < text.size()) {
    const char mark = text[i++];
    const std::string_view n = name();
    // Also refuses "g > path": the space is taken as the mark and no name follows it.
    if (n.empty()) return std::nullopt;
    if (mark == '.') {
      selector.classes.emplace_back(n);
    } else if (mark == '#') {
      // An element has one id, so two different ones could not both match. A repeated one, as in
      // "#a#a", is accepted and counts twice.
      if (ids++ > 0 && n != selector.id) return std::nullopt;
      selector.id = std::string(n);
    } else {
      return std::nullopt;  // a combinator, an attribute test or a pseudo-class
    }
  }
  // Ids outweigh classes, and classes the element name: "#logo" gives 10000, ".a.b" 200 and
  // "path.cls-1" 101.
  selector.specificity = ids * 10000 + static_cast<int>(selector.classes.size()) * 100 +
                         (selector.element.empty() ? 0 : 1);
  return selector;
}

void SvgStylesheet::Add(std::string_view css) {
  const std::string text = WithoutComments(css);
  const std::string_view all(text);
  std::size_t i = 0;
  while (i < all.size()) {
    while (i < all.size() && Space(all[i])) ++i;
    if (all.compare(i, 4, "<!--") == 0) {
      i += 4;
      continue;
    }
    if (all.compare(i, 3, "-->") == 0) {
      i += 3;
      continue;
    }
    if (i >= all.size()) break;
    if (all[i] == '@') {
      // An at-rule ends at its semicolon, as @import does, or with its block, as @media does;
      // whichever sign comes first decides. With neither, the rest of the text is dropped.
      const std::size_t stop = all.find_first_of(";{", i);
      if (stop == std::string_view::npos) break;
      i = all[stop] == ';' ? stop + 1 : AfterBlock(all, stop);
      continue;
    }
    const std::size_t open = all.find('{', i);
    if (open == std::string_view::npos) break;
    const std::size_t after = AfterBlock(all, open);
    const std::string_view selectors = all.substr(i, open - i);
    // Leaves out the closing brace when there is one. In "g{fill:red" the block is never closed,
    // so `after` and `close` are both 10 and the declarations still read "fill:red".
    const std::size_t close = after > open + 1 && all[after - 1] == '}' ? after - 1 : after;
    std::vector<StyleDeclaration> block;
    ParseDeclarations(all.substr(open + 1, close - open - 1), block);
    i = after;
    if (block.empty()) continue;
    const std::size_t index = blocks_.size();
    blocks_.push_back(std::move(block));
    std::size_t from = 0;
    while (from <= selectors.size()) {
      std::size_t comma = selectors.find(',', from);
      if (comma == std::string_view::npos) comma = selectors.size();
      if (auto selector = ParseSelector(selectors.substr(from, comma - from))) {
        // The selectors of one group share the block, and an index stays right when blocks_ grows.
        selector->block = index;
        selectors_.push_back(std::move(*selector));
      }
      from = comma + 1;
    }
  }
}

void SvgStylesheet::Match(std::string_view element, std::string_view id, std::string_view classes,
                          std::vector<const StyleDeclaration*>& out) const {
  std::vector<const Selector*> matched;
  for (const Selector& s : selectors_) {
    if (!s.element.empty() && s.element != element) continue;
    if (!s.id.empty() && s.id != id) continue;
    if (!std::all_of(s.classes.begin(), s.classes.end(),
                     [&](const std::string& c) { return HasClass(classes, c); })) {
      continue;
    }
    matched.push_back(&s);
  }
  // The selectors are held in the order written: a stable sort by specificity leaves equal
  // ones in that order, so the later rule wins a tie.
  std::stable_sort(matched.begin(), matched.end(), [](const Selector* a, const Selector* b) {
    return a->specificity < b->specificity;
  });
  for (const Selector* s : matched) {
    // The pointers lead into blocks_, so they may be used only while this stylesheet lives.
    for (const StyleDeclaration& d : blocks_[s->block]) out.push_back(&d);
  }
}

}  // namespace morvik
