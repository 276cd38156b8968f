// The drawing document: opening, saving, the modified state, selection, deletion and undo.
#include "document/drawing_document.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <limits>
#include <new>  // bad_alloc
#include <set>

#include "conditions/layer_colour_row.h"
#include "conditions/media_name.h"
#include "files/cut_file.h"
#include "files/drawing_files.h"
#include "model/load_control.h"

namespace morvik {

namespace {

// Holds one drawing with its layers, objects, settings and cutting order, and tells registered
// observers which parts changed. Open reads a file: a CUT file brings its order along, while an
// import gets its rows from the drawing and its order from the sorter. Objects are named by their
// number in the object list, and a deletion shows in two places, the object's deleted flag and the
// order, which have to change together. Undo keeps whole copies of the order; Restore works the
// flags out again from a copy, the retired objects and the conversions in force.
std::string ReplaceExtensionByCut(const std::string& path) {
  return std::filesystem::path(path).replace_extension(".CUT").string();
}

// No key: the hit decides. Shift: a hit toggles, everything else is cleared. Ctrl: a hit
// toggles, everything else stays. Shift wins when both are held.
std::int32_t NewSelected(std::int32_t selected, bool hit, std::uint32_t keyFlags) {
  if ((keyFlags & kKeyShift) != 0) return hit ? (selected != 0 ? 0 : 1) : 0;
  // A miss returns the old mark unchanged, where Shift and no key return 0.
  if ((keyFlags & kKeyControl) != 0) return hit ? (selected != 0 ? 0 : 1) : selected;
  return hit ? 1 : 0;
}

// Stable, so items of the same object keep their order among themselves.
void SortByObjectNumber(CutGroup& group) {
  std::stable_sort(group.items.begin(), group.items.end(), [](const CutItem& a, const CutItem& b) {
    return a.objectIndex < b.objectIndex;
  });
}

// The default-conditions entry of a new row's single pass.
std::vector<std::string> DefaultMediaSlots() { return {std::string(kReservedMediaNames[1])}; }

}  // namespace

std::string_view LoadResultText(FileResult result) {
  switch (result) {
    case FileResult::OutOfMemory:
    case FileResult::FileNotFound:
    case FileResult::InvalidContents:
    case FileResult::NoValidData:
    case FileResult::Cancelled: return FileResultMessage(result);
    // Results without a wording of their own for a load are reported as a general file error.
    default: return FileResultMessage(FileResult::FileError);
  }
}

std::string_view SaveResultText(FileResult result) {
  switch (result) {
    case FileResult::OutOfMemory:
    case FileResult::CannotCreate: return FileResultMessage(result);
    // The operator sees one general text for the remaining failures; the detail of a save is kept
    // in lastSaveError_.
    default: return FileResultMessage(FileResult::CannotWrite);
  }
}

DrawingDocument::DrawingDocument(const Preferences& preferences, OperatorPrompts& prompts,
                                 Progress& progress, DocumentSorter& sorter, EventPump* pump)
    : preferences_(preferences),
      prompts_(prompts),
      control_(progress, pump),
      sorter_(sorter),
      simulationInterval_(preferences.simulationInterval) {}

void DrawingDocument::AddObserver(DocumentObserver& observer) { observers_.push_back(&observer); }

// Takes out all entries of the observer. AddObserver does not look for duplicates, so one added
// twice is told twice until it is removed.
void DrawingDocument::RemoveObserver(DocumentObserver& observer) {
  std::erase(observers_, &observer);
}

void DrawingDocument::Notify(unsigned changes) {
  // A copy, so that an observer may remove itself while it is told.
  const std::vector<DocumentObserver*> observers = observers_;
  // One that is removed during the round is still in the copy and may still be told, so it has to
  // live until the round ends.
  for (DocumentObserver* observer : observers) observer->DocumentChanged(changes);
}

void DrawingDocument::ShowError(std::string_view text) {
  prompts_.ShowMessage(std::string(text), MessageIcon::Exclamation, MessageButtons::Ok);
}

// Gives null for a number outside the list, -1 included; callers skip such items rather than index
// with them.
CutObject* DrawingDocument::ObjectAt(std::int32_t number) {
  if (number < 0 || static_cast<std::size_t>(number) >= objects_.Count()) return nullptr;
  return &objects_.At(static_cast<std::size_t>(number));
}

const CutObject* DrawingDocument::ObjectAt(std::int32_t number) const {
  if (number < 0 || static_cast<std::size_t>(number) >= objects_.Count()) return nullptr;
  return &objects_.At(static_cast<std::size_t>(number));
}

// A failed load must leave nothing of the file behind: the readers stop half way.
void DrawingDocument::Discard() {
  layers_.Clear();
  objects_ = CutObjectList{};
  settings_.Reset();
  history_.clear();
  historyInForce_.clear();
  historyIndex_ = 0;
  // Conversions and retired objects are recorded by object number, so they lose their meaning once
  // the object list is replaced.
  replacements_.clear();
  inForce_.clear();
  retired_.clear();
  leftOut_ = {};
}

void DrawingDocument::TakeDataSize() {
  // A drawing reaching into negative coordinates is measured from its minimum.
  OutputSettings& output = settings_.outputSettings;
  // From -20 to 100 gives 120; from 30 to 100 gives 100, because the distance from the origin
  // counts as part of the size.
  output.dataMediaWidth = objects_.extMax.x - (objects_.extMin.x < 0 ? objects_.extMin.x : 0.0);
  output.dataMediaLength = objects_.extMax.y - (objects_.extMin.y < 0 ? objects_.extMin.y : 0.0);
}

// Loads in three stages: reading under the input lock, then either taking the document over or
// emptying it again, and last the message and the notification once the lock is gone. The drawing
// held before is discarded before reading starts, so a failed load leaves an empty document and
// not the old drawing.
bool DrawingDocument::Open(const std::string& path) {
  // Ends the load's lock, cursor and state however Open is left.
  struct LoadScope {
    DrawingDocument& document;
    explicit LoadScope(DrawingDocument& d) : document(d) {
      document.prompts_.SetInputLocked(true);
      document.prompts_.BeginWaitCursor();
      document.loading_ = true;
      document.reading_ = true;
    }
    ~LoadScope() {
      document.reading_ = false;
      document.loading_ = false;
      document.prompts_.EndWaitCursor();
      document.prompts_.SetInputLocked(false);
    }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;
  };

  std::string failure;
  bool ok = false;
  // An import names the document before its sort; a load that fails after all leaves the
  // name as it was.
  const std::string previousPath = pathName_;
  {
    LoadScope scope(*this);
    control_.ResetCancel();
    Discard();
    FileResult result = FileResult::Ok;
    importNotes_ = ImportNotes{};
    try {
      const DrawingLoad load =
          LoadDrawing(path, layers_, objects_, settings_, control_, &importNotes_);
      result = load.result;
      // Asked before the result, so that an unknown format gets its own message whatever result
      // came with it.
      if (load.kind == DrawingKind::Unsupported) {
        failure = std::string(kUnsupportedFormatMessage);
      } else if (result == FileResult::Ok && IsImported(load.kind)) {
        LoadDxfDrawing(path);
        ok = true;
      } else if (result == FileResult::Ok) {
        TakeDataSize();
        SetModifiedFlag(false);
        needsSaveAs_ = 0;
        fromCutFile_ = 1;
        // Needs the removed group of the order just read, so it has to follow a successful load.
        KeepRetiredObjects();
        ok = true;
      }
    } catch (const std::bad_alloc&) {
      // Also reached when memory runs out in the sort of an import, after the views have been
      // shown the drawing; the clearing below then takes it back.
      result = FileResult::OutOfMemory;
      ok = false;
    }
    if (ok) {
      selectionColour_ = preferences_.selectionColour;
      SetPathName(path);
    } else {
      if (failure.empty()) failure = std::string(LoadResultText(result));
      Discard();
      // Set directly and not through SetPathName, as the kChangeAll after the lock covers the
      // title.
      pathName_ = previousPath;
      modified_ = false;
      needsSaveAs_ = 0;
      fromCutFile_ = 0;
    }
  }
  // The message comes after the lock is released, so the operator can answer it.
  if (!ok) {
    ShowError(failure);
    Notify(kChangeAll);
    return false;
  }
  Notify(kChangeAll);
  return true;
}

void DrawingDocument::LoadDxfDrawing(const std::string& path) {
  CutSpecification& cutSpecification = settings_.cutSpecification;
  // One row per colour number, made by the first object that has it: objects coloured 7, 3, 7 and
  // 300 give the rows 7 and 3.
  std::array<bool, 256> seen{};
  ThrottledPump pump(control_, 4096);
  for (std::size_t i = 0; i < objects_.Count(); ++i) {
    pump.Tick();
    const CutObject& object = objects_.At(i);
    if (object.colourNumber < 0 || object.colourNumber > 255) continue;
    if (seen[static_cast<std::size_t>(object.colourNumber)]) continue;
    seen[static_cast<std::size_t>(object.colourNumber)] = true;
    CutSpecRow row;
    row.key = object.colourNumber;
    row.name = ColourRowName(object.colour);
    row.colour = object.colour;
    row.checked = 1;
    row.mediaSlots = DefaultMediaSlots();
    cutSpecification.colourRows.push_back(std::move(row));
  }
  const std::vector<LayerRecord>& records = layers_.Records();
  cutSpecification.layerRows.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    CutSpecRow row;
    // A layer row is keyed by the layer's index in the records, a colour row by its colour number.
    row.key = static_cast<std::int32_t>(i);
    row.name = records[i].name;
    row.colour = records[i].colour;
    row.checked = records[i].on;
    row.mediaSlots = DefaultMediaSlots();
    cutSpecification.layerRows.push_back(std::move(row));
  }
  TakeDataSize();
  cutSpecification.cutMethod = preferences_.defaultCutMethod;
  cutSpecification.defaultSettingName = preferences_.defaultSettingName;
  // 255: keep the drawing's own order, no engine.
  if (preferences_.sortNoneDisable != 0) settings_.sortSettings.sortMode = 255;
  // Runs after the defaults, so that it can override them, and before the sort, which is given
  // these settings.
  if (importSettings_) importSettings_(settings_);
  // The drawing is whole and measured: the views are told now and may show it, in number
  // order, while the sort (seconds on a large drawing) lets them repaint. The cutting order
  // comes with the sort; the input stays held until the open ends.
  selectionColour_ = preferences_.selectionColour;
  SetPathName(path);
  SetModifiedFlag(true);
  // Only reading_ ends here. loading_ stays set, and by it Sort knows that the input is already
  // held.
  reading_ = false;
  Notify(kChangeGeometry | kChangeSettings);
  Sort(true);
  // Sends a later save through the Save As dialog, so that the imported file is not the silent
  // target.
  needsSaveAs_ = 1;
  fromCutFile_ = 0;
}

