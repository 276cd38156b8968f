// One open drawing: its model, opening DXF and CUT files, saving as CUT, the modified state,
// selection, deletion and the undo history of the cutting order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/document_observer.h"
#include "document/document_sorter.h"
#include "files/drawing_import.h"
#include "files/file_result.h"
#include "model/canvas.h"
#include "model/cut_object_list.h"
#include "model/cut_order.h"
#include "model/draw_context.h"
#include "model/layer_list.h"
#include "model/left_out_objects.h"
#include "model/load_control.h"
#include "model/operator_prompts.h"
#include "model/progress.h"
#include "output/document_settings.h"
#include "output/output_job.h"
#include "output/print_queue_port.h"
#include "prefs/preferences.h"

namespace morvik {

// The moves of MoveInOrder in object mode.
inline constexpr std::int32_t kMoveBack = 1;
inline constexpr std::int32_t kMoveOn = 2;
inline constexpr std::int32_t kMoveTop = 3;
inline constexpr std::int32_t kMoveLast = 4;

// Mouse key flags of the selection calls.
inline constexpr std::uint32_t kKeyShift = 4;
inline constexpr std::uint32_t kKeyControl = 8;

// The messages of a failed load or save, as the operator reads them.
std::string_view LoadResultText(FileResult result);
std::string_view SaveResultText(FileResult result);

// The document logic the desktop document binds to. Lengths are drawing millimetres.
// The preferences, prompts, progress, sorter and pump are not owned and must outlive the
// document; the preferences are read when they are needed, so later changes to them count.
// The document's loads and sorts are its own task: they pump through `pump` (none on a worker
// thread) and stop when the task, not any other, is cancelled.
class DrawingDocument {
 public:
  DrawingDocument(const Preferences& preferences, OperatorPrompts& prompts, Progress& progress,
                  DocumentSorter& sorter, EventPump* pump = nullptr);
  DrawingDocument(const DrawingDocument&) = delete;
  DrawingDocument& operator=(const DrawingDocument&) = delete;

  // Views; not owned. A view removes itself before it goes.
  void AddObserver(DocumentObserver& observer);
  void RemoveObserver(DocumentObserver& observer);

  // Whether the application is opening a file or showing its DXF Load or Open dialog; the
  // save commands do nothing meanwhile. Unset: never.
  void SetOpeningFileQuery(std::function<bool()> query) { openingFile_ = std::move(query); }

  // Loads a ".DXF", ".SVG", ".PLT" (or ".HPGL") or ".CUT" file (extension in any case) into
  // this document, which becomes the drawing at `path`. False after the operator was shown why; the
  // document is then empty. A cancel of the task from before the load counts no more.
  bool Open(const std::string& path);
  // The task of this document's loads and sorts; Escape cancels it.
  LoadControl& Control() { return control_; }
  // Writes the drawing as a CUT file to `path`. False after the operator was shown why; the
  // document, its path and its modified state stay as they were, and so does an existing file.
  bool Save(const std::string& path);
  // After a failed Save: the path and the system's reason, for a front end that can show
  // more than the operator's message (the command line's stderr).
  const std::string& LastSaveError() const { return lastSaveError_; }
  // The commands Save and Save As.
  void SaveCommand();
  void SaveAsCommand();
  // Before closing: true when closing may go on (saved, or changes given up).
  bool SaveModified();

  void SetModifiedFlag(bool flag);
  bool IsModified() const { return modified_; }
  const std::string& PathName() const { return pathName_; }
  void SetPathName(const std::string& path);
  // The file name with extension of the path.
  std::string FileNameForPrompt() const;
  // The child window's title: the file name, and " *" while modified.
  std::string WindowTitle() const;

  // Rebuilds the cutting order through the sorter; with resetHistory the undo history starts
  // anew. Marks the document modified.
  void Sort(bool resetHistory);
  // What the last sort had to leave out of the cutting order; nothing before the first sort
  // (a CUT file keeps the order it holds).
  const LeftOutObjects& LeftOut() const { return leftOut_; }

  void PushHistory();
  // The cutting order becomes snapshot i and the deleted marks follow its removed group.
  void Restore(std::size_t i);
  // Each does nothing while its command is disabled.
  void Undo();
  void Redo();
  void UndoAll();
  bool CanUndo() const;
  bool CanRedo() const;
  bool CanUndoAll() const;
  const std::vector<CutOrder>& History() const { return history_; }
  std::size_t HistoryIndex() const { return historyIndex_; }

  // 1: the selection commands pick whole groups; 0: single objects. A change tells the views
  // (kChangeSelection), which show the mode's cursor.
  std::int32_t SelectionMode() const { return selectionMode_; }
  void SetSelectionMode(std::int32_t mode);

