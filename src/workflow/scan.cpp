/*
 * Runs the scan command from the rule check to the report. ScanFolder settles the folder, has
 * ScanRows list and transform its names, and then replaces the candidate list. ScanRows has three
 * outcomes: rows, a Stopped result without rows, or nullopt for a folder that could not be listed.
 * The list is untouched on each early return, though CurrentFolder may already have changed by
 * then.
 */
#include "workflow/scan.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/text_format.h"
#include "workflow/parallel_scan.h"

namespace vask {
namespace {

void ShowError(Interaction& ui, std::u16string_view text) {
  ui.MessageBox(Owner::MainWindow, text, u"エラー", Buttons::Ok, Icon::Error);
}

// Refuses an empty or wholly invalid table and asks about invalid rules.
// True when the scan may go on.
bool RulesUsable(const RuleState& rules, Interaction& ui) {
  if (rules.RuleCount <= 0) {
    ShowError(ui, u"正規表現テーブルが存在しません。");
    return false;
  }
  if (rules.ValidRuleCount <= 0) {
    ShowError(ui, u"有効な正規表現テーブルが存在しません。");
    return false;
  }
  if (rules.RuleCount == rules.ValidRuleCount) return true;
  // Reached when some rules are valid and some not: 5 rules with 3 valid ones warn about 2, and
  // anything but OK ends the scan.
  const auto warning = FormatCounts(u"不正のある%d個の正規表現は処理されません。", {rules.RuleCount - rules.ValidRuleCount});
  return ui.MessageBox(Owner::MainWindow, warning, u"警告", Buttons::OkCancel, Icon::Warning) == Answer::Ok;
}

void ReportScan(std::size_t matched, int unrepresentable, Interaction& ui) {
  const auto count = static_cast<long long>(matched);
  const auto result = count == 0 ? std::u16string(u"マッチするファイルはありませんでした。")
                                 : FormatCounts(u"マッチするファイルが%d個ありました。", {count});
  ui.MessageBox(Owner::MainWindow, result, u"結果", Buttons::Ok, Icon::Information);
  // Files left out get a second message, shown even when nothing matched.
  if (unrepresentable == 0) return;
  ui.MessageBox(Owner::MainWindow,
                FormatCounts(u"文字コードで表せない名前のファイルが%d個あったため、処理しませんでした。",
                             {unrepresentable}),
                u"警告", Buttons::Ok, Icon::Warning);
}

ScannedRows Stopped() {
  ScannedRows scanned;
  scanned.Stopped = true;
  return scanned;
}

}  // namespace

std::u16string FolderStatusText(const std::string& folder) {
  return u"現在のフォルダ: " + codepage::ToWide(folder) + u"/*.*";
}

std::optional<ScannedRows> ScanRows(const std::string& folder, const RuleState& rules) {
  return ScanRows(folder, rules, WorkControl{});
}

std::optional<ScannedRows> ScanRows(const std::string& folder, const RuleState& rules, const WorkControl& control) {
  auto names = files::ListFileNames(folder, control.Stop);
  // Asked before the null test, so a listing cut short by a stop counts as stopped and not as an
  // unreadable folder.
  if (control.Stop.stop_requested()) return Stopped();
  if (!names) return std::nullopt;
  ScannedRows scanned = ScanNames(*names, rules, control);
  // A stopped ScanNames may return part of the rows; they are dropped here so that no caller takes
  // them for a full scan.
  if (control.Stop.stop_requested()) return Stopped();
  return scanned;
}

void ScanFolder(ScanContext& context, bool pickFolder) {
  Interaction& ui = context.Ui;
  if (!RulesUsable(context.Rules, ui)) return;
  if (pickFolder) {
    // Cancelling the dialog leaves CurrentFolder as it was.
    if (!ui.ExecuteFileDialog(Owner::MainWindow, context.OpenDialog1)) return;
    context.CurrentFolder = files::ExtractFileDir(context.OpenDialog1.FileName);
  }
  // A folder given relative to the working folder (from the settings or the
  // favourites) is fixed now, so that the rename and its log name this folder.
  context.CurrentFolder = files::AbsolutePath(context.CurrentFolder);
  const std::string folder = context.CurrentFolder;
  // Has to come after AbsolutePath: a relative "a/b" resolved after this change would be looked up
  // inside itself.
  files::SetWorkingFolder(folder);
  auto scanned = ScanRows(folder, context.Rules);
  if (!scanned) return ShowError(ui, u"対象となるフォルダが存在しないかファイルが存在しません。");
  // Counted before the rows are moved into the list, since the moved-from vector no longer tells
  // their number.
  const std::size_t matched = scanned->Rows.size();
  context.List.Replace(folder, std::move(scanned->Rows));
  ReportScan(matched, scanned->Unrepresentable, ui);
}

}  // namespace vask
