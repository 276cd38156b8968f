// Drawing files into pictures.
#include "browser/thumbnail_render.h"

#include "files/cut_file.h"
#include "files/dxf_reader.h"
#include "model/draw_context.h"
#include "output/document_settings.h"
#include "views/qpainter_canvas.h"

namespace morvik::gui {

// Turns a drawing file into objects and paints them on white paper fitted into a given size.
// RenderThumbnail reads the file through ReadThumbnailDrawing and passes the objects to
// RenderObjects, which makes the grey image, fits the extents and calls PaintDrawing. PaintDrawing
// also serves any other painter, as in the preview. The thread count reaches the DXF reader alone,
// and a kind without a reader ends as a file error.
FileResult ReadThumbnailDrawing(ThumbnailKind kind, const std::string& path, LayerList& layers,
                                CutObjectList& objects, LoadControl& control,
                                unsigned readThreads) {
  switch (kind) {
    case ThumbnailKind::Dxf: {
      DxfLoadThreads threads;
      threads.threads = readThreads;
      return LoadDxf(path, layers, objects, control, threads);
    }
    case ThumbnailKind::Cut: {
      DocumentSettings settings;
      return LoadCut(path, layers, objects, settings, control);
    }
    case ThumbnailKind::None: break;
  }
  return FileResult::FileError;
}

// Sets no clip of its own: objects reaching past the paper are cut only by the painter's clip or
// the edge of its device.
void PaintDrawing(QPainter& painter, const CutObjectList& objects, const FittedRect& paper) {
  const DeviceRect& r = paper.rect;
  painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::white);
  DrawContext context(objects.Mapping());
  context.zoom = paper.scale;
  context.origin = DevicePoint{r.left, r.top};
  QPainterCanvas canvas(painter);
  objects.DrawAll(canvas, context);
}

std::optional<QImage> RenderThumbnail(ThumbnailKind kind, const std::string& path, int width,
                                      int height, LoadControl& control, unsigned readThreads) {
  if (width < 1 || height < 1) return std::nullopt;
  LayerList layers;
  CutObjectList objects;
  if (ReadThumbnailDrawing(kind, path, layers, objects, control, readThreads) != FileResult::Ok) {
    return std::nullopt;
  }
  // Spares the painting when the cancel came too late to make the read itself fail.
  if (control.Cancelled()) return std::nullopt;
  return RenderObjects(objects, width, height);
}

std::optional<QImage> RenderObjects(CutObjectList& objects, int width, int height) {
  // Checked here too because this function can be called directly, without RenderThumbnail's test.
  if (width < 1 || height < 1) return std::nullopt;
  // A plain 32-bit image: the canvas writes the lines straight into its pixels.
  QImage image(width, height, QImage::Format_RGB32);
  // QImage is null when its pixels could not be allocated.
  if (image.isNull()) return std::nullopt;
  image.fill(kThumbnailBackground);
  QPainter painter(&image);
  PaintDrawing(painter, objects, FitDrawing(width, height, objects.extMin, objects.extMax));
  // The painter has to let go of the image before it is moved out to the caller.
  painter.end();
  return image;
}

}  // namespace morvik::gui
