// SPDX-License-Identifier: GPL-3.0-or-later
// The command line for scripts as a script meets it: the built program run
// as a process, without a display, on real folders, read by its output and
// its exit status.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "support/folder_snapshot.h"
#include "support/table_file_bytes.h"
#include "support/temp_dir.h"
#include "ui/cli/name_escapes.h"

namespace vask {

using testing::TempDir;

namespace {

using Rules = std::vector<std::pair<std::u16string, std::u16string>>;

// What one run gave.
struct Ran {
  // Zero or above is the exit code of a process that ended by itself. Finished negates the code
  // when QProcess reports a crash, so a test that compares this with 128 + signal also proves that
  // the program caught the signal and exited in its own way.
  int Status = -1;
  QByteArray Out, Err;
  // Splitting at line feeds gives one piece more than there are line feeds, and the last piece is
  // dropped: "a\nb\n" splits into "a", "b" and "" and gives two lines. Text after the last line
  // feed is no line either, so "a\nb" gives "a" alone, and empty output gives an empty list, on
  // which first() must not be called.
  QList<QByteArray> Lines() const { return Out.split('\n').mid(0, Out.count('\n')); }
};

// The built program copied into a folder of its own: a portable copy, whose
// table, log and history live beside it. Started with no display at all.
class ScriptProgram {
 public:
  // The default rule turns a leading "a" into "b", so "a1.txt" becomes "b1.txt" and "other.txt" is
  // no match. The tests choose their file names by this. The table has to be beside the program
  // before the first run.
  explicit ScriptProgram(const Rules& rules = {{u"^a(.*)$", u"b$1"}}) {
    QVERIFY(QFile::copy(QStringLiteral(VASK_PROGRAM), Program()));
    exe_.CreateFile("vasksetting.vsk", testing::TableFileBytes(rules));
  }

  const TempDir& Exe() const { return exe_; }
  const TempDir& Data() const { return data_; }
  QString Program() const { return QString::fromStdString(exe_ / "vaskrenamer"); }

  // Starts the program and returns while it is still running, so that a test can act on it in the
  // meantime. The caller keeps the QProcess alive and hands it to Finished for the result.
  void Start(QProcess& process, const QStringList& arguments, const QStringList& environment = {}) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is inherited, so a desktop session running the tests would
    // otherwise lend the program its display. A platform plugin chosen for the tests goes too, as
    // it could hide a need for a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    // The expected texts below are Japanese, so the language must not depend on the machine. It is
    // set before the loop so that a caller's own LANGUAGE replaces it.
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ja"));
    // Each entry is NAME=value, cut at the first equals sign: "LANGUAGE=en" gives the name
    // LANGUAGE and the value "en". Further equals signs stay in the value.
    for (const QString& variable : environment) env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    process.setProcessEnvironment(env);
    // Relative arguments such as "." and "a1.txt" mean the data folder because of this.
    process.setWorkingDirectory(QString::fromStdString(data_.Path()));
    process.start(Program(), arguments);
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
  }

  // For runs that need no meddling: starts the program and waits for its end. Each call is a new
  // process, so what a later run knows of an earlier one has to come from the files on disk.
  Ran Run(const QStringList& arguments, const QStringList& environment = {}) const {
    QProcess process;
    Start(process, arguments, environment);
    return Finished(process);
  }

  // Static, because it also collects the result of a shell that was not started by Start.
  static Ran Finished(QProcess& process) {
    // A failing QVERIFY leaves by a plain return, which does not compile in a function that
    // returns a Ran, so the check has a void lambda around it. The limit is five minutes, as some
    // batches have many thousands of files. QProcess goes on reading both outputs while it waits,
    // so a program that writes more than a pipe holds is not blocked.
    [&] { QVERIFY(process.waitForFinished(300000)); }();
    Ran ran;
    ran.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -process.exitCode();
    ran.Out = process.readAllStandardOutput();
    ran.Err = process.readAllStandardError();
    return ran;
  }

