// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/cli/script_run.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/app/program_places.h"
#include "core/app/renamer.h"
#include "core/platform/codepage.h"
#include "core/platform/file_identity.h"
#include "core/platform/translation.h"
#include "core/rules/token_marks.h"
#include "core/workflow/prediction.h"
#include "ui/cli/given_path.h"
#include "ui/cli/row_report.h"
#include "ui/cli/script_options.h"
#include "ui/cli/stop_signals.h"
#include "ui/cli/terminal_interaction.h"
#include "ui/kit/translations.h"

namespace vask {
namespace {

// Carries out the list, rename and undo commands of a script and turns what happened into an exit
// status. RunScript sets up signals, translations and options, then hands over to Run, whose Go
// lists rows, renames them when the mode asks for it, reports them and computes the status. The
// steps share the interaction's stopped flag, the caught signal and the output's error, and look
// at them to decide whether to go on. Status reads what Report recorded, so the report has to come
// first.
constexpr int kAllDone = 0;
constexpr int kRowsFailed = 1;
constexpr int kNotDone = 2;

std::u16string Wide(const QString& text) { return text.toStdU16String(); }

int UsageError(const QString& text) {
  PrintToStandardError(Wide(QCoreApplication::translate("ScriptRun", "使い方")),
                       Wide(text + u'\n' + QCoreApplication::translate("ScriptRun", "詳しくは --help。")));
  return kNotDone;
}

int Refuse(std::u16string_view text) {
  PrintToStandardError(Wide(QCoreApplication::translate("ScriptRun", "エラー")), text);
  return kNotDone;
}

// stat follows symbolic links, so a link to a regular file passes. A directory, a pipe or a path
// that stat fails on gives false.
bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The questions the command asked for on the command line answers itself:
// the batch's and the undo's "are you sure".
std::vector<std::u16string> AgreedQuestions() {
  // TerminalInteraction compares whole texts for equality, so each string must match the question
  // asked character for character, line break included. A question that no longer matches is
  // answered no in a rename without --yes, and that stops the run.
  return {VASK_TR("BatchRename", "リネームを行います。"),
          VASK_TR("Undo", "最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。")};
}

// Why row i is predicted to fail, or empty.
std::u16string PredictedFailure(const CandidateList& list, std::size_t i) {
  const RowPrediction prediction = list.Predicted(i);
  if (!IsPredictedFailure(prediction)) return {};
  // A missing value in the new name explains more than the general text for an invalid name, so it
  // takes its place, but only for that result.
  const std::u16string missing = NameMissingValue(list.Row(i).NewName);
  if (prediction.Result == RowResult::NameInvalid && !missing.empty()) return missing;
  std::u16string text = ResultText(prediction.Result);
  if (prediction.ClashRow != kNoRow) {
    // Rows count from 0 in the list and from 1 in messages: a clash with row 4 is shown as row 5.
    text += Wide(QCoreApplication::translate("ScriptRun", "（%1行目と重なる）").arg(prediction.ClashRow + 1));
  }
  return text;
}

// Why the rename of `row` failed, with the system's reason when it gave one.
std::u16string RenameFailure(const CandidateRow& row) {
  std::u16string text = ResultText(row.Result);
  if (row.RenameError != 0) {
    text += u": " + Wide(QString::fromLocal8Bit(std::system_category().message(row.RenameError)));
  }
  return text;
}

class Run {
 public:
  // ui_ is built from Renames(), which reads options_, so options_ must stay declared before ui_.
  // Listing goes on past every question; renaming does so only with --yes.
  Run(const ScriptOptions& options, SignalStopRunner& stop)
      : options_(options), stop_(stop), ui_(AgreedQuestions(), !Renames() || options.Yes) {}