// Writes the file but leaves the path alone; DoSave sets it after success. On failure the modified
// state stays set, which the callers use to tell that nothing was saved.
bool DrawingDocument::Save(const std::string& path) {
  FileResult result = FileResult::Ok;
  {
    WaitCursor wait(prompts_);
    try {
      result = SaveCut(path, layers_, objects_, settings_, control_.progress(), lastSaveError_);
    } catch (const std::bad_alloc&) {
      result = FileResult::OutOfMemory;
      lastSaveError_ = "Cannot write \"" + path + "\": out of memory";
    }
  }
  if (result != FileResult::Ok) {
    ShowError(SaveResultText(result));
    return false;
  }
  SetModifiedFlag(false);
  needsSaveAs_ = 0;
  Notify(kChangeAll);
  return true;
}

// The platform's save: an unnamed document asks for a name; the path changes only when the
// file was written.
bool DrawingDocument::DoSave(const std::string& path) {
  if (path.empty()) {
    SaveAsCommand();
    // SaveAsCommand returns nothing; a cleared modified state is the sign that the file was
    // written.
    return !modified_;
  }
  if (!Save(path)) return false;
  SetPathName(path);
  return true;
}

void DrawingDocument::SaveCommand() {
  if (openingFile_ && openingFile_()) return;
  if (needsSaveAs_ == 0) {
    DoSave(pathName_);
    return;
  }
  const std::string remembered = pathName_;
  // Proposes plan.CUT for plan.dxf. It is assigned directly, so the title does not change while
  // the dialog is open.
  pathName_ = ReplaceExtensionByCut(pathName_);
  SaveAsCommand();
  // Still modified means the dialog was cancelled or the write failed, so the old name comes back.
  if (modified_) SetPathName(remembered);
}

