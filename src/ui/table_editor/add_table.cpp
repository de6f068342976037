// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/table_editor/add_table.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

#include "core/platform/file_paths.h"
#include "core/rules/rule_editing.h"
#include "core/rules/table_file_names.h"
#include "ui/kit/dropped_paths.h"
#include "ui/kit/error_box.h"
#include "ui/kit/qt_interaction.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/report_view.h"
#include "ui/table_editor/rule_list_model.h"

namespace vask {
namespace {

void SetEntryText(QLineEdit* edit, const std::u16string& text) { edit->setText(QString::fromStdU16String(text)); }

std::u16string EntryText(const QLineEdit* edit) { return edit->text().toStdU16String(); }

}  // namespace

TAddTable::TAddTable(Renamer& renamer, Interaction& ui, QWidget* parent)
    : EditorDialog(parent), renamer_(renamer), ui_(ui) {
  setObjectName(QStringLiteral("AddTable"));
  RegisterOwnerWindow(ui_, Owner::TableEditor, this);  // its boxes belong to it
  setWindowTitle(tr("置換前 -> 置換後 テーブル"));
  BuildControls();
  LayOutControls();
  LetControlsGiveWay({ListView1, Button3, Button4, Edit1, Edit2, Edit3, Edit4});
  // A file dropped anywhere on the editor is a table to read, also on an
  // entry box, which would otherwise type the file's name.
  const DropHandler drop = [this](const std::vector<std::string>& paths) {
    RunShowingErrors(ui_, Owner::TableEditor, [&] { WMDropFiles(paths); });
  };
  for (QWidget* target : std::initializer_list<QWidget*>{this, Edit1, Edit2, Edit3, Edit4})
    AcceptFileDrops(target, drop);
  renamer_.AddObserver(this);
}

TAddTable::~TAddTable() { renamer_.RemoveObserver(this); }

void TAddTable::RuleTableChanged() { ShowTableFileName(); }

void TAddTable::BuildControls() {
  Label3 = AddLabel("Label3", tr("　テーブルファイル名:"), 96);
  Label4 = AddLabel("Label4", QString(), 0);
  Label4->setSizePolicy(QSizePolicy::Ignored,
                        QSizePolicy::Preferred);  // a long name is shortened, see ShowTableFileName
  Label4->installEventFilter(this);
  Label5 = AddLabel("Label5", tr("テスト"), 26);
  Label6 = AddLabel("Label6", QStringLiteral("  ->"), 33);  // the designed 18 and the gap of 15 before Edit4
  Label1 = AddLabel("Label1", tr("置換前:"), 40);
  Label2 = AddLabel("Label2", tr("置換後:"), 40);

  // The controls that take the focus, made in tab order.
  Edit1 = AddEdit("Edit1", 635);
  Edit1->setAccessibleName(tr("置換前"));
  Edit2 = AddEdit("Edit2", 635);
  Edit2->setAccessibleName(tr("置換後"));
  Button1 = AddButton("Button1", tr("追加(&A)"), {75, 25});
  Button1->setDefault(true);
  Button2 = AddButton("Button2", tr("削除(&D)"), {75, 25});
  Button5 = AddButton("Button5", tr("編集(&E)"), {75, 25});
  OKBtn = AddButton("OKBtn", QStringLiteral("OK"), {75, 25});
  Button3 = AddButton("Button3", QStringLiteral("↑"), {26, 165});
  Button3->setAccessibleName(tr("上へ移動"));
  Button4 = AddButton("Button4", QStringLiteral("↓"), {26, 165});
  Button4->setAccessibleName(tr("下へ移動"));
  BuildList();
  Button6 = AddButton("Button6", tr("テーブル読込(&L)"), {105, 25});
  Button7 = AddButton("Button7", tr("テーブル保存(&L)"), {105, 25});
  Edit3 = AddEdit("Edit3", 255);
  Edit3->setAccessibleName(tr("テストするファイル名"));
  Edit3->installEventFilter(this);
  Edit4 = AddEdit("Edit4", 255);
  Edit4->setAccessibleName(tr("テストの結果"));
  Button8 = AddButton("Button8", tr("テスト(&T)"), {75, 25});

  OnClick(Button1, &TAddTable::Button1Click);
  OnClick(Button2, &TAddTable::Button2Click);
  OnClick(Button3, &TAddTable::Button3Click);
  OnClick(Button4, &TAddTable::Button4Click);
  OnClick(Button5, &TAddTable::Button5Click);
  OnClick(Button6, &TAddTable::Button6Click);
  OnClick(Button7, &TAddTable::Button7Click);
  OnClick(Button8, &TAddTable::Button8Click);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  // Whatever changed the table, the test line shows what the rules now make of the sample.
  connect(model_, &QAbstractItemModel::modelReset, this, &TAddTable::TestSampleName);
  connect(model_, &QAbstractItemModel::rowsInserted, this, &TAddTable::TestSampleName);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &TAddTable::TestSampleName);
  connect(model_, &QAbstractItemModel::dataChanged, this, &TAddTable::TestSampleName);
}