  int Go() {
    Renamer renamer(DecideProgramFiles(CurrentEnvironment()), ui_);
    // Set before the start and the scan, so that work passed to this runner gets the token that a
    // signal stops.
    renamer.SetWorkRunner(&stop_);
    renamer.Start(WindowSettings{});
    if (options_.TableFile) renamer.UseTableFile(GivenPath(*options_.TableFile));
    // As in the window: the options of the settings, and those the command line turns on.
    renamer.SetOptions({.NameOnly = renamer.Options().NameOnly || options_.Scan.NameOnly,
                        .Subfolders = renamer.Options().Subfolders || options_.Scan.Subfolders,
                        .Folders = renamer.Options().Folders || options_.Scan.Folders});
    // An error shown, or a question answered no, during the setup ends the run here, before any
    // scan and without a report.
    if (ui_.Stopped()) return kNotDone;
    // The paths, not the mode, choose between the last batch and a scan. An empty argument still
    // counts as a path.
    if (options_.Paths.empty()) {
      renamer.ListLastBatch();
    } else if (OpenStartPaths(renamer, ui_, GivenPaths()); !ui_.Stopped()) {
      renamer.ScanFolder(false);
    }
    // After a signal or an error the list may be incomplete, so no rename begins. The report still
    // follows and gives the rows of a rename run as not reached.
    if (!Interrupted() && !ui_.Stopped() && Renames()) RenameListed(renamer);
    Report(renamer.Candidates());
    return Status();
  }

 private:
  bool Renames() const { return options_.Mode == ScriptMode::Rename || options_.Mode == ScriptMode::RenameUndo; }
  bool Interrupted() const { return stop_.StopSignal() != 0; }

  // The folder or the files to scan, as the program names them; an empty
  // argument stays empty and names nothing.
  std::vector<std::string> GivenPaths() const {
    std::vector<std::string> paths;
    for (const std::string& path : options_.Paths) paths.push_back(path.empty() ? path : GivenPath(path));
    return paths;
  }

  // Leaves out the rows predicted to fail, then renames the others.
  void RenameListed(Renamer& renamer) {
    const CandidateList& list = renamer.Candidates();
    old_names_.reserve(list.Size());
    for (std::size_t i = 0; i < list.Size(); ++i) {
      // Every old name is copied before the rename starts, as the report needs the name from
      // before it. The index rises, so skipped_ ends up sorted by row, which SkipReason relies on.
      old_names_.push_back(list.Row(i).OldName);
      if (std::u16string fails = PredictedFailure(list, i); !fails.empty()) skipped_.emplace_back(i, std::move(fails));
    }
    // A row predicted to fail moves no file, so leaving it out changes no
    // other row's prediction.
    for (const auto& [i, fails] : skipped_) renamer.SetChecked(i, false);
    renamer.RenameCheckedRows();
  }

  // Why row i was skipped, or null when it was not.
  const std::u16string* SkipReason(std::size_t i) const {
    // Finds the first skipped row not below i, which may be a later one: with rows 2 and 5
    // skipped, asking for 3 finds 5, and the comparison below turns that into null.
    const auto found = std::lower_bound(skipped_.begin(), skipped_.end(), i,
                                        [](const auto& skipped, std::size_t row) { return skipped.first < row; });
    return found != skipped_.end() && found->first == i ? &found->second : nullptr;
  }

  // The old and new names in the result are views into old_names_ and the list, so use it before
  // either changes.
  ReportedRow RowReport(const CandidateList& list, std::size_t i) const {
    const CandidateRow& row = list.Row(i);
    // With rows in the list, empty old_names_ means that RenameListed never ran. The list's own
    // names and predictions are then still the ones to report.
    if (!Renames() || old_names_.empty()) {
      return {.Old = row.OldName.view(),
              .New = row.NewName.view(),
              .Outcome = Renames() ? RowOutcome::NotReached : RowOutcome::Listed,
              .Fails = PredictedFailure(list, i)};
    }
    // A row that was neither skipped, completed nor failed keeps this outcome, for instance when
    // the batch stopped before it.
    ReportedRow report{
        .Old = old_names_[i].view(), .New = row.NewName.view(), .Outcome = RowOutcome::NotReached, .Fails = {}};
    if (const std::u16string* reason = SkipReason(i)) {
      report.Outcome = RowOutcome::Skipped;
      report.Fails = *reason;
    } else if (row.Status == RowStatus::Completed) {
      report.Outcome = RowOutcome::Renamed;
    } else if (row.Status == RowStatus::Failed) {
      report.Outcome = RowOutcome::Failed;
      report.Fails = RenameFailure(row);
    }
    return report;
  }

