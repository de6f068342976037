// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the menu, the candidate list and the status bar over the
// program's state. Its handlers take what the user did, call the state's
// commands, and show the result.

#include <QMainWindow>

#include <functional>
#include <string>
#include <vector>

#include "core/app/renamer.h"
#include "core/app/settings.h"
#include "core/platform/interaction.h"
#include "core/workflow/shell_menu.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QMouseEvent;
class QProgressBar;
class QPushButton;
class QShortcut;

namespace vask {

class CandidateModel;
class CandidateView;
class QtWorkRunner;
class TAddTable;
class TFavDialog;

class TForm1 : public QMainWindow, private RenamerObserver {
  Q_OBJECT

 public:
  // Builds the window over `renamer`, starts it (settings, favourites, rule
  // table) and takes the window values the settings hold. `ui` answers every
  // question.
  TForm1(Renamer& renamer, Interaction& ui, QWidget* parent = nullptr);
  ~TForm1() override;

  // Shows the window in the state the settings gave it.
  void ShowAsSaved();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void CurrentFolderChanged() override;
  void OptionsChanged() override;

 private:
  // Components.
  CandidateView* ListView1 = nullptr;  // the candidate rows: new name, old name, result
  QLabel* StatusPanel = nullptr;       // the current folder, and the listed one when it differs
  QLabel* PredictionPanel = nullptr;   // how many rows the next rename is expected to fail on
  QLabel* RowTipPanel = nullptr;       // what the current row has to tell: its result, or why it may fail
  // While a scan, a rename or an undo runs: its progress, done / total, and
  // the button (and the Esc key) that stops it.
  QProgressBar* WorkProgress = nullptr;
  QPushButton* StopButton = nullptr;
  QtWorkRunner* Worker = nullptr;  // runs the long work off the window's thread
  // The menu, in menu order.
  QAction* O1 = nullptr;  // 開く(&O): pick a file, then scan its folder
  QAction* T1 = nullptr;  // スキャン(&T), F1: scan the current folder
  QAction* S1 = nullptr;  // テーブル編集(&E): the table editor
  QAction* R1 = nullptr;  // リネーム(&R), F3: rename the checked rows
  QMenu* F1 = nullptr;    // お気に入り(&F): the favourites menu
  QAction* A2 = nullptr;  // お気に入りの追加(&A): add the folder of a picked file
  QAction* N4 = nullptr;  // 現在のフォルダを追加(&N): add the current folder
  QAction* E1 = nullptr;  // お気に入りの整理(&E): the favourites editor
  QAction* N3 = nullptr;  // the separator before the favourite folders
  QMenu* S2 = nullptr;    // 選択(&S): the check menu
  QAction* A1 = nullptr;  // 全選択(&A): check every row
  QAction* N1 = nullptr;  // 全解除(&N): uncheck every row
  QAction* N2 = nullptr;  // 完了リスト消去(&C), F4: remove the completed rows
  QAction* M1 = nullptr;  // 元に戻す(&M), Ctrl+Z: list the last batch turned round
  QAction* H1 = nullptr;  // 履歴(&H), Ctrl+H: the history window, which undoes any batch it keeps
  QMenu* P1 = nullptr;    // オプション(&P): the scan options, each a check item
  QAction* S3 = nullptr;  // サブフォルダも含める(&S): the scan lists the files of the folders below too
  QAction* F2 = nullptr;  // フォルダも含める(&F): folders the rules rename are rows too
  QAction* X1 = nullptr;  // 拡張子を含めない(&X): the rules see names without their extension

  // The dialogs, created with the window and shown modally from its menu.
  TAddTable* AddTable = nullptr;
  TFavDialog* FavDialog = nullptr;

  // Set by a Ctrl key-down while a row is selected, cleared by any key-up.
  bool CtrlFlag = false;

  // Menu commands, each handing over to the command named for what it does.
  void O1Click();
  void T1Click();
  void S1Click();
  void R1Click();
  void F1Click();
  void A2Click();
  void N4Click();
  void E1Click();
  void A1Click();
  void N1Click();
  void N2Click();
  void M1Click();
  // Shows the history window, and lists the undo of the batch chosen there.
  void H1Click();
  // A check item of the "オプション" menu: the options as the items show them.
  void OptionClick();
  // A favourite entry of the "お気に入り" menu: its folder becomes current.
  void FavoriteClick(std::size_t index);

  // The candidate list's keys and mouse buttons. A key-down returns true
  // when it used the key up.
  bool ListView1KeyDown(QKeyEvent* event);
  void ListView1KeyUp(QKeyEvent* event);
  void ListView1MouseDown(QMouseEvent* event);
  void ListView1DblClick();
  // Files and folders dropped on the window: the first one sets the folder.
  void WMDropFiles(const std::vector<std::string>& paths);

  // Scans the current folder, or first the folder of a file the user picks.
  void ScanFolder(bool pick_folder);
  // Shows the table editor; however it was closed, the table is saved and compiled.
  void EditRuleTable();
  // Fills the favourites menu with the favourite folders as it opens.
  void ListFavoritesInMenu();
  // Opens the in-place editor of the first selected row's new name.
  void EditSelectedNewName();
  // Shows the desktop's file menu of the selected rows, or runs one of its actions.
  void InvokeShellMenu(ShellMenuMode mode);
  // The selected rows, in list order.
  std::vector<std::size_t> SelectedRows() const;

  void ShowFolderStatus();
  void ShowPredictionStatus();
  void ShowCurrentRowTip();
  void BuildMenu();
  void BuildOptionsMenu();
  void BuildList();
  void BuildWorkControls();
  void ShowWorking(bool working);
  void ShowWorkProgress(qulonglong done, qulonglong total);
  void RunMenuBarCommand(void (TForm1::*handler)());
  void RunCommand(const std::function<void()>& command);
  void ApplyWindowSettings(const WindowSettings& settings);
  WindowSettings CurrentWindowSettings() const;
  int MenuHeight() const;
  void FitMenuBarToScreen();
  int StoredPixels(int logical) const;
  int LogicalPixels(int stored) const;
  int TitleBarHeight() const;

  Renamer& renamer_;
  Interaction& ui_;
  CandidateModel* model_ = nullptr;
  QShortcut* stop_key_ = nullptr;
  ShowState saved_show_state_ = ShowState::Normal;
  bool close_when_done_ = false;  // the window was closed while work ran
};

}  // namespace vask
