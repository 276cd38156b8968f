// The SVG reader: libxml2 builds the tree (no network, no DTD, no external entities, its size
// limits kept), SVG++ walks it and parses the attributes, and the geometry lands in the six
// kinds unflattened: straight runs and circular arcs as polylines with bulges, elliptical
// arcs and ellipses as ellipses, Béziers as splines of their own degree.
// The traversal takes more named policies than Boost.Parameter's default of eight.
#define BOOST_PARAMETER_MAX_ARITY 12

#include "files/svg_reader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// SVG++ asks for its XML policy before its headers; ours is below, written for a tree whose
// entity references are never expanded behind our back.
#include <boost/range/iterator_range.hpp>
#include <svgpp/definitions.hpp>
#include <svgpp/detail/namespace.hpp>
#include <svgpp/policy/xml/fwd.hpp>

#include "model/circle.h"
#include "model/ellipse.h"
#include "model/load_control.h"
#include "model/polyline.h"
#include "files/svg_stylesheet.h"
#include "model/spline.h"

namespace morvik::svg_detail {

// Each reference to an internal entity in an attribute may bring in at most its own text;
// all of them together at most this many bytes per byte of the document (plus a floor).
constexpr std::size_t kEntityBudgetFactor = 4;
constexpr std::size_t kEntityBudgetFloor = 1 << 20;

// One load's budget, shared by the threads that walk parts of its tree.
class EntityBudget {
 public:
  explicit EntityBudget(std::size_t documentSize)
      : left_(documentSize * kEntityBudgetFactor + kEntityBudgetFloor) {}
  void Spend(std::size_t bytes) {
    std::size_t left = left_.load(std::memory_order_relaxed);
    do {
      if (bytes > left) throw std::length_error("entity references expand too far");
    } while (!left_.compare_exchange_weak(left, left - bytes, std::memory_order_relaxed));
  }

 private:
  std::atomic<std::size_t> left_;
};

// The budget of the load this thread works for.
inline thread_local EntityBudget* entityBudget = nullptr;

// An attribute's value: its text, with references to internal entities replaced by their
// replacement text once (an entity that refers to further entities is refused). libxml2 would
// expand them recursively and without limit.
inline void AttributeTextInto(const xmlAttr* attribute, std::string& text) {
  text.clear();
  for (const xmlNode* child = attribute->children; child != nullptr; child = child->next) {
    if (child->type == XML_TEXT_NODE && child->content != nullptr) {
      text += reinterpret_cast<const char*>(child->content);
    } else if (child->type == XML_ENTITY_REF_NODE) {
      const xmlEntity* entity = xmlGetDocEntity(attribute->doc, child->name);
      if (entity == nullptr || entity->etype != XML_INTERNAL_GENERAL_ENTITY ||
          entity->content == nullptr) {
        throw std::invalid_argument("an attribute refers to an entity that is not internal");
      }
      const char* content = reinterpret_cast<const char*>(entity->content);
      if (std::strchr(content, '&') != nullptr || std::strchr(content, '<') != nullptr) {
        throw std::invalid_argument("an entity in an attribute refers to further entities");
      }
      const std::size_t length = std::strlen(content);
      entityBudget->Spend(length);
      text.append(content, length);
    }
  }
}

inline std::string AttributeText(const xmlAttr* attribute) {
  std::string text;
  svg_detail::AttributeTextInto(attribute, text);
  return text;
}

// An attribute's value as SVG++ parses it: most values are one text node, which is read where
// it lies; only a value with entity references is put together.
struct AttributeValue {
  const char* begin = nullptr;  // null: the value is `text`
  const char* end = nullptr;
  std::string text;
};

inline AttributeValue AttributeValueOf(const xmlAttr* attribute) {
  AttributeValue value;
  const xmlNode* child = attribute->children;
  if (child != nullptr && child->next == nullptr && child->type == XML_TEXT_NODE &&
      child->content != nullptr) {
    value.begin = reinterpret_cast<const char*>(child->content);
    value.end = value.begin + std::strlen(value.begin);
  } else {
    AttributeTextInto(attribute, value.text);
  }
  return value;
}

// The named attribute (any namespace prefix, or the one given), or nullopt.
inline std::optional<std::string> Attribute(const xmlNode* node, std::string_view name,
                                            const char* namespaceHref = nullptr) {
  for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    if (name != reinterpret_cast<const char*>(a->name)) continue;
    if (namespaceHref != nullptr &&
        (a->ns == nullptr ||
         std::strcmp(reinterpret_cast<const char*>(a->ns->href), namespaceHref) != 0)) {
      continue;
    }
    return AttributeText(a);
  }
  return std::nullopt;
}

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";

// An element SVG++ should see: in the SVG namespace, or in none (hand-written files often
// leave the namespace out). Some programs declare the namespace through an internal entity
// (xmlns="&ns_svg;"), which the parser keeps unexpanded.
inline bool IsSvgElement(const xmlNode* node) {
  if (node->type != XML_ELEMENT_NODE) return false;
  if (node->ns == nullptr) return true;
  const char* href = reinterpret_cast<const char*>(node->ns->href);
  if (std::strcmp(href, kSvgNamespace) == 0) return true;
  const std::size_t length = std::strlen(href);
  if (length < 3 || href[0] != '&' || href[length - 1] != ';') return false;
  const std::string name(href + 1, length - 2);
  const xmlEntity* entity =
      xmlGetDocEntity(node->doc, reinterpret_cast<const xmlChar*>(name.c_str()));
  return entity != nullptr && entity->etype == XML_INTERNAL_GENERAL_ENTITY &&
         entity->content != nullptr &&
         std::strcmp(reinterpret_cast<const char*>(entity->content), kSvgNamespace) == 0;
}

inline bool IsSvgNamed(const xmlNode* node, const char* name) {
  return IsSvgElement(node) && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// SVG++ walks the children through the static XML policy below; what that walk needs of the
// load (the operator's languages) and what it counts lives here, reset by each load on its
// thread.
struct ChildWalk {
  std::vector<std::string> languages;  // lower case, most specific first ("de-at", "de")
  std::int64_t textSkipped = 0;
};

inline thread_local ChildWalk childWalk;

// The children of the root this thread walks: a large drawing's top-level elements are shared
// among threads in runs, `first` up to (not including) `end`; null `end` runs to the last.
struct RootRange {
  const xmlNode* root = nullptr;
  xmlNode* first = nullptr;
  const xmlNode* end = nullptr;
};

inline thread_local RootRange rootRange;

// The operator's languages as the locale names them (LANGUAGE, LC_ALL, LC_MESSAGES, LANG);
// English when none is set or the locale is C.
inline std::vector<std::string> OperatorLanguages() {
  std::vector<std::string> languages;
  auto add = [&](std::string_view name) {
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return;
    std::string tag(name);
    for (char& c : tag) c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string primary = tag.substr(0, tag.find('-'));
    for (const std::string& t : {tag, primary}) {
      if (std::find(languages.begin(), languages.end(), t) == languages.end()) languages.push_back(t);
    }
  };
  if (const char* list = std::getenv("LANGUAGE"); list != nullptr && *list != '\0') {
    std::string_view rest(list);
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      add(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      add(value);
      break;
    }
  }
  if (languages.empty()) languages.push_back("en");
  return languages;
}

// The static features the reader honours; text, images, gradients, filters and the rest
// are not drawn, so a file that asks for them gets its fallback.
inline bool SupportedFeature(std::string_view feature) {
  constexpr std::string_view kPrefix = "http://www.w3.org/TR/SVG11/feature#";
  if (feature.substr(0, kPrefix.size()) != kPrefix) return false;
  feature.remove_prefix(kPrefix.size());
  for (std::string_view known :
       {"CoreAttribute", "Structure", "BasicStructure", "ContainerAttribute",
        "ConditionalProcessing", "Style", "ViewportAttribute", "Shape", "PaintAttribute",
        "BasicPaintAttribute", "GraphicsAttribute", "BasicGraphicsAttribute", "XlinkAttribute",
        "Hyperlinking"}) {
    if (feature == known) return true;
  }
  return false;
}

// The items of a list separated by whitespace (and commas, when `commas`).
inline std::vector<std::string_view> ListItems(std::string_view value, bool commas) {
  const auto separator = [commas](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || (commas && c == ',');
  };
  std::vector<std::string_view> items;
  std::size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && separator(value[i])) ++i;
    std::size_t end = i;
    while (end < value.size() && !separator(value[end])) ++end;
    if (end > i) items.push_back(value.substr(i, end - i));
    i = end;
  }
  return items;
}

inline bool LanguageMatches(std::string_view item) {
  std::string tag(item);
  for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const std::string& language : childWalk.languages) {
    if (tag == language || (tag.size() > language.size() &&
                            tag.compare(0, language.size(), language) == 0 &&
                            tag[language.size()] == '-')) {
      return true;
    }
  }
  return false;
}

// The conditional processing attributes: every one given must hold. requiredFeatures holds
// when it lists only supported features, requiredExtensions never (no extension is
// supported), systemLanguage when one of its languages is the operator's or starts with one
// of the operator's followed by "-". An empty value does not hold.
inline bool ConditionsHold(const xmlNode* node) {
  for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    if (a->ns != nullptr) continue;
    const std::string_view name(reinterpret_cast<const char*>(a->name));
    if (name == "requiredExtensions") return false;
    if (name == "requiredFeatures") {
      const std::string value = AttributeText(a);
      const auto items = ListItems(value, false);
      if (items.empty() || !std::all_of(items.begin(), items.end(), SupportedFeature)) {
        return false;
      }
    } else if (name == "systemLanguage") {
      const std::string value = AttributeText(a);
      const auto items = ListItems(value, true);
      if (std::none_of(items.begin(), items.end(), LanguageMatches)) return false;
    }
  }
  return true;
}

