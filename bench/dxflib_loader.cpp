// The dxflib side of the reading comparison: a creation adapter that builds Morvik objects.
#include "dxflib_loader.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include "files/aci_palette.h"
#include "model/arc.h"
#include "model/circle.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace morvik::bench {

namespace {

// A declared count reserves at most this many items: the declaration comes from the file.
constexpr unsigned kMaxReserve = 1u << 16;

// dxflib announces a polyline or spline first and then hands over its vertices, points and
// knots one call at a time, so the object stays open until the next entity begins, a SEQEND
// or the end of the file. (Its endSection and endEntity calls come at every group with code
// 0, so they cannot close it.) Written
// as a careful user of the library would: attributes read in place, strings moved, arrays
// reserved from the counts the file declares.
class DxflibLoader final : public DL_CreationAdapter {
 public:
  DxflibLoader(LayerList& layers, CutObjectList& objects) : layers_(layers), objects_(objects) {}

  void Finish() { Close(); }

  void addLayer(const DL_LayerData& data) override {
    if (data.name.empty()) return;
    LayerRecord layer;
    layer.name = data.name;
    int n = attributes.getColor();
    if (n < 0 || data.off) layer.on = 0;
    n = std::abs(n);
    if (n < 256) {
      layer.colourIndex = n;
      layer.colour = AciPalette[static_cast<std::size_t>(n)];
    }
    layers_.Append(layer);
  }

  void addLine(const DL_LineData& data) override {
    auto line = Begin<Line>();
    line->start = {data.x1, data.y1};
    line->end = {data.x2, data.y2};
    objects_.Append(std::move(line));
  }

  void addArc(const DL_ArcData& data) override {
    auto arc = Begin<Arc>();
    arc->centre = {data.cx, data.cy};
    arc->radius = data.radius;
    arc->startAngle = data.angle1;
    arc->endAngle = data.angle2;
    objects_.Append(std::move(arc));
  }

  void addCircle(const DL_CircleData& data) override {
    auto circle = Begin<Circle>();
    circle->centre = {data.cx, data.cy};
    circle->radius = data.radius;
    objects_.Append(std::move(circle));
  }

  void addEllipse(const DL_EllipseData& data) override {
    auto ellipse = Begin<Ellipse>();
    ellipse->centre = {data.cx, data.cy};
    ellipse->majorAxis = {data.mx, data.my};
    ellipse->axisRatio = data.ratio;
    ellipse->startParam = data.angle1;
    ellipse->endParam = data.angle2;
    objects_.Append(std::move(ellipse));
  }

  void addPolyline(const DL_PolylineData& data) override {
    auto polyline = Begin<Polyline>();
    polyline->polylineFlags = data.flags;
    polyline->vertices.reserve(std::min(data.number, kMaxReserve));
    polyline_ = polyline.get();
    open_ = std::move(polyline);
  }

  void addVertex(const DL_VertexData& data) override {
    if (polyline_ != nullptr) polyline_->vertices.push_back({data.x, data.y, data.bulge});
  }

  void endSequence() override { Close(); }

  void addSpline(const DL_SplineData& data) override {
    auto spline = Begin<Spline>();
    spline->splineFlags = data.flags;
    spline->degree = static_cast<std::int32_t>(data.degree);
    spline->controlPoints.reserve(std::min(data.nControl, kMaxReserve));
    spline->knots.reserve(std::min(data.nKnots, kMaxReserve));
    spline->fitPoints.reserve(std::min(data.nFit, kMaxReserve));
    spline_ = spline.get();
    open_ = std::move(spline);
  }

  void addControlPoint(const DL_ControlPointData& data) override {
    if (spline_ != nullptr) spline_->controlPoints.push_back({data.x, data.y});
  }

  void addFitPoint(const DL_FitPointData& data) override {
    if (spline_ != nullptr) spline_->fitPoints.push_back({data.x, data.y});
  }

  void addKnot(const DL_KnotData& data) override {
    if (spline_ != nullptr) spline_->knots.push_back(data.k);
  }

  void setVariableVector(const std::string& key, double v1, double v2, double, int) override {
    Point* target = nullptr;
    if (key == "$EXTMIN") target = &objects_.extMin;
    else if (key == "$EXTMAX") target = &objects_.extMax;
    else if (key == "$LIMMIN") target = &objects_.limMin;
    else if (key == "$LIMMAX") target = &objects_.limMax;
    if (target != nullptr) *target = {v1, v2};
  }

  void setVariableInt(const std::string& key, int value, int) override {
    if (key == "$ANGDIR") objects_.angleDirection = value;
  }

 private:
  // A new object of kind T with the current entity's layer and colour; closes any open one.
  template <typename T>
  std::unique_ptr<T> Begin() {
    Close();
    auto object = std::make_unique<T>();
    object->layerName = attributes.getLayer();
    object->colourNumber = attributes.getColor();
    return object;
  }

  // Appends the open polyline or spline; a polyline without vertices is dropped, as Morvik's
  // reader drops it.
  void Close() {
    if (open_ != nullptr && (polyline_ == nullptr || !polyline_->vertices.empty())) {
      objects_.Append(std::move(open_));
    }
    open_.reset();
    polyline_ = nullptr;
    spline_ = nullptr;
  }

  LayerList& layers_;
  CutObjectList& objects_;
  std::unique_ptr<CutObject> open_;
  Polyline* polyline_ = nullptr;
  Spline* spline_ = nullptr;
};

}  // namespace

bool LoadWithDxflib(const std::string& path, LayerList& layers, CutObjectList& objects) {
  DxflibLoader loader(layers, objects);
  DL_Dxf dxf;
  const bool read = dxf.in(path, &loader);
  loader.Finish();
  return read;
}

}  // namespace morvik::bench
