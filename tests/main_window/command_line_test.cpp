// SPDX-License-Identifier: GPL-3.0-or-later
// The folder or file given on the command line, from the arguments main()
// receives to the folder the window shows, as "open with" from a file manager
// or a path typed in a terminal gives it; and the built program's answers to
// its own options and to Qt's.

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <QTest>

#include <unistd.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/build_info.h"
#include "core/platform/codepage.h"
#include "support/named_child.h"
#include "support/qtest_interaction.h"
#include "support/started_program.h"
#include "support/temp_dir.h"
#include "ui/cli/given_path.h"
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

// The built program as an installed copy in a temporary prefix, started with
// a temporary home, so that its files land there.
class InstalledProgram {
 public:
  // Copies the built program into the prefix, beside a desktop entry.
  void Install() {
    prefix_.CreateDir("bin");
    prefix_.CreateFile(std::string("bin/") + build_info::kDesktopEntryFromProgram);
    QVERIFY(QFile::copy(QStringLiteral(VASK_PROGRAM), QString::fromStdString(prefix_ / "bin/vaskrenamer")));
  }

  // The path of `name` in the prefix, for files the program is given.
  std::string operator/(std::string_view name) const { return prefix_ / name; }

  // Starts the program with `arguments` and `environment` (NAME=value), a
  // fresh home and no XDG folders nor display of the caller's.
  void Start(const QStringList& arguments, const QStringList& environment) {
    home_ = std::make_unique<TempDir>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      env.remove(QString::fromLatin1(name));
    }
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home_->Path()));
    for (const QString& variable : environment) env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    process_.setProcessEnvironment(env);
    process_.start(QString::fromStdString(prefix_ / "bin/vaskrenamer"), arguments);
    QVERIFY2(process_.waitForStarted(), qPrintable(process_.errorString()));
  }

  // True once the program has read its command line and gone on to make its
  // folders in the home; false when it ended before.
  bool ReachesItsFolders() {
    const QString state = QString::fromStdString(*home_ / ".local/state/vaskrenamer");
    const bool settled =
        QTest::qWaitFor([&] { return QFileInfo::exists(state) || process_.state() == QProcess::NotRunning; }, 60000);
    return settled && QFileInfo(state).isDir() && process_.state() == QProcess::Running;
  }

  // Waits for the program to end by itself; its exit code.
  int ExitCode() {
    [&] { QVERIFY(process_.waitForFinished(60000)); }();
    return process_.exitCode();
  }

  QString Output() { return QString::fromLocal8Bit(process_.readAllStandardOutput()); }
  QString Errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

  // Ends the program when it still runs.
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished();
  }

 private:
  TempDir prefix_;
  std::unique_ptr<TempDir> home_;
  QProcess process_;
};

}  // namespace

class CommandLineTest : public QObject {
  Q_OBJECT

