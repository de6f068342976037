// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines a run for scripts prints, one a row: for a person, or as JSON
// for a script, and the standard output they go to.

#include <string>
#include <string_view>

namespace vask {

// What a run did with a row.
enum class RowOutcome {
  Listed,      // listed only
  Renamed,     // renamed
  Failed,      // the rename failed
  Skipped,     // predicted to fail, so not tried
  NotReached,  // the batch stopped before it
};

struct ReportedRow {
  std::string_view Old;  // the name the file had, bare
  std::string_view New;  // the name the row gives it, bare
  RowOutcome Outcome = RowOutcome::Listed;
  std::u16string Fails;  // why it fails or failed, in the user's language; empty when it does not
};

// Appends the row for a person: "OLD -> NEW", then in brackets the result of
// a rename and why the row fails, each name escaped onto the one line.
void AppendPersonLine(const ReportedRow& row, std::string& out);

// Appends the row as one JSON object and a line break: "old", "new",
// "fails" (text or null) and, with `with_result`, "result" ("renamed",
// "failed", "skipped" or "not reached").
void AppendJsonLine(const ReportedRow& row, bool with_result, std::string& out);

// Standard output, written in large pieces. A write that fails (a closed
// pipe) ends the writing; the error stays for the run to report.
class StandardOutput {
 public:
  // The buffer that lines are appended to; written out when it grows large.
  std::string& Buffer() { return buffer_; }
  // Writes the buffer out when it holds at least `at_least` bytes.
  void Flush(std::size_t at_least = 0);
  // The errno of the first failed write, or 0.
  int Error() const { return error_; }

 private:
  std::string buffer_;
  int error_ = 0;
};

}  // namespace vask