  // The drawing's objects, settings and cutting order, and its layers, as a load, a sort or
  // the document's edits left them.
  const CutObjectList& Objects() const { return objects_; }
  const DocumentSettings& Settings() const { return settings_; }
  const LayerList& Layers() const { return layers_; }
  // The settings the dialogs and the status bar change. Each tells the views
  // (kChangeSettings); none rebuilds the cutting order, which Sort does.
  void SetSortSettings(const SortSettings& value);
  void SetCutSpecification(const CutSpecification& value);
  void SetOutputSettings(const OutputSettings& value);
  // Settings an imported drawing takes before its first sort, over the ones it gets from the
  // preferences: a caller that asks for other sort settings (the command line's options) has
  // the drawing sorted once, as asked, instead of sorted as it opens and then again.
  void SetImportSettings(std::function<void(DocumentSettings&)> adjust) {
    importSettings_ = std::move(adjust);
  }
  // A cutting order made elsewhere, as it is: the objects' deleted marks stay the caller's.
  // Tells the views (kChangeOrder).
  void SetCutOrder(const CutOrder& order);

  // While Open runs (a half-read drawing) and while a sort a command started runs; the input
  // is held meanwhile, and the pump may let views repaint.
  bool IsLoading() const { return loading_; }
  // While Open reads the file: the objects are neither complete nor measured yet. An imported
  // drawing is whole before its sort, which the load still holds the input for: the views are
  // told then (kChangeGeometry) and may show it while the sort runs.
  bool IsReading() const { return reading_; }
  bool IsSorting() const { return sorting_; }

  // Deletes the selected groups (selectionMode 1) or objects (0): objects are only marked
  // deleted, their items go to the removed group.
  void DeleteSelection();

  // The rectangle's corners in any order; tolerances in mm. True when something is selected
  // afterwards.
  bool SelectInRect(double x1, double y1, double x2, double y2, std::uint32_t keyFlags,
                    double toleranceX, double toleranceY);
  bool SelectAt(double x, double y, std::uint32_t keyFlags, double toleranceX, double toleranceY);
  // Index of the group with the nearest object within the tolerance, or -1.
  std::int32_t GroupAt(double x, double y, double toleranceX, double toleranceY) const;
  // Only group g (and its objects) selected; an unknown g leaves nothing selected.
  void SelectGroup(std::int32_t g);
  void ClearSelection();

  // Draws groups 0..lastGroup (all when negative) in cutting order, of group lastGroup only
  // items 0..lastObject (all when negative), each object with its item's flags, so that the
  // context's arrows show the way it will be cut. The view owns the context (a cut simulation
  // turns the arrows on while ShowArrows is set); nothing of the document changes.
  void DrawInCutOrder(Canvas& device, const DrawContext& context, std::int32_t lastGroup,
                      std::int32_t lastObject) const;
  // The colour of selected objects, from the preferences when the drawing was opened.
  Rgb SelectionColour() const { return selectionColour_; }

  // Order edits of the cut simulation on group `group` of the cutting order. In group mode
  // (selectionMode 1) they act on the whole group, in object mode on the group's selected
  // objects, "the selected object" being the first of them in cutting order. Each edit that
  // changes the order is one undoable step: the order before the first edit is kept, the one
  // after it goes into the history, and the document is marked modified. Unknown groups,
  // items naming objects that do not exist and disabled commands change nothing.
  //
  // Group mode: moves the group so that it stands before position `targetOrCode` (0 .. the
  // number of groups) and returns its new index. Object mode: moves the selected object by
  // the code kMoveBack, kMoveOn, kMoveTop or kMoveLast and returns its old position (from 1;
  // 0 when nothing moved).
  std::int32_t MoveInOrder(std::int32_t group, std::int32_t targetOrCode);
  // Reverses the group (its items in the other order, each cut the other way) or each
  // selected object.
  void ReverseInOrder(std::int32_t group);
  // Toggles the divided mark of every item of the group, or of each selected object.
  void DivideInOrder(std::int32_t group);
  // The divided marks of the group's (selected) items combined with OR.
  std::int32_t DividedMarkOf(std::int32_t group) const;
  // Where the selected object stands in the group, from 1; 0 when none is selected.
  std::int32_t SelectedPosition(std::int32_t group) const;
  // The (selected) polylines of the group.
  std::int32_t SelectedPolylineCount(std::int32_t group) const;
  // Replaces the group's first (selected) polyline by line and arc objects, one per segment,
  // each appended as a group of its own at the end of the order, and deletes the polyline.
  // Its number goes to `objectNumber`; false when the group holds no such polyline.
  bool ConvertPolyline(std::int32_t group, std::int32_t& objectNumber);
  // Converts every (selected) polyline of the group once, as one undoable step, wherever
  // the earlier conversions moved it; returns how many were converted.
  std::int32_t ConvertSelectedPolylines(std::int32_t group);

  // 1 when the drawing was read from a CUT file, 0 for a drawing of its own (imported).
  std::int32_t FromCutFile() const { return fromCutFile_; }
  // 1 while an imported drawing (DXF, SVG, HPGL) has not been saved as CUT yet.
  std::int32_t NeedsSaveAs() const { return needsSaveAs_; }
  // What the import of the drawing left out.
  const ImportNotes& LastImportNotes() const { return importNotes_; }
  // The command file the last "Print to File" job wrote, which its next prompt proposes.
  const std::string& PrintFileName() const { return printFileName_; }