void DrawingDocument::SaveAsCommand() {
  if (openingFile_ && openingFile_()) return;
  const std::filesystem::path current(pathName_);
  SaveFileRequest request;
  request.title = "Save As";
  request.filter = "CUT File (*.CUT)|*.CUT||";
  request.defaultExtension = ".CUT";
  request.folder = current.parent_path().string();
  request.fileName = current.filename().string();
  if (needsSaveAs_ == 1) {
    request.fileName = std::filesystem::path(request.fileName).replace_extension(".CUT").string();
  }
  request.hideReadOnly = true;
  request.confirmOverwrite = true;
  const std::optional<std::string> chosen = prompts_.AskSaveFileName(request);
  if (!chosen || chosen->empty()) return;
  // The name is not empty here, so DoSave does not call back into this command.
  DoSave(*chosen);
}

// True lets the caller go on, either because the changes are saved or because the operator gave
// them up. Cancel, an unexpected answer and a failed save give false.
bool DrawingDocument::SaveModified() {
  if (!modified_) return true;
  const MessageAnswer answer =
      prompts_.ShowMessage("Save changes to " + FileNameForPrompt() + "?", MessageIcon::Question,
                           MessageButtons::YesNoCancel);
  if (answer == MessageAnswer::No) return true;
  if (answer != MessageAnswer::Yes) return false;
  if (needsSaveAs_ == 1) {
    const std::string remembered = pathName_;
    SaveAsCommand();
    if (modified_) {
      SetPathName(remembered);
      return false;
    }
    return true;
  }
  return DoSave(pathName_);
}

