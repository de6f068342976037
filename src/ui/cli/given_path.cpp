// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/cli/given_path.h"

#include <QCoreApplication>

#include <optional>
#include <utility>

#include "core/app/renamer.h"
#include "core/platform/codepage.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"
#include "core/workflow/file_selection.h"

namespace vask {
namespace {

// An error box of `text`, translated, and `path`.
void ShowPathError(Interaction& ui, const char* text, const std::string& path) {
  ShowError(ui, Owner::MainWindow,
            QCoreApplication::translate("CommandLine", text).toStdU16String() + codepage::ToWide(path));
}

// Tells that `path` names nothing: too long for the system, or not there.
void ReportMissingPath(Interaction& ui, const std::string& path) {
  if (!files::FitsInPath(path)) {
    return ShowPathError(ui, QT_TRANSLATE_NOOP("CommandLine", "指定されたパスが長すぎます。\n"), path);
  }
  ShowPathError(ui, QT_TRANSLATE_NOOP("CommandLine", "指定されたフォルダまたはファイルが見つかりません。\n"), path);
}

}  // namespace

std::string GivenPath(const std::string& path) {
  const std::string absolute = files::AbsolutePath(path);
  std::string clean;
  std::size_t start = 0;
  while (start <= absolute.size()) {
    std::size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    std::string part = absolute.substr(start, end - start);
    if (!part.empty() && part != ".") clean += "/" + part;
    start = end + 1;
  }
  return clean.empty() ? "/" : clean;
}

void OpenStartPaths(Renamer& renamer, Interaction& ui, const std::vector<std::string>& paths) {
  if (paths.size() == 1 && files::DirectoryExists(paths.front())) {
    renamer.DropPaths(paths);
    return;
  }
  std::vector<std::string> picked;
  for (const std::string& path : paths) {
    if (files::FileExists(path)) {
      picked.push_back(path);
    } else if (files::DirectoryExists(path)) {
      return ShowPathError(
          ui, QT_TRANSLATE_NOOP("CommandLine", "複数を指定するときは、ファイルだけを指定してください。\n"), path);
    } else {
      ReportMissingPath(ui, path);
    }
  }
  if (picked.empty()) return;
  std::optional<PickedFiles> selection = PickedFilesOf(picked, renamer.Options().Subfolders);
  if (!selection) {
    return ShowPathError(ui,
                         QT_TRANSLATE_NOOP("CommandLine",
                                           "指定されたファイルが一つのフォルダにありません。\n"
                                           "サブフォルダも含めるときは、共通のフォルダから一覧にします。\n"),
                         picked.back());
  }
  renamer.SelectFiles(std::move(*selection));
}

}  // namespace vask
