// SPDX-License-Identifier: GPL-3.0-or-later
// The table editor driven as a person uses it: clicks in the list, typing,
// buttons, keys and dropped files.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/codepage.h"
#include "core/platform/codepage_select.h"
#include "core/platform/file_identity.h"
#include "core/rules/after_help.h"
#include "support/designed_form.h"
#include "support/named_child.h"
#include "support/profile_files.h"
#include "support/qtest_interaction.h"
#include "support/table_file_bytes.h"
#include "support/temp_dir.h"
#include "ui/table_editor/add_table.h"

namespace vask {

using testing::NamedChild;
using testing::QTestInteraction;
using testing::TableFileBytes;
using testing::TempDir;
using Rows = std::vector<std::pair<std::u16string, std::u16string>>;

namespace {

const std::u16string kRemoveQuestion = u"この正規表現を削除しますか？";

// Rows as the table holds them: each text ends in a line feed.
Rows WithLineFeeds(const Rows& rows) {
  Rows stored;
  for (const auto& [before, after] : rows) stored.emplace_back(before + u"\n", after + u"\n");
  return stored;
}

}  // namespace

class AddTableTest : public QObject {
  Q_OBJECT

 private:
  // The editor's controls, found by their object names.
  struct Controls {
    explicit Controls(const QWidget& editor)
        : Label1(NamedChild<QLabel>(editor, "Label1")),
          Label2(NamedChild<QLabel>(editor, "Label2")),
          Label3(NamedChild<QLabel>(editor, "Label3")),
          Label4(NamedChild<QLabel>(editor, "Label4")),
          Label5(NamedChild<QLabel>(editor, "Label5")),
          Label6(NamedChild<QLabel>(editor, "Label6")),
          Edit1(NamedChild<QLineEdit>(editor, "Edit1")),
          Edit2(NamedChild<QLineEdit>(editor, "Edit2")),
          Edit3(NamedChild<QLineEdit>(editor, "Edit3")),
          Edit4(NamedChild<QLineEdit>(editor, "Edit4")),
          Button1(NamedChild<QPushButton>(editor, "Button1")),
          Button2(NamedChild<QPushButton>(editor, "Button2")),
          Button3(NamedChild<QPushButton>(editor, "Button3")),
          Button4(NamedChild<QPushButton>(editor, "Button4")),
          Button5(NamedChild<QPushButton>(editor, "Button5")),
          Button6(NamedChild<QPushButton>(editor, "Button6")),
          Button7(NamedChild<QPushButton>(editor, "Button7")),
          Button8(NamedChild<QPushButton>(editor, "Button8")),
          OKBtn(NamedChild<QPushButton>(editor, "OKBtn")),
          ListView1(NamedChild<QTableView>(editor, "ListView1")) {}
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8, *OKBtn;
    QTableView* ListView1;
  };

  // Shows a fresh editor on the table file "vasksetting.vsk" holding `rows`,
  // read into the rule table as at start-up.
  const Controls& Show(const Rows& rows) {
    exe_->CreateFile("vasksetting.vsk", TableFileBytes(rows));
    renamer_ = std::make_unique<Renamer>(FilesBesideProgram(exe_->Path()), *ui_);
    renamer_->Start(WindowSettings{});
    dialog_ = std::make_unique<TAddTable>(*renamer_, *ui_);
    controls_ = std::make_unique<Controls>(*dialog_);
    Reopen();
    return *controls_;
  }

