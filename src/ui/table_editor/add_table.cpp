// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/table_editor/add_table.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

#include "core/app/program_files.h"
#include "core/platform/file_paths.h"
#include "core/platform/text_format.h"
#include "core/rules/after_help.h"
#include "core/rules/rule_editing.h"
#include "core/rules/table_file_names.h"
#include "ui/kit/dropped_paths.h"
#include "ui/kit/error_box.h"
#include "ui/kit/qt_interaction.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/report_view.h"
#include "ui/kit/window_placement.h"
#include "ui/table_editor/preview_model.h"
#include "ui/table_editor/preview_worker.h"
#include "ui/table_editor/rule_list_model.h"

namespace vask {
namespace {

void SetEntryText(QLineEdit* edit, const std::u16string& text) { edit->setText(QString::fromStdU16String(text)); }

std::u16string EntryText(const QLineEdit* edit) { return edit->text().toStdU16String(); }

// The height of the size grip in the corner of a resizable dialog.
int SizeGripHeight(const QWidget* dialog) {
  QStyleOption option;
  option.initFrom(dialog);
  return dialog->style()->sizeFromContents(QStyle::CT_SizeGrip, &option, QSize(13, 13), dialog).height();
}

// How long the preview waits after a change for the next one: typing goes
// on without a preview made for each key.
constexpr int kPreviewDelayMs = 40;

// The rule an empty table offers to start from.
constexpr char16_t kExampleBefore[] = u"^(.*)\\.jpeg$";
constexpr char16_t kExampleAfter[] = u"$1.jpg";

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
  Edit1->setPlaceholderText(tr("例: ^IMG_(\\d+)\\.JPG$"));
  Edit2 = AddEdit("Edit2", 635);
  Edit2->setAccessibleName(tr("置換後"));
  Edit2->setPlaceholderText(tr("例: photo_$1.jpg"));
  Edit2->setToolTip(QString::fromStdU16String(AfterHelpText()));
  Button1 = AddButton("Button1", tr("追加(&A)"), {75, 25});
  Button1->setDefault(true);
  Button2 = AddButton("Button2", tr("削除(&D)"), {75, 25});
  Button5 = AddButton("Button5", tr("編集(&E)"), {75, 25});
  HelpButton = AddButton("HelpButton", tr("書式(&H)"), {75, 25});
  HelpButton->setToolTip(tr("置換後の書式とトークン"));
  PreviewCheck = new QCheckBox(tr("プレビュー(&V)"), this);
  PreviewCheck->setObjectName(QStringLiteral("PreviewCheck"));
  PreviewCheck->setChecked(true);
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
  BuildPreview();

  OnClick(Button1, &TAddTable::Button1Click);
  OnClick(Button2, &TAddTable::Button2Click);
  OnClick(Button3, &TAddTable::Button3Click);
  OnClick(Button4, &TAddTable::Button4Click);
  OnClick(Button5, &TAddTable::Button5Click);
  OnClick(Button6, &TAddTable::Button6Click);
  OnClick(Button7, &TAddTable::Button7Click);
  OnClick(Button8, &TAddTable::Button8Click);
  OnClick(HelpButton, &TAddTable::ShowAfterTextHelp);
  OnClick(ExampleButton, &TAddTable::AddExampleRule);
  connect(PreviewCheck, &QCheckBox::toggled, this, &TAddTable::ShowPreviewPanel);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  // Whatever changed the table, the test line and the preview show what the
  // rules now make of the sample and of the folder; the preview follows the
  // typed rule too.
  connect(model_, &QAbstractItemModel::modelReset, this, &TAddTable::RulesChanged);
  connect(model_, &QAbstractItemModel::rowsInserted, this, &TAddTable::RulesChanged);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &TAddTable::RulesChanged);
  connect(model_, &QAbstractItemModel::dataChanged, this, &TAddTable::RulesChanged);
  connect(Edit1, &QLineEdit::textChanged, this, &TAddTable::SchedulePreview);
  connect(Edit2, &QLineEdit::textChanged, this, &TAddTable::SchedulePreview);
}

