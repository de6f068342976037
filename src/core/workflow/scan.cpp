// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/scan.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/platform/codepage.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"
#include "core/platform/folder_listing.h"
#include "core/platform/text_format.h"
#include "core/platform/translation.h"
#include "core/workflow/parallel_scan.h"

namespace vask {
namespace {

// Refuses an empty or wholly invalid table and asks about invalid rules.
// True when the scan may go on.
bool RulesUsable(const RuleState& rules, Interaction& ui) {
  if (rules.RuleCount() <= 0) {
    ShowError(ui, Owner::MainWindow, VASK_TR("Scan", "正規表現テーブルが存在しません。"));
    return false;
  }
  if (rules.ValidRuleCount() <= 0) {
    ShowError(ui, Owner::MainWindow, VASK_TR("Scan", "有効な正規表現テーブルが存在しません。"));
    return false;
  }
  if (rules.RuleCount() == rules.ValidRuleCount()) return true;
  const auto warning = FormatCounts(VASK_TR("Scan", "不正のある%d個の正規表現は処理されません。"),
                                    {rules.RuleCount() - rules.ValidRuleCount()});
  return ui.MessageBox(Owner::MainWindow, warning, VASK_TR("Scan", "警告"), Buttons::OkCancel, Icon::Warning) ==
         Answer::Ok;
}

void ReportScan(std::size_t matched, int unrepresentable, Interaction& ui) {
  const auto count = static_cast<long long>(matched);
  const auto result = count == 0 ? std::u16string(VASK_TR("Scan", "マッチするファイルはありませんでした。"))
                                 : FormatCounts(VASK_TR("Scan", "マッチするファイルが%d個ありました。"), {count});
  ui.MessageBox(Owner::MainWindow, result, VASK_TR("Scan", "結果"), Buttons::Ok, Icon::Information);
  if (unrepresentable == 0) return;
  ui.MessageBox(
      Owner::MainWindow,
      FormatCounts(VASK_TR("Scan", "文字コードで表せない名前のファイルが%d個あったため、処理しませんでした。"),
                   {unrepresentable}),
      VASK_TR("Scan", "警告"), Buttons::Ok, Icon::Warning);
}

// Tells which subfolders the scan could not enter, when any.
void ReportGaps(const files::TreeGaps& gaps, Interaction& ui) {
  if (gaps == files::TreeGaps{}) return;
  ui.MessageBox(Owner::MainWindow,
                FormatCounts(VASK_TR("Scan",
                                     "次のサブフォルダには入れなかったため、処理しませんでした。\n"
                                     "読めないフォルダ: %d個\n深すぎるフォルダ: %d個\n"
                                     "二度目に現れたフォルダ: %d個"),
                             {gaps.Unreadable, gaps.TooDeep, gaps.Repeated}),
                VASK_TR("Scan", "警告"), Buttons::Ok, Icon::Warning);
}

// The files of a folder that may be one of its own files: where the
// listing's inode numbers are true, only those listed under one of their
// inode numbers, and links; elsewhere every file.
class OwnFileCandidates {
 public:
  explicit OwnFileCandidates(const files::FolderHandle& folder, const OwnFiles& own)
      : every_file_(!own.Empty() && !files::ListsTrueInodes(folder)) {
    if (own.Empty() || every_file_) return;
    watch_.emplace();
    watch_->Inodes = own.Inodes();
  }
  // What the listing fills in; null when it need not look.
  files::InodeWatch* Watch() { return watch_ ? &*watch_ : nullptr; }
  bool Contains(const std::string& name) const {
    if (every_file_) return true;
    return watch_ && watch_->Names.contains(name);
  }

