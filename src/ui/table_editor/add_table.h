// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table editor: shows the program's rule table with each pattern's
// error, adds, changes, removes and reorders rules, tries them on a sample
// name, and reads or saves table files. It keeps no rules of its own: every
// change reaches the table at once, and the main window saves and compiles
// the table however the dialog is closed.

#include <memory>
#include <string>
#include <vector>

#include "core/app/renamer.h"
#include "core/platform/interaction.h"
#include "core/workflow/candidate_list.h"
#include "ui/kit/editor_dialog.h"

class QCheckBox;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTimer;

namespace vask {

class PreviewModel;
class PreviewWorker;
class ReportView;
class RuleListModel;

class TAddTable : public EditorDialog, private RenamerObserver {
  Q_OBJECT

 public:
  // Edits the rule table of `renamer`; `ui` shows the questions, warnings
  // and file dialogs.
  TAddTable(Renamer& renamer, Interaction& ui, QWidget* parent = nullptr);
  ~TAddTable() override;

  // Lists the table afresh with nothing selected.
  void FormShow() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Components.
  QLabel* Label3 = nullptr;              // "　テーブルファイル名:"
  QLabel* Label4 = nullptr;              // the table file's name
  QPushButton* Button6 = nullptr;        // "テーブル読込(&L)"
  QPushButton* Button7 = nullptr;        // "テーブル保存(&L)"
  ReportView* ListView1 = nullptr;       // the rules: before text, after text, the pattern's error
  QPushButton* Button3 = nullptr;        // "↑"
  QPushButton* Button4 = nullptr;        // "↓"
  QLabel* Label5 = nullptr;              // "テスト"
  QLineEdit* Edit3 = nullptr;            // the sample name
  QLabel* Label6 = nullptr;              // "  ->"
  QLineEdit* Edit4 = nullptr;            // the sample after the rules
  QPushButton* Button8 = nullptr;        // "テスト(&T)"
  QLabel* Label1 = nullptr;              // "置換前:"
  QLineEdit* Edit1 = nullptr;            // before text being entered
  QLabel* Label2 = nullptr;              // "置換後:"
  QLineEdit* Edit2 = nullptr;            // after text being entered
  QPushButton* Button1 = nullptr;        // "追加(&A)", the default button
  QPushButton* Button2 = nullptr;        // "削除(&D)"
  QPushButton* Button5 = nullptr;        // "編集(&E)"
  QPushButton* OKBtn = nullptr;          // "OK": closes the dialog
  QPushButton* HelpButton = nullptr;     // "書式(&H)": the after text's syntax and tokens
  QCheckBox* PreviewCheck = nullptr;     // "プレビュー(&V)": shows or hides the preview
  QSplitter* Splitter = nullptr;         // the form above, the preview below
  QWidget* PreviewPart = nullptr;        // the preview's count and its rows
  QLabel* PreviewStatus = nullptr;       // how many files the rules change, how many may fail
  QPushButton* ExampleButton = nullptr;  // "例を追加(&X)": on an empty table, adds an example rule
  ReportView* PreviewList = nullptr;     // the first rows a scan would list now

  // Handlers of the components, each handing over to the function below that
  // is named for what it does.
  void ListView1Click();
  // Keys of the list: Delete removes the selected rule. True when used up.
  bool ListView1KeyDown(QKeyEvent* event);
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void Button8Click();
  void Edit3KeyUp();
  void WMDropFiles(const std::vector<std::string>& paths);

  // Makes sure the table file exists, then fills the list from the table.
  void RefreshRuleList();
  // Enables the buttons the selection allows; empties the entry boxes when
  // no row is selected or the list has at most one row.
  void UpdateButtons();
  // Loads the selected rule into the entry boxes and checks its pattern again.
  void LoadSelectedRule();
  // Adds the typed rule at the end, unless one of the checks refuses it.
  void AddTypedRule();
  // Removes the selected rule after asking.
  void RemoveSelectedRule();
  // Moves the selected rule `by` rows, up for a negative `by`.
  void MoveSelectedRule(int by);
  // Replaces the selected rule by the typed one, without checks.
  void ChangeSelectedRule();
  // Reads a table file the user picks; unsaved edits are dropped.
  void ReadChosenTableFile();
  // Saves the table to a file the user picks, which becomes the table file.
  void SaveTableToChosenFile();
  // Runs the sample name through every rule of the list.
  void TestSampleName();
  // Reads the first dropped item as a table file if it ends in ".vsk".
  void ReadDroppedTableFile(const std::vector<std::string>& paths);
  // Shows the after text's syntax and every token, each with an example.
  void ShowAfterTextHelp();
  // Asks for the preview of the current folder under the rules as they
  // stand, the typed rule included, a moment after the last change.
  void SchedulePreview();
  // The rules changed: the test line and the preview follow.
  void RulesChanged();
  void RequestPreview();
  // Shows the rows the worker made: a large folder's first rows, then its whole rows.
  void ShowPreview(std::shared_ptr<const CandidateList> rows, bool whole);
  // Shows or hides the preview as the person chose.
  void ShowPreviewPanel(bool shown);
  // Adds the example rule an empty table offers.
  void AddExampleRule();

  void OnClick(QPushButton* button, void (TAddTable::*handler)());
  // Another table file, or the rules read or saved: the file's name shows again.
  void RuleTableChanged() override;
  void BuildControls();
  void BuildList();
  void BuildPreview();
  void PlacePreview();
  void LayOutControls();
  QGridLayout* EntryLayout();
  QLineEdit* AddEdit(const char* name, int designed_width);
  QLabel* AddLabel(const char* name, const QString& caption, int designed_width);
  void ShowTableFileName();
  void ReadTableFile(const std::string& path);
  void SelectRow(int row);
  // The selected row, or -1.
  int SelectedIndex() const;
  void SetButtonEnabled(QPushButton* button, bool enabled);
  void DisableSelectionButtons();
  std::string TableFolder() const;

  Renamer& renamer_;
  Interaction& ui_;
  RuleListModel* model_ = nullptr;
  PreviewModel* preview_model_ = nullptr;
  PreviewWorker* preview_worker_ = nullptr;
  QTimer* preview_timer_ = nullptr;
  bool preview_placed_ = false;  // the first showing gave the preview its height
  bool selecting_ = false;       // the program, not the person, is changing the selection
};

}  // namespace vask
