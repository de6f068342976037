// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_interaction.h"

#include <unicode/unistr.h>

namespace vask::testing {
namespace {

const char* KindName(int kind) {
  static const char* names[] = {"message box", "simple message", "file dialog", "file actions popup"};
  return names[kind];
}

}  // namespace

std::string Utf8(std::u16string_view text) {
  std::string out;
  icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
  return out;
}

ScriptedInteraction::ScriptedInteraction(FailureReporter report, Where made)
    : report_(std::move(report)), last_met_(made) {}

ScriptedInteraction::~ScriptedInteraction() {
  for (const auto& e : expected_) {
    report_(std::string("expected ") + KindName(static_cast<int>(e.kind)) + " never came: " + Utf8(e.text), e.where);
  }
}

ScriptedInteraction& ScriptedInteraction::ExpectMessageBox(std::u16string text, std::u16string caption, Buttons buttons,
                                                           Icon icon, Answer answer, Owner owner, Where where) {
  Expected e;
  e.where = where;
  e.kind = Kind::MessageBox;
  e.text = std::move(text);
  e.caption = std::move(caption);
  e.buttons = buttons;
  e.icon = icon;
  e.answer = answer;
  e.owner = owner;
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedInteraction& ScriptedInteraction::ExpectShowMessage(std::u16string text, Where where) {
  Expected e;
  e.where = where;
  e.kind = Kind::ShowMessage;
  e.text = std::move(text);
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedInteraction& ScriptedInteraction::ExpectFileDialog(std::optional<std::string> path, Where where) {
  Expected e;
  e.where = where;
  e.kind = Kind::FileDialog;
  e.path = std::move(path);
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedInteraction& ScriptedInteraction::ExpectShellAction(ShellAction action, Where where) {
  Expected e;
  e.where = where;
  e.kind = Kind::ShellAction;
  e.action = action;
  expected_.push_back(std::move(e));
  return *this;
}

std::optional<ScriptedInteraction::Expected> ScriptedInteraction::Next(Kind kind, const std::string& what) {
  std::string unexpected = std::string("unexpected ") + KindName(static_cast<int>(kind)) + ": " + what;
  if (expected_.empty()) {
    report_(unexpected + " (nothing expected after this line)", last_met_);
    return std::nullopt;
  }
  if (expected_.front().kind != kind) {
    report_(unexpected + " (expected here: a " + KindName(static_cast<int>(expected_.front().kind)) + ": " +
                Utf8(expected_.front().text) + ")",
            expected_.front().where);
    return std::nullopt;
  }
  Expected e = std::move(expected_.front());
  expected_.pop_front();
  last_met_ = e.where;
  return e;
}

Answer ScriptedInteraction::MessageBox(Owner owner, std::u16string_view text, std::u16string_view caption,
                                       Buttons buttons, Icon icon) {
  if (when_asked_) when_asked_();
  message_texts_.emplace_back(text);
  std::string what = "[" + Utf8(caption) + "] " + Utf8(text);
  auto e = Next(Kind::MessageBox, what);
  Answer dismissed = ClosedAnswer(buttons);
  if (!e) return dismissed;
  if (e->text != text || e->caption != caption || e->buttons != buttons || e->icon != icon || e->owner != owner) {
    report_("message box differs: got " + what + " buttons " + std::to_string(static_cast<int>(buttons)) + " icon " +
                std::to_string(static_cast<int>(icon)) + " owner " + std::to_string(static_cast<int>(owner)) +
                "; expected [" + Utf8(e->caption) + "] " + Utf8(e->text) + " buttons " +
                std::to_string(static_cast<int>(e->buttons)) + " icon " + std::to_string(static_cast<int>(e->icon)) +
                " owner " + std::to_string(static_cast<int>(e->owner)),
            e->where);
  }
  return e->answer;
}

void ScriptedInteraction::ShowMessage(std::u16string_view text) {
  message_texts_.emplace_back(text);
  auto e = Next(Kind::ShowMessage, Utf8(text));
  if (e && e->text != text)
    report_("simple message differs: got " + Utf8(text) + "; expected " + Utf8(e->text), e->where);
}

std::optional<std::string> ScriptedInteraction::ChooseFile(Owner owner, FilePurpose purpose,
                                                           const std::string& initial_dir) {
  std::string& offered = offered_[{owner, purpose}];
  shown_dialogs_.push_back({owner, purpose, initial_dir, offered});
  auto e = Next(Kind::FileDialog, "file dialog in " + initial_dir);
  if (!e) return std::nullopt;
  if (e->path) offered = *e->path;  // a dialog offers the name chosen last, as the program's do
  return e->path;
}

void ScriptedInteraction::OfferFile(Owner owner, FilePurpose purpose, const std::string& path) {
  offered_[{owner, purpose}] = path;
}

ShellAction ScriptedInteraction::ChooseShellAction(Owner, const std::vector<std::string>& paths) {
  if (when_asked_) when_asked_();
  shell_paths_.push_back(paths);
  auto e = Next(Kind::ShellAction, std::to_string(paths.size()) + " file(s)");
  return e ? e->action : ShellAction::None;
}

bool ScriptedInteraction::OpenWithDefaultApplication(const std::vector<std::string>& paths) {
  if (!desktop_applications_) return false;
  opened_.insert(opened_.end(), paths.begin(), paths.end());
  return true;
}

bool ScriptedInteraction::ShowInFileManager(const std::vector<std::string>&) { return desktop_applications_; }

void ScriptedInteraction::CopyPaths(const std::vector<std::string>& paths) {
  copied_.insert(copied_.end(), paths.begin(), paths.end());
}

std::vector<std::string> ScriptedInteraction::MoveToTrash(const std::vector<std::string>& paths) {
  std::vector<std::string> moved = trash_ ? trash_(paths) : paths;
  trashed_.insert(trashed_.end(), moved.begin(), moved.end());
  return moved;
}

}  // namespace vask::testing
