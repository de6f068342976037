// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/cli/terminal_interaction.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace vask {
namespace {

// Stands in for message boxes and desktop actions when a command runs without a window. MessageBox
// splits its calls into questions, results and problems: questions are answered from the agreed
// texts or the go-on flag, results are stored for a later summary, and problems are printed at
// once. A refused question or an error sets a flag that nothing here clears, so the caller can
// test it after each step. File choices and desktop actions do nothing.
bool IsQuestion(Buttons buttons) { return buttons != Buttons::Ok; }

// An OK/Cancel box has no Yes button, so agreeing to it means Ok.
Answer Yes(Buttons buttons) { return buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes; }

}  // namespace

void PrintToStandardError(std::u16string_view caption, std::u16string_view text) {
  const QByteArray line = (QString::fromStdU16String(std::u16string(caption)) + u": " +
                           QString::fromStdU16String(std::u16string(text)) + u'\n')
                              .toUtf8();
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
}

TerminalInteraction::TerminalInteraction(std::vector<std::u16string> agreed, bool go_on)
    : agreed_(std::move(agreed)), go_on_(go_on) {}

Answer TerminalInteraction::MessageBox(Owner, std::u16string_view text, std::u16string_view caption, Buttons buttons,
                                       Icon icon) {
  if (IsQuestion(buttons)) {
    if (std::find(agreed_.begin(), agreed_.end(), text) != agreed_.end()) return Yes(buttons);
    // Printed before the answer is chosen, so the output shows what --yes agreed to as well as
    // what was refused.
    PrintToStandardError(caption, text);
    if (go_on_) return Yes(buttons);
    stopped_ = true;
    PrintToStandardError(caption, QCoreApplication::translate("TerminalInteraction",
                                                              "いいえと答えました。続けるには --yes を付けてください。")
                                      .toStdU16String());
    return ClosedAnswer(buttons);
  }
  if (icon == Icon::Information) {
    results_.emplace_back(text);
    return Answer::Ok;
  }
  // A warning is printed like an error but lets the run go on.
  if (icon == Icon::Error) stopped_ = true;
  PrintToStandardError(caption, text);
  return Answer::Ok;
}

void TerminalInteraction::ShowMessage(std::u16string_view text) { results_.emplace_back(text); }

std::optional<std::string> TerminalInteraction::ChooseFile(Owner, FilePurpose, const std::string&) {
  return std::nullopt;
}

void TerminalInteraction::OfferFile(Owner, FilePurpose, const std::string&) {}

ShellAction TerminalInteraction::ChooseShellAction(Owner, const std::vector<std::string>&) { return ShellAction::None; }

bool TerminalInteraction::OpenWithDefaultApplication(const std::vector<std::string>&) { return false; }

bool TerminalInteraction::ShowInFileManager(const std::vector<std::string>&) { return false; }

void TerminalInteraction::CopyPaths(const std::vector<std::string>&) {}

std::vector<std::string> TerminalInteraction::MoveToTrash(const std::vector<std::string>&) { return {}; }

}  // namespace vask
