// SPDX-License-Identifier: GPL-3.0-or-later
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

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Error, Warning, Information, Question };
enum class Answer { Ok, Cancel, Yes, No };

// What a file is asked for. Each purpose of each window has a file dialog of
// its own, whose settings stay from one showing to the next.
enum class FilePurpose {
  ScanFolder,      // any file, whose folder is scanned
  FavoriteFolder,  // any file, whose folder becomes a favourite
  OpenTable,       // a table file to read
  SaveTable,       // a table file to write
};

// What the user picked from the file actions menu of the candidate list.
enum class ShellAction { None, Open, ShowInFolder, CopyPath, MoveToTrash };

class Interaction {
 public:
  virtual ~Interaction() = default;

  // A modal message box; returns the button pressed (closing the box answers
  // Cancel, or No where there is no Cancel).
  virtual Answer MessageBox(Owner owner, std::u16string_view text, std::u16string_view caption, Buttons buttons,
                            Icon icon) = 0;

  // The simple message dialog: the program's title as caption and an OK button.
  virtual void ShowMessage(std::u16string_view text) = 0;

  // Shows the file dialog of `purpose` modally, opening in `initial_dir`
  // (empty: where it was left). The chosen path, or nullopt when cancelled.
  virtual std::optional<std::string> ChooseFile(Owner owner, FilePurpose purpose, const std::string& initial_dir) = 0;
  // Makes `path` the name the file dialog of `purpose` offers when next
  // shown; "" offers none, so that the dialog opens where it is told.
  virtual void OfferFile(Owner owner, FilePurpose purpose, const std::string& path) = 0;

  // The popup of file actions for `paths`, at the mouse cursor; the action the
  // user chose, or None when the popup was dismissed.
  virtual ShellAction ChooseShellAction(Owner owner, const std::vector<std::string>& paths) = 0;

  // Opens each file with the desktop's default application. False when some
  // file found no application to open it.
  virtual bool OpenWithDefaultApplication(const std::vector<std::string>& paths) = 0;
  // Shows the files in the desktop's file manager, selected in their folder,
  // or else opens their folder. False when no application could show them.
  virtual bool ShowInFileManager(const std::vector<std::string>& paths) = 0;
  // Puts the paths, one a line, on the clipboard.
  virtual void CopyPaths(const std::vector<std::string>& paths) = 0;
  // Moves each file to the desktop's trash. Returns the paths that were moved.
  virtual std::vector<std::string> MoveToTrash(const std::vector<std::string>& paths) = 0;
};

// The answer of a box closed without a button: Cancel, or No where there is
// no Cancel, or OK for a box that has only OK.
Answer ClosedAnswer(Buttons buttons);

// Shows `text` in an error box (caption "エラー", an OK button) of `owner`.
void ShowError(Interaction& ui, Owner owner, std::u16string_view text);

}  // namespace vask
