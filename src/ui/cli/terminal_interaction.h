// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interaction of a run from a terminal or a script: nobody is there to
// answer, so each question gets the answer the command line gave. Errors and
// warnings go to standard error at once; the results ("結果" boxes) are kept
// for the run's summary. Nothing is shown or picked on the desktop.

#include <string>
#include <string_view>
#include <vector>

#include "core/platform/interaction.h"

namespace vask {

class TerminalInteraction : public Interaction {
 public:
  // The questions whose texts `agreed` holds are the command's own "are you
  // sure" and are answered yes; with `go_on` every question is, else any
  // other question is answered no and reported with the option that says yes.
  TerminalInteraction(std::vector<std::u16string> agreed, bool go_on);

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

  // True once an error was shown or a question answered no: the command
  // did not do what was asked.
  bool Stopped() const { return stopped_; }
  // The results told so far, in order.
  const std::vector<std::u16string>& Results() const { return results_; }

 private:
  std::vector<std::u16string> agreed_;
  bool go_on_;
  bool stopped_ = false;
  std::vector<std::u16string> results_;
};

// Writes "caption: text" and a line break to standard error.
void PrintToStandardError(std::u16string_view caption, std::u16string_view text);

}  // namespace vask
