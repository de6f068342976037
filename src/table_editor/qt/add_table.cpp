#include "table_editor/qt/add_table.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/qt/qt_text.h"
#include "platform/files.h"
#include "platform/qt/dropped_paths.h"
#include "platform/qt/report_view.h"
#include "platform/qt/window_placement.h"
#include "table_editor/rule_editing.h"
#include "table_editor/qt/rule_list_model.h"
#include "table_editor/table_files.h"

namespace vask {
namespace {

constexpr int kTypedLimit = 128;  // characters a person may type in an entry box

// Typing stops at kTypedLimit characters; a longer text put there by the
// program stays whole and can be shortened, never lengthened.
void KeepTypingLimit(QLineEdit* edit) {
  edit->setMaxLength(std::max(kTypedLimit, static_cast<int>(edit->text().size())));
}

void SetEntryText(QLineEdit* edit, const std::u16string& text) {
  edit->setMaxLength(std::max(kTypedLimit, static_cast<int>(text.size())));
  edit->setText(QString::fromStdU16String(text));
}

std::u16string EntryText(const QLineEdit* edit) { return edit->text().toStdU16String(); }

}  // namespace

TAddTable::TAddTable(Renamer& renamer, Interaction& ui, QWidget* parent)
    : QDialog(parent), renamer_(renamer), ui_(ui) {
  setObjectName(QStringLiteral("AddTable"));
  setWindowTitle(QStringLiteral("置換前 -> 置換後 テーブル"));
  setFixedSize(744, 520);
  setAcceptDrops(true);
  BuildControls();
}

void TAddTable::BuildControls() {
  Label3 = AddLabel("Label3", QStringLiteral("　テーブルファイル名:"), {8, 16, 96, 13});
  Label4 = AddLabel("Label4", QString(), {110, 16, 0, 13});
  Label5 = AddLabel("Label5", QStringLiteral("テスト"), {16, 405, 26, 13});
  Label6 = AddLabel("Label6", QStringLiteral("  ->"), {323, 405, 18, 13});
  Label1 = AddLabel("Label1", QStringLiteral("置換前:"), {16, 432, 40, 13});
  Label2 = AddLabel("Label2", QStringLiteral("置換後:"), {16, 459, 40, 13});

  // The controls that take the focus, made in tab order.
  Edit1 = AddEdit("Edit1", {62, 429, 635, 21});
  Edit2 = AddEdit("Edit2", {62, 456, 635, 21});
  for (QLineEdit* entry : {Edit1, Edit2}) {
    KeepTypingLimit(entry);
    connect(entry, &QLineEdit::textChanged, entry, [entry] { KeepTypingLimit(entry); });
  }
  Button1 = AddButton("Button1", QStringLiteral("追加(&A)"), {62, 483, 75, 25});
  Button1->setDefault(true);
  Button2 = AddButton("Button2", QStringLiteral("削除(&D)"), {143, 483, 75, 25});
  Button5 = AddButton("Button5", QStringLiteral("編集(&E)"), {224, 483, 75, 25});
  OKBtn = AddButton("OKBtn", QStringLiteral("OK"), {622, 483, 75, 25});
  Button3 = AddButton("Button3", QStringLiteral("↑"), {710, 48, 26, 165});
  Button4 = AddButton("Button4", QStringLiteral("↓"), {710, 220, 26, 165});
  BuildList();
  Button6 = AddButton("Button6", QStringLiteral("テーブル読込(&L)"), {481, 11, 105, 25});
  Button7 = AddButton("Button7", QStringLiteral("テーブル保存(&L)"), {592, 11, 105, 25});
  Edit3 = AddEdit("Edit3", {62, 402, 255, 21});
  Edit3->installEventFilter(this);
  Edit4 = AddEdit("Edit4", {356, 402, 255, 21});
  Button8 = AddButton("Button8", QStringLiteral("テスト(&T)"), {622, 400, 75, 25});

  connect(Button1, &QPushButton::clicked, this, &TAddTable::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TAddTable::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TAddTable::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TAddTable::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TAddTable::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TAddTable::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TAddTable::Button7Click);
  connect(Button8, &QPushButton::clicked, this, &TAddTable::Button8Click);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TAddTable::BuildList() {
  model_ = new RuleListModel(renamer_.Rules(), this);
  ListView1 = new QTableView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setGeometry(8, 48, 689, 337);
  ListView1->setModel(model_);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setTabKeyNavigation(false);
  MakeReportView(ListView1);
  ListView1->setColumnWidth(RuleListModel::BeforeColumn, 320);
  ListView1->setColumnWidth(RuleListModel::AfterColumn, 200);
  ListView1->setColumnWidth(RuleListModel::ErrorColumn, 150);
  ListView1->installEventFilter(this);
  ListView1->viewport()->installEventFilter(this);
  connect(ListView1, &QAbstractItemView::clicked, this, &TAddTable::ListView1Click);
}

QPushButton* TAddTable::AddButton(const char* name, const QString& caption, QRect geometry) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(geometry);
  return button;
}

QLineEdit* TAddTable::AddEdit(const char* name, QRect geometry) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QLatin1String(name));
  edit->setGeometry(geometry);
  return edit;
}

