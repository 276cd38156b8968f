// The toolbar's 16 x 15 images and the application icon, drawn in code so that they stay
// sharp and need no image plugin.
#pragma once

#include <QIcon>

namespace morvik::gui {

QIcon ToolbarIcon(int commandId);
// A blade cutting a curve out of a sheet.
QIcon ApplicationIcon();
QPixmap ApplicationPixmap(int size);

}  // namespace morvik::gui
