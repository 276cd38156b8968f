// Drawing a drawing file into a picture: the thumbnails of the browser's grid and of the
// desktop's file managers, and the browser's preview. Safe on any thread; nothing here needs
// a window system.
#pragma once

#include <QImage>
#include <QPainter>
#include <optional>
#include <string>

#include "browse/fit_rect.h"
#include "browse/folder_listing.h"
#include "files/file_result.h"
#include "model/cut_object_list.h"
#include "model/layer_list.h"
#include "model/load_control.h"

namespace morvik::gui {

// The grey of the thumbnails and the preview around the white paper.
inline constexpr QRgb kThumbnailBackground = qRgb(0xC0, 0xC0, 0xC0);

// Reads a DXF drawing with the DXF reader, a CUT file with the CUT reader (its settings
// thrown away), into the containers given. A large DXF drawing is read by up to
// `readThreads` threads (0: one per core, 1: the calling thread alone).
FileResult ReadThumbnailDrawing(ThumbnailKind kind, const std::string& path, LayerList& layers,
                                CutObjectList& objects, LoadControl& control,
                                unsigned readThreads = 0);

// The paper (`paper`, in the painter's coordinates) filled white and the objects drawn on it
// at the paper's scale with the paper's top-left corner as their origin.
void PaintDrawing(QPainter& painter, const CutObjectList& objects, const FittedRect& paper);

// The thumbnail of a drawing file: `width` × `height` pixels of grey with the drawing's paper
// fitted in. Nothing when the file cannot be read as its kind or the control was cancelled.
std::optional<QImage> RenderThumbnail(ThumbnailKind kind, const std::string& path, int width,
                                      int height, LoadControl& control, unsigned readThreads = 0);
// The same picture of a drawing read already.
std::optional<QImage> RenderObjects(CutObjectList& objects, int width, int height);

}  // namespace morvik::gui