// Elements a switch passes over when it chooses: they are never rendered themselves.
inline bool DescriptiveOrAnimation(const xmlNode* node) {
  const std::string_view name(reinterpret_cast<const char*>(node->name));
  return name == "desc" || name == "title" || name == "metadata" || name == "set" ||
         name.substr(0, 7) == "animate";
}

}  // namespace morvik::svg_detail

namespace svgpp::policy::xml {

template <>
struct attribute_iterator<xmlAttr*> {
  typedef xmlAttr* iterator_type;
  typedef boost::iterator_range<const char*> string_type;
  typedef string_type attribute_name_type;
  typedef morvik::svg_detail::AttributeValue attribute_value_type;
  typedef xmlAttr* saved_value_type;

  static string_type get_string_range(const attribute_value_type& value) {
    if (value.begin != nullptr) return string_type(value.begin, value.end);
    return string_type(value.text.data(), value.text.data() + value.text.size());
  }
  static string_type get_string_range(const attribute_name_type& name) { return name; }
  static void advance(iterator_type& a) { a = a->next; }
  static bool is_end(iterator_type a) { return a == nullptr; }
  static BOOST_SCOPED_ENUM(detail::namespace_id) get_namespace(iterator_type a) {
    if (a->ns == nullptr) return detail::namespace_id::svg;
    const char* href = reinterpret_cast<const char*>(a->ns->href);
    if (std::strcmp(href, "http://www.w3.org/XML/1998/namespace") == 0) {
      return detail::namespace_id::xml;
    }
    if (std::strcmp(href, "http://www.w3.org/1999/xlink") == 0) return detail::namespace_id::xlink;
    return detail::namespace_id::other;
  }
  static attribute_name_type get_local_name(iterator_type a) {
    const char* name = reinterpret_cast<const char*>(a->name);
    return attribute_name_type(name, name + std::strlen(name));
  }
  static attribute_value_type get_value(iterator_type a) {
    return morvik::svg_detail::AttributeValueOf(a);
  }
  static saved_value_type save_value(iterator_type a) { return a; }
  static iterator_type get_attribute(iterator_type a) { return a; }
};

template <>
struct element_iterator<xmlNode*> {
  typedef xmlNode* iterator_type;
  typedef boost::iterator_range<const char*> string_type;
  typedef string_type element_name_type;
  typedef std::string element_text_type;
  typedef xmlAttr* attribute_enumerator_type;

  static string_type get_string_range(const string_type& s) { return s; }
  static string_type get_string_range(const element_text_type& s) {
    return string_type(s.data(), s.data() + s.size());
  }
  static void advance_element(iterator_type& e) {
    // A switch renders one child only.
    if (morvik::svg_detail::IsSvgNamed(e->parent, "switch")) {
      e = nullptr;
      return;
    }
    const xmlNode* stop = e->parent == morvik::svg_detail::rootRange.root
                              ? morvik::svg_detail::rootRange.end
                              : nullptr;
    e = e->next;
    FindNext(e, stop);
  }
  static void advance_element_or_text(iterator_type& e) { advance_element(e); }
  static bool is_end(iterator_type e) { return e == nullptr; }
  static bool is_text(iterator_type e) { return e->type != XML_ELEMENT_NODE; }
  static element_name_type get_local_name(iterator_type e) {
    const char* name = reinterpret_cast<const char*>(e->name);
    return element_name_type(name, name + std::strlen(name));
  }
  static element_text_type get_text(iterator_type) { return {}; }
  static attribute_enumerator_type get_attributes(iterator_type e) { return e->properties; }
  static iterator_type get_child_elements(iterator_type e) {
    iterator_type child = e->children;
    if (morvik::svg_detail::IsSvgNamed(e, "switch")) {
      // The first child whose conditions hold.
      while (child != nullptr &&
             (!morvik::svg_detail::IsSvgElement(child) ||
              morvik::svg_detail::DescriptiveOrAnimation(child) ||
              !morvik::svg_detail::ConditionsHold(child))) {
        child = child->next;
      }
      if (child != nullptr && morvik::svg_detail::IsSvgNamed(child, "text")) {
        ++morvik::svg_detail::childWalk.textSkipped;
        child = nullptr;
      }
      return child;
    }
    if (e == morvik::svg_detail::rootRange.root) {
      child = morvik::svg_detail::rootRange.first;
      FindNext(child, morvik::svg_detail::rootRange.end);
      return child;
    }
    FindNext(child, nullptr);
    return child;
  }
  static iterator_type get_child_elements_and_texts(iterator_type e) {
    return get_child_elements(e);
  }

 private:
  // The next element to render: in the SVG namespace, its conditions holding, and not text,
  // which has no outlines here and is counted instead; none from `stop` on.
  static void FindNext(iterator_type& e, const xmlNode* stop) {
    for (; e != nullptr && e != stop; e = e->next) {
      if (!morvik::svg_detail::IsSvgElement(e) || !morvik::svg_detail::ConditionsHold(e)) continue;
      if (std::strcmp(reinterpret_cast<const char*>(e->name), "text") != 0) return;
      ++morvik::svg_detail::childWalk.textSkipped;
    }
    e = nullptr;
  }
};

}  // namespace svgpp::policy::xml

// GCC takes the boost::optional members of SVG++'s shape adapters for uninitialised where it
// inlines them deeply (they are tested before every read); the warning says nothing there.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <svgpp/svgpp.hpp>

namespace morvik {

namespace {

using svgpp::tag::coordinate::absolute;
namespace tag = svgpp::tag;

constexpr double kMmPerPx = 25.4 / 96.0;
// Nesting through use: deeper than any drawing needs, shallow enough for the stack.
constexpr int kMaxUseDepth = 32;
// Elements entered, counting every copy a use makes: this many per element of the file at
// most (plus a floor), so that uses of uses cannot multiply a small file without end.
constexpr std::size_t kExpansionFactor = 64;
constexpr std::size_t kExpansionFloor = 1 << 20;

struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Point Apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
  Point Linear(double x, double y) const { return {a * x + c * y, b * x + d * y}; }
  Affine Then(const Affine& inner) const {  // this * inner: inner applies first
    return {a * inner.a + c * inner.b,     b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,     b * inner.c + d * inner.d,
            a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
  }
};

bool Finite(double v) { return std::isfinite(v); }

// Relative coordinates rarely add up to exactly the point they return to: ends closer than
// this are the same point (a nanometre, far below any plotter's step).
constexpr double kSamePointMm = 1e-6;
bool SamePoint(double ax, double ay, double bx, double by) {
  return std::hypot(ax - bx, ay - by) <= kSamePointMm;
}

void Check(double v) {
  if (!Finite(v)) throw FormatError("a value is not a finite number");
}

enum class PaintKind { Unset, None, Colour, CurrentColour, Server };
struct Paint {
  PaintKind kind = PaintKind::Unset;
  Rgb colour = 0;
};

struct State {
  Affine matrix;
  Paint stroke;  // Unset inherits; at the root Unset means none
  Paint fill;    // at the root Unset means black
  Rgb currentColour = 0;
  bool visible = true;
  bool displayNone = false;
  std::int32_t layer = -1;  // index into the layer names met; -1: outside every group
  bool hasClip = false;
};

// One segment of path data in user units.
struct Segment {
  enum Kind { Move, Line, Quadratic, Cubic, Arc, Close } kind;
  double v[7];
  bool largeArc = false;
  bool sweep = false;
};

Rgb FromSvgpp(int colour) {
  return RgbOf(static_cast<unsigned>(colour >> 16), static_cast<unsigned>(colour >> 8),
               static_cast<unsigned>(colour));
}

// What one paint or colour value sets, parsed by SVG++'s own grammar so that a value means
// the same in an attribute, a style attribute and a style sheet. Both paints go through the
// stroke's tag: their grammar is the same.
class PaintSink {
 public:
  std::optional<Paint> paint;
  std::optional<Rgb> colour;

  template <class AttributeTag, class... Args>
  void set(AttributeTag, Args&&...) {}
  void set(tag::attribute::stroke, tag::value::none) { paint = Paint{PaintKind::None}; }
  void set(tag::attribute::stroke, tag::value::currentColor) {
    paint = Paint{PaintKind::CurrentColour};
  }
  void set(tag::attribute::stroke, int value) { paint = Paint{PaintKind::Colour, FromSvgpp(value)}; }
  template <class... Rest>
  void set(tag::attribute::stroke, tag::iri_fragment, Rest&&... rest) {
    // A gradient or pattern has no single colour: its fallback colour when one is given,
    // else black.
    Paint server{PaintKind::Server, 0};
    (FallbackInto(server, rest), ...);
    paint = server;
  }
  void set(tag::attribute::color, int value) { colour = FromSvgpp(value); }