// Below the form: how many files the rules change, and the first rows a scan
// would list, worked out on a thread of their own.
void TAddTable::BuildPreview() {
  PreviewStatus = AddLabel("PreviewStatus", QString(), 0);
  PreviewStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // a narrow editor cuts it
  ExampleButton = AddButton("ExampleButton", tr("例を追加(&X)"), {75, 25});
  ExampleButton->setToolTip(QString::fromUtf16(kExampleBefore) + QStringLiteral("  →  ") +
                            QString::fromUtf16(kExampleAfter));
  preview_model_ = new PreviewModel(this);
  PreviewList = new ReportView(this);
  PreviewList->setObjectName(QStringLiteral("PreviewList"));
  PreviewList->setAccessibleName(tr("プレビュー"));
  PreviewList->setModel(preview_model_);
  MakeSingleRowList(PreviewList);
  PreviewList->setColumnWidth(PreviewModel::NewNameColumn, 280);
  PreviewList->setColumnWidth(PreviewModel::OldNameColumn, 280);
  PreviewList->setColumnWidth(PreviewModel::ResultColumn, 120);
  // Two rows at the least, so that a small screen still holds the form.
  PreviewList->setMinimumSize(fontMetrics().averageCharWidth() * 16, fontMetrics().height() * 4);

  preview_worker_ = new PreviewWorker(this);
  connect(preview_worker_, &PreviewWorker::Ready, this, &TAddTable::ShowPreview);
  preview_timer_ = new QTimer(this);
  preview_timer_->setSingleShot(true);
  preview_timer_->setInterval(kPreviewDelayMs);
  connect(preview_timer_, &QTimer::timeout, this, &TAddTable::RequestPreview);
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

  auto* form_part = new QWidget(this);
  form_part->setObjectName(QStringLiteral("FormPart"));
  auto* form = new QGridLayout(form_part);
  form->setContentsMargins(8, 11, 8, 12);
  form->setSpacing(0);
  form->addLayout(file_row, 0, 0);
  form->setRowMinimumHeight(1, 12);
  form->addWidget(ListView1, 2, 0);
  form->setColumnMinimumWidth(1, 13);
  form->addLayout(arrows, 2, 2);
  form->setRowMinimumHeight(3, 15);
  form->addLayout(EntryLayout(), 4, 0);

  // Below, the preview: its count, an example rule for an empty table, its
  // rows. It keeps the height the person gives it; the form takes the rest.
  PreviewPart = new QWidget(this);
  PreviewPart->setObjectName(QStringLiteral("PreviewPart"));
  auto* preview_row = new QHBoxLayout;
  preview_row->setSpacing(6);
  preview_row->addWidget(PreviewStatus, 1);
  preview_row->addWidget(ExampleButton);
  auto* preview = new QVBoxLayout(PreviewPart);
  preview->setContentsMargins(8, 0, 8, std::max(12, SizeGripHeight(this) + 1));  // the grip stays off the rows
  preview->setSpacing(4);
  preview->addLayout(preview_row);
  preview->addWidget(PreviewList, 1);

  Splitter = new QSplitter(Qt::Vertical, this);
  Splitter->setObjectName(QStringLiteral("Splitter"));
  Splitter->setChildrenCollapsible(false);
  Splitter->addWidget(form_part);
  Splitter->addWidget(PreviewPart);
  Splitter->setStretchFactor(0, 1);
  Splitter->setStretchFactor(1, 0);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(Splitter);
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
  buttons->addWidget(HelpButton);
  buttons->addStretch(1);
  buttons->addWidget(PreviewCheck);
  buttons->addSpacing(6);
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
    SchedulePreview();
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
  const PreviewSettings& preview = renamer_.Preview();
  PreviewCheck->setChecked(preview.Shown);
  ShowPreviewPanel(preview.Shown);
  ExampleButton->setVisible(preview.Shown && model_->rowCount() == 0);
  SchedulePreview();
}