void DrawingDocument::SetModifiedFlag(bool flag) {
  // Repeated edits set the flag again and again; observers hear about the title just when it
  // really changes.
  if (flag == modified_) return;
  modified_ = flag;
  Notify(kChangeTitle);
}

void DrawingDocument::SetPathName(const std::string& path) {
  if (path == pathName_) return;
  pathName_ = path;
  Notify(kChangeTitle);
}

std::string DrawingDocument::FileNameForPrompt() const {
  return std::filesystem::path(pathName_).filename().string();
}

std::string DrawingDocument::WindowTitle() const {
  return modified_ ? FileNameForPrompt() + " *" : FileNameForPrompt();
}

void DrawingDocument::SetSelectionMode(std::int32_t mode) {
  if (selectionMode_ == mode) return;
  selectionMode_ = mode;
  Notify(kChangeSelection);
}

// This setter and the three after it store the value and tell the views. They neither sort nor set
// the modified state, so a caller that needs either does it itself.
void DrawingDocument::SetSortSettings(const SortSettings& value) {
  settings_.sortSettings = value;
  Notify(kChangeSettings);
}

void DrawingDocument::SetCutSpecification(const CutSpecification& value) {
  settings_.cutSpecification = value;
  Notify(kChangeSettings);
}

void DrawingDocument::SetOutputSettings(const OutputSettings& value) {
  settings_.outputSettings = value;
  Notify(kChangeSettings);
}

void DrawingDocument::SetCutOrder(const CutOrder& order) {
  settings_.cutOrder = order;
  Notify(kChangeOrder);
}