 private:
  template <class T>
  static void FallbackInto(Paint& server, const T& value) {
    if constexpr (std::is_same_v<std::decay_t<T>, int>) {
      server = {PaintKind::Colour, FromSvgpp(value)};
    } else if constexpr (std::is_same_v<std::decay_t<T>, tag::value::none>) {
      server = {PaintKind::None};
    }
  }
};

// A value that does not parse leaves the property as it was.
struct SinkErrors {
  typedef PaintSink context_type;
  template <class AttributeTag, class Value>
  static bool parse_failed(const PaintSink&, AttributeTag, const Value&) {
    return true;
  }
};

template <class Source>
std::optional<Paint> ParsePaint(std::string_view text) {
  PaintSink sink;
  svgpp::value_parser<tag::type::paint, svgpp::error_policy<SinkErrors>>::parse(
      tag::attribute::stroke(), sink,
      boost::iterator_range<const char*>(text.data(), text.data() + text.size()), Source());
  return sink.paint;
}

template <class Source>
std::optional<Rgb> ParseColour(std::string_view text) {
  PaintSink sink;
  svgpp::value_parser<tag::type::color, svgpp::error_policy<SinkErrors>>::parse(
      tag::attribute::color(), sink,
      boost::iterator_range<const char*>(text.data(), text.data() + text.size()), Source());
  return sink.colour;
}

bool EqualAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

class Context;

// Hands each element to the one context together with its XML node.
template <class ParentContext, class ElementTag>
class NodeContextFactory {
 public:
  typedef ParentContext type;
  NodeContextFactory(ParentContext& context, xmlNode* const& node) : context_(context) {
    context_.Enter(ElementTag(), node);
  }
  NodeContextFactory(const NodeContextFactory&) = delete;
  NodeContextFactory& operator=(const NodeContextFactory&) = delete;
  type& get() const { return context_; }
  void on_exit_element() const { context_.on_exit_element(); }

 private:
  type& context_;
};

struct ContextFactories {
  template <class ParentContext, class ElementTag>
  struct apply {
    typedef NodeContextFactory<ParentContext, ElementTag> type;
  };
};

// Unknown elements and attributes are skipped as a viewer skips them; a geometry value that
// does not parse is an error of the file; an unusable paint is left unset.
struct LenientErrors {
  typedef Context context_type;
  template <class... Args>
  static bool unknown_element(const Context&, Args&&...) {
    return true;
  }
  template <class... Args>
  static bool unknown_attribute(const Context&, Args&&...) {
    return true;
  }
  template <class... Args>
  static bool unexpected_attribute(const Context&, Args&&...) {
    return true;
  }
  template <class AttributeTag>
  static bool required_attribute_not_found(const Context&, AttributeTag) {
    return true;
  }
  template <class AttributeTag, class Value>
  static bool parse_failed(const Context&, AttributeTag, const Value&) {
    if constexpr (std::is_same_v<AttributeTag, tag::attribute::stroke> ||
                  std::is_same_v<AttributeTag, tag::attribute::fill> ||
                  std::is_same_v<AttributeTag, tag::attribute::color> ||
                  std::is_same_v<AttributeTag, tag::attribute::display> ||
                  std::is_same_v<AttributeTag, tag::attribute::visibility> ||
                  std::is_same_v<AttributeTag, tag::attribute::clip_path>) {
      return true;
    } else {
      throw FormatError("an attribute value does not parse");
    }
  }
  template <class XmlElement>
  static bool unexpected_element(const Context&, const XmlElement&) {
    return true;
  }
  template <class AttributeTag>
  static bool negative_value(const Context&, AttributeTag) {
    return true;
  }
  typedef std::exception intercepted_exception_type;
  template <class XmlElement>
  static bool add_element_info(intercepted_exception_type&, const XmlElement&) {
    throw;
  }
};

struct Traversal;

// What every walk of one tree looks up: the elements by id and the style sheets.
struct DocumentIndex {
  void Build(xmlNode* root);
  void AddStyleSheet(const xmlNode* style);

  std::unordered_map<std::string, xmlNode*> ids;
  SvgStylesheet stylesheet;
  std::size_t elements = 0;  // the root's included
  std::vector<std::size_t> topLevelElements;  // of each element child of the root, with its own
};

// What the walks of one load share: the elements entered so far (every copy a use makes
// counts) against the limit, and the first part of the tree that failed.
struct WalkTally {
  explicit WalkTally(std::size_t elements)
      : expansionLimit(elements * kExpansionFactor + kExpansionFloor),
        elementCount(std::max<std::size_t>(elements, 1)) {}
  const std::size_t expansionLimit;
  const std::size_t elementCount;
  std::atomic<std::size_t> entered{0};
  std::atomic<int> firstFailed{std::numeric_limits<int>::max()};
};

class Context {
 public:
  // `part` is the number of the run of top-level elements this context walks, in document
  // order; `groupsBefore` the top-level groups before it. Only the context that `reports`
  // (on the loading thread) pumps events and shows the position.
  Context(DrawingBuilder& builder, const DocumentIndex& index, WalkTally& tally,
          LoadControl& control, bool reports, std::int64_t progressBase,
          std::int64_t progressSpan, int part = 0, int groupsBefore = 0)
      : builder_(builder),
        index_(index),
        tally_(tally),
        control_(control),
        reports_(reports),
        part_(part),
        progressBase_(progressBase),
        progressSpan_(progressSpan) {
    topLevelGroups_ = groupsBefore;
    states_.push_back(State{});
  }
  void SetPageHeight(double px) { pageHeightPx_ = px; }
  double PageWidthPx() const { return pageWidthPx_; }
  double PageHeightPx() const { return pageHeightPx_; }
  bool HavePage() const { return havePage_; }
  std::int64_t ClipPaths() const { return clipPaths_; }
  void SetInitialViewport(double w, double h) {
    lengthFactory_.set_viewport_size(w, h);
    viewportW_ = w;
    viewportH_ = h;
  }

  // Element events. -----------------------------------------------------------------------
  template <class ElementTag>
  void Enter(ElementTag, xmlNode* node) {
    Tick();
    states_.push_back(states_.back());
    ApplyStyle(node);
    segments_.clear();
    shape_ = Shape::None;
    node_ = node;
    ++depth_;
    if constexpr (std::is_same_v<ElementTag, tag::element::g>) {
      if (depth_ == 1 && useDepth_ == 0) EnterTopLevelGroup(node);
    }
    if constexpr (std::is_same_v<ElementTag, tag::element::use_>) {
      use_ = UseAttributes{};
      use_.node = node;
      elementIsUse_.push_back(true);
    } else {
      elementIsUse_.push_back(false);
    }
    if constexpr (std::is_same_v<ElementTag, tag::element::svg> ||
                  std::is_same_v<ElementTag, tag::element::symbol>) {
      viewports_.push_back({viewportW_, viewportH_});
      elementIsViewport_.push_back(true);
    } else {
      elementIsViewport_.push_back(false);
    }
  }

  void on_exit_element();

  bool proceed_to_element_content() const { return !states_.back().displayNone; }

  // Transforms. ---------------------------------------------------------------------------
  void transform_matrix(const boost::array<double, 6>& m) {
    for (double v : m) Check(v);
    State& s = states_.back();
    s.matrix = s.matrix.Then(Affine{m[0], m[1], m[2], m[3], m[4], m[5]});
  }

  // Viewports. ----------------------------------------------------------------------------
  void set_viewport(double x, double y, double width, double height) {
    Check(x);
    Check(y);
    Check(width);
    Check(height);
    if (!havePage_) {
      havePage_ = true;
      pageWidthPx_ = width;
      pageHeightPx_ = height;
    }
    viewportW_ = width;
    viewportH_ = height;
    lengthFactory_.set_viewport_size(width, height);
  }
  void set_viewbox_size(double width, double height) {
    Check(width);
    Check(height);
    viewportW_ = width;
    viewportH_ = height;
    lengthFactory_.set_viewport_size(width, height);
  }
  void get_reference_viewport_size(double& width, double& height) const {
    if (use_.width) width = *use_.width;
    if (use_.height) height = *use_.height;
  }
  void disable_rendering() { states_.back().displayNone = true; }

  const svgpp::factory::length::unitless<>& length_factory() const { return lengthFactory_; }

  // Paths. --------------------------------------------------------------------------------
  void path_move_to(double x, double y, absolute) { Add({Segment::Move, {x, y}}); }
  void path_line_to(double x, double y, absolute) { Add({Segment::Line, {x, y}}); }
  void path_quadratic_bezier_to(double x1, double y1, double x, double y, absolute) {
    Add({Segment::Quadratic, {x1, y1, x, y}});
  }
  void path_cubic_bezier_to(double x1, double y1, double x2, double y2, double x, double y,
                            absolute) {
    Add({Segment::Cubic, {x1, y1, x2, y2, x, y}});
  }
  void path_elliptical_arc_to(double rx, double ry, double rotation, bool largeArc, bool sweep,
                              double x, double y, absolute) {
    Segment s{Segment::Arc, {rx, ry, rotation, x, y}};
    s.largeArc = largeArc;
    s.sweep = sweep;
    Add(s);
  }
  void path_close_subpath() { segments_.push_back({Segment::Close, {}}); }
  void path_exit() { shape_ = Shape::Path; }

  // Whole circles and ellipses stay one object each.
  void set_circle(double cx, double cy, double r) { set_ellipse(cx, cy, r, r); }
  void set_ellipse(double cx, double cy, double rx, double ry) {
    Check(cx);
    Check(cy);
    Check(rx);
    Check(ry);
    shape_ = Shape::Ellipse;
    ellipse_ = {cx, cy, rx, ry};
  }

  // Attributes. ---------------------------------------------------------------------------
  template <class AttributeTag, class... Args>
  void set(AttributeTag, Args&&...) {}

  void set(tag::attribute::x, double v) { UseLength(use_.x, v); }
  void set(tag::attribute::y, double v) { UseLength(use_.y, v); }
  void set(tag::attribute::width, double v) {
    if (InUse()) UseLength(use_.width, v);
  }
  void set(tag::attribute::height, double v) {
    if (InUse()) UseLength(use_.height, v);
  }

