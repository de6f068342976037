// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/platform/codepage.h"
#include "core/platform/text_format.h"
#include "core/workflow/scan.h"
#include "ui/favorites/fav_dialog.h"
#include "ui/favorites/favorites_menu.h"
#include "ui/history/history_dialog.h"
#include "ui/kit/dropped_paths.h"
#include "ui/kit/error_box.h"
#include "ui/kit/qt_interaction.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/report_view.h"
#include "ui/kit/window_placement.h"
#include "ui/kit/work_runner.h"
#include "ui/main_window/application.h"
#include "ui/main_window/candidate_model.h"
#include "ui/main_window/candidate_view.h"
#include "ui/table_editor/add_table.h"

namespace vask {
namespace {

// "スキャン (F1)" for the item "スキャン(&T)" with the shortcut F1: the
// command's name without its access key, and the keys that run it.
QString ShortcutTip(QString caption, const QKeySequence& shortcut) {
  caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))).remove(u'&');
  return caption + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) + u')';
}

}  // namespace

TForm1::TForm1(Renamer& renamer, Interaction& ui, QWidget* parent) : QMainWindow(parent), renamer_(renamer), ui_(ui) {
  setObjectName("Form1");
  RegisterOwnerWindow(ui_, Owner::MainWindow, this);  // its boxes belong to it
  setWindowTitle(ProgramTitle());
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
  RowTipPanel = new QLabel(this);
  RowTipPanel->setObjectName("RowTipPanel");
  statusBar()->addWidget(RowTipPanel);
  RowTipPanel->hide();
  connect(model_, &CandidateModel::PredictionsChanged, this, &TForm1::ShowPredictionStatus);
  connect(model_, &CandidateModel::PredictionsChanged, this, &TForm1::ShowCurrentRowTip);
  connect(model_, &CandidateModel::dataChanged, this, &TForm1::ShowCurrentRowTip);
  connect(model_, &CandidateModel::modelReset, this, &TForm1::ShowCurrentRowTip);
  connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TForm1::ShowCurrentRowTip);
  connect(model_, &CandidateModel::modelReset, this, &TForm1::ShowFolderStatus);
  BuildWorkControls();
  FitMenuBarToScreen();
  // The designed size, wider where the font needs more room for the menu.
  resize(std::max(754, menuBar()->sizeHint().width()), 627 + MenuHeight());

  renamer_.AddObserver(this);
  ApplyWindowSettings(renamer_.Start(CurrentWindowSettings()));
  ShowFolderStatus();
  CtrlFlag = false;
  AcceptFileDrops(this, [this](const std::vector<std::string>& paths) { RunCommand([&] { WMDropFiles(paths); }); });
  AddTable = new TAddTable(renamer_, ui_, this);
  FavDialog = new TFavDialog(renamer_, ui_, this);
}

TForm1::~TForm1() {
  renamer_.SetWorkRunner(nullptr);
  renamer_.RemoveObserver(this);
}

