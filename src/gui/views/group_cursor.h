// The cursor of group selection: an arrow with a small group of shapes beside its tip.
#pragma once

#include <QCursor>

namespace morvik::gui {

// Drawn once, on first use.
const QCursor& GroupCursor();

}  // namespace morvik::gui
