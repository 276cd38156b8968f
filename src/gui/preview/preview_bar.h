// The control bar along the top of the preview frame: Output and Return, the selection
// modes, the zoom buttons, the run controls with the interval field, the counter and the
// order edits. It only shows: every button sends its command, and the view decides what is
// enabled.
#pragma once

#include <QHash>
#include <QWidget>

#include "app/command_ids.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace morvik::gui {

class CImageButton;

class CPreviewBar final : public QWidget {
  Q_OBJECT

 public:
  // `simulation`: the run controls, the interval, the counter, the order edits and the
  // selection modes are shown; otherwise they are hidden and disabled.
  explicit CPreviewBar(bool simulation, QWidget* parent = nullptr);

  // The button of a command, or nullptr.
  QAbstractButton* Button(int id) const { return buttons_.value(id); }
  QLineEdit* IntervalField() const { return interval_; }
  QLabel* Counter() const { return counter_; }

  // Each button enabled as `target` says; the mode's button latched (1 groups, 0 objects).
  void UpdateStates(CommandTarget& target, int selectionMode);

 signals:
  void commandTriggered(int id);

 private:
  void AddButton(int id, const QString& tip, bool simulationOnly);

  bool simulation_;
  QHash<int, QAbstractButton*> buttons_;
  QList<QWidget*> simulationWidgets_;
  CImageButton* group_ = nullptr;
  CImageButton* object_ = nullptr;
  QLineEdit* interval_ = nullptr;
  QLabel* counter_ = nullptr;
};

}  // namespace morvik::gui
