// The desktop document.
#include "app/quorvel_doc.h"

#include <string>

#include "document/driver_document_sorter.h"
#include "model/left_out_objects.h"

namespace morvik::gui {

CQUORVELDoc::CQUORVELDoc(const Preferences& preferences, OperatorPrompts& prompts,
                         Progress& progress, EventPump* pump, std::function<bool()> openingFile,
                         QObject* parent)
    : QObject(parent),
      prompts_(prompts),
      // The sort may let the window work only while the input is held (by a load, or by the
      // sort itself): then no command can reach the document in the middle of a sort.
      sorter_(std::make_unique<DriverDocumentSorter>(
          [&preferences] { return preferences.StepMicrometres(); },
          [this] { return drawing_.IsLoading() || drawing_.IsSorting(); })),
      drawing_(preferences, prompts, progress, sorter_, pump) {
  drawing_.SetOpeningFileQuery(std::move(openingFile));
}

CQUORVELDoc::~CQUORVELDoc() = default;

void CQUORVELDoc::ReportLoad() {
  if (loadReported_) return;
  loadReported_ = true;
  const std::string message = LeftOutMessage(drawing_.LeftOut());
  if (!message.empty()) prompts_.ShowMessage(message, MessageIcon::Exclamation, MessageButtons::Ok);
}

bool CQUORVELDoc::OnCommand(int id) {
  switch (id) {
    case kCmdSave: drawing_.SaveCommand(); return true;
    case kCmdSaveAs: drawing_.SaveAsCommand(); return true;
    // The view handles these first when it is there; this keeps them working without one.
    case kCmdUndo: drawing_.Undo(); return true;
    case kCmdRedo: drawing_.Redo(); return true;
    case kCmdUndoAll: drawing_.UndoAll(); return true;
    default: return false;
  }
}

bool CQUORVELDoc::OnUpdateCommand(int id, CommandState& state) {
  switch (id) {
    case kCmdSave:
    case kCmdSaveAs: state.enabled = true; return true;
    case kCmdUndo: state.enabled = drawing_.CanUndo(); return true;
    case kCmdRedo: state.enabled = drawing_.CanRedo(); return true;
    case kCmdUndoAll: state.enabled = drawing_.CanUndoAll(); return true;
    default: return false;
  }
}

}  // namespace morvik::gui
