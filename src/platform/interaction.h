#pragma once
// Everything that asks the user something or shows them something goes
// through this interface: the windows give the Qt form of it, the tests a
// scripted one. The core never holds a dialog of its own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vask {

// The window a message box or file dialog belongs to.
enum class Owner { None, MainWindow, TableEditor, FavoritesEditor };

enum class Buttons { Ok, OkCancel, YesNo };
enum class Icon { None, Error, Warning, Information, Question };
enum class Answer { Ok, Cancel, Yes, No };

// A file dialog of a window: its settings stay from one showing to the next,
// like a dialog component placed on a form.
struct FileDialog {
  enum class Kind { Open, Save };
  Kind Mode = Kind::Open;
  std::u16string Filter;      // "description|pattern" pairs joined by "|"; empty: every file
  std::u16string DefaultExt;  // appended to a typed name without extension; empty: none
  std::string InitialDir;     // folder shown first; empty: the last folder used
  std::string FileName;       // proposed name before, chosen path after showing
};

// What the user picked from the file actions menu of the candidate list.
enum class ShellAction { None, Open, ShowInFolder, CopyPath, MoveToTrash };

class Interaction {
 public:
  virtual ~Interaction() = default;

  // A modal message box; returns the button pressed (closing the box answers
  // Cancel, or No where there is no Cancel).
  virtual Answer MessageBox(Owner owner, std::u16string_view text, std::u16string_view caption,
                            Buttons buttons, Icon icon) = 0;

  // The simple message dialog: the program's title as caption and an OK button.
  virtual void ShowMessage(std::u16string_view text) = 0;

  // Shows `dialog` modally. True when the user chose a file: its path is then
  // in dialog.FileName. False when the user cancelled.
  virtual bool ExecuteFileDialog(Owner owner, FileDialog& dialog) = 0;

  // The popup of file actions for `paths`, at the mouse cursor; the action the
  // user chose, or None when the popup was dismissed.
  virtual ShellAction ChooseShellAction(Owner owner, const std::vector<std::string>& paths) = 0;

  // Opens each file with the desktop's default application. False when some
  // file found no application to open it.
  virtual bool OpenWithDefaultApplication(const std::vector<std::string>& paths) = 0;
  // Shows the folder of the files in the desktop's file manager. False when
  // no application could show some folder.
  virtual bool ShowInFileManager(const std::vector<std::string>& paths) = 0;
  // Puts the paths, one a line, on the clipboard.
  virtual void CopyPaths(const std::vector<std::string>& paths) = 0;
  // Moves each file to the desktop's trash. Returns the paths that were moved.
  virtual std::vector<std::string> MoveToTrash(const std::vector<std::string>& paths) = 0;
};

}  // namespace vask