// The designed form in layouts. At the designed font every control has its
// designed place and size; where a larger font or a longer caption needs more
// room, the controls grow and the dialog with them. Resized, the list and the
// entry boxes take or give the room.
void TAddTable::LayOutControls() {
  auto* file_row = new QHBoxLayout;
  file_row->setSpacing(0);
  file_row->addWidget(Label3, 0, Qt::AlignVCenter);
  file_row->addSpacing(6);
  file_row->addWidget(Label4, 1, Qt::AlignVCenter);
  file_row->addWidget(Button6);
  file_row->addSpacing(6);
  file_row->addWidget(Button7);

  auto* arrows = new QVBoxLayout;
  arrows->setSpacing(7);
  arrows->addWidget(Button3);
  arrows->addWidget(Button4);

  auto* form = new QGridLayout(this);
  form->setContentsMargins(8, 11, 8, 12);
  form->setSpacing(0);
  form->addLayout(file_row, 0, 0);
  form->setRowMinimumHeight(1, 12);
  form->addWidget(ListView1, 2, 0);
  form->setColumnMinimumWidth(1, 13);
  form->addLayout(arrows, 2, 2);
  form->setRowMinimumHeight(3, 15);
  form->addLayout(EntryLayout(), 4, 0);
}

// The test line, the two entry boxes with their labels, and the buttons
// under them; rows of spacing only keep the designed gaps between them.
QGridLayout* TAddTable::EntryLayout() {
  auto* test_row = new QHBoxLayout;
  test_row->setSpacing(0);
  test_row->addWidget(Edit3, 1);
  test_row->addSpacing(6);
  test_row->addWidget(Label6, 0, Qt::AlignVCenter);
  test_row->addWidget(Edit4, 1);
  test_row->addSpacing(11);
  test_row->addWidget(Button8);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addWidget(Button5);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);

  auto* entry = new QGridLayout;
  entry->setContentsMargins(8, 0, 0, 0);
  entry->setSpacing(0);
  entry->setColumnMinimumWidth(1, 6);
  entry->setColumnStretch(2, 1);
  constexpr Qt::Alignment kLabel = Qt::AlignLeft | Qt::AlignVCenter;
  entry->addWidget(Label5, 0, 0, kLabel);
  entry->addLayout(test_row, 0, 2);
  entry->setRowMinimumHeight(1, 4);
  entry->addWidget(Label1, 2, 0, kLabel);
  entry->addWidget(Edit1, 2, 2);
  entry->setRowMinimumHeight(3, 6);
  entry->addWidget(Label2, 4, 0, kLabel);
  entry->addWidget(Edit2, 4, 2);
  entry->setRowMinimumHeight(5, 6);
  entry->addLayout(buttons, 6, 2);
  return entry;
}

