// Drawing to JSON and to a text summary.
#include "drawing_json.h"

#include <array>
#include <cstdio>
#include <vector>

#include "json_writer.h"
#include "model/arc.h"
#include "model/circle.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace morvik::cli {

namespace {

// Turns a loaded drawing into two forms: JSON holding its fields, and a short text summary. For
// the JSON, small helpers each write one piece into a shared JsonWriter that the caller has
// already positioned, so calls must follow the nesting: a key before its value, and an end for
// each begin. The root object gets drawing-wide values, then layers, then objects with their
// kind-specific fields, and last the settings and cutting order if they were passed. The summary
// works apart from the writer, appending formatted lines to a string and comparing the object list
// with the cutting order to count what would not be cut.
void PointValue(JsonWriter& json, Point p) {
  json.BeginArray();
  json.Value(p.x);
  json.Value(p.y);
  json.EndArray();
}

// Leaves the enclosing object open, so further fields can follow; it must be called inside an
// object, since it writes a key.
void PointField(JsonWriter& json, const char* key, Point p) {
  json.Key(key);
  PointValue(json, p);
}

void PointsField(JsonWriter& json, const char* key, const std::vector<Point>& points) {
  json.Key(key);
  json.BeginArray();
  for (const Point& p : points) PointValue(json, p);
  json.EndArray();
}

// Adds its fields straight into the object the caller has open, after the common ones. The casts
// are unchecked, so Kind() must agree with the real type of the object. A kind without a case adds
// nothing, which still leaves valid JSON.
void KindFields(JsonWriter& json, const CutObject& object) {
  switch (object.Kind()) {
    case kKindLine: {
      const auto& line = static_cast<const Line&>(object);
      PointField(json, "start", line.start);
      PointField(json, "end", line.end);
      break;
    }
    case kKindPolyline: {
      const auto& polyline = static_cast<const Polyline&>(object);
      json.Field("polylineFlags", polyline.polylineFlags);
      json.Key("vertices");
      json.BeginArray();
      // Each vertex becomes a triple of x, y and bulge rather than a point pair, which is why
      // PointsField is not used here.
      for (const Vertex& v : polyline.vertices) {
        json.BeginArray();
        json.Value(v.x);
        json.Value(v.y);
        json.Value(v.bulge);
        json.EndArray();
      }
      json.EndArray();
      break;
    }
    case kKindArc:
    case kKindCircle: {
      // Arcs take this path too, so the cast relies on Arc deriving from Circle. Only after centre
      // and radius are written is the kind tested again, to add the two angles.
      const auto& circle = static_cast<const Circle&>(object);
      PointField(json, "centre", circle.centre);
      json.Field("radius", circle.radius);
      if (object.Kind() == kKindArc) {
        const auto& arc = static_cast<const Arc&>(object);
        json.Field("startAngle", arc.startAngle);
        json.Field("endAngle", arc.endAngle);
      }
      break;
    }
    case kKindEllipse: {
      const auto& ellipse = static_cast<const Ellipse&>(object);
      PointField(json, "centre", ellipse.centre);
      PointField(json, "majorAxis", ellipse.majorAxis);
      json.Field("axisRatio", ellipse.axisRatio);
      json.Field("startParam", ellipse.startParam);
      json.Field("endParam", ellipse.endParam);
      break;
    }
    case kKindSpline: {
      const auto& spline = static_cast<const Spline&>(object);
      json.Field("splineFlags", spline.splineFlags);
      json.Field("degree", spline.degree);
      json.Field("tolerance1", spline.tolerance1);
      json.Field("tolerance2", spline.tolerance2);
      json.Field("tolerance3", spline.tolerance3);
      PointsField(json, "controlPoints", spline.controlPoints);
      PointsField(json, "fitPoints", spline.fitPoints);
      json.Key("knots");
      json.BeginArray();
      for (double k : spline.knots) json.Value(k);
      json.EndArray();
      break;
    }
    default: break;
  }
}

// The rows keep their order in the vector. An empty vector still gives the key with an empty
// array, so a reader can count on the key being there.
void RowsField(JsonWriter& json, const char* key, const std::vector<CutSpecRow>& rows) {
  json.Key(key);
  json.BeginArray();
  for (const CutSpecRow& row : rows) {
    json.BeginObject();
    json.Field("key", row.key);
    json.Field("name", std::string_view(row.name));
    json.Field("colour", static_cast<std::int64_t>(row.colour));
    json.Field("checked", row.checked);
    json.Key("mediaSlots");
    json.BeginArray();
    for (const std::string& slot : row.mediaSlots) json.Value(std::string_view(slot));
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
}

void ItemValue(JsonWriter& json, const CutItem& item) {
  json.BeginObject();
  // The index counts from 0 and is the position in the "objects" array of the same JSON, because
  // DrawingJson writes that array in list order.
  json.Field("objectIndex", item.objectIndex);
  json.Field("reversed", item.reversed);
  json.Field("joined", item.joined);
  json.Field("divided", item.divided);
  json.EndObject();
}

// Writes two sibling keys into the caller's open object, "settings" and "cutOrder", although both
// come from the one DocumentSettings. "settings" is therefore closed before "cutOrder" starts.
void SettingsFields(JsonWriter& json, const DocumentSettings& settings) {
  json.Key("settings");
  json.BeginObject();
  const CutSpecification& cutSpec = settings.cutSpecification;
  json.Key("cutSpecification");
  json.BeginObject();
  json.Field("cutMethod", cutSpec.cutMethod);
  json.Field("defaultSettingName", std::string_view(cutSpec.defaultSettingName));
  RowsField(json, "colourRows", cutSpec.colourRows);
  RowsField(json, "layerRows", cutSpec.layerRows);
  json.EndObject();

  const OutputSettings& out = settings.outputSettings;
  json.Key("outputSettings");
  json.BeginObject();
  json.Field("printerName", std::string_view(out.printerName));
  json.Field("driverName", std::string_view(out.driverName));
  json.Key("media");
  json.BeginObject();
  json.Field("name", std::string_view(out.media.name));
  json.Field("width", out.media.width);
  json.Field("length", out.media.length);
  json.EndObject();
  json.Field("copies", out.copies);
  json.Field("scalePercent", out.scalePercent);
  json.Field("rotation", out.rotation);
  // Switches such as this one do not suppress the values that go with them: offsetX and offsetY
  // are written even when offsetOn is 0, so a reader has to look at the switch first.
  json.Field("offsetOn", out.offsetOn);
  json.Field("offsetX", out.offsetX);
  json.Field("offsetY", out.offsetY);
  json.Field("cutFrameOn", out.cutFrameOn);
  json.Field("cutFrameDistance", out.cutFrameDistance);
  json.Field("feedOn", out.feedOn);
  json.Field("feedFromEnd", out.feedFromEnd);
  json.Field("feedLength", out.feedLength);
  json.Field("tilingOn", out.tilingOn);
  json.Field("firstPage", out.firstPage);
  json.Field("lastPage", out.lastPage);
  json.Field("overlap", out.overlap);
  json.Field("matrixOn", out.matrixOn);
  json.Field("verticalLines", out.verticalLines);
  json.Field("verticalMargin", out.verticalMargin);
  json.Field("horizontalRows", out.horizontalRows);
  json.Field("horizontalMargin", out.horizontalMargin);
  // The shop-floor options keep a record of their own in the file, written only when one
  // differs from its default; the dump shows them the same way, so that the dump of a drawing
  // without them reads as it always did.
  if (out.HasJobOptions()) {
    json.Key("jobOptions");
    json.BeginObject();
    json.Field("overcutOn", out.overcutOn);
    json.Field("overcutLength", out.overcutLength);
    json.Field("weedBorderOn", out.weedBorderOn);
    json.Field("weedBorderDistance", out.weedBorderDistance);
    json.Field("weedLinesOn", out.weedLinesOn);
    json.Field("weedLineSpacing", out.weedLineSpacing);
    json.Field("weedClearance", out.weedClearance);
    json.EndObject();
  }
  json.EndObject();

  const SortSettings& sort = settings.sortSettings;
  json.Key("sortSettings");
  json.BeginObject();
  json.Field("sortMode", sort.sortMode);
  json.Field("spacing", sort.spacing);
  json.Field("chainLine", sort.chainLine);
  json.Field("groupPriority", sort.groupPriority);
  json.Field("optimiseTravel", sort.optimiseTravel);
  json.Field("travelSeconds", sort.travelSeconds);
  json.EndObject();
  json.EndObject();

  json.Key("cutOrder");
  json.BeginObject();
  json.Key("groups");
  json.BeginArray();
  // Groups become an array of arrays, keeping both the order of the groups and that of the items
  // within each; an empty group stays as an empty array. The removed items below form one flat
  // array.
  for (const CutGroup& group : settings.cutOrder.groups) {
    json.BeginArray();
    for (const CutItem& item : group.items) ItemValue(json, item);
    json.EndArray();
  }
  json.EndArray();
  json.Key("removed");
  json.BeginArray();
  for (const CutItem& item : settings.cutOrder.removed.items) ItemValue(json, item);
  json.EndArray();
  json.EndObject();
}

// Indexed by the value of Kind(), so the order must follow the kKind constants, and the size must
// match the counts array and the range test in DrawingSummary.
constexpr std::array<const char*, 6> kKindNames = {"Line",   "Polyline", "Arc",
                                                   "Circle", "Ellipse",  "Spline"};

}  // namespace

std::string DrawingJson(const LayerList& layers, const CutObjectList& objects,
                        const DocumentSettings* settings) {
  JsonWriter json;
  json.BeginObject();
  json.Field("angleDirection", objects.angleDirection);
  PointField(json, "extMin", objects.extMin);
  PointField(json, "extMax", objects.extMax);
  PointField(json, "limMin", objects.limMin);
  PointField(json, "limMax", objects.limMax);
  json.Key("layers");
  json.BeginArray();
  for (const LayerRecord& layer : layers.Records()) {
    json.BeginObject();
    json.Field("name", std::string_view(layer.name));
    json.Field("colourIndex", layer.colourIndex);
    json.Field("colour", static_cast<std::int64_t>(layer.colour));
    json.Field("on", layer.on);
    json.EndObject();
  }
  json.EndArray();
  json.Key("objects");
  json.BeginArray();
  // Deleted and disabled objects are written as well, with their flags. Skipping one would shift
  // the positions after it, and the objectIndex values in "cutOrder" would point at the wrong
  // objects.
  for (std::size_t n = 0; n < objects.Count(); ++n) {
    const CutObject& object = objects.At(n);
    json.BeginObject();
    json.Field("kind", object.Kind());
    json.Field("layerIndex", object.layerIndex);
    json.Field("colourNumber", object.colourNumber);
    json.Field("colour", static_cast<std::int64_t>(object.colour));
    json.Field("enabled", object.enabled);
    json.Field("reversed", object.reversed);
    json.Field("deleted", object.deleted);
    json.Field("divided", object.divided);
    json.Key("bounds");
    json.BeginArray();
    json.Value(object.bounds.minX);
    json.Value(object.bounds.minY);
    json.Value(object.bounds.maxX);
    json.Value(object.bounds.maxY);
    json.EndArray();
    KindFields(json, object);
    json.EndObject();
  }
  json.EndArray();
  // Without settings both "settings" and "cutOrder" are absent, not null or empty.
  if (settings != nullptr) SettingsFields(json, *settings);
  json.EndObject();
  return json.Text() + "\n";
}

std::string DrawingSummary(const std::string& path, const LayerList& layers,
                           const CutObjectList& objects, const CutOrder& order,
                           const LeftOutObjects& leftOut) {
  std::string out;
  char line[512];
  // The arguments reach snprintf through C varargs, so each must match its conversion exactly: %zu
  // for a std::size_t, c_str() for a std::string. The path and the left-out message are appended
  // to the result directly instead.
  auto add = [&](const char* format, auto... args) {
    std::snprintf(line, sizeof line, format, args...);
    out += line;
  };
  out += "File: " + path + "\n";
  out += "Result: loaded\n";
  add("Layers: %zu\n", layers.Count());
  for (std::size_t i = 0; i < layers.Count(); ++i) {
    const LayerRecord& layer = *layers.At(static_cast<std::int64_t>(i));
    const Rgb c = layer.colour;
    // The colour is packed with red in the lowest byte: 0x204080 gives 0x80, 0x40 and 0x20,
    // printed as RGB(128,  64,  32).
    add("  %zu \"%s\" colour %d RGB(%3u, %3u, %3u) %s\n", i, layer.name.c_str(), layer.colourIndex,
        c & 0xFFu, (c >> 8) & 0xFFu, (c >> 16) & 0xFFu, layer.on != 0 ? "on" : "off");
  }
  std::array<std::size_t, 6> counts{};
  std::size_t disabled = 0;
  for (std::size_t n = 0; n < objects.Count(); ++n) {
    const CutObject& object = objects.At(n);
    // The test guards the array index. An object of another kind still counts in the total, so the
    // lines by kind may add up to less than it.
    if (object.Kind() >= 0 && object.Kind() < 6) ++counts[static_cast<std::size_t>(object.Kind())];
    if (object.enabled == 0) ++disabled;
  }
  add("Objects: %zu (%zu on layers that are off)\n", objects.Count(), disabled);
  for (std::size_t k = 0; k < counts.size(); ++k) {
    if (counts[k] != 0) add("  %-9s %zu\n", kKindNames[k], counts[k]);
  }
  // Enabled, not deleted objects that no group holds are not cut.
  std::vector<bool> ordered(objects.Count());
  for (const CutGroup& group : order.groups) {
    for (const CutItem& item : group.items) {
      // Indexes outside the object list are ignored; the sign is tested before the cast to an
      // unsigned type. An object that appears in several items is marked once, so duplicates do
      // not distort the count.
      if (item.objectIndex >= 0 && static_cast<std::size_t>(item.objectIndex) < ordered.size()) {
        ordered[static_cast<std::size_t>(item.objectIndex)] = true;
      }
    }
  }
  std::size_t notOrdered = 0;
  for (std::size_t n = 0; n < objects.Count(); ++n) {
    // With five active objects and groups holding 0, 2 and 2, 7, objects 0 and 2 are marked and 7
    // is ignored, so 1, 3 and 4 give a count of 3. If object 3 were not active, the count would be
    // 2. Items in order.removed mark nothing, so an active object found only there is counted.
    if (objects.At(n).IsActive() && !ordered[n]) ++notOrdered;
  }
  add("Left out of the cutting order: %zu\n", notOrdered);
  // The reasons come from the sort's own tally, not from the count above, so this line can be
  // missing while that count is above zero.
  if (leftOut.Total() > 0) out += "  " + LeftOutMessage(leftOut) + "\n";
  add("Extents: (%.4f, %.4f) - (%.4f, %.4f)\n", objects.extMin.x, objects.extMin.y,
      objects.extMax.x, objects.extMax.y);
  add("Limits: (%.4f, %.4f) - (%.4f, %.4f)\n", objects.limMin.x, objects.limMin.y, objects.limMax.x,
      objects.limMax.y);
  return out;
}

}  // namespace morvik::cli