 private:
  enum class Shape { None, Path, Ellipse };
  struct UseAttributes {
    xmlNode* node = nullptr;
    std::optional<double> x, y, width, height;
  };
  bool InUse() const { return !elementIsUse_.empty() && elementIsUse_.back(); }

  void UseLength(std::optional<double>& slot, double v) {
    Check(v);
    if (InUse()) slot = v;
  }

  void Add(const Segment& s) {
    for (double v : s.v) Check(v);
    segments_.push_back(s);
  }

  void Tick() {
    if (seen_ + ++pending_ > tally_.expansionLimit) {
      throw FormatError("the drawing reuses its parts too often");
    }
    if (reports_) pump_.Tick();
    if (control_.Cancelled()) throw CancelError();
    if (pending_ == kTallyBatch) {
      seen_ = tally_.entered.fetch_add(pending_, std::memory_order_relaxed) + pending_;
      pending_ = 0;
      // A part after one that failed is never needed.
      if (tally_.firstFailed.load(std::memory_order_relaxed) < part_) throw CancelError();
      if (reports_) ShowPosition(control_, tally_, progressBase_, progressSpan_);
    }
  }

 public:
  static void ShowPosition(LoadControl& control, const WalkTally& tally, std::int64_t base,
                           std::int64_t span) {
    const double done = static_cast<double>(tally.entered.load(std::memory_order_relaxed)) /
                        static_cast<double>(tally.elementCount);
    control.progress().SetPosition(
        base + static_cast<std::int64_t>(static_cast<double>(span) * std::min(1.0, done)));
  }

 public:
  // The properties that decide what is cut and in which colour, in the order CSS gives them:
  // presentation attributes, then the style sheets' rules, then the style attribute, then
  // the important declarations of the sheets and of the style attribute.
  void ApplyStyle(xmlNode* node) {
    std::array<std::optional<std::pair<std::string_view, bool>>, kStylePropertyCount> winners;
    const xmlAttr* style = nullptr;
    std::string_view id, classes;
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
      if (a->ns != nullptr) continue;  // presentation attributes have no prefix
      const std::string_view name(reinterpret_cast<const char*>(a->name));
      if (name == "style") {
        style = a;
        continue;
      }
      if (!index_.stylesheet.Empty() && (name == "id" || name == "class")) {
        std::string& text = name == "id" ? idText_ : classText_;
        svg_detail::AttributeTextInto(a, text);
        (name == "id" ? id : classes) = text;
        continue;
      }
      if (const auto property = StylePropertyOf(name, false)) {
        const auto n = static_cast<std::size_t>(*property);
        svg_detail::AttributeTextInto(a, attributeText_[n]);
        winners[n] = std::make_pair(std::string_view(attributeText_[n]), false);
      }
    }
    sheetDeclarations_.clear();
    if (!index_.stylesheet.Empty()) {
      index_.stylesheet.Match(reinterpret_cast<const char*>(node->name), id, classes,
                        sheetDeclarations_);
    }
    styleDeclarations_.clear();
    if (style != nullptr) {
      svg_detail::AttributeTextInto(style, styleText_);
      ParseDeclarations(styleText_, styleDeclarations_);
    }
    for (const bool important : {false, true}) {
      for (const StyleDeclaration* d : sheetDeclarations_) {
        if (d->important == important) {
          winners[static_cast<std::size_t>(d->property)] = std::make_pair(std::string_view(d->value), true);
        }
      }
      for (const StyleDeclaration& d : styleDeclarations_) {
        if (d.important == important) {
          winners[static_cast<std::size_t>(d.property)] = std::make_pair(std::string_view(d.value), true);
        }
      }
    }
    for (std::size_t n = 0; n < winners.size(); ++n) {
      if (winners[n]) Apply(static_cast<StyleProperty>(n), winners[n]->first, winners[n]->second);
    }
  }

  // Keywords are exact in attributes and of any case in CSS, as SVG++ reads them.
  void Apply(StyleProperty property, std::string_view value, bool css) {
    State& state = states_.back();
    const auto is = [&](std::string_view keyword) {
      return css ? EqualAnyCase(value, keyword) : value == keyword;
    };
    switch (property) {
      case StyleProperty::Stroke:
        if (const auto paint = CachedPaint(value, css)) state.stroke = *paint;
        break;
      case StyleProperty::Fill:
        if (const auto paint = CachedPaint(value, css)) state.fill = *paint;
        break;
      case StyleProperty::Color:
        if (const auto colour = CachedColour(value, css)) state.currentColour = *colour;
        break;
      case StyleProperty::Display:
        if (is("none")) state.displayNone = true;
        break;
      case StyleProperty::Visibility:
        if (is("hidden") || is("collapse")) state.visible = false;
        if (is("visible")) state.visible = true;
        break;
      case StyleProperty::ClipPath:
        if (value.size() > 5 && value.back() == ')' &&
            (css ? EqualAnyCase(value.substr(0, 4), "url(") : value.substr(0, 4) == "url(")) {
          state.hasClip = true;
        }
        break;
    }
  }

  // A drawing repeats a few paints many times; each text is parsed once.
  std::optional<Paint> CachedPaint(std::string_view value, bool css) {
    auto& cache = paintCache_[css ? 1 : 0];
    if (const auto found = cache.find(value); found != cache.end()) return found->second;
    const auto paint = css ? ParsePaint<tag::source::css>(value)
                           : ParsePaint<tag::source::attribute>(value);
    if (cache.size() < kMostCachedValues) cache.emplace(std::string(value), paint);
    return paint;
  }
  std::optional<Rgb> CachedColour(std::string_view value, bool css) {
    auto& cache = colourCache_[css ? 1 : 0];
    if (const auto found = cache.find(value); found != cache.end()) return found->second;
    const auto colour = css ? ParseColour<tag::source::css>(value)
                            : ParseColour<tag::source::attribute>(value);
    if (cache.size() < kMostCachedValues) cache.emplace(std::string(value), colour);
    return colour;
  }

 private:
  void EnterTopLevelGroup(xmlNode* node) {
    ++topLevelGroups_;
    std::string name;
    const char* inkscape = "http://www.inkscape.org/namespaces/inkscape";
    if (Attribute(node, "groupmode", inkscape) == std::optional<std::string>("layer")) {
      name = Attribute(node, "label", inkscape).value_or("");
    }
    if (name.empty()) name = Attribute(node, "id").value_or("");
    if (name.empty()) name = "layer " + std::to_string(topLevelGroups_);
    // The layer is made with its first object: a group with nothing to cut (hidden, or
    // empty) adds none.
    states_.back().layer = static_cast<std::int32_t>(layerNames_.size());
    layerNames_.push_back(std::move(name));
  }

  static std::optional<std::string> Attribute(const xmlNode* node, std::string_view name,
                                              const char* ns = nullptr) {
    return svg_detail::Attribute(node, name, ns);
  }

  void EmitShape();
  void ExpandUse();
  Rgb ColourOf(const State& s) const;
  // The builder's layer of the state's group; each name is looked up once.
  std::int32_t LayerOf(const State& s) {
    const std::size_t n = s.layer >= 0 ? static_cast<std::size_t>(s.layer) + 1 : 0;
    if (n >= builderLayers_.size()) builderLayers_.resize(n + 1, -1);
    if (builderLayers_[n] < 0) {
      builderLayers_[n] = builder_.Layer(n > 0 ? layerNames_[n - 1] : "0");
    }
    return builderLayers_[n];
  }

