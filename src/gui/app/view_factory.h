// Makes the drawing view of a child frame.
#pragma once

#include <QWidget>

#include "app/command_ids.h"
#include "app/view_host.h"
#include "document/drawing_document.h"

namespace morvik::gui {

// The view's widget and the command target behind it (the same object).
struct DrawingViewParts {
  QWidget* widget = nullptr;
  CommandTarget* target = nullptr;
};

DrawingViewParts CreateDrawingView(DrawingDocument& document, ViewHost& host, QWidget* parent);

}  // namespace morvik::gui