QLabel* TAddTable::AddLabel(const char* name, const QString& caption, QRect geometry) {
  auto* label = new QLabel(caption, this);
  label->setObjectName(QLatin1String(name));
  PlaceLabel(label, geometry.topLeft(), geometry.size());
  return label;
}

// A label keeps its designed place and size, but grows to its text where the
// font needs more room, its middle staying on the designed line.
void TAddTable::PlaceLabel(QLabel* label, QPoint top_left, QSize designed) {
  QSize size = designed.expandedTo(label->sizeHint());
  label->setGeometry(top_left.x(), top_left.y() + (designed.height() - size.height()) / 2, size.width(),
                     size.height());
}

void TAddTable::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;  // shown again after being minimised
  CenterOnScreen(this);
  FormShow();
}

bool TAddTable::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListView1 && event->type() == QEvent::KeyPress) {
    return ListView1KeyDown(static_cast<QKeyEvent*>(event));
  }
  if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonPress) {
    // A click below the rows leaves none selected, as in a list of the desktop.
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && !ListView1->indexAt(mouse->position().toPoint()).isValid()) {
      ListView1->clearSelection();
      ListView1Click();
    }
  }
  if (watched == Edit3 && event->type() == QEvent::KeyRelease) Edit3KeyUp();
  return QDialog::eventFilter(watched, event);
}

void TAddTable::FormShow() {
  RefreshRuleList();
  UpdateButtons();
}

void TAddTable::RefreshRuleList() {
  model_->Clear();
  renamer_.FallBackToDefaultTable();
  ShowTableFileName();
  model_->Refresh();
}

void TAddTable::ShowTableFileName() {
  Label4->setText(Wide(files::ExtractFileName(renamer_.TableFilePath())));
  const QRect label3 = Label3->geometry();
  PlaceLabel(Label4, {label3.right() + 7, 16}, {0, 13});
}

void TAddTable::UpdateButtons() {
  const int selected = SelectedIndex();
  const int rows = model_->rowCount();
  Button2->setEnabled(selected >= 0);
  Button5->setEnabled(selected >= 0);
  if (rows > 1 && selected >= 0) {
    Button3->setEnabled(selected > 0);
    Button4->setEnabled(selected < rows - 1);
  } else {
    Button3->setEnabled(false);
    Button4->setEnabled(false);
    Edit1->clear();
    Edit2->clear();
  }
}

void TAddTable::ListView1Click() {
  UpdateButtons();
  const int selected = SelectedIndex();
  if (selected < 0) return;
  const auto& [before, after] = renamer_.Rules().Row(selected);
  SetEntryText(Edit1, StripLineFeeds(before));
  SetEntryText(Edit2, StripLineFeeds(after));
  model_->CheckRow(selected, EntryText(Edit1));
}