void TAddTable::BuildList() {
  model_ = new RuleListModel(renamer_, this);
  ListView1 = new ReportView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setAccessibleName(tr("置換テーブル"));
  ListView1->setMinimumSize(689, 337);
  ListView1->setModel(model_);
  MakeSingleRowList(ListView1);
  ListView1->setColumnWidth(RuleListModel::BeforeColumn, 320);
  ListView1->setColumnWidth(RuleListModel::AfterColumn, 200);
  ListView1->setColumnWidth(RuleListModel::ErrorColumn, 150);
  ListView1->installEventFilter(this);
  ListView1->viewport()->installEventFilter(this);
  connect(ListView1, &QAbstractItemView::clicked, this, &TAddTable::ListView1Click);
  // A row the person chooses with the keys is taken as a click on it: the rule
  // shown in the entry boxes is always the selected one.
  connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!selecting_) ListView1Click();
  });
}

QLineEdit* TAddTable::AddEdit(const char* name, int designed_width) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QLatin1String(name));
  edit->setMinimumWidth(designed_width);
  return edit;
}

QLabel* TAddTable::AddLabel(const char* name, const QString& caption, int designed_width) {
  auto* label = new QLabel(caption, this);
  label->setObjectName(QLatin1String(name));
  label->setMinimumWidth(designed_width);
  return label;
}

bool TAddTable::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListView1 && event->type() == QEvent::KeyPress) {
    return ListView1KeyDown(static_cast<QKeyEvent*>(event));
  }
  if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonPress) {
    // A click below the rows leaves none selected, as in a list of the desktop.
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && !ListView1->indexAt(mouse->position().toPoint()).isValid()) {
      SelectRow(-1);
      ListView1Click();
    }
  }
  if (watched == Edit3 && event->type() == QEvent::KeyRelease) Edit3KeyUp();
  if (watched == Label4 && event->type() == QEvent::Resize) ShowTableFileName();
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

// The name of the table file, shortened in its middle when the room beside
// the buttons is too small for it; the whole path shows as its tooltip.
void TAddTable::ShowTableFileName() {
  const QString name = Wide(files::ExtractFileName(renamer_.TableFilePath()));
  Label4->setText(Label4->fontMetrics().elidedText(name, Qt::ElideMiddle, Label4->width()));
  Label4->setToolTip(Wide(renamer_.TableFilePath()));
}

void TAddTable::UpdateButtons() {
  const int selected = SelectedIndex();
  const int rows = model_->rowCount();
  SetButtonEnabled(Button2, selected >= 0);
  SetButtonEnabled(Button5, selected >= 0);
  if (rows > 1 && selected >= 0) {
    SetButtonEnabled(Button3, selected > 0);
    SetButtonEnabled(Button4, selected < rows - 1);
  } else {
    SetButtonEnabled(Button3, false);
    SetButtonEnabled(Button4, false);
    Edit1->clear();
    Edit2->clear();
  }
}

// A button that holds the focus hands it to the before-text box before it is
// disabled: the focus would move on to the next button (OK), and the next
// Enter would press that one instead of adding a rule.
void TAddTable::SetButtonEnabled(QPushButton* button, bool enabled) {
  if (!enabled && focusWidget() == button) Edit1->setFocus();
  button->setEnabled(enabled);
}

void TAddTable::ListView1Click() { LoadSelectedRule(); }

void TAddTable::LoadSelectedRule() {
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
  RemoveSelectedRule();
  return true;
}

void TAddTable::Button1Click() { AddTypedRule(); }

void TAddTable::AddTypedRule() {
  const std::u16string before = EntryText(Edit1);
  const std::u16string after = EntryText(Edit2);
  if (AddRefusal refusal = CheckNewRule(renamer_.Rules(), before, after); refusal != AddRefusal::None) {
    ReportAddRefusal(refusal, ui_);
    return;
  }
  model_->AppendRule(before, after);
  Edit1->clear();
  Edit2->clear();
  // Ready for the next rule, with the new one in sight: the list lays out its
  // new row first, or it could not scroll that far.
  ListView1->doItemsLayout();
  ListView1->scrollTo(model_->index(model_->rowCount() - 1, 0));
  Edit1->setFocus();
}

