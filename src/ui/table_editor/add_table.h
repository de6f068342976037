// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table editor: shows the program's rule table with each pattern's
// error, adds, changes, removes and reorders rules, tries them on a sample
// name, and reads or saves table files. It keeps no rules of its own: every
// change reaches the table at once, and the main window saves and compiles
// the table however the dialog is closed.

#include <string>
#include <vector>

#include "core/app/renamer.h"
#include "core/platform/interaction.h"
#include "ui/kit/editor_dialog.h"

class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vask {

class RuleListModel;

class TAddTable : public EditorDialog, private RenamerObserver {
  Q_OBJECT

 public:
  // Edits the rule table of `renamer`; `ui` shows the questions, warnings
  // and file dialogs.
  TAddTable(Renamer& renamer, Interaction& ui, QWidget* parent = nullptr);
  ~TAddTable() override;

  // Components.
  QLabel* Label3 = nullptr;        // "　テーブルファイル名:"
  QLabel* Label4 = nullptr;        // the table file's name
  QPushButton* Button6 = nullptr;  // "テーブル読込(&L)"
  QPushButton* Button7 = nullptr;  // "テーブル保存(&L)"
  QTableView* ListView1 = nullptr;
  QPushButton* Button3 = nullptr;  // "↑"
  QPushButton* Button4 = nullptr;  // "↓"
  QLabel* Label5 = nullptr;        // "テスト"
  QLineEdit* Edit3 = nullptr;      // the sample name
  QLabel* Label6 = nullptr;        // "  ->"
  QLineEdit* Edit4 = nullptr;      // the sample after the rules
  QPushButton* Button8 = nullptr;  // "テスト(&T)"
  QLabel* Label1 = nullptr;        // "置換前:"
  QLineEdit* Edit1 = nullptr;      // before text being entered
  QLabel* Label2 = nullptr;        // "置換後:"
  QLineEdit* Edit2 = nullptr;      // after text being entered
  QPushButton* Button1 = nullptr;  // "追加(&A)", the default button
  QPushButton* Button2 = nullptr;  // "削除(&D)"
  QPushButton* Button5 = nullptr;  // "編集(&E)"
  QPushButton* OKBtn = nullptr;

  // Lists the table afresh with nothing selected.
  void FormShow() override;
  // Makes sure the table file exists, then fills the list from the table.
  void RefreshRuleList();
  // Enables the buttons the selection allows; empties the entry boxes when
  // no row is selected or the list has at most one row.
  void UpdateButtons();
  // A click in the list, or a row chosen with the keys: loads the selected
  // rule into the entry boxes and checks its pattern again.
  void ListView1Click();
  // Keys of the list: Delete removes the selected rule. True when used up.
  bool ListView1KeyDown(QKeyEvent* event);
  // Adds the typed rule at the end, unless one of the checks refuses it.
  void Button1Click();
  // Removes the selected rule after asking.
  void Button2Click();
  // Moves the selected rule up.
  void Button3Click();
  // Moves the selected rule down.
  void Button4Click();
  // Replaces the selected rule by the typed one, without checks.
  void Button5Click();
  // Reads a table file the user picks; unsaved edits are dropped.
  void Button6Click();
  // Saves the table to a file the user picks, which becomes the table file.
  void Button7Click();
  // Runs the sample name through every rule of the list.
  void Button8Click();
  // Every key released in the sample box runs the test.
  void Edit3KeyUp();
  // A table file dropped on the dialog: the first item is read if it ends in ".vsk".
  void WMDropFiles(const std::vector<std::string>& paths);

  // The selected row, or -1.
  int SelectedIndex() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnClick(QPushButton* button, void (TAddTable::*handler)());
  // Another table file, or the rules read or saved: the file's name shows again.
  void RuleTableChanged() override;
  void BuildControls();
  void BuildList();
  void LayOutControls();
  QGridLayout* EntryLayout();
  QLineEdit* AddEdit(const char* name, int designed_width);
  QLabel* AddLabel(const char* name, const QString& caption, int designed_width);
  void ShowTableFileName();
  void ReadTableFile(const std::string& path);
  void MoveSelectedRule(int by);
  void SelectRow(int row);
  void SetButtonEnabled(QPushButton* button, bool enabled);
  void DisableSelectionButtons();
  std::string TableFolder() const;

  Renamer& renamer_;
  Interaction& ui_;
  RuleListModel* model_ = nullptr;
  bool selecting_ = false;  // the program, not the person, is changing the selection
};

}  // namespace vask
