// The folder tree.
#include "browser/browse_tree_view.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>

#include "browse/folder_listing.h"

namespace morvik::gui {

namespace {

// Shows folders as a tree that is read level by level and reports the selected folder. Each item
// carries its folder and a filled flag as item data, and FillChildren uses the flag to read a
// folder once, on expansion or when the item becomes current. The two SelectBy functions walk down
// a stored path with ready_ at 0, which fills the levels without reporting them. FinishRestore
// then sets ready_ to 1 and selects the deepest match, so a restore reports a single folder.
constexpr int kFolderRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;

}  // namespace

CBrowseTreeView::CBrowseTreeView(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("BrowseTreeView"));
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setContextMenuPolicy(Qt::PreventContextMenu);
  setSelectionMode(QAbstractItemView::SingleSelection);
  AddFolderItem(nullptr, tr("File System"), QStringLiteral("/"));
  const QString home = QDir::homePath();
  // A home folder that is the root would only repeat the first item, and one that is not a
  // directory has nothing to list.
  if (!home.isEmpty() && home != QStringLiteral("/") && QFileInfo(home).isDir()) {
    AddFolderItem(nullptr, tr("Home"), home);
  }
  connect(this, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* item) { FillChildren(item); });
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { OnCurrentItemChanged(current); });
}

QTreeWidgetItem* CBrowseTreeView::AddFolderItem(QTreeWidgetItem* parent, const QString& text,
                                                const QString& folder) {
  auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  item->setText(0, text);
  item->setData(0, kFolderRole, folder);
  item->setData(0, kFilledRole, false);
  item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
  // Whether it has sub-folders is found out when it is opened: asking every folder shown
  // would read all of them.
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return item;
}

QString CBrowseTreeView::FolderOf(const QTreeWidgetItem* item) {
  return item != nullptr ? item->data(0, kFolderRole).toString() : QString();
}

// Walks up the parents and prepends, so the top item comes first, as in "File System|usr|share".
// SelectByTreePath splits the same form again.
QString CBrowseTreeView::TreePathOf(const QTreeWidgetItem* item) {
  QStringList texts;
  for (; item != nullptr; item = item->parent()) texts.prepend(item->text(0));
  return texts.join(QLatin1Char('|'));
}

void CBrowseTreeView::FillChildren(QTreeWidgetItem* item) {
  if (item == nullptr || item->data(0, kFilledRole).toBool()) return;
  // Set before the listing and whatever it returns, so an item with no sub-folders is not read
  // again each time it becomes current.
  item->setData(0, kFilledRole, true);
  const QString folder = FolderOf(item);
  const std::string encoded = QFile::encodeName(folder).toStdString();
  for (const std::string& name : ListSubfolders(encoded)) {
    const QString text = QFile::decodeName(name.c_str());
    AddFolderItem(item, text, QDir(folder).filePath(text));
  }
  // Now that the children are known, the expand mark goes away if there are none.
  item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Null arrives when the current item is cleared, as FinishRestore does on purpose.
void CBrowseTreeView::OnCurrentItemChanged(QTreeWidgetItem* current) {
  if (current == nullptr) return;
  if (ready_ != 0) emit folderSelected(FolderOf(current), TreePathOf(current));
  // Filled now, so that a stored path can be followed below this level.
  FillChildren(current);
}

// With siblings "Data" and "data", the text "data" finds the second one in the first pass, while
// "DATA" matches neither exactly and gets the first in the second pass. A single pass ignoring
// case would return "Data" for both.
QTreeWidgetItem* CBrowseTreeView::MatchChild(const QList<QTreeWidgetItem*>& siblings,
                                             const QString& text) {
  // Exactly first: the file system tells upper and lower case apart.
  for (QTreeWidgetItem* sibling : siblings) {
    if (sibling->text(0) == text) return sibling;
  }
  for (QTreeWidgetItem* sibling : siblings) {
    if (sibling->text(0).compare(text, Qt::CaseInsensitive) == 0) return sibling;
  }
  return nullptr;
}

void CBrowseTreeView::SelectByTreePath(const QString& path) {
  ready_ = 0;
  QList<QTreeWidgetItem*> level;
  for (int i = 0; i < topLevelItemCount(); ++i) level << topLevelItem(i);
  QTreeWidgetItem* selected = nullptr;
  for (const QString& part : path.split(QLatin1Char('|'))) {
    QTreeWidgetItem* match = MatchChild(level, part);
    if (match == nullptr) break;
    selected = match;
    scrollToItem(match);
    setCurrentItem(match);
    // Setting the current item fills it through the signal, but no signal comes if it was current
    // already. The direct call covers that case, and otherwise returns at the filled flag; the
    // children must be there for the next level.
    FillChildren(match);
    level.clear();
    for (int i = 0; i < match->childCount(); ++i) level << match->child(i);
  }
  FinishRestore(selected);
}

// The path must be absolute; an empty or relative one selects nothing. cleanPath resolves the dots
// first, so "/usr/share/../lib" is walked as usr, then lib.
void CBrowseTreeView::SelectByFolderPath(const QString& path) {
  ready_ = 0;
  QTreeWidgetItem* selected = nullptr;
  if (topLevelItemCount() > 0 && path.startsWith(QLatin1Char('/'))) {
    // Relies on the constructor adding the file system item before the home item.
    selected = topLevelItem(0);
    setCurrentItem(selected);
    FillChildren(selected);
    for (const QString& part : QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      QList<QTreeWidgetItem*> level;
      for (int i = 0; i < selected->childCount(); ++i) level << selected->child(i);
      QTreeWidgetItem* match = MatchChild(level, part);
      if (match == nullptr) break;
      selected = match;
      setCurrentItem(match);
      FillChildren(match);
    }
  }
  FinishRestore(selected);
}

void CBrowseTreeView::FinishRestore(QTreeWidgetItem* selected) {
  // Selected again once ready, so that the selection change loads the folder once.
  setCurrentItem(nullptr);
  clearSelection();
  // Set even when nothing matched, so that the user's own selections are reported from here on.
  ready_ = 1;
  if (selected != nullptr) {
    // Only the ancestors are opened, not the selected item itself. The walk has filled them
    // already, so expanding them reads no folder again.
    for (QTreeWidgetItem* parent = selected->parent(); parent != nullptr;
         parent = parent->parent()) {
      parent->setExpanded(true);
    }
    setCurrentItem(selected);
    scrollToItem(selected);
  }
}

void CBrowseTreeView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    emit escapePressed();
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void CBrowseTreeView::mousePressEvent(QMouseEvent* event) {
  // Right clicks are swallowed: the tree has no context menu.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

}  // namespace morvik::gui