  void Reopen() {
    dialog_->hide();
    dialog_->show();
    dialog_->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog_.get())) QTest::qFail("the editor was not shown", __FILE__, __LINE__);
  }

  // Rules r1 .. r`count` with the after text x.
  static Rows Numbered(int count) {
    Rows rows;
    for (int i = 1; i <= count; ++i) rows.emplace_back(u"r" + QString::number(i).toStdU16String(), u"x");
    return rows;
  }

  QAbstractItemModel* Model() const { return controls_->ListView1->model(); }
  QString Cell(int row, int column) const { return Model()->index(row, column).data().toString(); }
  int RowCount() const { return Model()->rowCount(); }

  void ClickRow(int row) {
    QTableView* list = controls_->ListView1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(Model()->index(row, 0)).center());
  }
  void ClickBelowRows() {
    QWidget* viewport = controls_->ListView1->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() - 5));
  }
  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  // One key whose text is `text`, as an input method hands over a character.
  static void PressKeyTyping(QWidget* widget, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
  }
  void Enter(const QString& before, const QString& after) {
    Type(controls_->Edit1, before);
    Type(controls_->Edit2, after);
  }

  // The enabled state of "削除", "編集", "↑" and "↓", as "1" and "0".
  QString ButtonStates() const {
    QString states;
    for (QPushButton* b : {controls_->Button2, controls_->Button5, controls_->Button3, controls_->Button4})
      states += b->isEnabled() ? u'1' : u'0';
    return states;
  }

  // The selected row, or -1.
  int Selected() const {
    const QModelIndexList rows = controls_->ListView1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
  }

  Rows Stored() const {
    Rows rows;
    for (const auto& [before, after] : renamer_->Rules().RuleTexts()) rows.emplace_back(before, after);
    return rows;
  }

  // Every row of the list as "before|after|error".
  QStringList ListRows() const {
    QStringList rows;
    for (int r = 0; r < RowCount(); ++r) rows << Cell(r, 0) + u'|' + Cell(r, 1) + u'|' + Cell(r, 2);
    return rows;
  }

  using Where = QTestInteraction::Where;

  void ExpectRemoveQuestion(Answer answer, Where where = Where::current()) {
    ui_->ExpectMessageBox(kRemoveQuestion, u"確認", Buttons::OkCancel, Icon::Warning, answer, Owner::TableEditor,
                          where);
  }
  void ExpectSaveChangesQuestion(Answer answer, Where where = Where::current()) {
    ui_->ExpectMessageBox(u"テーブルが変更されています。\n読み込む前に保存しますか？", u"確認", Buttons::YesNoCancel,
                          Icon::Question, answer, Owner::TableEditor, where);
  }

  void ExpectWarning(std::u16string text, std::u16string caption, Where where = Where::current()) {
    ui_->ExpectMessageBox(std::move(text), std::move(caption), Buttons::Ok, Icon::Warning, Answer::Ok,
                          Owner::TableEditor, where);
  }

  // Drops `paths` onto the middle of `on` (the list by default), the way the
  // window system hands over a drop from a file manager.
  void Drop(const std::vector<std::string>& paths, QWidget* on = nullptr) {
    if (!on) on = controls_->ListView1;
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    data.setUrls(urls);
    data.setText(urls.front().toString());  // as file managers add it
    QPoint at = on->mapTo(dialog_.get(), on->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog_->windowHandle(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog_->windowHandle(), &drop);
  }

  std::unique_ptr<TempDir> exe_;
  std::unique_ptr<Renamer> renamer_;
  std::unique_ptr<QTestInteraction> ui_;
  std::unique_ptr<TAddTable> dialog_;
  std::unique_ptr<Controls> controls_;
  QFont default_font_;

 private Q_SLOTS:
  void initTestCase() { default_font_ = QApplication::font(); }

  void init() {
    exe_ = std::make_unique<TempDir>();
    ui_ = std::make_unique<QTestInteraction>(QTestInteraction::Where::current());
  }

  void cleanup() {
    controls_.reset();
    dialog_.reset();
    renamer_.reset();
    ui_.reset();  // reports what was expected and never came
    exe_.reset();
    codepage::SetCodePage("UTF-8");
    QApplication::setFont(default_font_);
  }

  // At the default font the editor has its designed size and places, give or
  // take the few pixels the font needs beyond the designed one.
  void formIsAsDesigned() {
    const Controls& c = Show({});
    QCOMPARE(dialog_->objectName(), QStringLiteral("AddTable"));
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("置換前 -> 置換後 テーブル"));
    QVERIFY(testing::IsResizableAndCentred(*dialog_));
    // The form at its designed size, the preview below it.
    testing::VerifyControls(*NamedChild<QWidget>(*dialog_, "FormPart"), {744, 520}, 8,
                            {
                                {c.Button6, "テーブル読込(&L)", {481, 11, 105, 25}},
                                {c.Button7, "テーブル保存(&L)", {592, 11, 105, 25}},
                                {c.ListView1, "", {8, 48, 689, 337}},
                                {c.Button3, "↑", {710, 48, 26, 165}},
                                {c.Button4, "↓", {710, 220, 26, 165}},
                                {c.Edit3, "", {62, 402, 255, 21}},
                                {c.Edit4, "", {356, 402, 255, 21}},
                                {c.Button8, "テスト(&T)", {622, 400, 75, 25}},
                                {c.Edit1, "", {62, 429, 635, 21}},
                                {c.Edit2, "", {62, 456, 635, 21}},
                                {c.Button1, "追加(&A)", {62, 483, 75, 25}},
                                {c.Button2, "削除(&D)", {143, 483, 75, 25}},
                                {c.Button5, "編集(&E)", {224, 483, 75, 25}},
                                {c.OKBtn, "OK", {622, 483, 75, 25}},
                            });
    // Labels start where designed, their middle on the designed line.
    struct Caption {
      QLabel* label;
      QString text;
      QPoint left_middle;
    } labels[] = {
        {c.Label3, "　テーブルファイル名:", {8, 22}},
        {c.Label5, "テスト", {16, 411}},
        {c.Label6, "  ->", {323, 411}},
        {c.Label1, "置換前:", {16, 438}},
        {c.Label2, "置換後:", {16, 465}},
    };
    for (const Caption& c : labels) {
      QCOMPARE(c.label->text(), c.text);
      QVERIFY(qAbs(c.label->x() - c.left_middle.x()) <= 2);
      QVERIFY(qAbs(c.label->geometry().center().y() - c.left_middle.y()) <= 4);
    }
    QCOMPARE(c.Label4->text(), QStringLiteral("vasksetting.vsk"));
    QCOMPARE(c.Label4->toolTip(), QString::fromStdString(renamer_->TableFilePath()));
    QVERIFY(c.Label4->x() > c.Label3->geometry().right());
    testing::VerifyNothingCutOrCovered(*dialog_);

    QStringList titles;
    for (int c = 0; c < Model()->columnCount(); ++c) titles << Model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, QStringList({"置換前", "置換後", "エラー"}));
    QCOMPARE(c.ListView1->columnWidth(0), 320);
    QCOMPARE(c.ListView1->columnWidth(1), 200);
    QCOMPARE(c.ListView1->columnWidth(2), 150);
    QCOMPARE(c.ListView1->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(c.ListView1->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(c.Button1->isDefault());
  }

  // With a large font every control grows to its text and the dialog with
  // them; a table file name too long for its room is shortened in its middle.
  void aLargeFontCutsAndCoversNothing() {
    QFont large = default_font_;
    large.setPointSize(16);
    QApplication::setFont(large);
    const std::string long_name = std::string(120, 'n') + ".vsk";
    exe_->CreateFile(long_name, TableFileBytes({{u"a", u"b"}}));
    const Controls& c = Show({});
    QVERIFY(dialog_->width() > 744 && dialog_->height() > 520);
    QVERIFY(testing::IsResizableAndCentred(*dialog_));
    testing::VerifyNothingCutOrCovered(*dialog_);

    ui_->ExpectFileDialog(*exe_ / long_name);
    Click(c.Button6);
    QVERIFY(c.Label4->text().size() < static_cast<qsizetype>(long_name.size()));
    QVERIFY(c.Label4->text().startsWith(u'n') && c.Label4->text().endsWith(QStringLiteral(".vsk")));
    QVERIFY(c.Label4->geometry().right() < c.Button6->x());
  }

  void tabGoesThroughTheControlsInOrder() {
    const Controls& c = Show(Numbered(3));
    ClickRow(1);  // every button enabled
    testing::VerifyTabOrder(
        {c.Edit1, c.Edit2, c.Button1, c.Button2, c.Button5, NamedChild<QPushButton>(*dialog_, "HelpButton"),
         NamedChild<QWidget>(*dialog_, "PreviewCheck"), c.OKBtn, c.Button3, c.Button4, c.ListView1, c.Button6,
         c.Button7, c.Edit3, c.Edit4, c.Button8, NamedChild<QWidget>(*dialog_, "PreviewList"), c.Edit1});
  }

  void buttonsFollowAClick_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");         // -1: below the rows
    QTest::addColumn<QString>("states");  // 削除, 編集, ↑, ↓
    QTest::newRow("empty table") << 0 << -1 << "0000";
    QTest::newRow("only rule") << 1 << 0 << "1100";
    QTest::newRow("first of three") << 3 << 0 << "1101";
    QTest::newRow("middle of three") << 3 << 1 << "1111";
    QTest::newRow("last of three") << 3 << 2 << "1110";
    QTest::newRow("below the rows") << 3 << -1 << "0000";
  }
  void buttonsFollowAClick() {
    QFETCH(int, count);
    QFETCH(int, row);
    QFETCH(QString, states);
    const Controls& c = Show(Numbered(count));
    QCOMPARE(ButtonStates(), QStringLiteral("0000"));
    if (count > 0) ClickRow(count - 1);  // fills the entry boxes
    if (row < 0) {
      ClickBelowRows();
      QCOMPARE(Selected(), -1);
    } else {
      ClickRow(row);
      QCOMPARE(Selected(), row);
    }
    QCOMPARE(ButtonStates(), states);
    QCOMPARE(c.Edit1->text(), row < 0 ? QString() : QStringLiteral("r%1").arg(row + 1));
    QCOMPARE(c.Edit2->text(), row < 0 ? QString() : QStringLiteral("x"));
  }

  // The preview lists what a scan of the current folder would under the
  // rules as they stand: a rule typed but not yet added, then the added one
  // with a rule typed after it; a predicted clash in amber with its reason.
  // The files stay as they are.
  void thePreviewFollowsAddedAndTypedRules() {
    for (const char* name : {"a1.txt", "a2.txt", "b2.txt", "c.txt"}) exe_->CreateFile(name);
    const Controls& c = Show({});
    auto* preview = NamedChild<QTableView>(*dialog_, "PreviewList");
    auto* status = NamedChild<QLabel>(*dialog_, "PreviewStatus");
    auto rows = [preview] {
      QStringList shown;
      for (int row = 0; row < preview->model()->rowCount(); ++row) {
        shown << preview->model()->index(row, 1).data().toString() + " > " +
                     preview->model()->index(row, 0).data().toString() + " " +
                     preview->model()->index(row, 2).data().toString();
      }
      return shown;
    };
    QTest::keyClicks(c.Edit1, "a");
    Type(c.Edit2, "b");
    QTRY_COMPARE(rows(), QStringList({"a1.txt > b1.txt ", "a2.txt > b2.txt ファイル名重複"}));
    QCOMPARE(status->text(), QStringLiteral("名前が変わるファイル: 2個　失敗の見込み: 1個"));
    const QModelIndex clash = preview->model()->index(1, 0);
    QCOMPARE(clash.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 214, 102));
    QCOMPARE(clash.data(Qt::ToolTipRole).toString(), QStringLiteral("予想される結果: ファイル名重複"));

    QTest::keyClick(c.Edit2, Qt::Key_Return);  // added; the boxes empty
    QCOMPARE(RowCount(), 1);
    QTest::keyClicks(c.Edit1, "^b1");
    Type(c.Edit2, "c1");
    QTRY_COMPARE(rows(), QStringList({"a1.txt > c1.txt ", "a2.txt > b2.txt ファイル名重複"}));
    c.Edit1->clear();
    QTRY_COMPARE(rows(), QStringList({"a1.txt > b1.txt ", "a2.txt > b2.txt ファイル名重複"}));
    QCOMPARE(exe_->Names(), (std::vector<std::string>{"a1.txt", "a2.txt", "b2.txt", "c.txt", "vasksetting.vsk"}));
    Type(c.Edit1, "a");
    dialog_->hide();  // a closed editor holds no rows, and none come later
    QTest::qWait(200);
    QCOMPARE(preview->model()->rowCount(), 0);
  }

  // A large folder's preview shows its first rows, and follows each typed
  // change; the folder read at the first change serves the next ones until
  // a file comes, which the next change then shows.
  void thePreviewOfALargeFolderShowsItsFirstRowsAndFollowsTheFolder() {
    char name[32];
    for (int i = 0; i < 20'000; ++i) {
      std::snprintf(name, sizeof name, "f%05d.txt", i);
      exe_->CreateFile(name);
    }
    const Controls& c = Show({});
    timespec times[2];  // a folder nobody changed lately
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    QCOMPARE(::utimensat(AT_FDCWD, exe_->Path().c_str(), times, 0), 0);
    auto* preview = NamedChild<QTableView>(*dialog_, "PreviewList");
    auto* status = NamedChild<QLabel>(*dialog_, "PreviewStatus");
    auto first = [preview]() -> QString {
      return preview->model()->index(0, 1).data().toString() + " > " + preview->model()->index(0, 0).data().toString();
    };
    QTest::keyClicks(c.Edit1, "^f");
    QTest::keyClicks(c.Edit2, "g");
    QTRY_COMPARE(first(), QStringLiteral("f00000.txt > g00000.txt"));
    QCOMPARE(preview->model()->rowCount(), 1000);
    QTRY_COMPARE(status->text(),
                 QStringLiteral("名前が変わるファイル: 20000個　失敗の見込み: 0個（最初の1000個を表示）"));

    QTest::keyClicks(c.Edit2, "h");
    QTRY_COMPARE(first(), QStringLiteral("f00000.txt > gh00000.txt"));
    exe_->CreateFile("f.txt");
    QTest::keyClick(c.Edit2, Qt::Key_Backspace);
    QTRY_COMPARE(first(), QStringLiteral("f.txt > g.txt"));
    QTRY_COMPARE(status->text(),
                 QStringLiteral("名前が変わるファイル: 20001個　失敗の見込み: 0個（最初の1000個を表示）"));
  }

  // The preview can be hidden; hidden and its height are kept for the next
  // opening and in the settings.
  void thePreviewCanBeHiddenAndStaysSo() {
    Show({{u"a", u"b"}});
    auto* check = NamedChild<QCheckBox>(*dialog_, "PreviewCheck");
    QTest::keyClick(dialog_.get(), Qt::Key_V, Qt::AltModifier);
    QTRY_VERIFY(!check->isChecked());
    QVERIFY(!NamedChild<QWidget>(*dialog_, "PreviewList")->isVisible());
    Reopen();
    QVERIFY(!check->isChecked());
    QVERIFY(!NamedChild<QWidget>(*dialog_, "PreviewList")->isVisible());
    dialog_->hide();
    renamer_->Close(WindowSettings{});
    QCOMPARE(profile::ReadString(*exe_ / "vaskrenamer.ini", "SETTINGS", "PREVIEW", ""), std::string("0"));
  }

  // The help names the after text's syntax and every token with an example;
  // the 置換後 box tells it too, and the empty boxes show an example each.
  void theHelpTellsTheSyntaxAndEveryToken() {
    const Controls& c = Show({{u"a", u"b"}});
    ui_->ExpectMessageBox(AfterHelpText(), u"置換後の書式", Buttons::Ok, Icon::Information, Answer::Ok,
                          Owner::TableEditor);
    QTest::keyClick(dialog_.get(), Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(ui_->Done());
    for (const QString token : {"$1", "$&", "\\U", "${#", "${mtime:", "${exif:", "${dir", "${num:", "${tr:", "${tag:"})
      QVERIFY2(c.Edit2->toolTip().contains(token), qPrintable(token));
    QVERIFY(c.Edit2->toolTip().contains(QStringLiteral("例: ^IMG_\\d+\\.JPG$  →  holiday_${#:3}.jpg")));
    QVERIFY(!c.Edit1->placeholderText().isEmpty() && !c.Edit2->placeholderText().isEmpty());
  }

  // An empty table offers an example rule, added with its access key.
  void anEmptyTableOffersAnExampleRule() {
    const Controls& c = Show({});
    auto* example = NamedChild<QPushButton>(*dialog_, "ExampleButton");
    QVERIFY(example->isVisible());
    QVERIFY(c.Edit1->text().isEmpty());  // nothing typed for the person
    QTest::keyClick(dialog_.get(), Qt::Key_X, Qt::AltModifier);
    QTRY_COMPARE(ListRows(), QStringList({"^(.*)\\.jpeg$|$1.jpg|"}));
    QVERIFY(!example->isVisible());
  }

  // A row chosen with the keys is loaded as a click loads it, so 編集
  // changes the rule shown and never the one clicked before.
  void keysChooseARowAsAClickDoes() {
    const Controls& c = Show(Numbered(12));
    ClickRow(10);
    QTest::keyClick(c.ListView1, Qt::Key_Down);
    QCOMPARE(Selected(), 11);
    QCOMPARE(ButtonStates(), QStringLiteral("1110"));
    QCOMPARE(c.Edit1->text(), QStringLiteral("r12"));
    QTest::keyClick(c.ListView1, Qt::Key_Up);
    QTest::keyClick(c.ListView1, Qt::Key_Up);
    QCOMPARE(Selected(), 9);
    QCOMPARE(ButtonStates(), QStringLiteral("1111"));
    QCOMPARE(c.Edit1->text(), QStringLiteral("r10"));
    Type(c.Edit2, "changed");
    Click(c.Button5);
    QCOMPARE(Stored()[9], std::make_pair(std::u16string(u"r10\n"), std::u16string(u"changed\n")));
    QCOMPARE(Stored()[10], std::make_pair(std::u16string(u"r11\n"), std::u16string(u"x\n")));
    QTest::keyClick(c.ListView1, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(Selected(), 0);
    QCOMPARE(ButtonStates(), QStringLiteral("1101"));
    QCOMPARE(c.Edit1->text(), QStringLiteral("r1"));
    // Home and End reach the ends of the list, as in a list of the desktop.
    QTest::keyClick(c.ListView1, Qt::Key_End);
    QCOMPARE(Selected(), 11);
    QCOMPARE(c.Edit1->text(), QStringLiteral("r12"));
    QTest::keyClick(c.ListView1, Qt::Key_Home);
    QCOMPARE(Selected(), 0);
  }

  // The editor used with the keys alone: Enter adds the typed rule and puts
  // the focus back in 置換前 with the new row in sight; in the list the
  // arrows choose a rule, which Alt+E then changes; Escape closes nothing.
  void theKeyboardAloneAddsChoosesAndChanges() {
    const Controls& c = Show(Numbered(60));
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
      QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    auto tab_to = [&](QWidget* target) {
      for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i) press(Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), target);
    };
    QCOMPARE(QApplication::focusWidget(), c.Edit1);
    QTest::keyClicks(c.Edit1, "new");
    press(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "rule");
    press(Qt::Key_Return);
    QCOMPARE(RowCount(), 61);
    QCOMPARE(ListRows().back(), QStringLiteral("new|rule|"));
    QCOMPARE(QApplication::focusWidget(), c.Edit1);
    QVERIFY(c.ListView1->viewport()->rect().contains(c.ListView1->visualRect(Model()->index(60, 0))));

    tab_to(c.ListView1);  // on the first row, not yet chosen
    QCOMPARE(Selected(), -1);
    press(Qt::Key_Down);
    QCOMPARE(Selected(), 1);
    QCOMPARE(c.Edit1->text(), QStringLiteral("r2"));
    QCOMPARE(ButtonStates(), QStringLiteral("1111"));
    tab_to(c.Edit1);
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(c.Edit1, "two");
    press(Qt::Key_E, Qt::AltModifier);  // "編集(&E)", clicked after its animation
    QTRY_COMPARE(Stored()[1], std::make_pair(std::u16string(u"two\n"), std::u16string(u"x\n")));
    QCOMPARE(QApplication::focusWidget(), c.Edit1);

    press(Qt::Key_Return);  // nothing typed: nothing added, nothing said
    press(Qt::Key_Escape);
    QCOMPARE(RowCount(), 61);
    QVERIFY(dialog_->isVisible());
  }

  // Enter adds wherever the focus is, also after a clicked 編集 or 削除 has
  // disabled itself; only a focused button takes Enter for itself.
  void enterAddsAfterAClickedButtonDisablesItself() {
    const Controls& c = Show(Numbered(3));
    ClickRow(0);
    Click(c.Button5);
    QCOMPARE(QApplication::focusWidget(), c.Edit1);
    QTest::keyClicks(c.Edit1, "new");
    QTest::keyClick(c.Edit1, Qt::Key_Return);
    QCOMPARE(RowCount(), 4);

    ClickRow(1);
    ExpectRemoveQuestion(Answer::Ok);
    Click(c.Button2);
    QCOMPARE(QApplication::focusWidget(), c.Edit1);
    QTest::keyClick(c.Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(c.Edit1, "more");
    c.ListView1->setFocus();
    QTest::keyClick(c.ListView1, Qt::Key_Return);
    QCOMPARE(ListRows().back(), QStringLiteral("more|x|"));

    c.Button6->setFocus();
    ui_->ExpectFileDialog(std::nullopt);
    QTest::keyClick(c.Button6, Qt::Key_Return);
    QVERIFY(dialog_->isVisible());
  }

  void escapeClosesNothing() {
    const Controls& c = Show(Numbered(2));
    for (QWidget* focus : std::initializer_list<QWidget*>{c.Edit1, c.ListView1, c.OKBtn}) {
      focus->setFocus();
      QTest::keyClick(focus, Qt::Key_Escape);
      QVERIFY(dialog_->isVisible());
    }
  }

  // After every change of the table the test line shows what the rules now
  // make of the sample.
  void theTestLineFollowsEveryChangeOfTheTable() {
    const std::string other = exe_->CreateFile("other.vsk", TableFileBytes({{u"a", u"z"}}));
    const Controls& c = Show({{u"a", u"b"}});
    Type(c.Edit3, "aa");
    QCOMPARE(c.Edit4->text(), QStringLiteral("bb"));
    Enter("b", "c");
    Click(c.Button1);
    QCOMPARE(c.Edit4->text(), QStringLiteral("cc"));
    ClickRow(0);
    Click(c.Button4);  // b -> c now runs first
    QCOMPARE(c.Edit4->text(), QStringLiteral("bb"));
    ClickRow(1);
    Enter("a", "d");
    Click(c.Button5);
    QCOMPARE(c.Edit4->text(), QStringLiteral("dd"));
    ClickRow(1);
    ExpectRemoveQuestion(Answer::Ok);
    Click(c.Button2);
    QCOMPARE(c.Edit4->text(), QStringLiteral("aa"));
    ui_->ExpectFileDialog(other);
    ExpectSaveChangesQuestion(Answer::No);
    Click(c.Button6);
    QCOMPARE(c.Edit4->text(), QStringLiteral("zz"));
  }

  void errorColumnShowsTheEngineError() {
    const Controls& c = Show({{u"(abc", u"x"}, {u"ok", u"y"}, {u"", u"z"}});
    QVERIFY(!Cell(0, 2).isEmpty());
    QCOMPARE(Cell(1, 2), QString());
    // A blank before text still holds its line feed at opening; a click checks it without.
    QCOMPARE(Cell(2, 2), QString());
    ClickRow(2);
    QVERIFY(!Cell(2, 2).isEmpty());
    QCOMPARE(c.Edit1->text(), QString());
    QCOMPARE(c.Edit2->text(), QStringLiteral("z"));
    ClickRow(0);
    QVERIFY(!Cell(0, 2).isEmpty());
    QCOMPARE(c.Edit1->text(), QStringLiteral("(abc"));
  }

  // A malformed token marks its rule as a pattern the engine refuses does.
  // The test line shows a counter's first number, and the dates of the file
  // the sample names in the current folder, else their placeholders.
  void tokensAreCheckedAndTriedOnTheSample() {
    const Controls& c = Show({{u"^a", u"${#:1000}"}, {u"^(\\w+)\\.jpg$", u"${mtime:%Y}_${#:3:7}_$1.jpg"}});
    QCOMPARE(Cell(0, 2), QStringLiteral("連番の桁数は1から20までです: ${#:1000}"));
    QCOMPARE(Cell(1, 2), QString());
    Type(c.Edit3, "x.jpg");
    QCOMPARE(c.Edit4->text(), QStringLiteral("〈更新日時〉_007_x.jpg"));
    TempDir folder;
    const std::string photo = folder.CreateFile("x.jpg");
    const timespec times[2] = {{1780000000, 0}, {1780000000, 0}};  // the end of May 2026
    QCOMPARE(::utimensat(AT_FDCWD, photo.c_str(), times, 0), 0);
    renamer_->SetCurrentFolder(folder.Path());
    Type(c.Edit3, "x.jpg");
    QCOMPARE(c.Edit4->text(), QStringLiteral("2026_007_x.jpg"));
    Enter("b", "${date:%Y}");
    Click(c.Button1);
    QCOMPARE(Cell(2, 2), QStringLiteral("不明なトークンです: ${date:%Y}"));
    ClickRow(2);
    Enter("b", "${exif:%Y}");
    Click(c.Button5);
    QCOMPARE(Cell(2, 2), QString());
  }

  // The line feed each text ends with is not drawn; other control characters
  // show as escapes, while the table keeps the texts exactly.
  void storedLineFeedsAreNotDrawn() {
    const Rows rows = {{u"a\r", u""}, {u"b\tc", u"d\x1f"}};
    Show(rows);
    QCOMPARE(ListRows(), QStringList({"a\\r||", "b\\tc|d\\x1f|"}));
    QCOMPARE(Stored(), WithLineFeeds(rows));
  }

  // Texts are never cut: whatever is typed or pasted stays whole, and a text
  // longer than a table file line holds is refused with a word.
  void longTextsStayWholeAndTooLongOnesAreRefused() {
    const Controls& c = Show({});
    Type(c.Edit1, QString(130, u'a'));
    QCOMPARE(c.Edit1->text().size(), 130);
    Click(c.Button1);
    QCOMPARE(Stored(), WithLineFeeds({{std::u16string(130, u'a'), u""}}));

    const QString pasted(2047, u'b');
    QApplication::clipboard()->setText(pasted);
    Enter("x", "");
    c.Edit2->setFocus();
    QTest::keyClick(c.Edit2, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(c.Edit2->text(), pasted);
    ExpectWarning(u"置換前と置換後の文字列は2046文字までです。", u"上限");
    Click(c.Button1);
    QCOMPARE(RowCount(), 1);
    QCOMPARE(c.Edit2->text(), pasted);

    QTest::keyClick(c.Edit2, Qt::Key_Backspace);
    Click(c.Button1);
    QCOMPARE(Stored().back(), std::make_pair(std::u16string(u"x\n"), std::u16string(2046, u'b') + u'\n'));
    Reopen();
    QCOMPARE(Stored().size(), std::size_t{2});  // read back whole
  }

  void addingAppendsUpTo128Rules() {
    const Controls& c = Show(Numbered(127));
    ClickRow(3);
    Enter("(new", "");
    QTest::keyClick(c.Edit2, Qt::Key_Return);  // the default button
    QCOMPARE(RowCount(), 128);
    QCOMPARE(Stored().back(), std::make_pair(std::u16string(u"(new\n"), std::u16string(u"\n")));
    QCOMPARE(Cell(127, 0), QStringLiteral("(new"));
    QCOMPARE(Cell(127, 1), QString());
    QVERIFY(!Cell(127, 2).isEmpty());  // added all the same
    QCOMPARE(c.Edit1->text(), QString());
    QCOMPARE(c.Edit2->text(), QString());
    QCOMPARE(Selected(), 3);
    QCOMPARE(ButtonStates(), QStringLiteral("1111"));

    ExpectWarning(u"登録できる数は最大で128個です。", u"上限");
    Enter("one", "more");
    Click(c.Button1);
    QCOMPARE(RowCount(), 128);
    QCOMPARE(renamer_->Rules().RuleCount(), 128);
    QCOMPARE(c.Edit1->text(), QStringLiteral("one"));
    QCOMPARE(c.Edit2->text(), QStringLiteral("more"));
  }

  void addingRefusesSameAndDuplicateTexts() {
    const Controls& c = Show({{u"abc", u"x"}});
    ExpectWarning(u"置換前と置換後の文字列が一緒です。", u"同一");
    Enter("def", "def");
    Click(c.Button1);
    ExpectWarning(u"置換前の文字列が既に登録されています。", u"重複");
    Enter("abc", "y");
    Click(c.Button1);
    QCOMPARE(c.Edit1->text(), QStringLiteral("abc"));
    QCOMPARE(c.Edit2->text(), QStringLiteral("y"));
    QCOMPARE(RowCount(), 1);
    Enter("", "y");  // nothing happens, nothing is said
    Click(c.Button1);
    QCOMPARE(c.Edit2->text(), QStringLiteral("y"));
    for (const char* accepted : {"ABC", "abc "}) {
      Enter(accepted, "y");
      Click(c.Button1);
    }
    Enter("def", "DEF");
    Click(c.Button1);
    QCOMPARE(Stored(), WithLineFeeds({{u"abc", u"x"}, {u"ABC", u"y"}, {u"abc ", u"y"}, {u"def", u"DEF"}}));
    QCOMPARE(ListRows(), QStringList({"abc|x|", "ABC|y|", "abc |y|", "def|DEF|"}));
  }

  // A line feed pasted into an entry box never splits a line of the table file.
  void aPastedLineFeedIsDropped() {
    const Controls& c = Show({});
    QApplication::clipboard()->setText(QStringLiteral("ab\ncd"));
    c.Edit1->setFocus();
    QTest::keyClick(c.Edit1, Qt::Key_V, Qt::ControlModifier);
    Type(c.Edit2, "x");
    Click(c.Button1);
    QCOMPARE(Stored(), WithLineFeeds({{u"abcd", u"x"}}));
  }

  void changingStoresWithoutChecks() {
    const Controls& c = Show({{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}});
    ClickRow(1);
    Enter("a", "a");  // a before text of another rule, and the same texts
    Click(c.Button5);
    QCOMPARE(Stored(), WithLineFeeds({{u"a", u"1"}, {u"a", u"a"}, {u"c", u"3"}}));
    QCOMPARE(Selected(), 1);
    QCOMPARE(ButtonStates(), QStringLiteral("0011"));
    QCOMPARE(c.Edit1->text(), QString());

    ClickRow(2);
    Enter("", "");
    Click(c.Button5);
    QCOMPARE(Stored().back(), std::make_pair(std::u16string(u"\n"), std::u16string(u"\n")));
    QVERIFY(!Cell(2, 2).isEmpty());  // the empty pattern, checked as typed
    ClickRow(0);
    Enter("(x", "y");
    Click(c.Button5);
    QVERIFY(!Cell(0, 2).isEmpty());
    QCOMPARE(ListRows().at(0), "(x|y|" + Cell(0, 2));
  }

  // 編集 keeps the limit of a table file line too: a longer text would be
  // written as two lines and shift every later rule.
  void changingRefusesATextTooLongForATableLine() {
    const Controls& c = Show({{u"a", u"1"}, {u"b", u"z"}});
    ClickRow(0);
    const QString pasted(3000, u'a');
    QApplication::clipboard()->setText(pasted);
    c.Edit1->setFocus();
    c.Edit1->clear();
    QTest::keyClick(c.Edit1, Qt::Key_V, Qt::ControlModifier);
    Type(c.Edit2, "b");
    ExpectWarning(u"置換前と置換後の文字列は2046文字までです。", u"上限");
    Click(c.Button5);
    QCOMPARE(Stored(), WithLineFeeds({{u"a", u"1"}, {u"b", u"z"}}));
    QCOMPARE(c.Edit1->text(), pasted);
    Reopen();
    QCOMPARE(Stored(), WithLineFeeds({{u"a", u"1"}, {u"b", u"z"}}));
  }

  void removingAsksFirst() {
    const Controls& c = Show({{u"a", u"1"}, {u"(b", u"2"}, {u"c", u"3"}});
    ClickRow(1);
    ExpectRemoveQuestion(Answer::Cancel);
    Click(c.Button2);
    QCOMPARE(RowCount(), 3);
    QCOMPARE(Selected(), 1);
    QCOMPARE(ButtonStates(), QStringLiteral("0111"));

    ClickRow(1);
    ExpectRemoveQuestion(Answer::Ok);
    Click(c.Button2);
    QCOMPARE(Stored(), WithLineFeeds({{u"a", u"1"}, {u"c", u"3"}}));
    QCOMPARE(ListRows(), QStringList({"a|1|", "c|3|"}));
    QCOMPARE(Selected(), -1);
    QCOMPARE(ButtonStates(), QStringLiteral("0011"));
    Click(c.Button3);  // nothing selected: the arrows do nothing
    QCOMPARE(ListRows(), QStringList({"a|1|", "c|3|"}));

    // The Delete key, also with a modifier held.
    ClickRow(1);
    ExpectRemoveQuestion(Answer::Ok);
    QTest::keyClick(c.ListView1, Qt::Key_Delete, Qt::ShiftModifier);
    ClickRow(0);
    ExpectRemoveQuestion(Answer::Ok);
    QTest::keyClick(c.ListView1, Qt::Key_Delete);
    QCOMPARE(renamer_->Rules().RuleCount(), 0);
    QCOMPARE(RowCount(), 0);
  }

  void deleteWithoutASelectedRowStillAsks() {
    const Controls& c = Show(Numbered(2));
    ClickRow(0);
    ClickBelowRows();
    c.ListView1->setFocus();
    ExpectRemoveQuestion(Answer::Ok);
    QTest::keyClick(c.ListView1, Qt::Key_Delete);
    QCOMPARE(RowCount(), 2);
    ExpectRemoveQuestion(Answer::Cancel);
    QTest::keyClick(c.ListView1, Qt::Key_Delete);
    QCOMPARE(RowCount(), 2);
    QVERIFY(!c.Button2->isEnabled());
  }

  // Texts travel exactly, characters the code page lacks included.
  void movingDownAndUpKeepsTheTextsExactly() {
    QVERIFY(codepage::SetCodePage("windows-932"));
    const Rows rows = {{u"é(", u"😀"}, {u"表", u"ü"}, {u"c", u"3"}};
    const Controls& c = Show(rows);
    ClickRow(0);
    const QStringList shown = ListRows();
    QVERIFY(!Cell(0, 2).isEmpty());
    Click(c.Button4);
    QCOMPARE(Stored(), WithLineFeeds({rows[1], rows[0], rows[2]}));
    QCOMPARE(ListRows(), QStringList({shown[1], shown[0], shown[2]}));
    QCOMPARE(Selected(), 1);
    QCOMPARE(ButtonStates(), QStringLiteral("1111"));
    Click(c.Button4);
    QCOMPARE(Selected(), 2);
    QCOMPARE(ButtonStates(), QStringLiteral("1110"));
    Click(c.Button4);  // already last
    Click(c.Button3);
    Click(c.Button3);
    QCOMPARE(Stored(), WithLineFeeds(rows));
    QCOMPARE(ListRows(), shown);
    QCOMPARE(Selected(), 0);
    QCOMPARE(ButtonStates(), QStringLiteral("1101"));
    QCOMPARE(c.Edit1->text(), QStringLiteral("é("));  // the entry boxes keep their texts
  }

  void testLineRunsTheRulesInOrder() {
    const Controls& c = Show({{u"(", u"x"}, {u"a", u"b"}, {u"b", u"c"}});
    c.Edit3->setText(QStringLiteral("aa"));
    Click(c.Button8);
    QCOMPARE(c.Edit4->text(), QStringLiteral("cc"));
    // A change shows in the next test at once.
    ClickRow(2);
    Enter("b", "d");
    Click(c.Button5);
    PressKeyTyping(c.Edit3, QStringLiteral("😀"));  // every key release runs the test
    QCOMPARE(c.Edit4->text(), QStringLiteral("dd😀"));
    QTest::keyClick(c.Edit3, Qt::Key_Home);
    QTest::keyClick(c.Edit3, Qt::Key_Delete);
    QCOMPARE(c.Edit4->text(), QStringLiteral("d😀"));
    c.Edit3->setText(QStringLiteral("ab"));
    QTest::keyClick(c.Edit3, Qt::Key_Shift);  // whatever the key
    QCOMPARE(c.Edit4->text(), QStringLiteral("dd"));

    // The sample and its result stay from one opening to the next.
    Reopen();
    QCOMPARE(c.Edit3->text(), QStringLiteral("ab"));
    QCOMPARE(c.Edit4->text(), QStringLiteral("dd"));
  }

  // Reading another table while the rules changed since they were read or
  // saved asks first: Cancel keeps everything, No drops the edits, Yes saves
  // them into the table file. Unchanged rules are replaced without a word.
  void readingAnotherTableOffersToSaveTheEditsFirst() {
    const std::string other = exe_->CreateFile("other.vsk", TableFileBytes({{u"o", u"p"}}));
    const std::string own = *exe_ / "vasksetting.vsk";
    const Controls& c = Show({{u"a", u"b"}});
    const std::string before = exe_->Read("vasksetting.vsk");
    Enter("new", "rule");
    Click(c.Button1);
    ClickRow(0);
    ui_->ExpectFileDialog(std::nullopt);
    Click(c.Button6);
    QCOMPARE(RowCount(), 2);

    ui_->ExpectFileDialog(other);
    ExpectSaveChangesQuestion(Answer::Cancel);
    Click(c.Button6);
    QCOMPARE(ListRows(), QStringList({"a|b|", "new|rule|"}));
    QCOMPARE(renamer_->TableFilePath(), own);
    QCOMPARE(exe_->Read("vasksetting.vsk"), before);

    ui_->ExpectFileDialog(other);
    ExpectSaveChangesQuestion(Answer::No);
    Click(c.Button6);
    QCOMPARE(Stored(), WithLineFeeds({{u"o", u"p"}}));
    QCOMPARE(ListRows(), QStringList({"o|p|"}));
    QCOMPARE(renamer_->TableFilePath(), other);
    QCOMPARE(c.Label4->text(), QStringLiteral("other.vsk"));
    QCOMPARE(ButtonStates(), QStringLiteral("0000"));
    QCOMPARE(exe_->Read("vasksetting.vsk"), before);
    for (const auto& shown : ui_->ShownDialogs()) {
      QCOMPARE(shown.InitialDir, exe_->Path());
      QCOMPARE(shown.Purpose, FilePurpose::OpenTable);
    }

    Enter("o2", "q");
    Click(c.Button1);
    ExpectSaveChangesQuestion(Answer::Yes);
    Drop({own});
    QCOMPARE(exe_->Read("other.vsk"), TableFileBytes({{u"o", u"p"}, {u"o2", u"q"}}));
    QCOMPARE(ListRows(), QStringList({"a|b|"}));
    QCOMPARE(renamer_->TableFilePath(), own);

    Drop({other});  // nothing changed since the read: no question
    QCOMPARE(ListRows(), QStringList({"o|p|", "o2|q|"}));
  }

  // A typed name of no file creates it empty and keeps the rules held.
  void readingANewNameKeepsTheRules() {
    const Controls& c = Show({{u"a", u"b"}});
    ui_->ExpectFileDialog(*exe_ / "new.vsk");
    Click(c.Button6);
    QCOMPARE(ListRows(), QStringList({"a|b|"}));
    QCOMPARE(c.Label4->text(), QStringLiteral("new.vsk"));
    QCOMPARE(exe_->Read("new.vsk"), std::string());
  }

  void savingUnderANewNameMakesItTheTableFile() {
    const Controls& c = Show({{u"a", u"b"}});
    Enter("(", "x");
    Click(c.Button1);
    ui_->ExpectFileDialog(std::nullopt);
    Click(c.Button7);
    QVERIFY(!files::FileExists(*exe_ / "saved.vsk"));

    ClickRow(0);
    ui_->ExpectFileDialog(*exe_ / "saved.vsk");
    Click(c.Button7);
    QCOMPARE(exe_->Read("saved.vsk"), TableFileBytes({{u"a", u"b"}, {u"(", u"x"}}));
    QCOMPARE(renamer_->TableFilePath(), *exe_ / "saved.vsk");
    QCOMPARE(c.Label4->text(), QStringLiteral("saved.vsk"));
    QCOMPARE(renamer_->Rules().ValidRuleCount(), 1);  // compiled
    QCOMPARE(ButtonStates(), QStringLiteral("0000"));
    QVERIFY(!Cell(1, 2).isEmpty());
    for (const auto& shown : ui_->ShownDialogs()) {
      QCOMPARE(shown.InitialDir, exe_->Path());
      QCOMPARE(shown.Purpose, FilePurpose::SaveTable);
    }
    Reopen();
    QCOMPARE(c.Label4->text(), QStringLiteral("saved.vsk"));
  }

  // The questions about a read-only target belong to the editor.
  void savingOverAReadOnlyFileAsksInTheEditor() {
    const Controls& c = Show({{u"a", u"b"}});
    const std::string locked = exe_->CreateFile("locked.vsk", "old");
    testing::SetMode(locked, 0444);
    ui_->ExpectFileDialog(locked).ExpectMessageBox(
        u"テーブルファイルが読み取り専用になっています。\n他のファイルとして保存しますか？", u"確認", Buttons::YesNo,
        Icon::Question, Answer::No, Owner::TableEditor);
    Click(c.Button7);
    QCOMPARE(exe_->Read("locked.vsk"), std::string("old"));
    QCOMPARE(c.Label4->text(), QStringLiteral("locked.vsk"));
    QCOMPARE(ListRows(), QStringList({"a|b|"}));
  }

  // A file dropped on an entry box is a table to read, never a name typed
  // into the box.
  void aFileDroppedOnAnEntryBoxIsReadAsATable() {
    const std::string first = exe_->CreateFile("first.vsk", TableFileBytes({{u"f", u"g"}}));
    const std::string second = exe_->CreateFile("second.vsk", TableFileBytes({{u"s", u"t"}}));
    const Controls& c = Show({{u"a", u"b"}});
    int n = 0;
    for (QLineEdit* box : {c.Edit1, c.Edit2, c.Edit3, c.Edit4}) {
      const bool odd = n++ % 2;
      Drop({odd ? second : first}, box);
      QCOMPARE(ListRows(), QStringList({odd ? "s|t|" : "f|g|"}));
      QVERIFY2(!box->text().contains(u"vsk"), qPrintable(box->objectName() + ": " + box->text()));
    }
    ui_->ExpectMessageBox(u"非対応の形式です。", u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::TableEditor);
    Drop({exe_->CreateFile("rules.VSK", "")}, c.Edit1);
    QCOMPARE(renamer_->TableFilePath(), second);
  }

  // The read dialog offers the file dropped last; a save-as whose file could
  // not be made offers that name no more.
  void theDialogsOfferTheDroppedFileAndForgetAFailedSave() {
    const std::string dropped = exe_->CreateFile("dropped.vsk", TableFileBytes({{u"d", u"e"}}));
    const Controls& c = Show({{u"a", u"b"}});
    QPushButton* read = c.Button6;
    QPushButton* save = c.Button7;
    Drop({dropped});
    ui_->ExpectFileDialog(std::nullopt);
    Click(read);
    QCOMPARE(ui_->ShownDialogs().back().Offered, dropped);

    const std::string nowhere = *exe_ / "missing/new.vsk";
    ui_->ExpectFileDialog(nowhere).ExpectMessageBox(
        u"テーブルファイルに書き込めませんでした。\n" + codepage::ToWide(nowhere), u"エラー", Buttons::Ok, Icon::Error,
        Answer::Ok, Owner::TableEditor);
    Click(save);
    ui_->ExpectFileDialog(std::nullopt);
    Click(save);
    QCOMPARE(ui_->ShownDialogs().back().Offered, std::string());
    QCOMPARE(ui_->ShownDialogs().back().InitialDir, exe_->Path());
  }

  void droppedTableFilesAreReadByTheirExtension() {
    const std::string upper = exe_->CreateFile("rules.VSK", TableFileBytes({{u"u", u"v"}}));
    const std::string lower = exe_->CreateFile("rules.vsk", TableFileBytes({{u"l", u"m"}}));
    const std::string other = exe_->CreateFile("other.vsk", TableFileBytes({{u"o", u"p"}}));
    const Controls& c = Show({{u"a", u"b"}});
    ui_->ExpectMessageBox(u"非対応の形式です。", u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::TableEditor);
    Drop({upper});
    QCOMPARE(ListRows(), QStringList({"a|b|"}));
    QCOMPARE(renamer_->TableFilePath(), *exe_ / "vasksetting.vsk");

    Drop({lower, other});  // only the first is read
    QCOMPARE(ListRows(), QStringList({"l|m|"}));
    QCOMPARE(renamer_->TableFilePath(), lower);
    QCOMPARE(c.Label4->text(), QStringLiteral("rules.vsk"));
    QVERIFY(dialog_->isVisible());
  }

  void aGoneTableFileFallsBackToTheDefaultOne() {
    const Controls& c = Show({{u"a", u"b"}});
    const std::string gone = exe_->CreateFile("gone.vsk", TableFileBytes({{u"g", u"h"}}));
    ui_->ExpectFileDialog(gone);
    Click(c.Button6);
    ::remove(gone.c_str());
    ui_->ExpectMessageBox(u"設定ファイルが存在しなかったため、作成しました。", u"情報", Buttons::Ok, Icon::Information,
                          Answer::Ok, Owner::None);
    Reopen();
    QCOMPARE(renamer_->TableFilePath(), *exe_ / "vasksetting.vsk");
    QCOMPARE(c.Label4->text(), QStringLiteral("vasksetting.vsk"));
    QCOMPARE(ListRows(), QStringList({"a|b|"}));
  }
};

}  // namespace vask

QTEST_MAIN(vask::AddTableTest)
#include "add_table_test.moc"
