// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rule table's file as the user works with it: which file it is, reading
// it with an error box, and saving with the questions that keep a read-only
// or unreadable file from being written over.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/file_identity.h"
#include "core/platform/interaction.h"
#include "core/rules/rule_state.h"
#include "core/rules/table_file.h"

namespace vask {

class TableFileFlow {
 public:
  // `default_table` is the file to fall back to; the save dialog opens in its folder.
  TableFileFlow(std::string default_table, Interaction& ui);

  // The table file (TableFilePath).
  const std::string& Path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

  // Replaces `rules` by the table file, or creates an empty file there when
  // none exists (the rules then stay). A file that exists but cannot be read,
  // or is plainly no table, empties the rules; it and a file with more rows
  // than the table keeps are reported in a box of `owner` and never written
  // over unasked. Compiles nothing.
  void Load(RuleState& rules, Owner owner);

  // Writes `rules` to the table file, asking for another file when that one
  // is read-only, could not be read, or was changed by another copy or
  // program since it was read or written; the user may give up. Rules
  // unchanged since then leave such a changed file as it is (true, nothing
  // written). A failed write is reported. True when the rules were written.
  // Compiles nothing.
  bool Save(const RuleState& rules, Owner owner);

  // Makes `path` the table file and saves there as Save does. A file that
  // cannot be created there is reported, and the table file stays as it was.
  void SaveAs(const RuleState& rules, std::string path, Owner owner);

  // Before other rules replace `rules`: when they changed since the table
  // file was last read or written, asks whether to save them first. False
  // when the user cancels, or gives up the save, and keeps the rules.
  bool OfferToSaveChanges(const RuleState& rules, Owner owner);

  // When no file exists at the table file's path: switches to the default
  // table file, creating it empty when missing, reads it into `rules`, and
  // says so in a notice without an owner window. Otherwise does nothing.
  void FallBackToDefault(RuleState& rules);

 private:
  std::optional<std::u16string_view> ReasonNotToWrite() const;
  // Remembers the table file as it is now, as read or written.
  void Stamp();
  // True when the table file is the one last read or written and another
  // copy or program put another file there since.
  bool ChangedSinceRead() const;
  bool MayWrite(Owner owner);
  bool PickAnotherFile(Owner owner);
  Answer Ask(std::u16string_view question, Owner owner);
  void ReportError(std::u16string_view what, const std::string& path, Owner owner);
  void ReportUncreatable(const std::string& path, Owner owner);
  void ReportRowsLeftOut(const TableRead& read, Owner owner);

  std::string path_;
  std::string unreadable_path_;            // the file the last read failed on; empty after a good read
  std::string partly_read_path_;           // the file the last read kept only the first rows of
  std::vector<RuleRow> stored_rows_;       // the rows as last read from or written to the table file
  std::string stamped_path_;               // the file stamp_ tells of; empty for none
  std::optional<files::FileStamp> stamp_;  // that file as last read or written
  const std::string default_table_;
  Interaction& ui_;
};

}  // namespace vask