// Replaces the cutting order by the sorter's. With resetHistory the undo copies go first; they
// describe orders from before and Undo would otherwise bring them back.
void DrawingDocument::Sort(bool resetHistory) {
  if (resetHistory) {
    history_.clear();
    historyInForce_.clear();
    historyIndex_ = 0;
  }
  {
    WaitCursor wait(prompts_);
    // A sort a command started holds the input as a load does, so that the sorter may let
    // the window repaint while no command can reach the document in the middle of it.
    struct Hold {
      DrawingDocument& document;
      bool held;
      // During a load the LoadScope in Open holds the input. Taking part here would release it at
      // the end of the sort, before the open is finished.
      explicit Hold(DrawingDocument& d) : document(d), held(!d.loading_) {
        if (!held) return;
        document.sorting_ = true;
        document.prompts_.SetInputLocked(true);
      }
      ~Hold() {
        if (!held) return;
        document.prompts_.SetInputLocked(false);
        document.sorting_ = false;
      }
    } hold(*this);
    settings_.cutOrder = sorter_.Rebuild(objects_, settings_, control_);
    // Describes the last Rebuild, so it is read straight after it.
    leftOut_ = sorter_.LeftOut();
  }
  SetModifiedFlag(true);
  Notify(kChangeOrder);
}

// Stores the order as it stands, so it is called after a change. Before a first change the callers
// also push once, to have a state to go back to.
void DrawingDocument::PushHistory() {
  if (!history_.empty()) {
    // A new change ends the redo branch: with 4 copies and index 1, copies 2 and 3 are dropped and
    // the new one becomes number 2.
    history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(historyIndex_) + 1,
                   history_.end());
    // Runs parallel to history_, entry for entry, and has to be cut to the same length.
    historyInForce_.resize(history_.size());
  }
  history_.push_back(settings_.cutOrder);
  historyInForce_.push_back(inForce_);
  historyIndex_ = history_.size() - 1;
  // Sorts the stored copy's removed group; the order in use keeps its own sequence.
  SortByObjectNumber(history_.back().removed);
}

void DrawingDocument::Restore(std::size_t i) {
  if (i >= history_.size()) return;
  settings_.cutOrder = history_[i];
  // The flags are rebuilt from nothing: an object counts as deleted when the copy's removed group
  // lists it, whatever its flag was before.
  std::vector<bool> removed(objects_.Count(), false);
  for (const CutItem& item : settings_.cutOrder.removed.items) {
    if (ObjectAt(item.objectIndex) != nullptr)
      removed[static_cast<std::size_t>(item.objectIndex)] = true;
  }
  for (std::size_t n = 0; n < objects_.Count(); ++n) objects_.At(n).deleted = removed[n] ? 1 : 0;
  // Retired objects are not in a removed group, so the loop above has just brought them back; this
  // deletes them again.
  for (const std::uint32_t n : retired_) {
    if (n < objects_.Count()) objects_.At(n).deleted = 1;
  }
  // Pieces of a conversion the snapshot does not hold in force stay deleted: their polyline
  // is cut instead (or they did not exist yet).
  inForce_ = i < historyInForce_.size() ? historyInForce_[i] : std::vector<std::uint8_t>{};
  // Conversions made after the copy was taken have no entry in it. With 1 entry and 2 conversions,
  // the second gets 0 and its pieces are deleted below.
  inForce_.resize(replacements_.size(), 0);
  for (std::size_t r = 0; r < replacements_.size(); ++r) {
    if (inForce_[r] == 0) {
      DeletePieces(replacements_[r]);
    } else if (CutObject* polyline = ObjectAt(replacements_[r].polyline)) {
      polyline->deleted = 1;
    }
  }
  Notify(kChangeOrder);
}

// Copy 0 is the oldest state, so there is nothing before it to return to.
bool DrawingDocument::CanUndo() const { return !history_.empty() && historyIndex_ != 0; }

bool DrawingDocument::CanRedo() const {
  return !history_.empty() && historyIndex_ + 1 < history_.size();
}

