// The tab control of the Output dialog's layout pages.
#include "output/dlg_tab_ctrl.h"

namespace morvik::gui {

CDlgTabCtrl::CDlgTabCtrl(QWidget* parent) : QTabWidget(parent) {
  connect(this, &QTabWidget::currentChanged, this, &CDlgTabCtrl::PageChanged);
}

int CDlgTabCtrl::AddPage(QWidget* page, const QString& title) {
  const bool first = count() == 0;
  const int index = addTab(page, title);
  page->setEnabled(first);
  if (first) shown_ = index;
  return index;
}

void CDlgTabCtrl::SelectPage(int index) {
  if (index >= 0 && index < count()) setCurrentIndex(index);
}

int CDlgTabCtrl::IndexOf(const QWidget* page) const {
  for (int i = 0; i < count(); ++i) {
    if (widget(i) == page) return i;
  }
  return -1;
}

void CDlgTabCtrl::PageChanged(int index) {
  // QTabWidget shows and hides the pages; the old page is also disabled, the new enabled.
  if (shown_ >= 0 && shown_ < count() && shown_ != index) widget(shown_)->setEnabled(false);
  if (index >= 0) widget(index)->setEnabled(true);
  shown_ = index;
}

}  // namespace morvik::gui
