// The CSS of an SVG drawing's style elements and style attributes, as far as it decides what is
// cut and in which colour: rules of simple selectors and the declarations of the six properties
// the reader follows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvik {

enum class StyleProperty { Stroke, Fill, Color, Display, Visibility, ClipPath };
constexpr int kStylePropertyCount = 6;

struct StyleDeclaration {
  StyleProperty property;
  std::string value;  // trimmed, without "!important"
  bool important = false;
};

// The property of that name: exactly as written for a presentation attribute, in any case in
// CSS. Nullopt for the properties the reader does not follow.
std::optional<StyleProperty> StylePropertyOf(std::string_view name, bool anyCase);

// The declarations of the followed properties in a declaration list ("fill:none;stroke:red"),
// in their order; others and malformed ones are skipped.
void ParseDeclarations(std::string_view text, std::vector<StyleDeclaration>& out);

// The rules of one drawing's style sheets. Selectors are compound ones: an element name or *,
// #id and .class in any number ("path.cls-1", ".a.b", "#logo"), grouped with commas. A
// selector with a combinator, an attribute test or a pseudo-class matches nothing (one of a
// group does not spoil the others); at-rules (@media, @import, @font-face) are skipped whole.
class SvgStylesheet {
 public:
  // Adds the rules of one style element's text, after those added before.
  void Add(std::string_view css);
  bool Empty() const { return selectors_.empty(); }

  // The declarations of the rules that match an element of that local name, id and class
  // attribute (whitespace-separated names), in cascade order: by specificity, then as
  // written. Important ones are included; the caller orders them after the others.
  void Match(std::string_view element, std::string_view id, std::string_view classes,
             std::vector<const StyleDeclaration*>& out) const;

 private:
  struct Selector {
    std::string element;  // empty: any
    std::string id;       // empty: none asked for
    std::vector<std::string> classes;
    int specificity = 0;
    std::size_t block = 0;  // into blocks_, which hold the rules in the order written
  };
  static std::optional<Selector> ParseSelector(std::string_view text);

  std::vector<Selector> selectors_;
  std::vector<std::vector<StyleDeclaration>> blocks_;
};

}  // namespace morvik