  // `count` files "a000000"... in the data folder.
  void CreateNumberedFiles(int count) const {
    for (int i = 0; i < count; ++i) data_.CreateFile(Numbered('a', i));
  }
  // Pads the number to six digits: 'a' and 42 give four zeros before "42", so "a000042". The fixed
  // width makes the order by name the order by number. A number must have at most six digits,
  // since a longer one would make the unsigned subtraction wrap round.
  static std::string Numbered(char first, int i) {
    std::string name = std::to_string(i);
    return first + std::string(6 - name.size(), '0') + name;
  }

 private:
  TempDir exe_, data_;
};

// Both escaping functions append to a string and share one signature, so a test can hand in
// either. The string starts empty, and the result is compared as raw bytes, without any decoding
// on the way.
QByteArray Escaped(std::string_view bytes, void (*append)(std::string_view, std::string&)) {
  std::string out;
  append(bytes, out);
  return QByteArray::fromStdString(out);
}

int CountOf(const std::vector<std::string>& names, char first) {
  return static_cast<int>(
      std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n[0] == first; }));
}

}  // namespace

// Qt Test runs each private slot as a test and takes the rows for it from the slot of the same
// name ending in _data, where there is one. The tests that run the program make a ScriptProgram of
// their own, so no table, log or file passes from one test to another.
class ScriptRunTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void namesAreEscapedLosslessly_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("terminal");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("plain") << QByteArray("a.txt") << QByteArray("a.txt") << QByteArray("\"a.txt\"");
    QTest::newRow("Japanese") << QByteArray("写真.jpg") << QByteArray("写真.jpg") << QByteArray("\"写真.jpg\"");
    QTest::newRow("line breaks and tab") << QByteArray("a\nb\r\tc") << QByteArray("a\\nb\\r\\tc")
                                         << QByteArray("\"a\\nb\\r\\tc\"");
    // The backslash is doubled in both forms. Without that, a name holding a real backslash and
    // "n" would look the same as a name holding a line feed.
    QTest::newRow("backslash and quote") << QByteArray("a\\\"b") << QByteArray("a\\\\\"b")
                                         << QByteArray("\"a\\\\\\\"b\"");
    QTest::newRow("escape sequence") << QByteArray("\x1b[31mred") << QByteArray("\\x1b[31mred")
                                     << QByteArray("\"\\u001b[31mred\"");
    // U+009B is valid UTF-8, yet a terminal may take it as the start of a control sequence, so the
    // terminal form writes both of its bytes in hex while JSON keeps the character. The literals
    // are split because a hex escape runs on over every hex digit after it, and would swallow the
    // "b".
    QTest::newRow("C1 control (CSI)") << QByteArray(
                                             "a\xc2\x9b"
                                             "b")
                                      << QByteArray("a\\xc2\\x9bb")
                                      << QByteArray(
                                             "\"a\xc2\x9b"
                                             "b\"");
    QTest::newRow("not UTF-8") << QByteArray("caf\xe9") << QByteArray("caf\\xe9") << QByteArray("\"caf\\udce9\"");
    QTest::newRow("cut multi-byte") << QByteArray("\xe5\x86") << QByteArray("\\xe5\\x86")
                                    << QByteArray("\"\\udce5\\udc86\"");
    // These three bytes are the pattern for U+DCE9, the very surrogate that stands for the byte
    // 0xE9 in the row above. Taken as one character, they would make two different names look
    // alike in JSON, so each byte is escaped for itself.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb3\xa9") << QByteArray("\\xed\\xb3\\xa9")
                                       << QByteArray("\"\\udced\\udcb3\\udca9\"");
  }

  void namesAreEscapedLosslessly() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, terminal);
    QFETCH(QByteArray, json);
    QCOMPARE(Escaped(name.toStdString(), AppendTerminalText), terminal);
    QCOMPARE(Escaped(name.toStdString(), AppendJsonString), json);
  }

  void listShowsTheRowsAndTheirPredictedFailuresAndTouchesNothing() {
    ScriptProgram program;
    // One file for each case: "a1.txt" can be renamed, "a2.txt" would collide with the existing
    // "b2.txt", the new name of "a\nx" would hold a line break, and "other.txt" does not match.
    for (const char* name : {"a1.txt", "a2.txt", "b2.txt", "a\nx", "other.txt"}) program.Data().CreateFile(name, name);
    const testing::FolderSnapshot before = testing::Snapshot(program.Data());

    const Ran person = program.Run({QStringLiteral("--list"), QStringLiteral(".")});
    QCOMPARE(person.Status, 1);  // a row is predicted to fail
    const QList<QByteArray> lines = person.Lines();
    // The name with the line feed comes first because that byte sorts before the digit "1". Its
    // line feed is shown escaped, so a row stays one line whatever the name holds.
    QCOMPARE(lines.mid(0, 3), (QList<QByteArray>{"a\\nx -> b\\nx  [ファイル名不正]", "a1.txt -> b1.txt",
                                                 "a2.txt -> b2.txt  [ファイル名重複]"}));
    // Three counts the matching files, including the two that are predicted to fail.
    QCOMPARE(lines.mid(3), QList<QByteArray>{"マッチするファイルが3個ありました。"});

    const Ran json = program.Run(
        {QStringLiteral("--list"), QStringLiteral("--json"), QString::fromStdString(program.Data().Path())});
    QCOMPARE(json.Status, 1);
    // Standard output then holds one JSON object per row and nothing else, so a script can parse
    // each line without having to skip any.
    QCOMPARE(json.Lines().size(), 3);  // the summary goes to standard error
    QVERIFY(json.Err.contains("マッチするファイルが3個ありました。"));
    const QJsonObject first = QJsonDocument::fromJson(json.Lines()[0]).object();
    QCOMPARE(first.value("old").toString(), QStringLiteral("a\nx"));
    QCOMPARE(first.value("new").toString(), QStringLiteral("b\nx"));
    QCOMPARE(first.value("fails").toString(), QStringLiteral("ファイル名不正"));
    // A list has tried nothing, so the key is absent. In the next check "fails" is null rather
    // than absent: isNull() is false for a missing key, so the row that can be renamed must carry
    // the key too.
    QVERIFY(first.value("result").isUndefined());
    QVERIFY(QJsonDocument::fromJson(json.Lines()[1]).object().value("fails").isNull());

    QCOMPARE(testing::Snapshot(program.Data()), before);
    // The program keeps its files beside itself in this setup, so a list that wrote a log or
    // settings would leave them here.
    QVERIFY(!QFile::exists(QString::fromStdString(program.Exe() / "vasklog.vbk")));
    QVERIFY(!QFile::exists(QString::fromStdString(program.Exe() / "vaskrenamer.ini")));
  }

  // A token without a value for its file leaves a mark of the program's own
  // in the new name; the list gives the name without it, and the reason.
  void aTokenWithoutAValueListsTheNameWithoutItsMark() {
    ScriptProgram program(Rules{{u"^(.*)\\.mp3$", u"${tag:title}$1.mp3"}});
    // The content carries no title, so the token gives nothing and the rest of the replacement,
    // "b" from $1 and ".mp3", makes "b.mp3". The new name equals the old one, and the row is still
    // listed, with its reason.
    program.Data().CreateFile("b.mp3", "no tags");
    const Ran person = program.Run({QStringLiteral("--list"), QStringLiteral(".")});
    QCOMPARE(person.Status, 1);
    QCOMPARE(person.Lines().first(), QByteArray("b.mp3 -> b.mp3  [タグがありません]"));
    const Ran json = program.Run({QStringLiteral("--list"), QStringLiteral("--json"), QStringLiteral(".")});
    const QJsonObject row = QJsonDocument::fromJson(json.Lines().first()).object();
    QCOMPARE(row.value("new").toString(), QStringLiteral("b.mp3"));
    QCOMPARE(row.value("fails").toString(), QStringLiteral("タグがありません"));
  }

  void renameSkipsPredictedFailuresAndUndoRestoresTheNames() {
    ScriptProgram program;
    // The rule wants "a2.txt" to become "b2.txt", which is taken. It stands between two files that
    // can be renamed, which shows that a skipped row does not end the batch.
    for (const char* name : {"a1.txt", "a2.txt", "b2.txt", "a3.txt"}) program.Data().CreateFile(name, name);
    const testing::FolderSnapshot before = testing::Snapshot(program.Data());

    const Ran renamed = program.Run({QStringLiteral("--rename"), QStringLiteral("--json"), QStringLiteral(".")});
    QCOMPARE(renamed.Status, 1);  // a2.txt was skipped
    QCOMPARE(renamed.Lines().size(), 3);
    const QJsonObject skipped = QJsonDocument::fromJson(renamed.Lines()[1]).object();
    QCOMPARE(skipped.value("old").toString(), QStringLiteral("a2.txt"));
    QCOMPARE(skipped.value("result").toString(), QStringLiteral("skipped"));
    QCOMPARE(skipped.value("fails").toString(), QStringLiteral("ファイル名重複"));
    const QJsonObject done = QJsonDocument::fromJson(renamed.Lines()[0]).object();
    QCOMPARE(done.value("old").toString(), QStringLiteral("a1.txt"));
    QCOMPARE(done.value("result").toString(), QStringLiteral("renamed"));
    QCOMPARE(program.Data().Names(), (std::vector<std::string>{"a2.txt", "b1.txt", "b2.txt", "b3.txt"}));

    // --undo lists what Ctrl+Z lists: the last batch turned round, last rename first.
    const Ran listed = program.Run({QStringLiteral("--undo")});
    QCOMPARE(listed.Status, 0);
    QCOMPARE(listed.Lines(), (QList<QByteArray>{"b3.txt -> a3.txt", "b1.txt -> a1.txt"}));
    QCOMPARE(program.Data().Names(), (std::vector<std::string>{"a2.txt", "b1.txt", "b2.txt", "b3.txt"}));

    const Ran undone = program.Run({QStringLiteral("--undo"), QStringLiteral("--rename")});
    QCOMPARE(undone.Status, 0);
    // Only the rows are compared. The cut with mid leaves out what the program prints after them.
    QCOMPARE(undone.Lines().mid(0, 2), (QList<QByteArray>{"b3.txt -> a3.txt  [成功]", "b1.txt -> a1.txt  [成功]"}));
    QCOMPARE(testing::Snapshot(program.Data()), before);
  }

  void filesGivenAreTheOnlyRows() {
    ScriptProgram program;
    for (const char* name : {"a1.txt", "a2.txt", "a3.txt"}) program.Data().CreateFile(name);
    // "a2.txt" matches the rule too but is not given, so it must keep its name. The "./" before
    // "a3.txt" does not appear in the output row.
    const Ran ran = program.Run({QStringLiteral("--rename"), QStringLiteral("a1.txt"), QStringLiteral("./a3.txt")});
    QCOMPARE(ran.Status, 0);
    QCOMPARE(ran.Lines().mid(0, 2), (QList<QByteArray>{"a1.txt -> b1.txt  [成功]", "a3.txt -> b3.txt  [成功]"}));
    QCOMPARE(program.Data().Names(), (std::vector<std::string>{"a2.txt", "b1.txt", "b3.txt"}));
  }

  // With --subfolders the files of the folders below are listed by path, and
  // files given from two folders are listed from their common folder.
  void subfoldersListTheTreeByPath() {
    ScriptProgram program;
    for (const char* name : {"a1.txt", "sub/a2.txt", "sub/deep/a3.txt"}) program.Data().CreateFile(name);
    // The first line alone is compared, and the full order of the tree is checked in the next run.
    QCOMPARE(program.Run({QStringLiteral("--list"), QStringLiteral(".")}).Lines().mid(0, 1),
             (QList<QByteArray>{"a1.txt -> b1.txt"}));
    QCOMPARE(
        program.Run({QStringLiteral("--list"), QStringLiteral("--subfolders"), QStringLiteral(".")}).Lines().mid(0, 3),
        (QList<QByteArray>{"a1.txt -> b1.txt", "sub/a2.txt -> sub/b2.txt", "sub/deep/a3.txt -> sub/deep/b3.txt"}));
    // The deeper file is given first, yet its row comes second, so the order of the rows is not
    // that of the arguments.
    const Ran ran = program.Run({QStringLiteral("--rename"), QStringLiteral("--subfolders"),
                                 QStringLiteral("sub/deep/a3.txt"), QStringLiteral("a1.txt")});
    QCOMPARE(ran.Status, 0);
    QCOMPARE(ran.Lines().mid(0, 2),
             (QList<QByteArray>{"a1.txt -> b1.txt  [成功]", "sub/deep/a3.txt -> sub/deep/b3.txt  [成功]"}));
    // "sub/a2.txt" lies between the common folder and the deeper file and matches the rule, but it
    // was not given. It has to stay as it was, even with --subfolders.
    QCOMPARE(program.Data().Names("sub"), (std::vector<std::string>{"a2.txt", "deep"}));
  }

  // With --folders a folder the rules rename is a row after the files, and
  // is renamed after the files in it; each file's row tells where it is now.
  void foldersAreRenamedAfterTheirFiles() {
    ScriptProgram program;
    program.Data().CreateFile("a_dir/a1.txt");
    const Ran ran = program.Run(
        {QStringLiteral("--rename"), QStringLiteral("--subfolders"), QStringLiteral("--folders"), QStringLiteral(".")});
    QCOMPARE(ran.Status, 0);
    // The file is renamed while its folder is still "a_dir", and the folder follows. The new path
    // in the file's row already says "b_dir", because that is where a script finds the file when
    // the run is over.
    QCOMPARE(ran.Lines().mid(0, 2),
             (QList<QByteArray>{"a_dir/a1.txt -> b_dir/b1.txt  [成功]", "a_dir -> b_dir  [成功]"}));
    QCOMPARE(program.Data().Names("b_dir"), std::vector<std::string>{"b1.txt"});
  }

  void nothingToDoIsSuccessAndEnglishFollowsTheLanguage() {
    ScriptProgram program;
    program.Data().CreateFile("other.txt");
    // The LANGUAGE given here replaces the Japanese one that Start sets. Without a match the
    // message is the whole output.
    const Ran ran = program.Run({QStringLiteral("--rename"), QStringLiteral(".")}, {QStringLiteral("LANGUAGE=en")});
    QCOMPARE(ran.Status, 0);
    QCOMPARE(ran.Lines(), QList<QByteArray>{"No file matched."});
  }

  void nameOnlyLeavesTheExtensionOutOfTheRules() {
    // The rule changes a "t" at the very end. "a.txt" ends in one as a whole name, but not once
    // its extension is set aside, which leaves "a". "cat" has no extension and matches either way.
    ScriptProgram program(Rules{{u"t$", u"T"}});
    program.Data().CreateFile("a.txt");
    program.Data().CreateFile("cat");
    QCOMPARE(program.Run({QStringLiteral("--list"), QStringLiteral(".")}).Lines().mid(0, 2),
             (QList<QByteArray>{"a.txt -> a.txT", "cat -> caT"}));
    // "a.txt" would come before "cat" if it were still a row, so finding "cat" on the first line
    // shows that it is gone.
    QCOMPARE(
        program.Run({QStringLiteral("--list"), QStringLiteral("--name-only"), QStringLiteral(".")}).Lines().first(),
        QByteArray("cat -> caT"));
  }

  // Every row expects status 2 and a piece of the error text, mostly the option or path at fault,
  // so that a script's author can see which argument was refused.
  void failuresGiveTheirStatusAndTouchNothing_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("unknown option") << QStringList{"--list", "--bogus", "."} << 2 << QByteArray("--bogus");
    QTest::newRow("option without its value") << QStringList{"--list", ".", "--table"} << 2 << QByteArray("--table");
    QTest::newRow("a value where none is taken") << QStringList{"--rename=yes", "."} << 2 << QByteArray("--rename");
    QTest::newRow("two modes") << QStringList{"--list", "--rename", "."} << 2 << QByteArray("--list");
    QTest::newRow("no folder") << QStringList{"--rename"} << 2 << QByteArray("フォルダ");
    QTest::newRow("a folder that is not there") << QStringList{"--rename", "gone"} << 2 << QByteArray("gone");
    QTest::newRow("a table that is a folder")
        << QStringList{"--rename", "--table", "sub", "."} << 2 << QByteArray("sub");
    // Opening a FIFO to read normally waits until someone writes to it, so this row also shows
    // that the run comes to an end. It gives the value after an equals sign, where the row before
    // gives it as the next argument.
    QTest::newRow("a table that is a FIFO") << QStringList{"--rename", "--table=fifo", "."} << 2 << QByteArray("fifo");
    QTest::newRow("a folder among files") << QStringList{"--rename", "a1.txt", "sub"} << 2 << QByteArray("sub");
    QTest::newRow("undo takes no folder") << QStringList{"--undo", "."} << 2 << QByteArray("--undo");
    // The program's folder is new for each row, so there has been no rename and there is no log to
    // turn round.
    QTest::newRow("undo without a log") << QStringList{"--undo", "--rename"} << 2
                                        << QByteArray("リネームのログファイルがありません。");
  }

  void failuresGiveTheirStatusAndTouchNothing() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, error);
    ScriptProgram program;
    // The default rule would rename this file, so a run that went ahead despite the error would
    // show in the names. "sub" and "fifo" have to exist for the rows that name them, and "gone"
    // must not.
    program.Data().CreateFile("a1.txt");
    program.Data().CreateDir("sub");
    testing::MakeFifo(program.Data() / "fifo");
    const std::vector<std::string> before = program.Data().Names();

    const Ran ran = program.Run(arguments);
    QCOMPARE(ran.Status, status);
    QVERIFY2(ran.Err.contains(error), ran.Err.constData());
    // The error goes to standard error, so a script that reads the rows gets none at all.
    QCOMPARE(ran.Out, QByteArray());
    QCOMPARE(program.Data().Names(), before);
  }

  void anEmptyTableOrAReadOnlyLogStopsTheRename() {
    ScriptProgram empty(Rules{});
    empty.Data().CreateFile("a1.txt");
    const Ran refused = empty.Run({QStringLiteral("--rename"), QStringLiteral(".")});
    QCOMPARE(refused.Status, 2);
    QVERIFY(refused.Err.contains("正規表現テーブルが存在しません。"));

    ScriptProgram program;
    program.Data().CreateFile("a1.txt");
    // The log is made beforehand and set read-only, so the program cannot record the batch in it.
    // It stops with status 2, marks the row as not run and names --yes, the option by which the
    // caller agrees to go on.
    testing::SetMode(program.Exe().CreateFile("vasklog.vbk"), 0444);
    const Ran stopped = program.Run({QStringLiteral("--rename"), QStringLiteral(".")});
    QCOMPARE(stopped.Status, 2);
    QVERIFY(stopped.Err.contains("--yes"));
    QCOMPARE(stopped.Lines().first(), QByteArray("a1.txt -> b1.txt  [未実行]"));
    QCOMPARE(program.Data().Names(), std::vector<std::string>{"a1.txt"});

    const Ran went_on = program.Run({QStringLiteral("--rename"), QStringLiteral("--yes"), QStringLiteral(".")});
    QCOMPARE(went_on.Status, 0);
    QCOMPARE(program.Data().Names(), std::vector<std::string>{"b1.txt"});
  }

  void aSignalStopsTheBatchAfterTheRenameInFlightAndTheUndoRestoresEveryName_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl+C") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
  }

  void aSignalStopsTheBatchAfterTheRenameInFlightAndTheUndoRestoresEveryName() {
    QFETCH(int, signal);
    // Enough files that the batch is still running when the signal comes. The bounds on the
    // renamed count further down check that it was.
    constexpr int kFiles = 100000;
    ScriptProgram program;
    program.CreateNumberedFiles(kFiles);
    QProcess process;
    program.Start(process, {QStringLiteral("--rename"), QStringLiteral(".")});
    // Stopped as soon as the first file has its new name.
    const std::string first = program.Data() / ScriptProgram::Numbered('b', 0);
    // The word struct is needed because stat is a function's name as well. The loop also ends when
    // the process does, so a program that fails early cannot keep the test waiting here for ever.
    struct stat info {};
    while (::stat(first.c_str(), &info) != 0 && process.state() == QProcess::Running) ::usleep(100);
    ::kill(static_cast<pid_t>(process.processId()), signal);
    const Ran ran = ScriptProgram::Finished(process);

    // This gives 130 for SIGINT and 143 for SIGTERM, the numbers a shell gives for a program
    // killed by these signals. Here the program returns them itself, since a real kill would make
    // Status negative.
    QCOMPARE(ran.Status, 128 + signal);
    const std::vector<std::string> names = program.Data().Names();
    const int renamed = CountOf(names, 'b');
    // No renamed file would mean the signal came too early, and all of them renamed would mean it
    // came too late. In both cases the test would prove nothing about stopping midway.
    QVERIFY2(renamed > 0 && renamed < kFiles, qPrintable(QString::number(renamed)));
    QCOMPARE(static_cast<int>(names.size()), kFiles);
    // The output must agree with the disk: with 300 files renamed there are 300 rows of success
    // and 99700 marked as not run. A rename done but not reported, or the other way round, breaks
    // one of the two counts.
    QCOMPARE(static_cast<int>(ran.Out.count("  [成功]\n")), renamed);
    QCOMPARE(static_cast<int>(ran.Out.count("  [未実行]\n")), kFiles - renamed);

    // A batch that was cut short must be in the log as far as it went, or some files would keep
    // their "b" names here.
    const Ran undone = program.Run({QStringLiteral("--undo"), QStringLiteral("--rename")});
    QCOMPARE(undone.Status, 0);
    const std::vector<std::string> back = program.Data().Names();
    QCOMPARE(CountOf(back, 'a'), kFiles);
  }

  void outputIntoAClosedPipeIsAnErrorAndTheBatchStaysWhole() {
    // A row such as "a000000 -> b000000" takes 19 bytes with its line feed, so the list comes to
    // 380000 bytes, against the 65536 a Linux pipe holds by default. The program is therefore
    // still writing after head has gone.
    constexpr int kFiles = 20000;  // more lines than a pipe holds
    ScriptProgram program;
    program.CreateNumberedFiles(kFiles);
    auto run_into_closed_pipe = [&](const QString& mode) {
      QProcess shell;
      shell.setWorkingDirectory(QString::fromStdString(program.Data().Path()));
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.remove(QStringLiteral("DISPLAY"));
      shell.setProcessEnvironment(env);
      // The program's path is passed as $0, so it needs no quoting of its own inside the command.
      // head leaves after one line and closes the pipe. PIPESTATUS, which is a feature of bash,
      // gives the program's own status, where the pipeline's would be that of head.
      shell.start(
          QStringLiteral("bash"),
          {QStringLiteral("-c"), QStringLiteral("\"$0\" %1 . | head -n 1 >/dev/null; exit ${PIPESTATUS[0]}").arg(mode),
           program.Program()});
      return ScriptProgram::Finished(shell);
    };

    const Ran listed = run_into_closed_pipe(QStringLiteral("--list"));
    // A program killed by SIGPIPE would give 141 here, so 2 shows that it survived the failed
    // write and reported it.
    QCOMPARE(listed.Status, 2);
    QVERIFY2(listed.Err.contains("標準出力に書き込めませんでした"), listed.Err.constData());

    const Ran renamed = run_into_closed_pipe(QStringLiteral("--rename"));
    QCOMPARE(renamed.Status, 2);
    // All files are renamed although their rows could no longer be written. Lost output changes
    // the status but does not stop the batch halfway, and the undo below still finds the whole
    // batch in the log.
    QCOMPARE(CountOf(program.Data().Names(), 'b'), kFiles);
    QCOMPARE(program.Run({QStringLiteral("--undo"), QStringLiteral("--rename")}).Status, 0);
    QCOMPARE(CountOf(program.Data().Names(), 'a'), kFiles);
  }
};

}  // namespace vask

// Runs the tests with a QCoreApplication, so the test program needs no display either. The moc
// file is included below because the class with Q_OBJECT is declared in this source file and not
// in a header.
QTEST_GUILESS_MAIN(vask::ScriptRunTest)
#include "script_run_test.moc"