// Looks at the removed group and not at the history, so deletions that came with a loaded file can
// be undone as well.
bool DrawingDocument::CanUndoAll() const { return !settings_.cutOrder.removed.items.empty(); }

void DrawingDocument::Undo() {
  if (!CanUndo()) return;
  --historyIndex_;
  Restore(historyIndex_);
  // Stepping back counts as a change too; the code does not track which copy matches the saved
  // file.
  SetModifiedFlag(true);
}

void DrawingDocument::Redo() {
  if (!CanRedo()) return;
  ++historyIndex_;
  Restore(historyIndex_);
  SetModifiedFlag(true);
}

void DrawingDocument::UndoAll() {
  // Keeps the present state as the first copy, so that Undo All can itself be undone.
  if (history_.empty()) PushHistory();
  CutGroup& removed = settings_.cutOrder.removed;
  if (!removed.items.empty()) {
    SortByObjectNumber(removed);
    for (const CutItem& item : removed.items) {
      if (CutObject* object = ObjectAt(item.objectIndex)) object->deleted = 0;
    }
    removed.items.clear();
  }
  // Every conversion is undone: its polyline comes back and its pieces go for good rather
  // than into the removed group, where a later Undo All would bring them back beside it.
  for (std::size_t r = 0; r < replacements_.size(); ++r) {
    if (CutObject* polyline = ObjectAt(replacements_[r].polyline)) polyline->deleted = 0;
    inForce_[r] = 0;
    // Done before the sort, which takes only objects that are not deleted into the new order.
    DeletePieces(replacements_[r]);
    for (std::int32_t k = 0; k < replacements_[r].pieceCount; ++k) {
      settings_.cutOrder.RemoveObject(replacements_[r].firstPiece + k);
    }
  }
  // Emptied a second time, because RemoveObject has put the pieces there and the sorter copies
  // this group into the order it returns.
  removed.items.clear();
  // Keeps the history, to which the next line adds the result.
  Sort(false);
  PushHistory();
  SetModifiedFlag(true);
}

// Finds objects marked deleted that the removed group does not list, and remembers them so that
// Restore keeps them deleted. With 2 and 5 deleted and just 5 in the group, 2 is retired.
void DrawingDocument::KeepRetiredObjects() {
  std::vector<bool> removed(objects_.Count(), false);
  for (const CutItem& item : settings_.cutOrder.removed.items) {
    if (ObjectAt(item.objectIndex) != nullptr) {
      removed[static_cast<std::size_t>(item.objectIndex)] = true;
    }
  }
  for (std::size_t n = 0; n < objects_.Count(); ++n) {
    if (objects_.At(n).deleted != 0 && !removed[n]) {
      retired_.push_back(static_cast<std::uint32_t>(n));
    }
  }
}

// The pieces of a conversion have consecutive numbers: first piece 40 and count 3 mean 40, 41 and
// 42.
void DrawingDocument::DeletePieces(const Replacement& replacement) {
  for (std::int32_t k = 0; k < replacement.pieceCount; ++k) {
    if (CutObject* piece = ObjectAt(replacement.firstPiece + k)) piece->deleted = 1;
  }
}

void DrawingDocument::DeleteSelection() {
  if (history_.empty()) PushHistory();
  {
    WaitCursor wait(prompts_);
    CutOrder& order = settings_.cutOrder;
    if (selectionMode_ == 1) {
      // The loop has no step of its own: RemoveGroup returns the index to go on with, since the
      // groups behind move up.
      for (std::size_t g = 0; g < order.GroupCount();) {
        if (order.Group(g).selected == 0) {
          ++g;
          continue;
        }
        // The flags are set while the group still exists, as its items are the list of objects to
        // mark.
        for (const CutItem& item : order.Group(g).items) {
          if (CutObject* object = ObjectAt(item.objectIndex)) object->deleted = 1;
        }
        g = order.RemoveGroup(g);
      }
    } else {
      for (std::size_t n = 0; n < objects_.Count(); ++n) {
        CutObject& object = objects_.At(n);
        // An object deleted earlier may still carry a selected mark; it has already left the
        // order.
        if (object.selected == 0 || object.deleted != 0) continue;
        object.deleted = 1;
        order.RemoveObject(static_cast<std::int32_t>(n));
      }
    }
  }
  PushHistory();
  SetModifiedFlag(true);
  Notify(kChangeOrder | kChangeSelection);
}

