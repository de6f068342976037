// The folder or file given on the command line, from the arguments main()
// receives to the folder the window shows, as "open with" from a file manager
// or a path typed in a terminal gives it.

#include <QLabel>
#include <QTest>

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/codepage.h"
#include "support/qtest_interaction.h"
#include "support/temp_dir.h"
#include "ui/main_window/candidate_view.h"
#include "ui/main_window/command_line.h"
#include "ui/main_window/main_window.h"

namespace vask {

using testing::QTestInteraction;
using testing::TempDir;

namespace {

// Makes `folder` the working folder until the end of the scope.
class ScopedWorkingFolder {
 public:
  explicit ScopedWorkingFolder(const std::string& folder) : before_(::getcwd(nullptr, 0)) {
    QVERIFY(::chdir(folder.c_str()) == 0);
  }
  ~ScopedWorkingFolder() {
    if (::chdir(before_) != 0) qWarning("cannot go back to the working folder");
    std::free(before_);
  }

 private:
  char* before_;
};

// The program started as main() starts it, with the data folder current.
struct StartedProgram {
  TempDir exe, data;
  QTestInteraction ui;
  std::unique_ptr<Renamer> renamer;
  std::unique_ptr<TForm1> form;

  StartedProgram() {
    exe.CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCANDIR=" + data.Path() + "\n");
    renamer = std::make_unique<Renamer>(FilesBesideProgram(exe.Path()), ui);
    form = std::make_unique<TForm1>(*renamer, ui);
    form->show();
  }
};

}  // namespace

class CommandLineTest : public QObject {
  Q_OBJECT

 private:
  // The start path main() finds in `arguments` (after the program's name).
  static std::optional<std::string> StartPathOf(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "vaskrenamer");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return StartPathArgument(static_cast<int>(arguments.size()), argv.data());
  }

  static QString StatusFor(const std::string& folder) {
    const std::u16string text = u"現在のフォルダ: " + codepage::ToWide(folder) + u"/*.*";
    return QString::fromStdU16String(text);
  }

 private Q_SLOTS:
  void theArgumentMakesItsFolderCurrent_data() {
    // Arguments are relative to the data folder, the working folder; "@"
    // stands for the data folder's absolute path.
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QByteArray>("folder");
    QTest::newRow("a folder") << QList<QByteArray>{"photos"} << QByteArray("photos");
    QTest::newRow("an absolute folder") << QList<QByteArray>{"@/photos"} << QByteArray("photos");
    QTest::newRow("a file: its folder") << QList<QByteArray>{"@/photos/a.txt"} << QByteArray("photos");
    QTest::newRow("a relative file") << QList<QByteArray>{"photos/a.txt"} << QByteArray("photos");
    QTest::newRow("dots and slashes") << QList<QByteArray>{".//photos/./"} << QByteArray("photos");
    QTest::newRow("the working folder") << QList<QByteArray>{"."} << QByteArray("");
    QTest::newRow("a name like an option, after --") << QList<QByteArray>{"--", "-v"} << QByteArray("-v");
    QTest::newRow("a name that is not UTF-8") << QList<QByteArray>{"caf\xe9"} << QByteArray("caf\xe9");
  }

  void theArgumentMakesItsFolderCurrent() {
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QByteArray, folder);
    StartedProgram program;
    const TempDir& data = program.data;
    data.CreateDir("photos");
    data.CreateFile("photos/a.txt");
    data.CreateDir("-v");
    data.CreateDir("caf\xe9");
    ScopedWorkingFolder working(data.Path());
    std::vector<std::string> given;
    for (QByteArray argument : arguments) given.push_back(argument.replace('@', data.Path().c_str()).toStdString());

    const std::optional<std::string> path = StartPathOf(given);
    QVERIFY(path);
    OpenStartPath(*program.form, program.ui, *path);

    const std::string expected = folder.isEmpty() ? data.Path() : data / folder.toStdString();
    QCOMPARE(program.renamer->CurrentFolder(), expected);
    QCOMPARE(program.form->StatusPanel->text(), StatusFor(expected));
    QCOMPARE(program.form->ListView1->model()->rowCount(), 0);  // nothing is scanned
  }

  void withoutAnArgumentThereIsNoStartPath() { QCOMPARE(StartPathOf({}), std::nullopt); }

  void aMissingPathIsReportedAndTheProgramStartsAsUsual() {
    StartedProgram program;
    const std::string gone = program.data / "gone";
    program.ui.ExpectMessageBox(u"指定されたフォルダまたはファイルが見つかりません。\n" + codepage::ToWide(gone),
                                u"エラー", Buttons::Ok, Icon::Error, Answer::Ok);
    OpenStartPath(*program.form, program.ui, *StartPathOf({gone}));
    QVERIFY(program.ui.Done());
    QCOMPARE(program.renamer->CurrentFolder(), program.data.Path());
    QCOMPARE(program.form->StatusPanel->text(), StatusFor(program.data.Path()));
    QVERIFY(program.form->isVisible());
  }
};

}  // namespace vask

QTEST_MAIN(vask::CommandLineTest)
#include "command_line_test.moc"
