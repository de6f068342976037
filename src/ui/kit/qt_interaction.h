// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interaction shown to a person: Qt message boxes, file dialogs and the
// file actions popup, with button texts in the chosen language. Every box carries exactly
// the caption it is given; ShowMessage carries the program's title.
// A path whose bytes Qt cannot name exactly (not valid UTF-8) is never acted
// on: the file actions leave it out, and those that answer true or false
// answer false.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/interaction.h"

namespace vask {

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

class QtInteraction : public Interaction {
 public:
  // `program_title` is the caption of ShowMessage.
  explicit QtInteraction(QString program_title = {}) : program_title_(std::move(program_title)) {}

  // Registers the window that message boxes and dialogs of `owner` belong to.
  // A window that is destroyed is forgotten; Owner::None always has none.
  void SetOwnerWindow(Owner owner, QWidget* window);
  // The registered window of `owner`, or nullptr.
  QWidget* OwnerWindow(Owner owner) const;

  Answer MessageBox(Owner owner, std::u16string_view text, std::u16string_view caption, Buttons buttons,
                    Icon icon) override;
  void ShowMessage(std::u16string_view text) override;
  std::optional<std::string> ChooseFile(Owner owner, FilePurpose purpose, const std::string& initial_dir) override;
  void OfferFile(Owner owner, FilePurpose purpose, const std::string& path) override;
  // Shows `dialog` modally. True when the user chose a file: its path is then
  // in dialog.FileName. False when the user cancelled.
  bool ExecuteFileDialog(Owner owner, FileDialog& dialog);
  ShellAction ChooseShellAction(Owner owner, const std::vector<std::string>& paths) override;
  bool OpenWithDefaultApplication(const std::vector<std::string>& paths) override;
  bool ShowInFileManager(const std::vector<std::string>& paths) override;
  void CopyPaths(const std::vector<std::string>& paths) override;
  std::vector<std::string> MoveToTrash(const std::vector<std::string>& paths) override;

 private:
  FileDialog& Dialog(Owner owner, FilePurpose purpose);

  QString program_title_;
  std::array<QPointer<QWidget>, 4> owners_;
  std::map<std::pair<Owner, FilePurpose>, FileDialog> dialogs_;
};

// Each window calls this as it is made: when `ui` is a QtInteraction,
// `window` becomes the window of `owner` (see SetOwnerWindow); an interaction
// that shows no windows has none to register.
void RegisterOwnerWindow(Interaction& ui, Owner owner, QWidget* window);

// Qt's name filter list ("desc (pattern);;desc (pattern)") for a filter in
// the "desc|pattern|desc|pattern" notation. Patterns joined by ";" are joined
// by blanks, and "*.*" becomes "*": every name matches, with or without a dot.
// An empty filter gives an empty list (every file).
QString QtNameFilters(std::u16string_view filter);

// The path as Qt names it, or nullopt when the bytes do not survive the trip
// to QString and back (a name that is not valid UTF-8): acting on such a
// path through Qt would touch another file.
std::optional<QString> QtPath(const std::string& path);

}  // namespace vask