void TForm1::BuildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");
  auto command = [this, bar](const char* name, const QString& caption, void (TForm1::*handler)(),
                             QKeySequence shortcut = {}) {
    QAction* action = bar->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // The tip is no status tip: the status bar keeps the folder on show.
    if (!shortcut.isEmpty()) action->setToolTip(ShortcutTip(caption, shortcut));
    connect(action, &QAction::triggered, this, [this, handler] { RunMenuBarCommand(handler); });
    return action;
  };
  auto item = [this](QMenu* menu, const char* name, const QString& caption, void (TForm1::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this,
            [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
    return action;
  };

  O1 = command("O1", tr("開く(&O)"), &TForm1::O1Click);
  T1 = command("T1", tr("スキャン(&T)"), &TForm1::T1Click, QKeySequence(Qt::Key_F1));
  S1 = command("S1", tr("テーブル編集(&E)"), &TForm1::S1Click);
  R1 = command("R1", tr("リネーム(&R)"), &TForm1::R1Click, QKeySequence(Qt::Key_F3));

  F1 = bar->addMenu(tr("お気に入り(&F)"));
  F1->setObjectName("F1");
  connect(F1, &QMenu::aboutToShow, this, [this] { RunCommand([this] { F1Click(); }); });
  A2 = item(F1, "A2", tr("お気に入りの追加(&A)"), &TForm1::A2Click);
  N4 = item(F1, "N4", tr("現在のフォルダを追加(&N)"), &TForm1::N4Click);
  E1 = item(F1, "E1", tr("お気に入りの整理(&E)"), &TForm1::E1Click);
  N3 = F1->addSeparator();
  N3->setObjectName("N3");

  S2 = bar->addMenu(tr("選択(&S)"));
  S2->setObjectName("S2");
  A1 = item(S2, "A1", tr("全選択(&A)"), &TForm1::A1Click);
  N1 = item(S2, "N1", tr("全解除(&N)"), &TForm1::N1Click);

  N2 = command("N2", tr("完了リスト消去(&C)"), &TForm1::N2Click, QKeySequence(Qt::Key_F4));
  M1 = command("M1", tr("元に戻す(&M)"), &TForm1::M1Click, QKeySequence(Qt::CTRL | Qt::Key_Z));
  H1 = command("H1", tr("履歴(&H)"), &TForm1::H1Click, QKeySequence(Qt::CTRL | Qt::Key_H));
  BuildOptionsMenu();
}

void TForm1::BuildOptionsMenu() {
  P1 = menuBar()->addMenu(tr("オプション(&P)"));
  P1->setObjectName("P1");
  auto option = [this](const char* name, const QString& caption) {
    QAction* action = P1->addAction(caption);
    action->setObjectName(name);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this] { RunCommand([this] { OptionClick(); }); });
    return action;
  };
  S3 = option("S3", tr("サブフォルダも含める(&S)"));
  F2 = option("F2", tr("フォルダも含める(&F)"));
  X1 = option("X1", tr("拡張子を含めない(&X)"));
}

void TForm1::BuildList() {
  model_ = new CandidateModel(renamer_, this);
  ListView1 = new CandidateView(this);
  ListView1->setObjectName("ListView1");
  ListView1->setAccessibleName(tr("リネームするファイル"));
  ListView1->setModel(model_);
  ListView1->setItemDelegate(new RowColorsDelegate(ListView1));
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->setEditTriggers(QAbstractItemView::SelectedClicked);
  // Rows of one fixed height let the view show 100,000 rows without measuring them.
  MakeReportView(ListView1);
  ListView1->setColumnWidth(CandidateModel::NewNameColumn, 380);
  ListView1->setColumnWidth(CandidateModel::OldNameColumn, 300);
  ListView1->setColumnWidth(CandidateModel::ResultColumn, 50);
  ListView1->OnKeyDown = [this](QKeyEvent* e) {
    bool used = true;  // a key whose command failed is used up all the same
    RunCommand([&] { used = ListView1KeyDown(e); });
    return used;
  };
  ListView1->OnKeyUp = [this](QKeyEvent* e) { ListView1KeyUp(e); };
  ListView1->OnMouseDown = [this](QMouseEvent* e) { RunCommand([&] { ListView1MouseDown(e); }); };
  ListView1->OnDblClick = [this] { RunCommand([this] { ListView1DblClick(); }); };
  setCentralWidget(ListView1);
}

// The long work of the commands runs while the window stays alive; the
// status bar then shows its progress and a button that stops it.
void TForm1::BuildWorkControls() {
  Worker = new QtWorkRunner(this);
  Worker->setObjectName("Worker");
  WorkProgress = new QProgressBar(this);
  WorkProgress->setObjectName("WorkProgress");
  WorkProgress->setAccessibleName(tr("進行状況"));
  WorkProgress->setFormat(QStringLiteral("%v / %m"));
  StopButton = new QPushButton(tr("中止"), this);
  StopButton->setObjectName("StopButton");
  StopButton->setToolTip(tr("中止 (Esc)"));
  statusBar()->addPermanentWidget(WorkProgress);
  statusBar()->addPermanentWidget(StopButton);
  stop_key_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(StopButton, &QPushButton::clicked, Worker, &QtWorkRunner::Stop);
  connect(stop_key_, &QShortcut::activated, Worker, &QtWorkRunner::Stop);
  connect(Worker, &QtWorkRunner::Started, this, [this] { ShowWorking(true); });
  connect(Worker, &QtWorkRunner::Finished, this, [this] { ShowWorking(false); });
  connect(Worker, &QtWorkRunner::Progressed, this, &TForm1::ShowWorkProgress);
  ShowWorking(false);
  renamer_.SetWorkRunner(Worker);
}