bool TAddTable::ListView1KeyDown(QKeyEvent* event) {
  if (event->key() != Qt::Key_Delete) return false;
  Button2Click();
  return true;
}

void TAddTable::Button1Click() {
  const std::u16string before = EntryText(Edit1);
  const std::u16string after = EntryText(Edit2);
  if (AddRefusal refusal = CheckNewRule(renamer_.Rules(), before, after); refusal != AddRefusal::None) {
    ReportAddRefusal(refusal, ui_);
    return;
  }
  model_->AppendRule(before, after);
  Edit1->clear();
  Edit2->clear();
}

void TAddTable::Button2Click() {
  if (!ConfirmRemoveRule(ui_)) {
    Button2->setEnabled(false);
    return;
  }
  const int selected = SelectedIndex();
  if (selected < 0) return;
  model_->RemoveRule(selected);
  ListView1->clearSelection();
  DisableSelectionButtons();
}

void TAddTable::Button3Click() { MoveSelectedRule(-1); }
void TAddTable::Button4Click() { MoveSelectedRule(+1); }

void TAddTable::MoveSelectedRule(int by) {
  const int from = SelectedIndex();
  const int to = from + by;
  if (from < 0 || to < 0 || to >= model_->rowCount()) return;
  model_->SwapRules(from, to);
  SelectRow(to);
  UpdateButtons();
}

void TAddTable::Button5Click() {
  const int selected = SelectedIndex();
  if (selected < 0) return;
  model_->ChangeRule(selected, EntryText(Edit1), EntryText(Edit2));
  Edit1->clear();
  Edit2->clear();
  DisableSelectionButtons();
}

// The file dialogs open in the folder of the default table file.
std::string TAddTable::TableFolder() const { return files::ExtractFileDir(renamer_.Files().DefaultTable); }

void TAddTable::Button6Click() {
  std::optional<std::string> file = ui_.ChooseFile(Owner::TableEditor, FilePurpose::OpenTable, TableFolder());
  if (file) ReadTableFile(*file);
}

void TAddTable::Button7Click() {
  std::optional<std::string> file = ui_.ChooseFile(Owner::TableEditor, FilePurpose::SaveTable, TableFolder());
  if (!file) return;
  renamer_.SaveRuleTableAs(*file);
  RefreshRuleList();
  UpdateButtons();
}

void TAddTable::Button8Click() { Edit4->setText(QString::fromStdU16String(RunTableTest(renamer_.Rules(), EntryText(Edit3)))); }

void TAddTable::Edit3KeyUp() { Button8Click(); }

void TAddTable::WMDropFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  const std::string& path = paths.front();
  if (!IsTableFileName(path)) {
    ShowError(ui_, Owner::TableEditor, u"非対応の形式です。");
    return;
  }
  ReadTableFile(path);
}

// Makes `path` the table file and reads it in place of the rules held now.
void TAddTable::ReadTableFile(const std::string& path) {
  renamer_.ReadTableFile(path);
  RefreshRuleList();
  UpdateButtons();
}

void TAddTable::dragEnterEvent(QDragEnterEvent* event) {
  if (HasDroppedFiles(event->mimeData())) event->acceptProposedAction();
}

void TAddTable::dragMoveEvent(QDragMoveEvent* event) {
  if (HasDroppedFiles(event->mimeData())) event->acceptProposedAction();
}

void TAddTable::dropEvent(QDropEvent* event) {
  WMDropFiles(DroppedPaths(event->mimeData()));
  event->acceptProposedAction();
}

int TAddTable::SelectedIndex() const {
  const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TAddTable::SelectRow(int row) {
  ListView1->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TAddTable::DisableSelectionButtons() {
  Button2->setEnabled(false);
  Button5->setEnabled(false);
}

}  // namespace vask
