#include "shell/main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QKeyEvent>
#include <QMouseEvent>

#include "favorites/qt/fav_dialog.h"
#include "favorites/qt/favorites_menu.h"
#include "platform/qt/dropped_paths.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/report_view.h"
#include "shell/candidate_model.h"
#include "shell/candidate_view.h"
#include "table_editor/qt/add_table.h"
#include "workflow/list_operations.h"
#include "workflow/scan.h"

namespace vask {
namespace {

}  // namespace

TForm1::TForm1(Renamer& renamer, Interaction& ui, QWidget* parent)
    : QMainWindow(parent), renamer_(renamer), ui_(ui) {
  setObjectName("Form1");
  setWindowTitle(QStringLiteral("ヴァスク"));
  setWindowIcon(QIcon(QStringLiteral(":/vaskrenamer.svg")));
  BuildMenu();
  BuildList();
  StatusPanel = new QLabel(this);
  StatusPanel->setObjectName("StatusPanel");
  statusBar()->setObjectName("StatusBar1");
  statusBar()->setSizeGripEnabled(true);
  statusBar()->addWidget(StatusPanel, 1);
  resize(754, 627 + MenuHeight());

  renamer_.AddObserver(this);
  ApplyWindowSettings(renamer_.Start(CurrentWindowSettings()));
  ShowFolderStatus();
  CtrlFlag = false;
  setAcceptDrops(true);
  AddTable = new TAddTable(renamer_, ui_, this);
  FavDialog = new TFavDialog(renamer_, ui_, this);
}

TForm1::~TForm1() { renamer_.RemoveObserver(this); }

void TForm1::BuildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");
  auto command = [this, bar](const char* name, const QString& caption, void (TForm1::*handler)(),
                             QKeySequence shortcut = {}) {
    QAction* action = bar->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  auto item = [this](QMenu* menu, const char* name, const QString& caption, void (TForm1::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };

  O1 = command("O1", QStringLiteral("開く(&O)"), &TForm1::O1Click);
  T1 = command("T1", QStringLiteral("スキャン(&T)"), &TForm1::T1Click, QKeySequence(Qt::Key_F1));
  S1 = command("S1", QStringLiteral("テーブル編集(&E)"), &TForm1::S1Click);
  R1 = command("R1", QStringLiteral("リネーム(&R)"), &TForm1::R1Click, QKeySequence(Qt::Key_F3));

  F1 = bar->addMenu(QStringLiteral("お気に入り(&F)"));
  F1->setObjectName("F1");
  connect(F1, &QMenu::aboutToShow, this, &TForm1::F1Click);
  A2 = item(F1, "A2", QStringLiteral("お気に入りの追加(&A)"), &TForm1::A2Click);
  N4 = item(F1, "N4", QStringLiteral("現在のフォルダを追加(&N)"), &TForm1::N4Click);
  E1 = item(F1, "E1", QStringLiteral("お気に入りの整理(&E)"), &TForm1::E1Click);
  N3 = F1->addSeparator();
  N3->setObjectName("N3");

  S2 = bar->addMenu(QStringLiteral("選択(&S)"));
  S2->setObjectName("S2");
  A1 = item(S2, "A1", QStringLiteral("全選択(&A)"), &TForm1::A1Click);
  N1 = item(S2, "N1", QStringLiteral("全解除(&N)"), &TForm1::N1Click);

  N2 = command("N2", QStringLiteral("完了リスト消去(&C)"), &TForm1::N2Click, QKeySequence(Qt::Key_F4));
  M1 = command("M1", QStringLiteral("元に戻す(&M)"), &TForm1::M1Click, QKeySequence(Qt::CTRL | Qt::Key_Z));
}

void TForm1::BuildList() {
  model_ = new CandidateModel(renamer_.Candidates(), this);
  ListView1 = new CandidateView(this);
  ListView1->setObjectName("ListView1");
  ListView1->setModel(model_);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->setEditTriggers(QAbstractItemView::SelectedClicked);
  // Rows of one fixed height let the view show 100,000 rows without measuring them.
  MakeReportView(ListView1);
  ListView1->setColumnWidth(CandidateModel::NewNameColumn, 380);
  ListView1->setColumnWidth(CandidateModel::OldNameColumn, 300);
  ListView1->setColumnWidth(CandidateModel::ResultColumn, 50);
  ListView1->OnKeyDown = [this](QKeyEvent* e) { return ListView1KeyDown(e); };
  ListView1->OnKeyUp = [this](QKeyEvent* e) { ListView1KeyUp(e); };
  ListView1->OnMouseDown = [this](QMouseEvent* e) { ListView1MouseDown(e); };
  ListView1->OnDblClick = [this] { ListView1DblClick(); };
  setCentralWidget(ListView1);
}

int TForm1::MenuHeight() const { return menuBar()->sizeHint().height(); }

void TForm1::ShowFolderStatus() { StatusPanel->setText(Wide(FolderStatusText(renamer_.CurrentFolder()))); }

void TForm1::CurrentFolderChanged() { ShowFolderStatus(); }

WindowSettings TForm1::CurrentWindowSettings() const {
  WindowSettings s;
  s.ClientWidth = width();
  s.ClientHeight = height() - MenuHeight();
  s.Column0Width = ListView1->columnWidth(CandidateModel::NewNameColumn);
  s.Column1Width = ListView1->columnWidth(CandidateModel::OldNameColumn);
  s.Column2Width = ListView1->columnWidth(CandidateModel::ResultColumn);
  s.WindowState = static_cast<int>(isMaximized() ? ShowState::Maximized : isMinimized() ? ShowState::Minimized : ShowState::Normal);
  s.Top = frameGeometry().top();
  s.Left = frameGeometry().left();
  return s;
}

// Applies stored geometry so that the window always lands on a screen: a size
// larger than the screen shrinks to it, and a position off every screen moves
// the window back onto the primary one.
void TForm1::ApplyWindowSettings(const WindowSettings& s) {
  ListView1->setColumnWidth(CandidateModel::NewNameColumn, s.Column0Width);
  ListView1->setColumnWidth(CandidateModel::OldNameColumn, s.Column1Width);
  ListView1->setColumnWidth(CandidateModel::ResultColumn, s.Column2Width);
  saved_show_state_ = ShowStateOf(s.WindowState);

  QSize size(s.ClientWidth, s.ClientHeight + MenuHeight());
  QPoint position(s.Left, s.Top);
  QScreen* screen = QGuiApplication::screenAt(position + QPoint(40, 20));
  if (!screen) {
    screen = QGuiApplication::primaryScreen();
    if (screen) position = screen->availableGeometry().topLeft();
  }
  if (screen) size = size.boundedTo(screen->availableGeometry().size());
  resize(size);
  move(position);
}

void TForm1::ShowAsSaved() {
  switch (saved_show_state_) {
    case ShowState::Maximized: showMaximized(); break;
    case ShowState::Minimized: showMinimized(); break;
    case ShowState::Normal: show(); break;
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  renamer_.Close(CurrentWindowSettings());
  event->accept();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (HasDroppedFiles(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  WMDropFiles(DroppedPaths(event->mimeData()));
  event->acceptProposedAction();
}

void TForm1::WMDropFiles(const std::vector<std::string>& paths) { renamer_.DropPaths(paths); }

void TForm1::ScanFolder(bool pick_folder) { renamer_.ScanFolder(pick_folder); }

void TForm1::O1Click() { ScanFolder(true); }
void TForm1::T1Click() { ScanFolder(false); }
// However the editor was closed, its changes are saved and compiled.
void TForm1::S1Click() {
  AddTable->exec();
  renamer_.SaveRuleTable(Owner::MainWindow);
}

void TForm1::E1Click() { FavDialog->exec(); }

void TForm1::F1Click() {
  RebuildFavoritesMenu(F1, renamer_.Favorites(), [this](int index) { FavoriteClick(static_cast<std::size_t>(index)); });
}

void TForm1::A2Click() { renamer_.AddFolderOfChosenFile(); }
void TForm1::N4Click() { renamer_.AddCurrentFolder(); }
void TForm1::FavoriteClick(std::size_t index) { renamer_.ChooseFavorite(index); }

void TForm1::R1Click() { renamer_.RenameCheckedRows(); }
void TForm1::M1Click() { renamer_.ListLastBatch(); }

void TForm1::A1Click() { CheckAllRows(renamer_.Candidates()); }
void TForm1::N1Click() { UncheckAllRows(renamer_.Candidates()); }
void TForm1::N2Click() { RemoveCompletedRows(renamer_.Candidates()); }

std::vector<std::size_t> TForm1::SelectedRows() const {
  std::vector<std::size_t> rows;
  for (const QModelIndex& index : ListView1->selectionModel()->selectedRows()) {
    rows.push_back(static_cast<std::size_t>(index.row()));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TForm1::InvokeShellMenu(ShellMenuMode mode) {
  vask::InvokeShellMenu(renamer_.Candidates(), SelectedRows(), mode, ui_);
}

// The keys of the list act only while some row is selected. Ctrl is followed
// through CtrlFlag, which the release of any key clears, so holding Ctrl and
// pressing A twice selects all on the first A only.
bool TForm1::ListView1KeyDown(QKeyEvent* event) {
  const bool with_ctrl_key = event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier);
  std::vector<std::size_t> selected = SelectedRows();
  if (selected.empty()) return with_ctrl_key;  // never the view's own select-all
  switch (event->key()) {
    case Qt::Key_Control:
      CtrlFlag = true;
      return false;
    case Qt::Key_Space:
      FlipChecks(renamer_.Candidates(), selected);
      return true;
    case Qt::Key_Delete:
      if (CtrlFlag) {
        RemoveRows(renamer_.Candidates(), selected);
      } else if (!ListView1->IsEditing()) {
        InvokeShellMenu(ShellMenuMode::Delete);
      }
      return true;
    case Qt::Key_A:
      if (CtrlFlag) ListView1->selectAll();
      return with_ctrl_key;
    case Qt::Key_Menu:
      if (!ListView1->IsEditing()) InvokeShellMenu(ShellMenuMode::Popup);
      return true;
    case Qt::Key_F2:
      ListView1->edit(model_->index(static_cast<int>(selected.front()), CandidateModel::NewNameColumn));
      return true;
    default:
      return false;
  }
}

void TForm1::ListView1KeyUp(QKeyEvent* event) {
  if (!event->isAutoRepeat()) CtrlFlag = false;
}

void TForm1::ListView1MouseDown(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && !SelectedRows().empty()) InvokeShellMenu(ShellMenuMode::Popup);
}

void TForm1::ListView1DblClick() {
  if (!SelectedRows().empty()) InvokeShellMenu(ShellMenuMode::Default);
}

}  // namespace vask