  DrawingBuilder& builder_;
  std::vector<State> states_;
  std::vector<bool> elementIsUse_;
  std::vector<bool> elementIsViewport_;
  std::vector<std::pair<double, double>> viewports_;
  std::vector<Segment> segments_;
  Shape shape_ = Shape::None;
  std::array<double, 4> ellipse_{};
  xmlNode* node_ = nullptr;
  UseAttributes use_;
  const DocumentIndex& index_;
  WalkTally& tally_;
  std::array<std::string, kStylePropertyCount> attributeText_;
  std::string styleText_, idText_, classText_;
  std::vector<StyleDeclaration> styleDeclarations_;
  std::vector<const StyleDeclaration*> sheetDeclarations_;
  static constexpr std::size_t kMostCachedValues = 4096;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  template <class Value>
  using TextCache = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;
  std::array<TextCache<std::optional<Paint>>, 2> paintCache_;  // attribute, CSS
  std::array<TextCache<std::optional<Rgb>>, 2> colourCache_;
  std::unordered_set<const xmlNode*> expanding_;
  svgpp::factory::length::unitless<> lengthFactory_;
  double viewportW_ = 100, viewportH_ = 100;
  double pageWidthPx_ = 0, pageHeightPx_ = 0;
  bool havePage_ = false;
  int depth_ = 0;
  int useDepth_ = 0;
  int topLevelGroups_ = 0;
  std::vector<std::string> layerNames_;
  std::vector<std::int32_t> builderLayers_;  // "0", then by layerNames_; -1 until looked up
  std::vector<Vertex> run_;
  std::int64_t clipPaths_ = 0;
  // Elements entered by this context not yet added to the tally, and the tally as last seen.
  static constexpr std::size_t kTallyBatch = 1024;
  std::size_t pending_ = 0;
  std::size_t seen_ = 0;
  LoadControl& control_;
  bool reports_;
  int part_;
  std::int64_t progressBase_;
  std::int64_t progressSpan_;
  ThrottledPump pump_{control_, 256};
};

// The elements that are drawn or that hold drawn elements; everything else (defs, clipPath,
// mask, marker, pattern, text, image...) is skipped with its content.
typedef boost::mpl::set<tag::element::svg, tag::element::g, tag::element::a, tag::element::switch_,
                        tag::element::use_, tag::element::path, tag::element::rect,
                        tag::element::line, tag::element::circle, tag::element::ellipse,
                        tag::element::polyline, tag::element::polygon>::type ProcessedElements;

typedef boost::mpl::set<tag::element::svg, tag::element::g, tag::element::symbol,
                        tag::element::use_, tag::element::path, tag::element::rect,
                        tag::element::line, tag::element::circle, tag::element::ellipse,
                        tag::element::polyline, tag::element::polygon>::type ReferencedElements;

typedef boost::mpl::fold<
    boost::mpl::protect<boost::mpl::joint_view<svgpp::traits::shapes_attributes_by_element,
                                               svgpp::traits::viewport_attributes>>,
    boost::mpl::set<tag::attribute::transform,
                    boost::mpl::pair<tag::element::use_, tag::attribute::x>,
                    boost::mpl::pair<tag::element::use_, tag::attribute::y>,
                    boost::mpl::pair<tag::element::use_, tag::attribute::width>,
                    boost::mpl::pair<tag::element::use_, tag::attribute::height>>::type,
    boost::mpl::insert<boost::mpl::_1, boost::mpl::_2>>::type ProcessedAttributes;

struct BasicShapes {
  typedef boost::mpl::set<tag::element::rect, tag::element::line, tag::element::polyline,
                          tag::element::polygon>
      convert_to_path;
  typedef boost::mpl::set<tag::element::circle, tag::element::ellipse> collect_attributes;
  static const bool convert_only_rounded_rect_to_path = false;
};

// The style attribute and the presentation attributes that decide paint and visibility are
// read by the context itself, which places the style sheets between them.
struct AttributeTraversal : svgpp::policy::attribute_traversal::default_policy {
  static const bool parse_style = false;
  static const bool css_hides_presentation_attribute = false;
};

struct TraversalControl {
  static bool proceed_to_element_content(const Context& c) {
    return c.proceed_to_element_content();
  }
  static bool proceed_to_next_child(const Context&) { return true; }
  template <class XmlElement>
  static bool process_child(const Context&, const XmlElement&) {
    return true;
  }
};

struct Traversal
    : svgpp::document_traversal<svgpp::context_factories<ContextFactories>,
                                svgpp::processed_elements<ProcessedElements>,
                                svgpp::processed_attributes<ProcessedAttributes>,
                                svgpp::viewport_policy<svgpp::policy::viewport::as_transform>,
                                svgpp::length_policy<svgpp::policy::length::forward_to_method<
                                    Context, const svgpp::factory::length::unitless<>>>,
                                svgpp::basic_shapes_policy<BasicShapes>,
                                svgpp::path_policy<svgpp::policy::path::no_shorthands>,
                                svgpp::error_policy<LenientErrors>,
                                svgpp::attribute_traversal_policy<AttributeTraversal>,
                                svgpp::document_traversal_control_policy<TraversalControl>> {};

void DocumentIndex::Build(xmlNode* root) {
  // Iterative: the tree may be as deep as the parser allows.
  xmlNode* node = root;
  while (node != nullptr) {
    if (node->type == XML_ELEMENT_NODE) {
      ++elements;
      if (node->parent == root) topLevelElements.push_back(0);
      // In document order every element after a top-level one, up to the next, lies in it.
      if (node != root) ++topLevelElements.back();
      if (auto id = svg_detail::Attribute(node, "id")) ids.emplace(std::move(*id), node);
      if (svg_detail::IsSvgElement(node) &&
          std::strcmp(reinterpret_cast<const char*>(node->name), "style") == 0) {
        AddStyleSheet(node);
      }
    }
    if (node->children != nullptr && node->type == XML_ELEMENT_NODE) {
      node = node->children;
      continue;
    }
    while (node != nullptr && node->next == nullptr) {
      node = node->parent;
      if (node == root || (node != nullptr && node->type == XML_DOCUMENT_NODE)) node = nullptr;
    }
    if (node != nullptr) node = node->next;
  }
}

void DocumentIndex::AddStyleSheet(const xmlNode* style) {
  // Only CSS; a type with parameters ("text/css; charset=utf-8") is CSS too.
  if (const auto type = svg_detail::Attribute(style, "type")) {
    const std::string_view t(*type);
    if (!t.empty() && !EqualAnyCase(t.substr(0, std::min<std::size_t>(t.size(), 8)), "text/css")) {
      return;
    }
  }
  std::string css;
  for (const xmlNode* child = style->children; child != nullptr; child = child->next) {
    if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) &&
        child->content != nullptr) {
      css += reinterpret_cast<const char*>(child->content);
    }
  }
  stylesheet.Add(css);
}

Rgb Context::ColourOf(const State& s) const {
  auto resolve = [&](const Paint& p) -> std::optional<Rgb> {
    switch (p.kind) {
      case PaintKind::Colour:
      case PaintKind::Server: return p.colour;
      case PaintKind::CurrentColour: return s.currentColour;
      default: return std::nullopt;
    }
  };
  if (auto stroke = resolve(s.stroke)) return *stroke;
  if (s.fill.kind == PaintKind::Unset) return 0;  // the initial fill is black
  if (auto fill = resolve(s.fill)) return *fill;
  return 0;
}

void Context::on_exit_element() {
  const State& state = states_.back();
  if (!state.displayNone) {
    if (elementIsUse_.back()) {
      ExpandUse();
    } else if (shape_ != Shape::None && state.visible) {
      EmitShape();
    }
  }
  if (elementIsViewport_.back()) {
    std::tie(viewportW_, viewportH_) = viewports_.back();
    viewports_.pop_back();
    lengthFactory_.set_viewport_size(viewportW_, viewportH_);
  }
  elementIsViewport_.pop_back();
  elementIsUse_.pop_back();
  states_.pop_back();
  segments_.clear();
  shape_ = Shape::None;
  --depth_;
}

// The geometry of one element, in drawing millimetres.
class ShapeEmitter {
 public:
  // `run` is the caller's buffer for the straight runs, kept from shape to shape.
  ShapeEmitter(DrawingBuilder& builder, const Affine& toDrawing, std::int32_t layer, Rgb colour,
               std::vector<Vertex>& run)
      : builder_(builder), t_(toDrawing), layer_(layer), colour_(colour), run_(run) {
    run_.clear();
  }

  void Path(const std::vector<Segment>& segments);
  void WholeEllipse(double cx, double cy, double rx, double ry);

 private:
  void Start(Point user);
  void LineTo(Point user);
  void ArcTo(const Segment& s);
  void Bezier(int degree, const double* v);
  void FlushRun(bool closed = false);
  void AppendEllipse(Point centre, Point a, Point b, double theta1, double sweep);

  DrawingBuilder& builder_;
  Affine t_;
  std::int32_t layer_;
  Rgb colour_;
  std::vector<Vertex>& run_;
  Point currentUser_{};
  Point startUser_{};
  bool subpathHasCurves_ = false;
};

void ShapeEmitter::Start(Point user) {
  FlushRun();
  currentUser_ = startUser_ = user;
  const Point p = t_.Apply(user.x, user.y);
  run_.assign(1, Vertex{p.x, p.y, 0.0});
  subpathHasCurves_ = false;
}

void ShapeEmitter::LineTo(Point user) {
  currentUser_ = user;
  const Point p = t_.Apply(user.x, user.y);
  if (run_.empty()) {
    run_.push_back({p.x, p.y, 0.0});
    return;
  }
  if (SamePoint(run_.back().x, run_.back().y, p.x, p.y)) return;
  run_.push_back({p.x, p.y, 0.0});
}

void ShapeEmitter::FlushRun(bool closed) {
  if (closed && run_.size() >= 3 &&
      SamePoint(run_.back().x, run_.back().y, run_.front().x, run_.front().y)) {
    run_.pop_back();
  }
  if (run_.size() >= 2) {
    auto polyline = std::make_unique<Polyline>();
    polyline->polylineFlags = closed ? 1 : 0;
    if (!closed) run_.back().bulge = 0.0;
    polyline->vertices = run_;
    builder_.Append(std::move(polyline), layer_, colour_);
  }
  if (!run_.empty()) {
    const Vertex last = run_.back();
    run_.assign(1, Vertex{last.x, last.y, 0.0});
  }
}

void ShapeEmitter::Bezier(int degree, const double* v) {
  FlushRun();
  subpathHasCurves_ = true;
  auto spline = std::make_unique<Spline>();
  spline->degree = degree;
  spline->splineFlags = 8;  // planar
  spline->controlPoints.reserve(static_cast<std::size_t>(degree) + 1);
  spline->knots.reserve(2 * (static_cast<std::size_t>(degree) + 1));
  spline->controlPoints.push_back(t_.Apply(currentUser_.x, currentUser_.y));
  for (int i = 0; i < degree; ++i)
    spline->controlPoints.push_back(t_.Apply(v[2 * i], v[2 * i + 1]));
  currentUser_ = {v[2 * degree - 2], v[2 * degree - 1]};
  // The knot range sets how many chords the curve is cut in (see the spline's flattening):
  // 1..9 give ten per unit, 10..100 one per unit. One chord per half millimetre of the
  // control polygon, at least ten and at most a hundred.
  double length = 0.0;
  for (std::size_t i = 1; i < spline->controlPoints.size(); ++i) {
    length += std::hypot(spline->controlPoints[i].x - spline->controlPoints[i - 1].x,
                         spline->controlPoints[i].y - spline->controlPoints[i - 1].y);
  }
  if (length == 0.0) {
    run_.assign(1, Vertex{spline->controlPoints.back().x, spline->controlPoints.back().y, 0.0});
    return;
  }
  const double chords = std::clamp(std::ceil(length / 0.5), 10.0, 100.0);
  const double end = chords <= 90.0 ? std::ceil(chords / 10.0) : chords;
  for (int i = 0; i <= degree; ++i) spline->knots.push_back(0.0);
  for (int i = 0; i <= degree; ++i) spline->knots.push_back(end);
  const Point last = spline->controlPoints.back();
  builder_.Append(std::move(spline), layer_, colour_);
  run_.assign(1, Vertex{last.x, last.y, 0.0});
}

