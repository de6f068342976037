// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history window: the batches the undo history keeps, newest first, the
// newest selected, each with when it ran, its folder, what it was, how many
// renames it made and how many are still in effect, and how it ended. Its
// undo button closes it and names the chosen batch, whose undo the main
// window then lists.

#include <QDialog>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/workflow/history.h"

class QPushButton;
class QStandardItemModel;

namespace vask {

class ReportView;

class THistoryDialog : public QDialog {
  Q_OBJECT

 public:
  // Shows `entries`, newest first.
  THistoryDialog(const std::vector<HistoryEntry>& entries, QWidget* parent = nullptr);

  // The batch whose undo the user asked for; nullopt when they closed the window.
  std::optional<std::uint64_t> ChosenBatch() const { return chosen_; }

  enum Column { NumberColumn, TimeColumn, FolderColumn, KindColumn, MadeColumn, InEffectColumn, EndColumn };

 private:
  void BuildControls();
  void LayOutControls();
  void Fill(const std::vector<HistoryEntry>& entries);
  // Closes the window naming the selected batch.
  void UndoButtonClick();
  // The undo button is on while a batch is selected.
  void FollowSelection();

  ReportView* ListView1 = nullptr;
  QPushButton* UndoButton = nullptr;   // "元に戻す(&U)"
  QPushButton* CloseButton = nullptr;  // "閉じる"
  QStandardItemModel* model_ = nullptr;
  std::vector<std::uint64_t> numbers_;  // the batch of each row
  std::optional<std::uint64_t> chosen_;
};

}  // namespace vask