 private:
  bool every_file_;
  std::optional<files::InodeWatch> watch_;
};

// True for an entry of `folder` that is one of its own files, by name or as
// the same file under any name.
bool IsOwn(const files::FolderHandle& folder, const std::string& name, const OwnFiles& own,
           const OwnFileCandidates& candidates) {
  if (own.IsOwnName(name)) return true;
  if (!candidates.Contains(name)) return false;
  auto identity = files::IdentityOf(folder, name);
  return identity && own.IsOwnFile(*identity);
}

// The folders that hold one of `own_paths`.
std::vector<files::FileIdentity> FoldersHolding(const std::vector<std::string>& own_paths) {
  std::vector<files::FileIdentity> folders;
  for (const std::string& path : own_paths) {
    if (auto identity = files::IdentityOf(files::ExtractFileDir(path))) folders.push_back(*identity);
  }
  return folders;
}

// The rows for the folders of `listing`, entries of `folder`, whose names
// the rules change: never a link to a folder, nor a folder that holds one
// of `own_paths`. Deeper folders come first, so that a batch renames the
// folders below one before that one.
std::vector<CandidateRow> FolderRows(const files::FolderHandle& folder, const files::PackedListing& listing,
                                     const RuleState& rules, const std::vector<std::string>& own_paths) {
  const std::vector<files::FileIdentity> own_folders = FoldersHolding(own_paths);
  std::vector<CandidateRow> rows;
  for (std::size_t i = 0; i < listing.Size(); ++i) {
    if (!listing.IsFolder(i)) continue;
    const std::string name(listing.Name(i));
    std::string new_name = rules.TransformName(name);
    if (new_name == name) continue;
    const std::optional<files::DatedIdentity> identity = files::DatedIdentityOfFolder(folder, name);
    if (!identity || std::find(own_folders.begin(), own_folders.end(), identity->File) != own_folders.end()) continue;
    rows.push_back({.NewName = std::move(new_name), .OldName = name, .IsFolder = true});
  }
  const auto depth = [](const CandidateRow& row) { return std::ranges::count(row.OldName.view(), '/'); };
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const CandidateRow& a, const CandidateRow& b) { return depth(a) > depth(b); });
  return rows;
}

// The entries of `folder`'s tree; the folders that hold one of `own_paths`
// are not entered.
std::optional<files::PackedListing> ListTree(const files::FolderHandle& folder,
                                             const std::vector<std::string>& own_paths, const WorkControl& control,
                                             OwnFileCandidates& candidates, files::TreeGaps& gaps) {
  const std::vector<files::FileIdentity> own_folders = FoldersHolding(own_paths);
  const auto holds_own = [&](const files::FileIdentity& subfolder) {
    return std::find(own_folders.begin(), own_folders.end(), subfolder) != own_folders.end();
  };
  std::optional<files::TreeListing> tree = files::ListTreePacked(folder, control.Stop, holds_own, candidates.Watch());
  if (!tree) return std::nullopt;
  gaps = tree->Gaps;
  return std::move(tree->Entries);
}

ScannedRows Stopped() {
  ScannedRows scanned;
  scanned.Stopped = true;
  return scanned;
}

}  // namespace

std::u16string FolderStatusText(const std::string& folder) {
  return VASK_TR("Scan", "現在のフォルダ: ") + codepage::ToWide(folder) + u"/*.*";
}

std::optional<FolderEntries> ReadFolderEntries(const std::string& folder, const std::vector<std::string>& leave_out,
                                               const WorkControl& control, bool subfolders) {
  FolderEntries entries;
  entries.Folder = files::FolderHandle::Open(folder);
  entries.Own = OwnFiles::In(entries.Folder, leave_out);
  // Shared with IsOwn, which reads the names the listing gathers for it.
  auto candidates = std::make_shared<OwnFileCandidates>(entries.Folder, entries.Own);
  auto listing = subfolders ? ListTree(entries.Folder, leave_out, control, *candidates, entries.Gaps)
                            : files::ListFolderPacked(entries.Folder, control.Stop, candidates->Watch());
  if (!listing) return std::nullopt;
  entries.Listing = std::move(*listing);
  entries.Path = files::AbsolutePath(folder);
  entries.IsOwn = [folder = entries.Folder, own = entries.Own, candidates](const std::string& name) {
    return IsOwn(folder, name, own, *candidates);
  };
  return entries;
}

