// The folder tree: the file system and the home folder as the two top items, folders only,
// each item's children read when it is first expanded or selected.
#pragma once

#include <QTreeWidget>

namespace morvik::gui {

class CBrowseTreeView final : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CBrowseTreeView(QWidget* parent = nullptr);

  // Follows a stored path of item texts joined by "|" from the top down, as far as its parts
  // still match (exactly, or else without regard to case), then selects the deepest match.
  void SelectByTreePath(const QString& path);
  // Follows a folder path from the file system's top item down, as far as its folders still
  // exist, and selects the deepest.
  void SelectByFolderPath(const QString& path);

  // The texts from the top item down to `item`, joined by "|".
  static QString TreePathOf(const QTreeWidgetItem* item);
  // The folder an item stands for.
  static QString FolderOf(const QTreeWidgetItem* item);

  bool ready() const { return ready_ != 0; }

 signals:
  // Selection changed once restoring is over: the folder to show, the tree path to store.
  void folderSelected(const QString& folder, const QString& treePath);
  void escapePressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, const QString& text,
                                 const QString& folder);
  void FillChildren(QTreeWidgetItem* item);
  void OnCurrentItemChanged(QTreeWidgetItem* current);
  static QTreeWidgetItem* MatchChild(const QList<QTreeWidgetItem*>& siblings, const QString& text);
  void FinishRestore(QTreeWidgetItem* selected);

  // 0 until a stored selection was restored: the items the tree selects by itself before
  // then load nothing.
  int ready_ = 0;
};

}  // namespace morvik::gui