// While work runs nothing else can start: the menu, its shortcuts and the
// list are off, drops and closing are refused; only the stop is on.
void TForm1::ShowWorking(bool working) {
  const bool list_had_focus = ListView1->hasFocus();
  menuBar()->setEnabled(!working);
  for (QAction* action : menuBar()->actions()) action->setEnabled(!working);
  ListView1->setEnabled(!working);
  if (!working && list_had_focus) ListView1->setFocus();
  if (working) WorkProgress->setRange(0, 0);  // busy until the first progress comes
  WorkProgress->setVisible(working);
  StopButton->setVisible(working);
  stop_key_->setEnabled(working);
}

void TForm1::ShowWorkProgress(qulonglong done, qulonglong total) {
  if (total == 0) return;
  WorkProgress->setRange(0, static_cast<int>(total));
  WorkProgress->setValue(static_cast<int>(done));
  // Room for the text at its widest, the total done; the bar's own size
  // holds only a few digits.
  const QString widest = WorkProgress->format()
                             .replace(QStringLiteral("%v"), QString::number(total))
                             .replace(QStringLiteral("%m"), QString::number(total));
  QStyleOptionProgressBar option;
  option.initFrom(WorkProgress);
  const QFontMetrics& metrics = WorkProgress->fontMetrics();
  const QSize text(metrics.horizontalAdvance(widest) + metrics.averageCharWidth() * 2, metrics.height());
  WorkProgress->setMinimumWidth(style()->sizeFromContents(QStyle::CT_ProgressBar, &option, text, WorkProgress).width());
}

int TForm1::MenuHeight() const { return menuBar()->sizeHint().height(); }

// A menu bar wider than the screen would hide its last commands: it takes a
// smaller font, a point at a time, until every command fits.
void TForm1::FitMenuBarToScreen() {
  const QScreen* screen = this->screen();
  if (!screen) return;
  constexpr int kSmallestPoints = 6;
  QFont font = menuBar()->font();
  while (menuBar()->sizeHint().width() > screen->availableGeometry().width() && font.pointSize() > kSmallestPoints) {
    font.setPointSize(font.pointSize() - 1);
    menuBar()->setFont(font);
  }
}

// The current folder; and when the listed rows belong to another folder,
// that one too, since a rename or undo of those rows acts there.
void TForm1::ShowFolderStatus() {
  std::u16string text = FolderStatusText(renamer_.CurrentFolder());
  const CandidateList& rows = renamer_.Candidates();
  const std::optional<std::string> listed = rows.Empty() ? std::nullopt : FolderOfRows(rows);
  if (listed && *listed != renamer_.CurrentFolder())
    text += tr("　一覧のフォルダ: ").toStdU16String() + codepage::ToWide(*listed);
  if (const std::optional<FileSelection>& selection = renamer_.Selection()) {
    text +=
        FormatCounts(tr("　選択したファイルのみ: %d個").toStdU16String(), {static_cast<long long>(selection->Size())});
  }
  StatusPanel->setText(Wide(text));
}

void TForm1::CurrentFolderChanged() { ShowFolderStatus(); }

void TForm1::OptionsChanged() {
  S3->setChecked(renamer_.Options().Subfolders);
  F2->setChecked(renamer_.Options().Folders);
  X1->setChecked(renamer_.Options().NameOnly);
}

// What the current row has to tell (why it is expected to fail, or how its
// rename ended), for the keyboard: the tooltip needs the mouse.
void TForm1::ShowCurrentRowTip() {
  const QModelIndex current = ListView1->currentIndex();
  const QString tip = current.isValid() ? model_->RowTip(current.row()) : QString();
  RowTipPanel->setText(QString(tip).replace(u'\n', QStringLiteral("　")));
  RowTipPanel->setVisible(!tip.isEmpty());
}

void TForm1::ShowPredictionStatus() {
  const CandidateList& rows = renamer_.Candidates();
  const auto failures = static_cast<long long>(rows.PredictedFailures());
  PredictionPanel->setText(rows.Empty() ? QString()
                                        : Wide(FormatCounts(tr("失敗の見込み: %d個").toStdU16String(), {failures})));
}

// The window's sizes and place are stored in the screen's pixels: a start
// under a scale factor (QT_SCALE_FACTOR, a desktop's scaling) stores what a
// start without one shows at the same size on the screen, and back.
int TForm1::StoredPixels(int logical) const { return static_cast<int>(std::lround(logical * devicePixelRatioF())); }

