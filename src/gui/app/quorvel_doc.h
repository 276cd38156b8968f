// The desktop document: one open drawing, the core DrawingDocument with its sorter, answering
// the document's own commands (Save, Save As, and the enabling of Undo, Redo and Undo All).
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "app/command_ids.h"
#include "document/drawing_document.h"
#include "platform/memory_returning_sorter.h"

namespace morvik::gui {

class CQUORVELDoc final : public QObject, public CommandTarget {
  Q_OBJECT

 public:
  // None of the references is owned; they outlive the document. `pump` runs the interface
  // thread's events during the document's loads and sorts. `openingFile` tells whether the
  // application is opening a file or showing its DXF Load or Open dialog.
  CQUORVELDoc(const Preferences& preferences, OperatorPrompts& prompts, Progress& progress,
              EventPump* pump, std::function<bool()> openingFile, QObject* parent = nullptr);
  ~CQUORVELDoc() override;

  DrawingDocument& drawing() { return drawing_; }
  const DrawingDocument& drawing() const { return drawing_; }
  // Loading or sorting: the document cannot be closed and takes no command meanwhile.
  bool loading() const { return drawing_.IsLoading() || drawing_.IsSorting(); }

  // Once the loaded drawing's window shows: tells the operator, through the prompts, how
  // many objects the sort of the load left out of the cutting order and why. Says it once
  // per load, and nothing when every object is in the order; later sorts say nothing.
  void ReportLoad();

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;

 private:
  OperatorPrompts& prompts_;
  MemoryReturningSorter sorter_;
  DrawingDocument drawing_;
  bool loadReported_ = false;
};

}  // namespace morvik::gui