  // The Output command's state. The preview: 0 none, 1 preview open, 2 cut simulation open;
  // in the simulation the selection picks groups and the order is drawn with arrows (when
  // shown). The layout page is the Output dialog's tab to show first (0 "Option", 1 "Page").
  // The simulation interval is in tenths of a second; it starts as the preference, which the
  // Output dialog's Output and Close set back from it.
  std::int32_t PreviewState() const { return previewState_; }
  void SetPreviewState(std::int32_t state) { previewState_ = state; }
  std::int32_t LayoutPage() const { return layoutPage_; }
  void SetLayoutPage(std::int32_t page) { layoutPage_ = page; }
  std::int32_t SimulationInterval() const { return simulationInterval_; }
  void SetSimulationInterval(std::int32_t tenths) { simulationInterval_ = tenths; }
  bool ShowArrows() const { return showArrows_; }
  void SetShowArrows(bool show) { showArrows_ = show; }
  // The group of the cutting order (from 1) where the cut simulation stood when its window
  // closed, which the Output dialog opened next offers as the job's start; 0 for none.
  std::int32_t OfferedResumeGroup() const { return offeredResumeGroup_; }
  void SetOfferedResumeGroup(std::int32_t group) { offeredResumeGroup_ = group; }

  // The output job on the queue outputSettings.printerName names, reached through `port`;
  // every document name begins with `applicationName`. The operator is told of failures
  // here; the result is for callers that report more (the command line). `monitor` (not
  // owned, may be nullptr) watches the delivery and can stop the job.
  OutputJobResult Output(PrintQueuePort& port, const std::string& applicationName,
                         OutputMonitor* monitor = nullptr, const ResumePoint& resume = {});

 private:
  // Tests and benchmarks lay drawings out by hand through it; nothing that ships defines it.
  friend class DrawingByHand;

  bool DoSave(const std::string& path);
  // The rows, data size, defaults, name and order of a DXF drawing just read from `path`.
  void LoadDxfDrawing(const std::string& path);
  void TakeDataSize();
  void ShowError(std::string_view text);
  void Discard();
  void Notify(unsigned changes);
  void SetObjectsSelected(const CutGroup& group, std::int32_t value);
  CutObject* ObjectAt(std::int32_t number);
  // Order edits: the history's first entry before, one entry after; the views are told of the
  // order, the selection and `changes`.
  void BeginOrderEdit();
  void EndOrderEdit(unsigned changes = 0);
  // Whether an item of group g counts as selected for the order edits.
  bool ItemSelected(const CutItem& item) const;
  // The first (selected) polyline item of group g, or -1.
  std::int32_t FirstPolylineItem(std::size_t g) const;
  // Converts the polyline of item i of group g without touching the history.
  void ConvertItem(std::size_t g, std::size_t i);
  struct Replacement;
  void DeletePieces(const Replacement& replacement);
  // After a CUT file's load: the objects it holds deleted outside its removed group.
  void KeepRetiredObjects();
  const CutObject* ObjectAt(std::int32_t number) const;

  const Preferences& preferences_;
  OperatorPrompts& prompts_;
  LoadControl control_;
  DocumentSorter& sorter_;
  std::function<bool()> openingFile_;
  std::vector<DocumentObserver*> observers_;
  CutObjectList objects_;
  DocumentSettings settings_;
  LayerList layers_;
  bool loading_ = false;
  bool reading_ = false;
  std::function<void(DocumentSettings&)> importSettings_;
  bool sorting_ = false;  // a sort outside a load runs, with the input held
  std::string pathName_;
  std::string lastSaveError_;
  bool modified_ = false;
  std::int32_t selectionMode_ = 0;
  std::int32_t fromCutFile_ = 0;
  std::int32_t needsSaveAs_ = 0;
  ImportNotes importNotes_;
  std::string printFileName_;
  std::int32_t previewState_ = 0;
  std::int32_t layoutPage_ = 0;
  std::int32_t simulationInterval_;
  bool showArrows_ = true;
  std::int32_t offeredResumeGroup_ = 0;
  Rgb selectionColour_ = kDefaultSelectionColour;
  std::vector<CutOrder> history_;
  std::size_t historyIndex_ = 0;
  // A polyline that Convert replaced by the pieces firstPiece .. firstPiece + pieceCount - 1.
  // The polyline and its pieces are never cut side by side: while the replacement is in
  // force the pieces are the polyline; once Undo All brings the polyline back, or an Undo
  // goes back before the conversion, they are deleted and out of every group.
  struct Replacement {
    std::int32_t polyline = -1;
    std::int32_t firstPiece = 0;
    std::int32_t pieceCount = 0;
  };
  std::vector<Replacement> replacements_;
  // Objects a CUT file holds deleted outside its removed group: what Undo All left of a
  // conversion. Nothing brings them back.
  std::vector<std::uint32_t> retired_;
  std::vector<std::uint8_t> inForce_;  // per replacement, 1 while its pieces stand in
  // inForce_ as it was at each snapshot of history_; shorter than replacements_ for a
  // snapshot taken before the later conversions.
  std::vector<std::vector<std::uint8_t>> historyInForce_;
  LeftOutObjects leftOut_;
};

}  // namespace morvik