void TAddTable::Button2Click() { RemoveSelectedRule(); }

void TAddTable::RemoveSelectedRule() {
  if (!ConfirmRemoveRule(ui_)) {
    SetButtonEnabled(Button2, false);
    return;
  }
  const int selected = SelectedIndex();
  if (selected < 0) return;
  {
    const QScopedValueRollback quiet(selecting_, true);
    model_->RemoveRule(selected);
  }
  SelectRow(-1);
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

void TAddTable::Button5Click() { ChangeSelectedRule(); }

void TAddTable::ChangeSelectedRule() {
  const int selected = SelectedIndex();
  if (selected < 0) return;
  const std::u16string before = EntryText(Edit1);
  const std::u16string after = EntryText(Edit2);
  if (AddRefusal refusal = CheckChangedRule(before, after); refusal != AddRefusal::None) {
    ReportAddRefusal(refusal, ui_);
    return;
  }
  model_->ChangeRule(selected, before, after);
  Edit1->clear();
  Edit2->clear();
  DisableSelectionButtons();
}

// The file dialogs open in the folder of the default table file.
std::string TAddTable::TableFolder() const { return files::ExtractFileDir(renamer_.Files().DefaultTable); }

void TAddTable::Button6Click() { ReadChosenTableFile(); }

void TAddTable::ReadChosenTableFile() {
  std::optional<std::string> file = ui_.ChooseFile(Owner::TableEditor, FilePurpose::OpenTable, TableFolder());
  if (file) ReadTableFile(*file);
}

void TAddTable::Button7Click() { SaveTableToChosenFile(); }

void TAddTable::SaveTableToChosenFile() {
  std::optional<std::string> file = ui_.ChooseFile(Owner::TableEditor, FilePurpose::SaveTable, TableFolder());
  if (!file) return;
  renamer_.SaveRuleTableAs(*file);
  RefreshRuleList();
  UpdateButtons();
}

void TAddTable::Button8Click() { TestSampleName(); }

void TAddTable::TestSampleName() {
  Edit4->setText(QString::fromStdU16String(RunTableTest(renamer_.Rules(), EntryText(Edit3), renamer_.CurrentFolder())));
}

void TAddTable::Edit3KeyUp() { TestSampleName(); }

void TAddTable::WMDropFiles(const std::vector<std::string>& paths) { ReadDroppedTableFile(paths); }

void TAddTable::ReadDroppedTableFile(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  const std::string& path = paths.front();
  if (!IsTableFileName(path)) {
    ShowError(ui_, Owner::TableEditor, tr("非対応の形式です。").toStdU16String());
    return;
  }
  ui_.OfferFile(Owner::TableEditor, FilePurpose::OpenTable, path);  // the next read offers it
  ReadTableFile(path);
}

// Makes `path` the table file and reads it in place of the rules held now,
// unless the user cancels when asked to save the changed rules first.
void TAddTable::ReadTableFile(const std::string& path) {
  if (!renamer_.ReadTableFile(path)) return;
  RefreshRuleList();
  UpdateButtons();
}

// A click of `button` runs `handler`; what it throws shows in an error box of the dialog.
void TAddTable::OnClick(QPushButton* button, void (TAddTable::*handler)()) {
  connect(button, &QPushButton::clicked, this,
          [this, handler] { RunShowingErrors(ui_, Owner::TableEditor, [this, handler] { (this->*handler)(); }); });
}

int TAddTable::SelectedIndex() const {
  const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

// Selects `row`, or no row for -1, as the program does it: without what a
// click on the row does.
void TAddTable::SelectRow(int row) {
  const QScopedValueRollback quiet(selecting_, true);
  if (row < 0) {
    ListView1->clearSelection();
    return;
  }
  ListView1->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TAddTable::DisableSelectionButtons() {
  SetButtonEnabled(Button2, false);
  SetButtonEnabled(Button5, false);
}

}  // namespace vask
