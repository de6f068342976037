// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/cli/row_report.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QString>

#include <cerrno>

#include "ui/cli/name_escapes.h"

namespace vask {
namespace {

std::string Utf8(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)).toStdString(); }

// The result of a rename in the user's language; empty for a row only listed.
std::u16string OutcomeText(RowOutcome outcome) {
  switch (outcome) {
    case RowOutcome::Listed: return {};
    case RowOutcome::Renamed: return QCoreApplication::translate("RowReport", "成功").toStdU16String();
    case RowOutcome::Failed: return QCoreApplication::translate("RowReport", "失敗").toStdU16String();
    case RowOutcome::Skipped: return QCoreApplication::translate("RowReport", "スキップ").toStdU16String();
    case RowOutcome::NotReached: return QCoreApplication::translate("RowReport", "未実行").toStdU16String();
  }
  return {};
}

const char* OutcomeWord(RowOutcome outcome) {
  switch (outcome) {
    case RowOutcome::Listed: return "listed";
    case RowOutcome::Renamed: return "renamed";
    case RowOutcome::Failed: return "failed";
    case RowOutcome::Skipped: return "skipped";
    case RowOutcome::NotReached: return "not reached";
  }
  return "";
}

}  // namespace

void AppendPersonLine(const ReportedRow& row, std::string& out) {
  AppendTerminalText(row.Old, out);
  out += " -> ";
  AppendTerminalText(row.New, out);
  std::u16string note = OutcomeText(row.Outcome);
  if (!row.Fails.empty()) note += (note.empty() ? u"" : u": ") + row.Fails;
  if (!note.empty()) {
    out += "  [";
    AppendTerminalText(Utf8(note), out);
    out += ']';
  }
  out += '\n';
}

void AppendJsonLine(const ReportedRow& row, bool with_result, std::string& out) {
  out += "{\"old\":";
  AppendJsonString(row.Old, out);
  out += ",\"new\":";
  AppendJsonString(row.New, out);
  out += ",\"fails\":";
  if (row.Fails.empty()) {
    out += "null";
  } else {
    AppendJsonString(Utf8(row.Fails), out);
  }
  if (with_result) {
    out += ",\"result\":\"";
    out += OutcomeWord(row.Outcome);
    out += '"';
  }
  out += "}\n";
}

void StandardOutput::Flush(std::size_t at_least) {
  if (buffer_.size() < at_least) return;
  std::string_view rest = buffer_;
  while (error_ == 0 && !rest.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) error_ = errno;
    if (written > 0) rest.remove_prefix(static_cast<std::size_t>(written));
  }
  buffer_.clear();
}

}  // namespace vask