void DrawingDocument::SetObjectsSelected(const CutGroup& group, std::int32_t value) {
  for (const CutItem& item : group.items) {
    if (CutObject* object = ObjectAt(item.objectIndex)) object->selected = value;
  }
}

bool DrawingDocument::SelectInRect(double x1, double y1, double x2, double y2,
                                   std::uint32_t keyFlags, double toleranceX, double toleranceY) {
  bool any = false;
  CutOrder& order = settings_.cutOrder;
  // In preview state 2 whole groups are chosen whatever the selection mode; in state 0 only with
  // mode 1. Otherwise the rectangle picks single objects.
  if (previewState_ == 2 || (previewState_ == 0 && selectionMode_ == 1)) {
    for (CutGroup& group : order.groups) {
      bool hit = false;
      for (const CutItem& item : group.items) {
        const CutObject* object = ObjectAt(item.objectIndex);
        // One object inside is enough to choose its whole group.
        if (object != nullptr && object->InRect(x1, y1, x2, y2, toleranceX, toleranceY)) {
          hit = true;
          break;
        }
      }
      group.selected = NewSelected(group.selected, hit, keyFlags);
      // The objects follow their group's mark, so both levels agree after a choice by groups.
      SetObjectsSelected(group, group.selected);
      any = any || group.selected != 0;
    }
  } else {
    for (std::size_t n = 0; n < objects_.Count(); ++n) {
      CutObject& object = objects_.At(n);
      const bool hit = object.InRect(x1, y1, x2, y2, toleranceX, toleranceY);
      object.selected = NewSelected(object.selected, hit, keyFlags);
      any = any || object.selected != 0;
    }
    // A choice of single objects cancels the group marks, which would no longer match the objects.
    for (CutGroup& group : order.groups) group.selected = 0;
  }
  Notify(kChangeSelection);
  return any;
}

bool DrawingDocument::SelectAt(double x, double y, std::uint32_t keyFlags, double toleranceX,
                               double toleranceY) {
  CutOrder& order = settings_.cutOrder;
  if (selectionMode_ == 1) {
    const std::int32_t found = GroupAt(x, y, toleranceX, toleranceY);
    bool any = false;
    for (std::size_t g = 0; g < order.GroupCount(); ++g) {
      CutGroup& group = order.Group(g);
      // When no group is hit, found is -1 and matches none, so a plain click beside the drawing
      // clears the selection.
      group.selected = NewSelected(group.selected, static_cast<std::int32_t>(g) == found, keyFlags);
      SetObjectsSelected(group, group.selected);
      any = any || group.selected != 0;
    }
    Notify(kChangeSelection);
    return any;
  }

  std::size_t found = objects_.Count();
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t n = 0; n < objects_.Count(); ++n) {
    double distance = 0.0;
    if (!objects_.At(n).HitTest(x, y, &distance, toleranceX, toleranceY)) continue;
    // Strictly nearer, so of two objects at the same distance the lower number wins; a distance of
    // 0 cannot be beaten and ends the search.
    if (distance < best) {
      best = distance;
      found = n;
      if (distance == 0.0) break;
    }
  }
  // In object mode a miss leaves the selection as it is and tells no observer, unlike the group
  // branch above.
  if (found == objects_.Count()) return false;
  // The simulation edits the order with Ctrl clicks; they must not change the selection.
  if (previewState_ == 2 && (keyFlags & kKeyShift) == 0 && (keyFlags & kKeyControl) != 0) {
    return false;
  }
  bool any = false;
  for (std::size_t n = 0; n < objects_.Count(); ++n) {
    CutObject& object = objects_.At(n);
    object.selected = NewSelected(object.selected, n == found, keyFlags);
    any = any || object.selected != 0;
  }
  for (CutGroup& group : order.groups) group.selected = 0;
  Notify(kChangeSelection);
  return any;
}