void ShapeEmitter::AppendEllipse(Point centre, Point a, Point b, double theta1, double sweep) {
  // The mapped ellipse is centre + a cos(theta) + b sin(theta) with conjugate semi-diameters
  // a and b; its principal axes come from the eigenvectors of [a b][a b]^T.
  const double p = a.x * a.x + b.x * b.x;
  const double q = a.x * a.y + b.x * b.y;
  const double r = a.y * a.y + b.y * b.y;
  const double mean = (p + r) / 2;
  const double spread = std::hypot((p - r) / 2, q);
  const double major = std::sqrt(mean + spread);
  const double minor = std::sqrt(std::max(0.0, mean - spread));
  const double alpha = 0.5 * std::atan2(2 * q, p - r);
  const Point u1{std::cos(alpha), std::sin(alpha)};
  const Point u2{-u1.y, u1.x};
  const double det = a.x * b.y - a.y * b.x;
  const double sigma = det < 0 ? -1.0 : 1.0;
  // Our parameter t = sigma * theta + tau runs counter-clockwise in the drawing.
  const double tau =
      std::atan2((a.x * u2.x + a.y * u2.y) / minor, (a.x * u1.x + a.y * u1.y) / major);
  const double whole = 2 * std::numbers::pi;
  auto ellipse = std::make_unique<Ellipse>();
  ellipse->centre = centre;
  ellipse->majorAxis = {major * u1.x, major * u1.y};
  ellipse->axisRatio = minor / major;
  const double span = std::min(std::fabs(sweep), whole);
  double start = sigma * sweep > 0 ? sigma * theta1 + tau : sigma * (theta1 + sweep) + tau;
  if (span >= whole) start = 0.0;
  start = std::fmod(start, whole);
  if (start < 0) start += whole;
  ellipse->startParam = start;
  ellipse->endParam = start + span;
  builder_.Append(std::move(ellipse), layer_, colour_);
}

void ShapeEmitter::ArcTo(const Segment& s) {
  const Point p0 = currentUser_;
  const Point p1{s.v[3], s.v[4]};
  if (p0 == p1) return;  // an arc to its own start draws nothing
  double rx = std::fabs(s.v[0]);
  double ry = std::fabs(s.v[1]);
  if (rx == 0 || ry == 0) {
    LineTo(p1);
    return;
  }
  const double phi = s.v[2] * std::numbers::pi / 180.0;
  const double cosPhi = std::cos(phi);
  const double sinPhi = std::sin(phi);
  const double hx = (p0.x - p1.x) / 2;
  const double hy = (p0.y - p1.y) / 2;
  const double x1 = cosPhi * hx + sinPhi * hy;
  const double y1 = -sinPhi * hx + cosPhi * hy;
  const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  if (lambda > 1) {
    const double grow = std::sqrt(lambda);
    rx *= grow;
    ry *= grow;
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  double coefficient = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
  if (s.largeArc == s.sweep) coefficient = -coefficient;
  const double cxp = coefficient * rx * y1 / ry;
  const double cyp = -coefficient * ry * x1 / rx;
  const Point centre{cosPhi * cxp - sinPhi * cyp + (p0.x + p1.x) / 2,
                     sinPhi * cxp + cosPhi * cyp + (p0.y + p1.y) / 2};
  const double theta1 = std::atan2((y1 - cyp) / ry, (x1 - cxp) / rx);
  const double theta2 = std::atan2((-y1 - cyp) / ry, (-x1 - cxp) / rx);
  double sweep = theta2 - theta1;
  if (s.sweep && sweep < 0) sweep += 2 * std::numbers::pi;
  if (!s.sweep && sweep > 0) sweep -= 2 * std::numbers::pi;
  if (!Finite(sweep) || !Finite(centre.x) || !Finite(centre.y)) {
    LineTo(p1);
    return;
  }
  const Point a = t_.Linear(rx * cosPhi, rx * sinPhi);
  const Point b = t_.Linear(-ry * sinPhi, ry * cosPhi);
  const double det = a.x * b.y - a.y * b.x;
  const double la = std::hypot(a.x, a.y);
  const double lb = std::hypot(b.x, b.y);
  const double scale = std::max(la, lb);
  if (!(std::fabs(det) > 1e-12 * scale * scale)) {  // flattened to a line by the transform
    LineTo(p1);
    return;
  }
  const bool circular = std::fabs(la - lb) <= 1e-9 * scale &&
                        std::fabs(a.x * b.x + a.y * b.y) <= 1e-9 * scale * scale;
  if (circular && !run_.empty()) {
    const double drawingSweep = det < 0 ? -sweep : sweep;
    run_.back().bulge = std::tan(drawingSweep / 4);
    const Point end = t_.Apply(p1.x, p1.y);
    run_.push_back({end.x, end.y, 0.0});
    currentUser_ = p1;
    return;
  }
  FlushRun();
  subpathHasCurves_ = true;
  AppendEllipse(t_.Apply(centre.x, centre.y), a, b, theta1, sweep);
  currentUser_ = p1;
  const Point end = t_.Apply(p1.x, p1.y);
  run_.assign(1, Vertex{end.x, end.y, 0.0});
}

void ShapeEmitter::Path(const std::vector<Segment>& segments) {
  bool open = false;
  for (const Segment& s : segments) {
    switch (s.kind) {
      case Segment::Move:
        Start({s.v[0], s.v[1]});
        open = true;
        break;
      case Segment::Line: LineTo({s.v[0], s.v[1]}); break;
      case Segment::Quadratic: Bezier(2, s.v); break;
      case Segment::Cubic: Bezier(3, s.v); break;
      case Segment::Arc: ArcTo(s); break;
      case Segment::Close:
        if (!open) break;
        if (subpathHasCurves_) {
          LineTo(startUser_);
          FlushRun();
        } else {
          FlushRun(true);
        }
        // A segment after a close starts from the subpath's first point.
        currentUser_ = startUser_;
        {
          const Point p = t_.Apply(startUser_.x, startUser_.y);
          run_.assign(1, Vertex{p.x, p.y, 0.0});
        }
        subpathHasCurves_ = false;
        break;
    }
  }
  FlushRun();
}

void ShapeEmitter::WholeEllipse(double cx, double cy, double rx, double ry) {
  if (!(rx > 0) || !(ry > 0)) return;  // zero or negative radii draw nothing
  const Point a = t_.Linear(rx, 0);
  const Point b = t_.Linear(0, ry);
  const double la = std::hypot(a.x, a.y);
  const double lb = std::hypot(b.x, b.y);
  const double scale = std::max(la, lb);
  const double det = a.x * b.y - a.y * b.x;
  if (!(std::fabs(det) > 1e-12 * scale * scale)) return;
  const Point centre = t_.Apply(cx, cy);
  if (std::fabs(la - lb) <= 1e-9 * scale &&
      std::fabs(a.x * b.x + a.y * b.y) <= 1e-9 * scale * scale) {
    auto circle = std::make_unique<Circle>();
    circle->centre = centre;
    circle->radius = la;
    builder_.Append(std::move(circle), layer_, colour_);
    return;
  }
  AppendEllipse(centre, a, b, 0.0, 2 * std::numbers::pi);
}

void Context::EmitShape() {
  const State& state = states_.back();
  if (state.hasClip) ++clipPaths_;
  // User units to drawing millimetres: px at 96 per inch, the y axis flipped about the page.
  const Affine toDrawing =
      Affine{kMmPerPx, 0, 0, -kMmPerPx, 0, pageHeightPx_ * kMmPerPx}.Then(state.matrix);
  ShapeEmitter emitter(builder_, toDrawing, LayerOf(state), ColourOf(state), run_);
  if (shape_ == Shape::Path) {
    emitter.Path(segments_);
  } else {
    emitter.WholeEllipse(ellipse_[0], ellipse_[1], ellipse_[2], ellipse_[3]);
  }
}

void Context::ExpandUse() {
  State& state = states_.back();
  if (state.hasClip) ++clipPaths_;
  std::optional<std::string> href = Attribute(use_.node, "href", "http://www.w3.org/1999/xlink");
  if (!href) href = Attribute(use_.node, "href");
  if (!href || href->size() < 2 || (*href)[0] != '#') return;  // only this file's elements
  const auto found = index_.ids.find(href->substr(1));
  if (found == index_.ids.end()) return;
  xmlNode* target = found->second;
  // Every use lies inside the root, so a use of the root always contains itself.
  if (expanding_.contains(target) || useDepth_ >= kMaxUseDepth ||
      target == svg_detail::rootRange.root) {
    throw FormatError("a use refers to itself or nests too deeply");
  }
  state.matrix = state.matrix.Then(Affine{1, 0, 0, 1, use_.x.value_or(0), use_.y.value_or(0)});
  const UseAttributes saved = use_;
  expanding_.insert(target);
  ++useDepth_;
  // The referenced element is drawn as if it were the use's only child; its own top-level
  // group (if any) does not make a layer.
  Traversal::load_referenced_element<svgpp::referencing_element<tag::element::use_>,
                                     svgpp::expected_elements<ReferencedElements>,
                                     svgpp::processed_elements<ReferencedElements>>::load(target,
                                                                                          *this);
  --useDepth_;
  expanding_.erase(target);
  use_ = saved;
}

// libxml2's messages would go to stderr; the load reports its own result instead.
void IgnoreXmlError(void*, const xmlError*) {}

struct DocumentDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
// The parser leaves its document to the caller, also when the parse stopped half-way.
struct ParserDeleter {
  void operator()(xmlParserCtxt* ctxt) const {
    if (ctxt->myDoc != nullptr) xmlFreeDoc(ctxt->myDoc);
    xmlFreeParserCtxt(ctxt);
  }
};

// The parser pulls the bytes through a read callback, which keeps the window alive and hears
// Escape during a long parse at no cost to the parse itself (pushing slices copies them into
// the parser's buffer once more).
class ParserInput {
 public:
  ParserInput(const char* data, std::size_t size, LoadControl& control)
      : data_(data), size_(size), control_(control) {}

  static int Read(void* self, char* buffer, int length) {
    return static_cast<ParserInput*>(self)->ReadInto(buffer, length);
  }
  static int Close(void*) { return 0; }
  bool Cancelled() const { return cancelled_; }

 private:
  static constexpr std::size_t kSlice = 1 << 18;

  int ReadInto(char* buffer, int length) {
    if (length < 0) return -1;
    const std::size_t n = std::min(static_cast<std::size_t>(length), size_ - done_);
    std::memcpy(buffer, data_ + done_, n);
    done_ += n;
    if (done_ >= nextReport_) {
      nextReport_ = done_ + kSlice;
      control_.progress().SetPosition(static_cast<std::int64_t>(done_));
      control_.PumpEvents();
      if (control_.Cancelled()) {
        cancelled_ = true;
        return -1;
      }
    }
    return static_cast<int>(n);
  }

  const char* data_;
  std::size_t size_;
  std::size_t done_ = 0;
  std::size_t nextReport_ = kSlice;
  bool cancelled_ = false;
  LoadControl& control_;
};

std::unique_ptr<xmlDoc, DocumentDeleter> Parse(const char* data, std::size_t size,
                                               LoadControl& control) {
  ParserInput input(data, size, control);
  std::unique_ptr<xmlParserCtxt, ParserDeleter> ctxt(xmlCreateIOParserCtxt(
      nullptr, nullptr, &ParserInput::Read, &ParserInput::Close, &input, XML_CHAR_ENCODING_NONE));
  if (!ctxt) throw std::bad_alloc();
  // No entity substitution, no DTD loading or validation, no network; the limits on depth
  // and on the size of single texts stay (no XML_PARSE_HUGE).
  xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                    XML_PARSE_NOCDATA | XML_PARSE_COMPACT);
  xmlSetStructuredErrorFunc(nullptr, reinterpret_cast<xmlStructuredErrorFunc>(IgnoreXmlError));
  const bool parsed = xmlParseDocument(ctxt.get()) == 0;
  if (input.Cancelled() || control.Cancelled()) throw CancelError();
  std::unique_ptr<xmlDoc, DocumentDeleter> doc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  if (!parsed || !ctxt->wellFormed || !doc) {
    if (ctxt->errNo == XML_ERR_NO_MEMORY) throw std::bad_alloc();
    throw FormatError("the file is not well-formed XML");
  }
  return doc;
}