int TForm1::LogicalPixels(int stored) const { return static_cast<int>(std::lround(stored / devicePixelRatioF())); }

WindowSettings TForm1::CurrentWindowSettings() const {
  WindowSettings s;
  s.ClientWidth = StoredPixels(width());
  s.ClientHeight = StoredPixels(height() - MenuHeight());
  s.Column0Width = StoredPixels(ListView1->columnWidth(CandidateModel::NewNameColumn));
  s.Column1Width = StoredPixels(ListView1->columnWidth(CandidateModel::OldNameColumn));
  s.Column2Width = StoredPixels(ListView1->columnWidth(CandidateModel::ResultColumn));
  s.WindowState = static_cast<int>(isMaximized()   ? ShowState::Maximized
                                   : isMinimized() ? ShowState::Minimized
                                                   : ShowState::Normal);
  // A window dragged partly off the screens is stored where its title bar is
  // on one, so that the next start shows it whole.
  const QPoint corner = TitleBarOnScreen(frameGeometry(), TitleBarHeight());
  s.Top = StoredPixels(corner.y());
  s.Left = StoredPixels(corner.x());
  return s;
}

// Applies stored geometry so that the window always lands on a screen with its
// whole title bar: an empty or tiny size grows to what the menu and the list
// need, a width too small for every command of the menu bar grows to it, a
// size larger than the screen (title bar included) shrinks to it, and a
// position that puts any of the title bar off the screens moves the window
// back onto one.
void TForm1::ApplyWindowSettings(const WindowSettings& s) {
  ListView1->setColumnWidth(CandidateModel::NewNameColumn, LogicalPixels(s.Column0Width));
  ListView1->setColumnWidth(CandidateModel::OldNameColumn, LogicalPixels(s.Column1Width));
  ListView1->setColumnWidth(CandidateModel::ResultColumn, LogicalPixels(s.Column2Width));
  saved_show_state_ = ShowStateOf(s.WindowState);

  QSize size = QSize(LogicalPixels(s.ClientWidth), LogicalPixels(s.ClientHeight) + MenuHeight())
                   .expandedTo(minimumSizeHint())
                   .expandedTo(QSize(menuBar()->sizeHint().width(), 0));
  const QPoint stored_corner(LogicalPixels(s.Left), LogicalPixels(s.Top));
  const QPoint position = TitleBarOnScreen(QRect(stored_corner, size), TitleBarHeight());
  if (QScreen* screen = QGuiApplication::screenAt(position))
    size = size.boundedTo(screen->availableGeometry().size() - QSize(0, TitleBarHeight()));
  resize(size);
  move(TitleBarOnScreen(QRect(position, size), TitleBarHeight()));
}

// The height of the window manager's title bar over the window.
int TForm1::TitleBarHeight() const { return vask::TitleBarHeight(this); }

