// One drawing of the browser's grid: its file, its thumbnail once made, and the full drawing
// while it has the focus and the preview shows it. DXF and CUT files differ only in the
// reader.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <memory>
#include <string>

#include "browse/folder_listing.h"
#include "model/cut_object_list.h"
#include "model/layer_list.h"
#include "model/load_control.h"

namespace morvik::gui {

// A drawing read whole, for the preview.
struct FullDrawing {
  LayerList layers;
  CutObjectList objects;
};

class ThumbnailItem {
 public:
  // `id` is the item's place in the folder's listing; it stays when items before it leave.
  ThumbnailItem(std::string path, int id) : path_(std::move(path)), id_(id) {}
  virtual ~ThumbnailItem() = default;
  ThumbnailItem(const ThumbnailItem&) = delete;
  ThumbnailItem& operator=(const ThumbnailItem&) = delete;

  const std::string& path() const { return path_; }
  int id() const { return id_; }
  // The file name with its extension, without the folder: the label.
  QString Label() const;
  virtual ThumbnailKind Kind() const = 0;

  // The thumbnail, made on a worker thread and handed over here; until then the cell shows a
  // placeholder.
  bool HasBitmap() const { return !bitmap_.isNull(); }
  const QImage& bitmap() const { return bitmap_; }
  void SetBitmap(QImage bitmap) { bitmap_ = std::move(bitmap); }
  // The bitmap's size for a requested thumbnail size: the size less the frames and the margin.
  static QSize BitmapSize(int thumbnailSize);

  // The cell's picture, label, bevel and, when selected, its selection frames; `cell` in the
  // painter's coordinates.
  void DrawCell(QPainter& painter, const QRect& cell, bool selected) const;

  bool HasFull() const { return full_ != nullptr; }
  void SetFull(std::unique_ptr<FullDrawing> full) { full_ = std::move(full); }
  // Lets the full drawing go (the focus moved on).
  void FreeFull() { full_.reset(); }
  // The full drawing's paper fitted into `area` and drawn there, on white, clipped to the
  // paper. Nothing without the full drawing.
  void DrawPreview(QPainter& painter, const QRect& area) const;

  static constexpr int Margin() { return 10; }
  static QColor TextColour() { return QColor(0, 0, 0); }
  static QColor SelectedTextColour() { return QColor(255, 255, 255); }
  virtual QColor BackgroundColour() const { return QColor(0xC0, 0xC0, 0xC0); }
  static QColor SelectedBackgroundColour() { return QColor(0, 0, 128); }
  static constexpr int FontPointSize() { return 90; }  // tenths of a point
  static QFont Font();

 private:
  std::string path_;
  int id_;
  QImage bitmap_;
  std::unique_ptr<FullDrawing> full_;
};

class DxfThumbnailItem : public ThumbnailItem {
 public:
  using ThumbnailItem::ThumbnailItem;
  ThumbnailKind Kind() const override { return ThumbnailKind::Dxf; }
  QColor BackgroundColour() const override { return background; }

  QColor background = QColor(0xC0, 0xC0, 0xC0);
};

class CutThumbnailItem : public DxfThumbnailItem {
 public:
  using DxfThumbnailItem::DxfThumbnailItem;
  ThumbnailKind Kind() const override { return ThumbnailKind::Cut; }
};

// Reads a drawing whole, on any thread; nothing when it cannot be read or was cancelled.
std::unique_ptr<FullDrawing> LoadFullDrawing(ThumbnailKind kind, const std::string& path,
                                             LoadControl& control);

// A new item of the kind the listing found.
std::unique_ptr<ThumbnailItem> MakeThumbnailItem(const DrawingEntry& entry, int id);

}  // namespace morvik::gui