  void Report(const CandidateList& list) {
    for (std::size_t i = 0; i < list.Size() && output_.Error() == 0; ++i) {
      ReportedRow row = RowReport(list, i);
      // Owns the text that row.New views from the next line on, so it must live until the row has
      // been appended.
      const std::string shown = row.Fails.empty() ? std::string() : NameWithoutMissingMarks(row.New);
      if (!row.Fails.empty()) row.New = shown;
      // A listed row with no predicted failure and a renamed row leave the status at 0. Skipped,
      // failed and unreached rows, and listed ones predicted to fail, raise it to 1.
      if (row.Outcome != RowOutcome::Renamed && (row.Outcome != RowOutcome::Listed || !row.Fails.empty())) {
        rows_not_done_ = true;
      }
      if (options_.Json) {
        AppendJsonLine(row, Renames(), output_.Buffer());
      } else {
        AppendPersonLine(row, output_.Buffer());
      }
      output_.Flush(1 << 20);
    }
    ReportSummary();
    output_.Flush();
  }

  void ReportSummary() {
    std::vector<std::u16string> lines = ui_.Results();
    if (!skipped_.empty()) {
      lines.push_back(Wide(QCoreApplication::translate("ScriptRun", "失敗が予想される%1個の行を飛ばしました。")
                               .arg(static_cast<qulonglong>(skipped_.size()))));
    }
    if (Interrupted()) {
      // sigabbrev_np gives the name without its prefix, so SIGINT appears as INT.
      lines.push_back(Wide(QCoreApplication::translate("ScriptRun", "シグナル %1 を受けて中止しました。")
                               .arg(QString::fromLocal8Bit(sigabbrev_np(stop_.StopSignal())))));
    }
    for (const std::u16string& line : lines) {
      // With --json the summary goes to standard error, so that standard output holds nothing but
      // the JSON lines of the rows.
      if (options_.Json) {
        PrintToStandardError(Wide(QCoreApplication::translate("ScriptRun", "結果")), line);
        continue;
      }
      output_.Buffer() += QString::fromStdU16String(line).toStdString();
      output_.Buffer() += '\n';
    }
  }

  int Status() const {
    if (output_.Error() != 0) {
      PrintToStandardError(Wide(QCoreApplication::translate("ScriptRun", "エラー")),
                           Wide(QCoreApplication::translate("ScriptRun", "標準出力に書き込めませんでした: ")) +
                               Wide(QString::fromLocal8Bit(std::strerror(output_.Error()))));
    }
    // A signal outranks the other results: SIGINT, which is 2, gives 130 and SIGTERM, 15, gives
    // 143. A write error has been printed by then all the same.
    if (Interrupted()) return 128 + stop_.StopSignal();
    if (ui_.Stopped() || output_.Error() != 0) return kNotDone;
    return rows_not_done_ ? kRowsFailed : kAllDone;
  }

  // Both references point to locals of RunScript, which outlive this object.
  const ScriptOptions& options_;
  SignalStopRunner& stop_;
  TerminalInteraction ui_;
  StandardOutput output_;
  std::vector<CompactName> old_names_;  // with a rename: each row's old name before it
  // With a rename: the rows predicted to fail, in row order, and why.
  std::vector<std::pair<std::size_t, std::u16string>> skipped_;
  bool rows_not_done_ = false;
};

}  // namespace

int RunScript(int argc, char** argv) {
  // Comes before the application object, because threads inherit the signal mask of the thread
  // that starts them. One started earlier could still take SIGINT itself.
  SignalStopRunner stop;
  // Qt is shown the program name alone, so it takes no script option for its own; the parser below
  // gets the full argc. QCoreApplication keeps a reference to this variable, which must therefore
  // outlive it.
  int count = 1;
  QCoreApplication app(count, argv);
  InstallTranslations(app);
  const ParsedScript parsed = ParseScriptOptions(argc, argv);
  if (!parsed.Options) return UsageError(parsed.Error);
  const ScriptOptions& options = *parsed.Options;
  // Checked before a Run exists, so a bad table ends the command before any program state is
  // started.
  if (options.TableFile && !IsRegularFile(GivenPath(*options.TableFile))) {
    return Refuse(Wide(QCoreApplication::translate(
                      "ScriptRun", "テーブルファイルが見つからないか、普通のファイルではありません。\n")) +
                  codepage::ToWide(*options.TableFile));
  }
  return Run(options, stop).Go();
}

}  // namespace vask