void TForm1::ShowAsSaved() {
  switch (saved_show_state_) {
    case ShowState::Maximized: showMaximized(); break;
    case ShowState::Minimized: showMinimized(); break;
    case ShowState::Normal: show(); break;
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (Worker->Busy()) {
    // The running work is stopped first; the window closes once the command
    // that ran it has ended, after the boxes it still shows.
    Worker->Stop();
    close_when_done_ = true;
    event->ignore();
    return;
  }
  renamer_.Close(CurrentWindowSettings());
  event->accept();
}

void TForm1::WMDropFiles(const std::vector<std::string>& paths) {
  if (!Worker->Busy()) renamer_.DropPaths(paths);
}

void TForm1::ScanFolder(bool pick_folder) { renamer_.ScanFolder(pick_folder); }

// A command of the menu bar itself, run by a click, its access key or its
// shortcut. The bar lets go of the command's item first, as when the pointer
// leaves it: run by its access key, the item would otherwise stay highlighted
// behind every box the command shows, until the command ends.
void TForm1::RunMenuBarCommand(void (TForm1::*handler)()) {
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(menuBar(), &leave);
  RunCommand([this, handler] { (this->*handler)(); });
}

// Every command of the menus and the list runs here: what it throws is shown
// in an error box of the window, which goes on. A close asked for while the
// command's work ran is carried out once the command has ended.
void TForm1::RunCommand(const std::function<void()>& command) {
  RunShowingErrors(ui_, Owner::MainWindow, command);
  if (close_when_done_ && !Worker->Busy()) {
    close_when_done_ = false;
    close();
  }
}

void TForm1::O1Click() { ScanFolder(true); }
void TForm1::T1Click() { ScanFolder(false); }
void TForm1::S1Click() { EditRuleTable(); }

void TForm1::EditRuleTable() {
  AddTable->exec();
  renamer_.SaveRuleTable(Owner::MainWindow);
}

void TForm1::E1Click() { FavDialog->exec(); }

void TForm1::F1Click() { ListFavoritesInMenu(); }

void TForm1::ListFavoritesInMenu() {
  RebuildFavoritesMenu(F1, renamer_.Favorites(), [this](int index) {
    RunCommand([this, index] { FavoriteClick(static_cast<std::size_t>(index)); });
  });
}

void TForm1::A2Click() { renamer_.AddFolderOfChosenFile(); }
void TForm1::N4Click() { renamer_.AddCurrentFolder(); }
void TForm1::FavoriteClick(std::size_t index) { renamer_.ChooseFavorite(index); }

void TForm1::OptionClick() {
  ScanOptions options = renamer_.Options();
  options.Subfolders = S3->isChecked();
  options.Folders = F2->isChecked();
  options.NameOnly = X1->isChecked();
  renamer_.SetOptions(options);
  OptionsChanged();  // a refused change shows the options as they stay
}

void TForm1::R1Click() { renamer_.RenameCheckedRows(); }
void TForm1::M1Click() { renamer_.ListLastBatch(); }

void TForm1::H1Click() {
  const std::optional<std::vector<HistoryEntry>> entries = renamer_.ReadHistory();
  if (!entries) return;
  THistoryDialog dialog(*entries, this);
  if (dialog.exec() != QDialog::Accepted || !dialog.ChosenBatch()) return;
  renamer_.ListHistoryBatch(*dialog.ChosenBatch());
}

void TForm1::A1Click() { renamer_.CheckAllRows(); }
void TForm1::N1Click() { renamer_.UncheckAllRows(); }
void TForm1::N2Click() { renamer_.RemoveCompletedRows(); }

// Whole rows are selected, so the selection's ranges give the rows without
// looking at each cell.
std::vector<std::size_t> TForm1::SelectedRows() const {
  std::vector<std::size_t> rows;
  for (const QItemSelectionRange& range : ListView1->selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(static_cast<std::size_t>(row));
  }
  return DistinctRows(std::move(rows));
}

void TForm1::InvokeShellMenu(ShellMenuMode mode) { renamer_.RunShellMenu(SelectedRows(), mode); }

// The keys of the list act only while some row is selected. Ctrl counts when
// the key event carries it, and also after a key-down of Ctrl in the list
// (CtrlFlag, which the release of any key clears): the window system repeats
// no modifier key, so a Ctrl pressed before the rows were chosen is known only
// from the event. Only the keys that act on the selected rows gather them.
bool TForm1::ListView1KeyDown(QKeyEvent* event) {
  const bool ctrl = CtrlFlag || (event->modifiers() & Qt::ControlModifier);
  const bool select_all_key = event->key() == Qt::Key_A && ctrl;
  if (!ListView1->selectionModel()->hasSelection()) return select_all_key;  // never the view's own select-all
  switch (event->key()) {
    case Qt::Key_Control: CtrlFlag = true; return false;
    case Qt::Key_Space: renamer_.FlipChecks(SelectedRows()); return true;
    case Qt::Key_Delete:
      if (ctrl) {
        renamer_.RemoveRows(SelectedRows());
      } else if (!ListView1->IsEditing()) {
        InvokeShellMenu(ShellMenuMode::Delete);
      }
      return true;
    case Qt::Key_A:
      if (ctrl) ListView1->selectAll();
      return ctrl;
    case Qt::Key_Menu:
      if (!ListView1->IsEditing()) InvokeShellMenu(ShellMenuMode::Popup);
      return true;
    case Qt::Key_F2: EditSelectedNewName(); return true;
    default: return false;
  }
}

void TForm1::EditSelectedNewName() {
  const std::vector<std::size_t> rows = SelectedRows();
  if (!rows.empty()) ListView1->edit(model_->index(static_cast<int>(rows.front()), CandidateModel::NewNameColumn));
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