void TAddTable::showEvent(QShowEvent* event) {
  EditorDialog::showEvent(event);
  if (event->spontaneous() || preview_placed_) return;
  preview_placed_ = true;
  PlacePreview();
}

// At the first showing the form has its designed height and the preview the
// height it was left at, as far as the screen holds them.
void TAddTable::PlacePreview() {
  const int form = Splitter->widget(0)->sizeHint().height();
  const int handle = Splitter->handleWidth();
  int height = form + handle + renamer_.Preview().Height;
  if (QScreen* on = parentWidget() ? parentWidget()->screen() : screen())
    height = std::min(height, on->availableGeometry().height() - FrameExtent(this).height());
  resize(width(), std::max(height, minimumSizeHint().height()));
  layout()->activate();
  Splitter->setSizes({form, std::max(0, Splitter->height() - form - handle)});
  CenterOnScreen(this);
}

// The preview's state and height are kept for the next opening and the next run.
void TAddTable::hideEvent(QHideEvent* event) {
  EditorDialog::hideEvent(event);
  // A closed editor makes no preview and holds no rows.
  preview_timer_->stop();
  preview_worker_->Cancel();
  preview_worker_->LetGo(preview_model_->SetRows(nullptr));
  PreviewSettings preview = renamer_.Preview();
  preview.Shown = PreviewCheck->isChecked();
  if (PreviewPart->isVisible()) preview.Height = PreviewPart->height();
  renamer_.SetPreview(preview);
}

void TAddTable::AddExampleRule() {
  model_->AppendRule(kExampleBefore, kExampleAfter);
  ExampleButton->hide();
}

void TAddTable::ShowAfterTextHelp() {
  ui_.MessageBox(Owner::TableEditor, AfterHelpText(), tr("置換後の書式").toStdU16String(), Buttons::Ok,
                 Icon::Information);
}

void TAddTable::ShowPreviewPanel(bool shown) {
  PreviewPart->setVisible(shown);
  ExampleButton->setVisible(shown && model_->rowCount() == 0);
  if (shown) SchedulePreview();
}

void TAddTable::RulesChanged() {
  TestSampleName();
  SchedulePreview();
}

void TAddTable::SchedulePreview() {
  if (PreviewCheck->isChecked()) preview_timer_->start();
}

void TAddTable::RequestPreview() {
  preview_worker_->Request({renamer_.CurrentFolder(), renamer_.Rules(), EntryText(Edit1), EntryText(Edit2),
                            SelectedIndex(), OwnFilePaths(renamer_.Files(), renamer_.TableFilePath())});
}

void TAddTable::ShowPreview(std::shared_ptr<const CandidateList> rows, bool whole) {
  const bool readable = rows != nullptr;
  preview_worker_->LetGo(preview_model_->SetRows(std::move(rows)));
  if (!readable) return PreviewStatus->setText(tr("フォルダを読み込めません。"));
  if (!whole) {
    return PreviewStatus->setText(
        Wide(FormatCounts(tr("最初の%d個を表示しています。残りのファイルを調べています…").toStdU16String(),
                          {preview_model_->rowCount()})));
  }
  const auto matched = static_cast<long long>(preview_model_->Matched());
  const auto failures = static_cast<long long>(preview_model_->PredictedFailures());
  QString text =
      Wide(FormatCounts(tr("名前が変わるファイル: %d個　失敗の見込み: %d個").toStdU16String(), {matched, failures}));
  if (preview_model_->rowCount() < matched)
    text += Wide(FormatCounts(tr("（最初の%d個を表示）").toStdU16String(), {preview_model_->rowCount()}));
  if (ExampleButton->isVisible() && Edit1->text().isEmpty()) text = tr("例のルール: ") + ExampleButton->toolTip();
  PreviewStatus->setText(text);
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
