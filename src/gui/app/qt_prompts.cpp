// Operator prompts as Qt dialogs.
#include "app/qt_prompts.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "app/core_text.h"
#include "model/load_control.h"

namespace morvik::gui {

// Answers the core's prompts with modal Qt dialogs and keeps two nesting counts, one for the wait
// cursor and one for the input lock. Each dialog pushes an arrow onto Qt's stack of override
// cursors before it runs and pops it afterwards, so a wait cursor underneath comes back by itself.
// The outermost lock makes this object an event filter on the whole application, and the last
// unlock takes it off again. In between, eventFilter swallows the operator's input and turns
// Escape into a signal. Begin and end calls, like lock and unlock, must therefore come in pairs.
QStringList QtNameFilters(const std::string& filter) {
  // "desc|pattern|desc|pattern||": Qt shows the description, which already names its pattern,
  // and takes the pattern from the parentheses; one is added where the description has none.
  QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList filters;
  // Steps by description and pattern. "CUT File|*.CUT||" splits into four parts, the last two
  // empty, so the second pair is dropped for its empty description. An odd part at the end has no
  // pattern and is never read.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = CoreText(parts[i].trimmed().toStdString());
    const QString pattern = parts[i + 1].trimmed();
    if (description.isEmpty()) continue;
    QString pattern_list = pattern;
    // Qt separates patterns by spaces: "Drawings|*.DXF;*.SVG" becomes "Drawings (*.DXF *.SVG)".
    pattern_list.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << (description.contains(QLatin1Char('('))
                    ? description
                    : description + QStringLiteral(" (") + pattern_list + QLatin1Char(')'));
  }
  return filters;
}

QtPrompts::QtPrompts(QWidget* window) : window_(window) {}

QtPrompts::~QtPrompts() {
  // One removal is enough at any lock depth, since the filter is installed only once. No
  // inputLockChanged is emitted here.
  if (lockDepth_ > 0) qApp->removeEventFilter(this);
  while (waitDepth_ > 0) EndWaitCursor();
}

MessageAnswer QtPrompts::ShowMessage(const std::string& text, MessageIcon icon,
                                     MessageButtons buttons) {
  QMessageBox::Icon boxIcon = QMessageBox::Information;
  switch (icon) {
    case MessageIcon::Information: boxIcon = QMessageBox::Information; break;
    case MessageIcon::Exclamation: boxIcon = QMessageBox::Warning; break;
    case MessageIcon::Question: boxIcon = QMessageBox::Question; break;
    case MessageIcon::Stop: boxIcon = QMessageBox::Critical; break;
  }
  QMessageBox::StandardButtons standard = QMessageBox::Ok;
  if (buttons == MessageButtons::YesNo) standard = QMessageBox::Yes | QMessageBox::No;
  if (buttons == MessageButtons::YesNoCancel) {
    standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  QMessageBox box(boxIcon, QStringLiteral("Morvik"), CoreText(text), standard, window_);
  if (buttons == MessageButtons::YesNoCancel) {
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
  }
  if (buttons == MessageButtons::YesNo) {
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
  }
  // A message during a wait shows the normal cursor over the box.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int result = box.exec();
  QApplication::restoreOverrideCursor();
  // A box with only OK gives the same answer however it was closed.
  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  switch (result) {
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    // Anything but a clear Yes or No falls to the answer that Escape gives.
    default: return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
  }
}

std::optional<std::string> QtPrompts::AskSaveFileName(const SaveFileRequest& request) {
  QFileDialog dialog(window_, CoreText(request.title), QFile::decodeName(request.folder.c_str()));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(QtNameFilters(request.filter));
  QString suffix = QString::fromStdString(request.defaultExtension);
  // A leading dot is dropped, so ".CUT" and "CUT" give the same suffix.
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (!request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.fileName.empty()) dialog.selectFile(QFile::decodeName(request.fileName.c_str()));
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int result = dialog.exec();
  QApplication::restoreOverrideCursor();
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Encoded as the folder and file name were decoded above, so the core gets paths back in the
  // form it passes them in.
  return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

PauseAnswer QtPrompts::AskPause(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Morvik"), CoreText(text),
                  QMessageBox::NoButton, window_);
  QPushButton* stop = box.addButton(tr("&Stop"), QMessageBox::RejectRole);
  QPushButton* next = box.addButton(tr("&Continue"), QMessageBox::AcceptRole);
  QPushButton* continuous = box.addButton(tr("Cont&inuous"), QMessageBox::YesRole);
  box.setDefaultButton(next);
  // Escape and closing the box stop: nothing more is sent by surprise.
  box.setEscapeButton(stop);
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  QApplication::restoreOverrideCursor();
  // With custom buttons the result of exec does not identify the choice, so the clicked button is
  // compared instead.
  if (box.clickedButton() == next) return PauseAnswer::Continue;
  if (box.clickedButton() == continuous) return PauseAnswer::Continuous;
  return PauseAnswer::Stop;
}

void QtPrompts::BeginWaitCursor() {
  if (waitDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtPrompts::EndWaitCursor() {
  // A surplus end is ignored; otherwise the count would go negative and the next begin would not
  // show the cursor.
  if (waitDepth_ == 0) return;
  if (--waitDepth_ == 0) QApplication::restoreOverrideCursor();
}

void QtPrompts::RestoreWaitCursor() {
  if (waitDepth_ > 0 && QApplication::overrideCursor() != nullptr &&
      QApplication::overrideCursor()->shape() != Qt::WaitCursor) {
    // Changes the top cursor in place instead of pushing another, so the single restore in
    // EndWaitCursor still balances.
    QApplication::changeOverrideCursor(Qt::WaitCursor);
  }
}

void QtPrompts::SetInputLocked(bool locked) {
  if (locked) {
    if (lockDepth_++ == 0) {
      qApp->installEventFilter(this);
      emit inputLockChanged(true);
    }
  } else if (lockDepth_ > 0 && --lockDepth_ == 0) {
    // The filter is gone and the depth is zero before the signal, so receivers already find the
    // input free.
    qApp->removeEventFilter(this);
    emit inputLockChanged(false);
  }
}

// While a load runs, events keep flowing (painting, timers, the progress bar) but nothing the
// operator does starts another command: clicks, keys, wheels and drops are swallowed. Escape
// asks the load to stop, wherever the focus is.
bool QtPrompts::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Accepted: no shortcut fires; the key arrives as a key press below.
      event->accept();
      return true;
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) emit escapePressed();
      return true;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    // Painting, timers and the rest pass through, which keeps the window alive during the lock.
    default: return QObject::eventFilter(watched, event);
  }
}

}  // namespace morvik::gui
