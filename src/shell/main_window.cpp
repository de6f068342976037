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

#include "favorites/fav_dialog.h"
#include "favorites/favorites_menu.h"
#include "favorites/favorites_store.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/qt/dropped_paths.h"
#include "platform/qt/report_view.h"
#include "platform/text_format.h"
#include "rules/table_file.h"
#include "shell/candidate_model.h"
#include "shell/candidate_view.h"
#include "table_editor/add_table.h"
#include "workflow/batch_rename.h"
#include "workflow/list_operations.h"
#include "workflow/scan.h"
#include "workflow/undo.h"

namespace vask {
namespace {

QString Wide(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

FileDialog MakeFileDialog(FileDialog::Kind kind, std::u16string filter) {
  FileDialog dialog;
  dialog.Mode = kind;
  dialog.Filter = std::move(filter);
  dialog.DefaultExt = u"vsk";
  return dialog;
}

constexpr char16_t kAllFilesFilter[] = u"すべてのファイル(*.*)|*.*";
constexpr char16_t kTableFilesFilter[] = u"テーブルファイル(*.vsk)|*.vsk";

}  // namespace

TForm1::TForm1(ProgramFiles program_files, Interaction& ui, QWidget* parent)
    : QMainWindow(parent),
      Files(std::move(program_files)),
      OpenDialog1(MakeFileDialog(FileDialog::Kind::Open, kAllFilesFilter)),
      OpenDialog2(MakeFileDialog(FileDialog::Kind::Open, kAllFilesFilter)),
      SaveDialog1(MakeFileDialog(FileDialog::Kind::Save, kTableFilesFilter)),
      ui_(ui) {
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
  PredictionPanel = new QLabel(this);
  PredictionPanel->setObjectName("PredictionPanel");
  statusBar()->addPermanentWidget(PredictionPanel);
  connect(model_, &CandidateModel::PredictionsChanged, this, &TForm1::ShowPredictionStatus);
  resize(754, 627 + MenuHeight());

  LoadSettings();
  CtrlFlag = false;
  TableFileContext table{TableFilePath, Files.DefaultTable, SaveDialog1, ui_, Owner::MainWindow};
  LoadRuleTable(Rules, table);
  Rules.CompileRules();
  setAcceptDrops(true);
  AddTable = new TAddTable(Rules, TableFilePath, Files.DefaultTable, ui_, this);
  FavDialog = new TFavDialog(Favorites, ui_, this);
}

// The list and its model go before the members they show are destroyed.
TForm1::~TForm1() {
  delete ListView1;
  delete model_;
}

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
  model_ = new CandidateModel(Candidates, this);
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

void TForm1::ShowFolderStatus() { StatusPanel->setText(Wide(FolderStatusText(CurrentFolder))); }

void TForm1::ShowPredictionStatus() {
  const auto failures = static_cast<long long>(Candidates.PredictedFailures());
  PredictionPanel->setText(Candidates.Empty() ? QString() : Wide(FormatCounts(u"失敗の見込み: %d個", {failures})));
}

void TForm1::LoadSettings() {
  LoadedSettings loaded = vask::LoadSettings(Files, CurrentWindowSettings());
  ApplyWindowSettings(loaded.Window);
  TableFilePath = loaded.TableFilePath;
  CurrentFolder = loaded.CurrentFolder;
  ShowFolderStatus();
  std::optional<std::vector<std::string>> favorites = LoadFavorites(Files.Favorites);
  FavoritesFileUnreadable = !favorites;
  if (FavoritesFileUnreadable) ReportUnreadableFavorites(ui_);
  Favorites = std::move(favorites).value_or(std::vector<std::string>());
}

void TForm1::SaveSettings() {
  vask::SaveSettings(Files, CurrentWindowSettings(), TableFilePath, CurrentFolder);
  // What could not be read is never replaced by what the window holds.
  if (!FavoritesFileUnreadable) SaveFavorites(Files.Favorites, Favorites, ui_);
}

WindowSettings TForm1::CurrentWindowSettings() const {
  WindowSettings s;
  s.ClientWidth = width();
  s.ClientHeight = height() - MenuHeight();
  s.Column0Width = ListView1->columnWidth(CandidateModel::NewNameColumn);
  s.Column1Width = ListView1->columnWidth(CandidateModel::OldNameColumn);
  s.Column2Width = ListView1->columnWidth(CandidateModel::ResultColumn);
  s.WindowState = isMaximized() ? 2 : (isMinimized() ? 1 : 0);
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
  saved_window_state_ = (s.WindowState >= 0 && s.WindowState <= 2) ? s.WindowState : 0;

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
  if (saved_window_state_ == 2) {
    showMaximized();
  } else if (saved_window_state_ == 1) {
    showMinimized();
  } else {
    show();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  SaveSettings();
  event->accept();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (HasDroppedFiles(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  WMDropFiles(DroppedPaths(event->mimeData()));
  event->acceptProposedAction();
}

void TForm1::WMDropFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  const std::string& path = paths.front();
  if (files::FileExists(path)) {
    CurrentFolder = files::ExtractFileDir(path);
  } else if (files::DirectoryExists(path)) {
    CurrentFolder = path;
  } else {
    return;
  }
  ShowFolderStatus();
}

void TForm1::ScanFolder(bool pick_folder) {
  ScanContext context{Rules, CurrentFolder, OpenDialog1, Candidates, ui_};
  vask::ScanFolder(context, pick_folder);
  ShowFolderStatus();
}

void TForm1::O1Click() { ScanFolder(true); }
void TForm1::T1Click() { ScanFolder(false); }
// However the editor was closed, its changes are saved and compiled.
void TForm1::S1Click() {
  AddTable->exec();
  TableFileContext table{TableFilePath, Files.DefaultTable, SaveDialog1, ui_, Owner::MainWindow};
  SaveRuleTable(Rules, table);
}

void TForm1::E1Click() { FavDialog->exec(); }

void TForm1::F1Click() {
  RebuildFavoritesMenu(F1, Favorites, [this](int index) { FavoriteClick(static_cast<std::size_t>(index)); });
}

void TForm1::A2Click() { AddFolderOfChosenFile(Favorites, OpenDialog2, ui_); }
void TForm1::N4Click() { AddCurrentFolder(Favorites, CurrentFolder, ui_); }

void TForm1::FavoriteClick(std::size_t index) {
  if (index >= Favorites.size()) return;
  CurrentFolder = Favorites[index];
  ShowFolderStatus();
  Candidates.Clear();
}

void TForm1::R1Click() {
  BatchContext context{Candidates, Files.RenameLog, ui_};
  RenameCheckedRows(context);
}

void TForm1::M1Click() {
  BatchContext context{Candidates, Files.RenameLog, ui_};
  ListLastBatch(context);
}

void TForm1::A1Click() { CheckAllRows(Candidates); }
void TForm1::N1Click() { UncheckAllRows(Candidates); }
void TForm1::N2Click() { RemoveCompletedRows(Candidates); }

std::vector<std::size_t> TForm1::SelectedRows() const {
  std::vector<std::size_t> rows;
  for (const QModelIndex& index : ListView1->selectionModel()->selectedRows()) {
    rows.push_back(static_cast<std::size_t>(index.row()));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TForm1::InvokeShellMenu(ShellMenuMode mode) { vask::InvokeShellMenu(Candidates, SelectedRows(), mode, ui_); }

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
      FlipChecks(Candidates, selected);
      return true;
    case Qt::Key_Delete:
      if (CtrlFlag) {
        RemoveRows(Candidates, selected);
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
