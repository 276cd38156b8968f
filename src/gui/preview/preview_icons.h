// The images of the preview's control bar, drawn in code like the toolbar's.
#pragma once

#include <QIcon>

namespace morvik::gui {

// The image of a bar button by its command; an empty icon for a command without one.
QIcon PreviewBarIcon(int commandId);

}  // namespace morvik::gui