// Returns the group holding the nearest object hit, or -1. On equal distances the group cut
// earlier wins, and an exact hit returns at once.
std::int32_t DrawingDocument::GroupAt(double x, double y, double toleranceX,
                                      double toleranceY) const {
  std::int32_t result = -1;
  double best = 2147483647.0;
  const CutOrder& order = settings_.cutOrder;
  for (std::size_t g = 0; g < order.GroupCount(); ++g) {
    for (const CutItem& item : order.Group(g).items) {
      const CutObject* object = ObjectAt(item.objectIndex);
      double distance = 0.0;
      if (object == nullptr || !object->HitTest(x, y, &distance, toleranceX, toleranceY)) continue;
      if (distance < best) {
        best = distance;
        result = static_cast<std::int32_t>(g);
        if (distance == 0.0) return result;
      }
    }
  }
  return result;
}

// Makes one group the whole selection. An index outside the order clears everything and selects
// nothing, which the simulation relies on when a weeding group or none is current.
void DrawingDocument::SelectGroup(std::int32_t g) {
  for (std::size_t n = 0; n < objects_.Count(); ++n) objects_.At(n).selected = 0;
  CutOrder& order = settings_.cutOrder;
  for (CutGroup& group : order.groups) group.selected = 0;
  if (g >= 0 && static_cast<std::size_t>(g) < order.GroupCount()) {
    CutGroup& group = order.Group(static_cast<std::size_t>(g));
    group.selected = 1;
    SetObjectsSelected(group, 1);
  }
  Notify(kChangeSelection);
}

void DrawingDocument::ClearSelection() {
  for (std::size_t n = 0; n < objects_.Count(); ++n) objects_.At(n).selected = 0;
  for (CutGroup& group : settings_.cutOrder.groups) group.selected = 0;
  Notify(kChangeSelection);
}

void DrawingDocument::DrawInCutOrder(Canvas& device, const DrawContext& context,
                                     std::int32_t lastGroup, std::int32_t lastObject) const {
  const CutOrder& order = settings_.cutOrder;
  const std::size_t groupCount =
      lastGroup < 0 ? order.GroupCount()
                    : std::min(order.GroupCount(), static_cast<std::size_t>(lastGroup) + 1);
  for (std::size_t g = 0; g < groupCount; ++g) {
    const std::vector<CutItem>& items = order.Group(g).items;
    std::size_t itemCount = items.size();
    // The object limit applies to the last group alone: lastGroup 2 with lastObject 0 draws groups
    // 0 and 1 whole and the first item of group 2.
    if (static_cast<std::int32_t>(g) == lastGroup && lastObject >= 0) {
      itemCount = std::min(itemCount, static_cast<std::size_t>(lastObject) + 1);
    }
    for (std::size_t i = 0; i < itemCount; ++i) {
      const CutObject* object = ObjectAt(items[i].objectIndex);
      if (object != nullptr) object->Draw(device, context, items[i].Flags());
    }
  }
}

// Fills the job's setup from preferences_ at each call and passes RunOutputJob's result on as it
// is. Neither the modified state nor the observers are touched here.
OutputJobResult DrawingDocument::Output(PrintQueuePort& port, const std::string& applicationName,
                                        OutputMonitor* monitor, const ResumePoint& resume) {
  OutputJobSetup setup;
  setup.resume = resume;
  setup.monitor = monitor;
  setup.applicationName = applicationName;
  setup.stepMicrometres = preferences_.StepMicrometres();
  setup.headerCommands = preferences_.headerCommands;
  setup.footerCommands = preferences_.footerCommands;
  return RunOutputJob(port, prompts_, {objects_, settings_, printFileName_, FileNameForPrompt()},
                      setup);
}

}  // namespace morvik