 private:
  // The start paths main() finds in `arguments` (after the program's name).
  static std::vector<std::string> StartPathsOf(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "vaskrenamer");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return StartPathArguments(static_cast<int>(arguments.size()), argv.data());
  }

  static QString StatusFor(const std::string& folder) {
    const std::u16string text = u"現在のフォルダ: " + codepage::ToWide(folder) + u"/*.*";
    return QString::fromStdU16String(text);
  }

 private Q_SLOTS:
  void initTestCase() {
    installed_.Install();
    style_sheet_ = QString::fromStdString(installed_ / "big.qss");
    QVERIFY(QFile(style_sheet_).open(QIODevice::WriteOnly));
  }

  void cleanup() { installed_.Stop(); }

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

    const std::vector<std::string> paths = StartPathsOf(given);
    QCOMPARE(paths.size(), 1u);
    OpenStartPaths(*program.renamer, program.ui, paths);

    const std::string expected = folder.isEmpty() ? data.Path() : data / folder.toStdString();
    QCOMPARE(program.renamer->CurrentFolder(), expected);
    // A file given is a selection of one, which the status bar tells after the folder.
    QVERIFY(testing::NamedChild<QLabel>(*program.form, "StatusPanel")->text().startsWith(StatusFor(expected)));
    QCOMPARE(testing::NamedChild<QTableView>(*program.form, "ListView1")->model()->rowCount(),
             0);  // nothing is scanned
  }

  void withoutAnArgumentThereIsNoStartPath() { QVERIFY(StartPathsOf({}).empty()); }

  // A flag turns its option on beside a path; without one the options stay.
  void theOptionFlagsTurnTheirOptionsOn() {
    std::vector<std::string> arguments{"vaskrenamer", "--name-only", "photos"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    QVERIFY(WithStartOptions(3, argv.data(), {}).NameOnly);
    QVERIFY(WithStartOptions(1, argv.data(), {.NameOnly = true}).NameOnly);
    QVERIFY(!WithStartOptions(1, argv.data(), {}).NameOnly);
    arguments[1] = "--subfolders";
    argv = {arguments[0].data(), arguments[1].data()};
    QVERIFY(WithStartOptions(2, argv.data(), {}).Subfolders);
    arguments[1] = "--folders";
    argv = {arguments[0].data(), arguments[1].data()};
    QVERIFY(WithStartOptions(2, argv.data(), {}).Folders);
    QCOMPARE(StartPathsOf({"--name-only", "photos"}).size(), 1u);
  }

  // Started with two of three files, as a file manager hands over its
  // selection, the scan lists only their rows and the status bar says so; a
  // folder dropped later is listed whole again.
  void twoFilesGivenListOnlyTheirRows() {
    testing::QTestInteraction ui;
    testing::StartedProgram program(ui);
    for (const char* name : {"a1.txt", "a2.txt", "a3.txt"}) program.data.CreateFile(name);
    OpenStartPaths(*program.renamer, ui, StartPathsOf({program.data / "a1.txt", program.data / "a3.txt"}));
    auto* status = testing::NamedChild<QLabel>(*program.form, "StatusPanel");
    QCOMPARE(status->text(), StatusFor(program.data.Path()) + QStringLiteral("　選択したファイルのみ: 2個"));

    auto* list = testing::NamedChild<QTableView>(*program.form, "ListView1");
    ui.ExpectMessageBox(u"マッチするファイルが2個ありました。", u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
    QTest::keyClick(list, Qt::Key_F1);
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(list->model()->index(0, 1).data().toString(), QStringLiteral("a1.txt"));
    QCOMPARE(list->model()->index(1, 1).data().toString(), QStringLiteral("a3.txt"));

    program.renamer->DropPaths({program.data.Path()});
    QCOMPARE(status->text(), StatusFor(program.data.Path()));
    ui.ExpectMessageBox(u"マッチするファイルが3個ありました。", u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
    QTest::keyClick(list, Qt::Key_F1);
    QCOMPARE(list->model()->rowCount(), 3);
  }

  // Files of two folders, or a folder among files, are refused with a word,
  // and the folder stays; a missing file is told and the others are taken.
  void aSelectionThatIsNoSelectionIsRefused() {
    testing::QTestInteraction ui;
    testing::StartedProgram program(ui);
    program.data.CreateDir("sub");
    for (const char* name : {"a1.txt", "sub/a2.txt"}) program.data.CreateFile(name);
    const std::string sub = program.data / "sub";
    ui.ExpectMessageBox(
        u"指定されたファイルが一つのフォルダにありません。\nサブフォルダも含めるときは、共通のフォルダから一覧にします"
        u"。\n" +
            codepage::ToWide(sub + "/a2.txt"),
        u"エラー", Buttons::Ok, Icon::Error, Answer::Ok);
    OpenStartPaths(*program.renamer, ui, {program.data / "a1.txt", sub + "/a2.txt"});
    ui.ExpectMessageBox(u"複数を指定するときは、ファイルだけを指定してください。\n" + codepage::ToWide(sub), u"エラー",
                        Buttons::Ok, Icon::Error, Answer::Ok);
    OpenStartPaths(*program.renamer, ui, {program.data / "a1.txt", sub});
    QVERIFY(ui.Done());
    QVERIFY(!program.renamer->Selection());

    // With subfolders listed, files of several folders are taken from their common folder.
    program.renamer->SetOptions({.NameOnly = false, .Subfolders = true});
    OpenStartPaths(*program.renamer, ui, {program.data / "a1.txt", sub + "/a2.txt"});
    QCOMPARE(program.renamer->CurrentFolder(), program.data.Path());
    QCOMPARE(program.renamer->Selection()->Size(), 2u);
    program.renamer->SetCurrentFolder(program.data.Path());

    const std::string gone = program.data / "gone.txt";
    ui.ExpectMessageBox(u"指定されたフォルダまたはファイルが見つかりません。\n" + codepage::ToWide(gone), u"エラー",
                        Buttons::Ok, Icon::Error, Answer::Ok);
    OpenStartPaths(*program.renamer, ui, {gone, program.data / "a1.txt"});
    QVERIFY(ui.Done());
    QCOMPARE(program.renamer->Selection()->Size(), 1u);
  }

  void qtOptionsReachQtAndTheProgramStarts_data() {
    QTest::addColumn<QStringList>("arguments");
    const QString style_sheet = style_sheet_;
    QTest::newRow("-stylesheet FILE") << QStringList{QStringLiteral("-stylesheet"), style_sheet};
    QTest::newRow("-stylesheet=FILE") << QStringList{QStringLiteral("-stylesheet=") + style_sheet};
    QTest::newRow("-reverse") << QStringList{QStringLiteral("-reverse")};
    QTest::newRow("-style NAME") << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")};
    QTest::newRow("-platform NAME") << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")};
    QTest::newRow("several, and a folder") << QStringList{QStringLiteral("-reverse"), QStringLiteral("-stylesheet"),
                                                          style_sheet, QString::fromStdString(installed_ / "bin")};
  }

  void qtOptionsReachQtAndTheProgramStarts() {
    QFETCH(QStringList, arguments);
    installed_.Start(arguments, {QStringLiteral("QT_QPA_PLATFORM=offscreen")});
    QVERIFY2(installed_.ReachesItsFolders(), qPrintable(installed_.Errors()));
  }

  void helpAndVersionAnswerWithoutADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language");  // LANGUAGE, with LANG=C
    QTest::addColumn<QString>("expected");  // a line of the output
    const QString version = QStringLiteral("vaskrenamer ") + QString::fromLatin1(build_info::kVersion);
    const QString licence = QStringLiteral("License GPL-3.0-or-later");
    const QString usage = QStringLiteral("[FOLDER|FILE]");
    const QString english = QStringLiteral("en");
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << english << version;
    QTest::newRow("-v: the licence") << QStringList{QStringLiteral("-v")} << english << licence;
    QTest::newRow("-version") << QStringList{QStringLiteral("-version")} << english << version;
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << english << usage;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << english << usage;
    QTest::newRow("--help-all") << QStringList{QStringLiteral("--help-all")} << english << usage;
    QTest::newRow("--help after Qt's options") << QStringList{QStringLiteral("-stylesheet"), QStringLiteral("big.qss"),
                                                              QStringLiteral("-reverse"), QStringLiteral("--help")}
                                               << english << usage;
    QTest::newRow("--help in English")
        << QStringList{QStringLiteral("--help")} << english
        << QStringLiteral("Renames many files of one folder in one batch, from a table of regular-expression rules.");
    QTest::newRow("--help in Japanese") << QStringList{QStringLiteral("--help")} << QStringLiteral("ja")
                                        << QStringLiteral(
                                               "正規表現の規則の表から、一つのフォルダの多くのファイルの名前を"
                                               "一度に変更します。");
    QTest::newRow("--help in a locale with no translation")
        << QStringList{QStringLiteral("--help")} << QString() << QStringLiteral("[フォルダ|ファイル]");
  }

  void helpAndVersionAnswerWithoutADisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    installed_.Start(arguments, {QStringLiteral("LANGUAGE=") + language, QStringLiteral("LANG=C"),
                                 QStringLiteral("LC_ALL="), QStringLiteral("LC_MESSAGES=")});
    QCOMPARE(installed_.ExitCode(), 0);
    const QString output = installed_.Output();
    QVERIFY2(output.contains(expected), qPrintable(output));
  }

  // The X11 options are taken by Qt (its xcb plugin) before the program reads
  // its own: on a virtual X server named only by -display, the program starts.
  void x11OptionsReachQt() {
    QProcess server;
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24")});
    if (!server.waitForStarted()) QSKIP("Xvfb is not installed (scripts/install-deps.sh installs it)");
    QVERIFY(QTest::qWaitFor([&] { return server.canReadLine(); }, 30000));
    const QString display = u':' + QString::fromLatin1(server.readLine().trimmed());
    installed_.Start(
        {QStringLiteral("-display"), display, QStringLiteral("-geometry"), QStringLiteral("640x480+10+10"),
         QStringLiteral("-title"), QStringLiteral("renamer"), QStringLiteral("-name"), QStringLiteral("vask")},
        {QStringLiteral("QT_QPA_PLATFORM=xcb")});
    const bool started = installed_.ReachesItsFolders();
    installed_.Stop();
    server.terminate();
    server.waitForFinished();
    QVERIFY2(started, qPrintable(installed_.Errors()));
  }

  void anUnknownWordIsRefusedWhole() {
    installed_.Start({QStringLiteral("-bogus")}, {QStringLiteral("QT_QPA_PLATFORM=offscreen")});
    QCOMPARE(installed_.ExitCode(), 1);
    const QString errors = installed_.Errors();
    QVERIFY2(errors.contains(QStringLiteral("'bogus'")), qPrintable(errors));
  }

  void aMissingPathIsReportedAndTheProgramStartsAsUsual() {
    StartedProgram program;
    const std::string gone = program.data / "gone";
    program.ui.ExpectMessageBox(u"指定されたフォルダまたはファイルが見つかりません。\n" + codepage::ToWide(gone),
                                u"エラー", Buttons::Ok, Icon::Error, Answer::Ok);
    OpenStartPaths(*program.renamer, program.ui, StartPathsOf({gone}));
    QVERIFY(program.ui.Done());
    QCOMPARE(program.renamer->CurrentFolder(), program.data.Path());
    QCOMPARE(testing::NamedChild<QLabel>(*program.form, "StatusPanel")->text(), StatusFor(program.data.Path()));
    QVERIFY(program.form->isVisible());
  }

  // A path longer than the system takes is told as such, not as missing.
  void aPathTooLongIsReportedAsSuch() {
    StartedProgram program;
    const std::string deep = program.data / std::string(PATH_MAX, 'd');
    program.ui.ExpectMessageBox(u"指定されたパスが長すぎます。\n" + codepage::ToWide(deep), u"エラー", Buttons::Ok,
                                Icon::Error, Answer::Ok);
    OpenStartPaths(*program.renamer, program.ui, StartPathsOf({deep}));
    QVERIFY(program.ui.Done());
    QCOMPARE(program.renamer->CurrentFolder(), program.data.Path());
  }

 private:
  InstalledProgram installed_;
  QString style_sheet_;  // an empty style sheet in the prefix
};

}  // namespace vask

QTEST_MAIN(vask::CommandLineTest)
#include "command_line_test.moc"