// A viewBox's width and height, when the attribute holds four numbers.
std::optional<std::pair<double, double>> ViewBoxSize(const xmlNode* root) {
  const auto text = svg_detail::Attribute(root, "viewBox");
  if (!text) return std::nullopt;
  std::string s = *text;
  std::replace(s.begin(), s.end(), ',', ' ');
  double v[4];
  const char* p = s.c_str();
  for (double& value : v) {
    char* end = nullptr;
    value = std::strtod(p, &end);
    if (end == p) return std::nullopt;
    p = end;
  }
  if (!(v[2] > 0) || !(v[3] > 0) || !Finite(v[2]) || !Finite(v[3])) return std::nullopt;
  return std::make_pair(v[2], v[3]);
}

// Below this many elements a drawing is walked on the loading thread alone.
constexpr std::size_t kParallelWalkFrom = 20000;
// The runs of top-level elements are handed out one at a time, several to each thread, so
// that threads slowed by others' work on the machine take fewer; each run holds at least
// kLeastPartElements elements.
constexpr std::size_t kLeastPartElements = 5000;
constexpr std::size_t kPartsPerThread = 4;
constexpr unsigned kMostWalkThreads = 16;

constexpr Bounds kNoExtents{std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};

bool FiniteBounds(const Bounds& b) {
  return Finite(b.minX) && Finite(b.minY) && Finite(b.maxX) && Finite(b.maxY);
}

// What one walk of the tree (or of a run of its top-level elements) made and counted, and the
// extents of its objects.
struct Walk {
  LayerList layers;
  CutObjectList objects;
  std::int64_t clipPaths = 0;
  std::int64_t textSkipped = 0;
  Bounds extents = kNoExtents;
  bool overflow = false;  // an object's bounds were not finite
  std::exception_ptr error;
};

// Where one load's walks start: the root, its viewBox and what they all look up and share.
struct WalkSetup {
  xmlNode* root;
  std::optional<std::pair<double, double>> viewBox;
  const DocumentIndex& index;
  WalkTally& tally;
  svg_detail::EntityBudget& budget;
  const std::vector<std::string>& languages;
  std::int64_t progressBase;
  std::int64_t progressSpan;
};

// Walks the root's children from `first` up to `end` into `builder`. The context is set up as
// for the whole tree (the root's own attributes and style first), so that every run of
// children sees the page, the viewport and the inherited style the whole walk would give it.
template <class Finished>
void WalkRun(const WalkSetup& setup, DrawingBuilder& builder, LoadControl& control,
             bool reports, int part, xmlNode* first, const xmlNode* end, int groupsBefore,
             Finished&& finished) {
  svg_detail::entityBudget = &setup.budget;
  svg_detail::childWalk = {setup.languages, 0};
  svg_detail::rootRange = {setup.root, first, end};
  Context context(builder, setup.index, setup.tally, control, reports, setup.progressBase,
                  setup.progressSpan, part, groupsBefore);
  // A root without a size takes its viewBox's, as viewers show a file of its own.
  if (setup.viewBox) context.SetInitialViewport(setup.viewBox->first, setup.viewBox->second);
  // The root element is the context's own: no Enter for it.
  context.ApplyStyle(setup.root);
  Traversal::load_document(setup.root, context);
  finished(context, svg_detail::childWalk.textSkipped);
}

// The runs of top-level elements a large drawing is shared out in: the first element of each
// run, about as many elements in each. Empty when the drawing is walked whole.
std::vector<xmlNode*> PartStarts(xmlNode* root, const DocumentIndex& index, unsigned threads) {
  std::vector<xmlNode*> starts;
  const std::size_t elements = index.elements;
  if (elements < kParallelWalkFrom || threads < 2) return starts;
  const std::size_t parts =
      std::min<std::size_t>(threads * kPartsPerThread, elements / kLeastPartElements);
  std::size_t done = 0;
  std::size_t next = 0;
  for (xmlNode* child = root->children; child != nullptr; child = child->next) {
    if (starts.empty() || done * parts >= elements * starts.size()) starts.push_back(child);
    if (child->type == XML_ELEMENT_NODE) done += index.topLevelElements[next++];
  }
  if (starts.size() < 2) starts.clear();
  return starts;
}

// The top-level groups the walk enters among the root's children before each run; each
// one names a layer by its number when it has no name of its own.
std::vector<int> GroupsBefore(const xmlNode* root, const std::vector<xmlNode*>& starts) {
  std::vector<int> before;
  int groups = 0;
  for (const xmlNode* child = root->children; child != nullptr; child = child->next) {
    if (before.size() < starts.size() && child == starts[before.size()]) before.push_back(groups);
    if (svg_detail::IsSvgNamed(child, "g") && svg_detail::ConditionsHold(child)) ++groups;
  }
  return before;
}

// The entity budget this thread spends from while the load lasts.
class BudgetScope {
 public:
  explicit BudgetScope(svg_detail::EntityBudget& budget) { svg_detail::entityBudget = &budget; }
  ~BudgetScope() { svg_detail::entityBudget = nullptr; }
  BudgetScope(const BudgetScope&) = delete;
  BudgetScope& operator=(const BudgetScope&) = delete;
};

