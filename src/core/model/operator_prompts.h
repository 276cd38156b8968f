// The operator prompt port: message boxes, the Save As file prompt, the wait cursor and the
// input lock of a load. The GUI answers with dialogs, the CLI with its options, tests by script.
#pragma once

#include <optional>
#include <string>

namespace morvik {

enum class MessageIcon { Information, Exclamation, Question, Stop };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };
// The three answers of the pause prompt between the pages of an output job.
enum class PauseAnswer { Stop, Continue, Continuous };

// What a save-file dialog shows and how it behaves.
struct SaveFileRequest {
  std::string title;             // "Save As"
  std::string filter;            // "CUT File (*.CUT)|*.CUT||": description|pattern pairs
  std::string defaultExtension;  // ".CUT": appended by the dialog to a name typed without one
  std::string folder;            // where the dialog opens; "" for the current folder
  std::string fileName;          // the proposed name, without folder
  bool hideReadOnly = true;      // no "open as read-only" box
  bool confirmOverwrite = true;  // ask before an existing file is chosen
};

class OperatorPrompts {
 public:
  virtual ~OperatorPrompts() = default;

  // Shows `text` and waits for the operator. With Ok buttons the answer is always Ok; with
  // YesNo, closing the box counts as No; with YesNoCancel, as Cancel.
  virtual MessageAnswer ShowMessage(const std::string& text, MessageIcon icon,
                                    MessageButtons buttons) = 0;
  // The full path chosen, or std::nullopt when the operator cancelled.
  virtual std::optional<std::string> AskSaveFileName(const SaveFileRequest& request) = 0;
  // The question between pages of an output job, with the buttons "&Stop", "&Continue" and
  // "Cont&inuous". Closing the box counts as Stop: nothing more is sent by surprise.
  virtual PauseAnswer AskPause(const std::string& text) = 0;
  // Nested: the cursor waits until every Begin had its End.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
  // While locked, a load is running: the main window keeps the mouse and refuses dropped
  // files, so that no other command starts while Escape still reaches the loading view.
  virtual void SetInputLocked(bool locked) = 0;
};

// Shows the wait cursor for a scope, however the scope is left.
class WaitCursor {
 public:
  explicit WaitCursor(OperatorPrompts& prompts) : prompts_(prompts) { prompts_.BeginWaitCursor(); }
  ~WaitCursor() { prompts_.EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  OperatorPrompts& prompts_;
};

}  // namespace morvik
