// The command identifiers of the menus, the toolbar and the accelerators. The numbers are the
// ones the help topics and the translation files refer to, so they never change.
#pragma once

namespace morvik::gui {

enum CommandId : int {
  kCmdDxfLoad = 57600,
  kCmdOpen = 57601,
  kCmdClose = 57602,
  kCmdSave = 57603,
  kCmdSaveAs = 57604,
  kCmdRecentFile = 57616,
  kCmdExit = 57665,
  kCmdThumbnailView = 32800,
  kCmdPreferences = 32801,

  kCmdUndo = 57643,
  kCmdRedo = 57644,
  kCmdUndoAll = 32900,
  kCmdSelectGroup = 32901,
  kCmdSelectObject = 32902,
  kCmdDelete = 32903,

  kCmdFit = 33000,
  kCmdZoomOut = 33002,
  kCmdZoomIn = 33003,

  // The preview frame: its View menu, modes, bar and order edits.
  kCmdDisplayArrows = 33005,
  kCmdSimGroup = 33006,
  kCmdSimObject = 33007,
  kCmdShowTravel = 33008,  // "&Blade-up Moves": the dashed moves of the simulation
  kCmdStepR = 33300,
  kCmdStepF = 33301,
  kCmdStepStop = 33302,
  kCmdStepHalt = 33303,
  kCmdStepAuto = 33304,
  kCmdInterval = 33306,
  kCmdStepFast = 33308,
  kCmdCounter = 33309,
  kCmdToTop = 33400,
  kCmdToLast = 33401,
  kCmdBack = 33402,
  kCmdNext = 33403,
  kCmdReverse = 33404,
  kCmdDivide = 33405,
  kCmdConvert = 33407,
  kCmdPreviewOutput = 33500,
  kCmdPreviewReturn = 33501,

  kCmdOutputToPlotter = 33100,
  kCmdCutSpecification = 33101,

  kCmdSortOrderLabel = 33200,  // toolbar text field "Sort Order:"
  kCmdSortModeField = 33201,   // toolbar text field with the current mode's name
  kCmdSortNone = 33202,
  kCmdSortLayer = 33203,
  kCmdSortColor = 33204,
  kCmdSortAll = 33205,
  kCmdSortSettings = 33206,

  kCmdWindowArrange = 57649,
  kCmdWindowCascade = 57650,
  kCmdWindowTileHorizontal = 57651,
  kCmdWindowTileVertical = 57652,
  kCmdHelpTopics = 57667,
  kCmdHelp = 57670,
  kCmdContextHelp = 57669,
  kCmdNextPane = 57680,
  kCmdPreviousPane = 57681,
  kCmdWebSite = 33601,
  kCmdOnlineShop = 33602,
  kCmdAbout = 57664,

  kIndicatorCoordinates = 59143,  // status pane, width sample "999999,999999"
  kIndicatorZoom = 59144,         // status pane, width sample "10000.00%"
};

// What a command target says about a command before a menu or the toolbar shows it.
struct CommandState {
  bool enabled = true;
  bool checked = false;
};

// Anything commands are routed to: the active view first, then its document, then the frame.
class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // True when this target handled the command.
  virtual bool OnCommand(int id) = 0;
  // True when this target decides the command's state; false passes it on.
  virtual bool OnUpdateCommand(int id, CommandState& state) = 0;
};

}  // namespace morvik::gui
