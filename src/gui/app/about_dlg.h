// The About box.
#pragma once

#include <QDialog>

namespace morvik::gui {

class CAboutDlg final : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
  static QString VersionText();
};

}  // namespace morvik::gui