ScannedRows ScanEntries(const FolderEntries& entries, files::PackedListing listing, const RuleState& rules,
                        const WorkControl& control, const FileSelection* only) {
  ScannedRows scanned = ScanNames(
      std::move(listing), rules, control,
      [&](const std::string& name) { return (only && !only->Contains(name)) || entries.IsOwn(name); },
      entries.Folder.Descriptor(), entries.Path);
  if (control.Stop.stop_requested()) return Stopped();
  scanned.Gaps = entries.Gaps;
  scanned.Folder = entries.Folder;
  scanned.Own = entries.Own;
  return scanned;
}

std::optional<ScannedRows> ScanRows(const std::string& folder, const RuleState& rules,
                                    const std::vector<std::string>& leave_out, const WorkControl& control,
                                    const ScanScope& scope) {
  std::optional<FolderEntries> entries = ReadFolderEntries(folder, leave_out, control, scope.Subfolders);
  if (control.Stop.stop_requested()) return Stopped();
  if (!entries) return std::nullopt;
  files::PackedListing listing = std::move(entries->Listing);
  ScannedRows scanned = ScanEntries(*entries, std::move(listing), rules, control, scope.Only);
  if (scope.Folders && !scope.Only && !scanned.Stopped) {
    for (CandidateRow& row : FolderRows(scanned.Folder, scanned.Listing, rules, leave_out)) {
      scanned.Rows.push_back(std::move(row));
    }
  }
  return scanned;
}

std::optional<std::string> ChooseScanFolder(const RuleState& rules, const std::string& current_folder, bool pick_folder,
                                            Interaction& ui) {
  if (!RulesUsable(rules, ui)) return std::nullopt;
  std::string folder = current_folder;
  if (pick_folder) {
    std::optional<std::string> file = ui.ChooseFile(Owner::MainWindow, FilePurpose::ScanFolder, {});
    if (!file) return std::nullopt;
    folder = files::ExtractFileDir(*file);
  }
  // A folder given relative to the working folder (from the settings or the
  // favourites) is fixed now, so that the rename and its log name this folder.
  return files::AbsolutePath(folder);
}

void ScanIntoList(const std::string& folder, const RuleState& rules, CandidateList& list, Interaction& ui,
                  const std::vector<std::string>& own_files, WorkRunner& runner, const ScanScope& scope) {
  (void)files::SetWorkingFolder(folder);  // a convenience: every path of the scan is absolute
  std::optional<ScannedRows> scanned;
  // The rows and their predictions are made on the runner's thread too; the
  // list shown takes them at once. Its own rows go aside meanwhile, so that
  // the old and the new rows are never in memory together, and come back
  // when no new rows replace them.
  CandidateList listed;
  list.PutRowsAside();
  try {
    runner.Run([&](const WorkControl& control) {
      scanned = ScanRows(folder, rules, own_files, control, scope);
      if (!scanned || scanned->Stopped) return;
      listed.Replace(folder, std::move(scanned->Folder), std::move(scanned->Rows), std::move(scanned->Listing));
      listed.ProtectOwnFiles(std::move(scanned->Own));
      listed.PredictedFailures();
    });
  } catch (...) {
    list.BringRowsBack();
    throw;
  }
  if (!scanned || scanned->Stopped) list.BringRowsBack();
  if (scanned && scanned->Stopped) {
    ui.MessageBox(Owner::MainWindow, VASK_TR("Scan", "スキャンを中止しました。"), VASK_TR("Scan", "結果"), Buttons::Ok,
                  Icon::Information);
    return;
  }
  if (!scanned && !files::FitsInPath(folder)) {
    return ShowError(ui, Owner::MainWindow,
                     VASK_TR("Scan", "フォルダのパスが長すぎます。\n") + codepage::ToWide(folder));
  }
  if (!scanned)
    return ShowError(ui, Owner::MainWindow,
                     VASK_TR("Scan", "対象となるフォルダが存在しないかファイルが存在しません。"));
  list.ReplaceWith(std::move(listed));
  ReportScan(list.Size(), scanned->Unrepresentable, ui);
  ReportGaps(scanned->Gaps, ui);
}

}  // namespace vask