// Stops and joins the walking threads however the load leaves.
class WalkThreads {
 public:
  explicit WalkThreads(WalkTally& tally) : tally_(tally) {}
  // Left before Join (an exception): every part stops at its next look at the tally.
  ~WalkThreads() {
    if (threads_.empty()) return;
    tally_.firstFailed.store(0, std::memory_order_relaxed);
    Join();
  }
  WalkThreads(const WalkThreads&) = delete;
  WalkThreads& operator=(const WalkThreads&) = delete;
  // False when the thread could not be started: the caller walks that part itself.
  template <class Work>
  bool Start(Work&& work) {
    try {
      threads_.emplace_back(std::forward<Work>(work));
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }
  void Join() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

 private:
  WalkTally& tally_;
  std::vector<std::thread> threads_;
};

// Runs `job(part, reports)` for every part, handed out one at a time to up to `threads`
// threads, the loading thread among them (`reports` true there alone); that thread keeps the
// window going until every part is done. A job records its own failure.
template <class Job>
void RunParts(std::size_t parts, unsigned threads, WalkTally& tally, LoadControl& control,
              const WalkSetup& setup, Job&& job) {
  std::atomic<std::size_t> nextPart{0};
  const auto work = [&](bool reports) {
    for (;;) {
      const std::size_t part = nextPart.fetch_add(1, std::memory_order_relaxed);
      if (part >= parts) return;
      // A part after one that failed is never needed.
      if (tally.firstFailed.load(std::memory_order_relaxed) < static_cast<int>(part)) continue;
      job(part, reports);
    }
  };
  WalkThreads walking(tally);
  std::atomic<unsigned> running{0};
  for (unsigned t = 1; t < threads && t < parts; ++t) {
    running.fetch_add(1, std::memory_order_relaxed);
    if (!walking.Start([&] {
          work(false);
          running.fetch_sub(1, std::memory_order_release);
        })) {
      running.fetch_sub(1, std::memory_order_relaxed);
      break;  // the loading thread and those started share the parts
    }
  }
  work(true);
  while (running.load(std::memory_order_acquire) != 0) {
    control.PumpEvents();
    Context::ShowPosition(control, tally, setup.progressBase, setup.progressSpan);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  walking.Join();
}

FileResult LoadBytes(const char* data, std::size_t size, const std::string& name, LayerList& layers,
                     CutObjectList& objects, LoadControl& control, ImportNotes* notes,
                     unsigned threads) {
  const std::int64_t length = std::max<std::int64_t>(static_cast<std::int64_t>(size), 1);
  ProgressScope scope(control.progress(), "Loading file " + name + " (Press ESC key to cancel)",
                      100, 2 * length);
  DrawingBuilder builder(layers, objects, control);
  double pageWidthPx = 0, pageHeightPx = 0;
  std::int64_t clipPaths = 0;
  std::int64_t textSkipped = 0;
  std::optional<Bounds> extents;  // when the parts computed the bounds
  try {
    svg_detail::EntityBudget budget(size);
    const BudgetScope budgetScope(budget);
    const std::vector<std::string> languages = svg_detail::OperatorLanguages();
    svg_detail::childWalk = {languages, 0};
    auto doc = Parse(data, size, control);
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (root == nullptr || !svg_detail::IsSvgElement(root) ||
        std::strcmp(reinterpret_cast<const char*>(root->name), "svg") != 0) {
      return FileResult::InvalidContents;
    }
    DocumentIndex index;
    index.Build(root);
    WalkTally tally(index.elements);
    const WalkSetup setup{root,   ViewBoxSize(root), index, tally, budget, languages,
                          length, length};
    const auto page = [&](const Context& context) {
      pageWidthPx = context.HavePage() ? context.PageWidthPx()
                                       : (setup.viewBox ? setup.viewBox->first : 0);
      pageHeightPx = context.HavePage() || !setup.viewBox ? context.PageHeightPx()
                                                          : setup.viewBox->second;
    };
    if (threads == 0) threads = std::min(std::thread::hardware_concurrency(), kMostWalkThreads);
    std::vector<xmlNode*> starts = PartStarts(root, index, threads);
    if (!starts.empty()) {
      // The runs are walked apart only when the root alone fixes the page: a page set by a
      // nested svg would hold for the elements after it alone.
      LayerList noLayers;
      CutObjectList noObjects;
      DrawingBuilder probe(noLayers, noObjects, control);
      bool rootHasPage = false;
      WalkRun(setup, probe, control, true, 0, nullptr, nullptr, 0,
              [&](const Context& context, std::int64_t) { rootHasPage = context.HavePage(); });
      if (!rootHasPage) starts.clear();
    }
    if (starts.empty()) {
      WalkRun(setup, builder, control, true, 0, root->children, nullptr, 0,
              [&](const Context& context, std::int64_t text) {
                page(context);
                clipPaths = context.ClipPaths();
                textSkipped = text;
              });
    } else {
      std::vector<Walk> walks(starts.size());
      const std::vector<int> groupsBefore = GroupsBefore(root, starts);
      const auto failed = [&](Walk& w, int number) {
        w.error = std::current_exception();
        int first = tally.firstFailed.load(std::memory_order_relaxed);
        while (number < first &&
               !tally.firstFailed.compare_exchange_weak(first, number, std::memory_order_relaxed)) {
        }
      };
      // As the walk of the whole tree would have failed: at the first part that did.
      const auto firstError = [&] {
        if (control.Cancelled()) throw CancelError();
        for (const Walk& w : walks) {
          if (w.error) std::rethrow_exception(w.error);
        }
      };
      RunParts(starts.size(), threads, tally, control, setup, [&](std::size_t part, bool reports) {
        Walk& w = walks[part];
        const int number = static_cast<int>(part);
        try {
          DrawingBuilder partBuilder(w.layers, w.objects, control);
          const xmlNode* end = part + 1 < starts.size() ? starts[part + 1] : nullptr;
          WalkRun(setup, partBuilder, control, reports, number, starts[part], end,
                  groupsBefore[part], [&](const Context& context, std::int64_t text) {
                    if (part == 0) page(context);
                    w.clipPaths = context.ClipPaths();
                    w.textSkipped = text;
                  });
        } catch (...) {
          failed(w, number);
        }
      });
      firstError();
      // The layers in the order the whole walk would have made them; each part's objects
      // take theirs, their bounds and the part's extents in the second round.
      std::vector<std::vector<std::int32_t>> layerOf(walks.size());
      for (std::size_t part = 0; part < walks.size(); ++part) {
        const LayerList& partLayers = walks[part].layers;
        for (std::size_t n = 0; n < partLayers.Count(); ++n) {
          layerOf[part].push_back(builder.Layer(partLayers.At(static_cast<std::int64_t>(n))->name));
        }
      }
      RunParts(starts.size(), threads, tally, control, setup, [&](std::size_t part, bool reports) {
        Walk& w = walks[part];
        try {
          LoadControl quiet;
          ThrottledPump pump(reports ? control : quiet, 256);
          for (std::size_t n = 0; n < w.objects.Count(); ++n) {
            if (pump.Tick() && (control.Cancelled() ||
                                tally.firstFailed.load(std::memory_order_relaxed) !=
                                    std::numeric_limits<int>::max())) {
              throw CancelError();
            }
            CutObject& object = w.objects.At(n);
            object.layerIndex = layerOf[part][static_cast<std::size_t>(object.layerIndex)];
            object.RecalcBounds();
            if (FiniteBounds(object.bounds)) {
              IncludeExtents(w.extents, object.bounds);
            } else {
              w.overflow = true;
            }
          }
        } catch (...) {
          failed(w, static_cast<int>(part));
        }
      });
      firstError();
      std::size_t total = 0;
      for (const Walk& w : walks) total += w.objects.Count();
      objects.Reserve(total);
      Bounds box = kNoExtents;
      bool overflow = false;
      for (Walk& w : walks) {
        objects.AppendAll(std::move(w.objects));
        IncludeExtents(box, w.extents);
        overflow = overflow || w.overflow;
        clipPaths += w.clipPaths;
        textSkipped += w.textSkipped;
      }
      if (overflow) box.minX = std::numeric_limits<double>::infinity();
      extents = box;
    }
  } catch (const std::bad_alloc&) {
    return control.Cancelled() ? FileResult::Cancelled : FileResult::OutOfMemory;
  } catch (const CancelError&) {
    return FileResult::Cancelled;
  } catch (...) {
    return control.Cancelled() ? FileResult::Cancelled : FileResult::InvalidContents;
  }
  if (control.Cancelled()) return FileResult::Cancelled;
  if (notes != nullptr) {
    notes->clipPathsIgnored = clipPaths;
    notes->textSkipped = textSkipped;
  }
  try {
    return builder.Finish({0, 0}, {pageWidthPx * kMmPerPx, pageHeightPx * kMmPerPx}, extents);
  } catch (const std::bad_alloc&) {
    return FileResult::OutOfMemory;
  }
}

}  // namespace

FileResult LoadSvg(const std::string& path, LayerList& layers, CutObjectList& objects,
                   LoadControl& control, ImportNotes* notes) {
  if (control.Cancelled()) return FileResult::Cancelled;
  std::vector<char> bytes;
  try {
    bytes = ReadRegularFile(path);
  } catch (const FileSystemError& e) {
    return e.NotFound() ? FileResult::FileNotFound : FileResult::FileError;
  } catch (const std::bad_alloc&) {
    return FileResult::OutOfMemory;
  }
  return LoadBytes(bytes.data(), bytes.size(), FileNameOf(path), layers, objects, control, notes,
                   0);
}

FileResult LoadSvgFromMemory(const void* data, std::size_t size, const std::string& name,
                             LayerList& layers, CutObjectList& objects, LoadControl& control,
                             ImportNotes* notes) {
  if (control.Cancelled()) return FileResult::Cancelled;
  return LoadBytes(static_cast<const char*>(data), size, name, layers, objects, control, notes,
                   0);
}

FileResult LoadSvgFromMemory(const void* data, std::size_t size, const std::string& name,
                             LayerList& layers, CutObjectList& objects, LoadControl& control,
                             ImportNotes* notes, unsigned threads) {
  if (control.Cancelled()) return FileResult::Cancelled;
  return LoadBytes(static_cast<const char*>(data), size, name, layers, objects, control, notes,
                   threads);
}

}  // namespace morvik
