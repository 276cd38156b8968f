// CDlgTabCtrl: a tab control whose tabs each carry a page window; only the page on view is
// shown and enabled, so that keyboard focus and mnemonics never reach a hidden page.
#pragma once

#include <QTabWidget>

namespace morvik::gui {

class CDlgTabCtrl : public QTabWidget {
  Q_OBJECT

 public:
  explicit CDlgTabCtrl(QWidget* parent = nullptr);

  // Adds a tab titled `title` for `page`; the first page is shown and enabled, every later
  // one hidden and disabled. Returns the tab index.
  int AddPage(QWidget* page, const QString& title);
  // Shows the page of tab `index` (as the operator's click does).
  void SelectPage(int index);
  // The tab index of `page`, or -1.
  int IndexOf(const QWidget* page) const;

 private:
  void PageChanged(int index);
  int shown_ = -1;
};

}  // namespace morvik::gui
