// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interaction of the tests: answers from a script, in order, and reports a
// failure for any question it was not told to expect, at the test line that
// set up the expectation in question.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/interaction.h"

namespace vask::testing {

class ScriptedInteraction : public Interaction {
 public:
  using Where = std::source_location;
  // Reports a failure of the test as if raised at `where`.
  using FailureReporter = std::function<void(const std::string& message, const Where& where)>;

  // `report` is called for every unexpected or mismatched question and, at
  // destruction, for expectations never met. A failure is placed at the line
  // of the expectation it concerns: the one met wrongly, the one due instead
  // of an unexpected question, or, when none is due, the last one met (the
  // line that made the interaction, before any).
  explicit ScriptedInteraction(FailureReporter report, Where made = Where::current());
  ~ScriptedInteraction() override;
  ScriptedInteraction(const ScriptedInteraction&) = delete;
  ScriptedInteraction& operator=(const ScriptedInteraction&) = delete;

  // Expects a message box with exactly these texts and settings; answers it.
  ScriptedInteraction& ExpectMessageBox(std::u16string text, std::u16string caption, Buttons buttons, Icon icon,
                                        Answer answer, Owner owner = Owner::MainWindow, Where where = Where::current());
  // Expects the simple message dialog with this text.
  ScriptedInteraction& ExpectShowMessage(std::u16string text, Where where = Where::current());
  // Expects a file to be asked for; chooses `path`, or cancels with nullopt.
  ScriptedInteraction& ExpectFileDialog(std::optional<std::string> path, Where where = Where::current());
  // Expects the file actions popup; picks `action`.
  ScriptedInteraction& ExpectShellAction(ShellAction action, Where where = Where::current());

  // True when every expectation was met.
  bool Done() const { return expected_.empty(); }

  // What the program did, for assertions.
  const std::vector<std::u16string>& MessageTexts() const { return message_texts_; }
  // A file asked for: by which window, for what, opening where.
  struct FileRequest {
    Owner Window = Owner::None;
    FilePurpose Purpose = FilePurpose::ScanFolder;
    std::string InitialDir;
    std::string Offered;  // the name the dialog offered (OfferFile, else the last one chosen)
  };
  const std::vector<FileRequest>& ShownDialogs() const { return shown_dialogs_; }
  const std::vector<std::vector<std::string>>& ShellPaths() const { return shell_paths_; }
  const std::vector<std::string>& Opened() const { return opened_; }
  const std::vector<std::string>& Copied() const { return copied_; }

  // The trash used by MoveToTrash; by default files are only recorded.
  void SetTrash(std::function<std::vector<std::string>(const std::vector<std::string>&)> trash) {
    trash_ = std::move(trash);
  }
  const std::vector<std::string>& Trashed() const { return trashed_; }

  // Runs `look` each time a message box or the file actions popup is asked,
  // before it is answered: a test sees there what the windows show behind it,
  // or changes the folder while the user is asked.
  void WhenAsked(std::function<void()> look) { when_asked_ = std::move(look); }

  // Whether the desktop has an application to open files and folders with;
  // without one, opening and showing them fail.
  void SetDesktopApplications(bool present) { desktop_applications_ = present; }

  Answer MessageBox(Owner owner, std::u16string_view text, std::u16string_view caption, Buttons buttons,
                    Icon icon) override;
  void ShowMessage(std::u16string_view text) override;
  std::optional<std::string> ChooseFile(Owner owner, FilePurpose purpose, const std::string& initial_dir) override;
  void OfferFile(Owner owner, FilePurpose purpose, const std::string& path) override;
  ShellAction ChooseShellAction(Owner owner, const std::vector<std::string>& paths) override;
  bool OpenWithDefaultApplication(const std::vector<std::string>& paths) override;
  bool ShowInFileManager(const std::vector<std::string>& paths) override;
  void CopyPaths(const std::vector<std::string>& paths) override;
  std::vector<std::string> MoveToTrash(const std::vector<std::string>& paths) override;

 private:
  enum class Kind { MessageBox, ShowMessage, FileDialog, ShellAction };
  struct Expected {
    Where where;
    Kind kind = Kind::MessageBox;
    std::u16string text, caption;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    Owner owner = Owner::None;
    Answer answer = Answer::Ok;
    std::optional<std::string> path;
    ShellAction action = ShellAction::None;
  };
  std::optional<Expected> Next(Kind kind, const std::string& what);

  FailureReporter report_;
  Where last_met_;  // the expectation met last, or where the interaction was made
  std::deque<Expected> expected_;
  std::vector<std::u16string> message_texts_;
  std::vector<FileRequest> shown_dialogs_;
  std::map<std::pair<Owner, FilePurpose>, std::string> offered_;
  std::vector<std::vector<std::string>> shell_paths_;
  std::vector<std::string> opened_, copied_, trashed_;
  std::function<std::vector<std::string>(const std::vector<std::string>&)> trash_;
  bool desktop_applications_ = true;
  std::function<void()> when_asked_;
};

// Readable UTF-8 of a wide text, for failure messages.
std::string Utf8(std::u16string_view text);

}  // namespace vask::testing
