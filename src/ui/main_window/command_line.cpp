#include "ui/main_window/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include "core/platform/codepage.h"
#include "core/platform/files.h"
#include "ui/main_window/main_window.h"

namespace vask {
namespace {

QStringList Decoded(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

void DescribeOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      QStringLiteral("Renames many files of one folder in one batch, from a table of regular-expression rules."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FOLDER|FILE"),
                               QStringLiteral("The folder to make current at start (for a file: its folder)."),
                               QStringLiteral("[FOLDER|FILE]"));
}

// The bytes of the argument that decodes to `argument`. Decoding turns bytes
// that are not UTF-8 into replacement characters; the path needs the bytes.
std::string RawArgument(int argc, char** argv, const QString& argument) {
  for (int i = argc - 1; i > 0; --i) {
    if (QString::fromLocal8Bit(argv[i]) == argument) return argv[i];
  }
  return argument.toLocal8Bit().toStdString();
}

// `path` without empty and "." parts, so "./photos/" names the folder as a
// drop would: "/home/me/photos". ".." stays, as a link may stand before it.
std::string WithoutEmptyParts(const std::string& path) {
  std::string clean;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") clean += "/" + part;
    start = end + 1;
  }
  return clean.empty() ? "/" : clean;
}

}  // namespace

void AnswerHelpAndVersion(int argc, char** argv) {
  QCommandLineParser parser;
  DescribeOptions(parser);
  // Options of the application object are unknown here and left for later.
  parser.parse(Decoded(argc, argv));
  if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
    // The help names the program as it was called, which only an application object knows.
    int count = argc;
    QCoreApplication named(count, argv);
    parser.process(named);
  }
  if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
}

std::optional<std::string> StartPathArgument(int argc, char** argv) {
  QCommandLineParser parser;
  DescribeOptions(parser);
  parser.process(Decoded(argc, argv));
  const QStringList paths = parser.positionalArguments();
  if (paths.size() > 1) {
    std::fprintf(stderr, "%s: one folder or file at most, %d given\n", argv[0], static_cast<int>(paths.size()));
    std::exit(EXIT_FAILURE);
  }
  if (paths.isEmpty()) return std::nullopt;
  const std::string path = RawArgument(argc, argv, paths.front());
  return path.empty() ? path : WithoutEmptyParts(files::AbsolutePath(path));
}

void OpenStartPath(TForm1& form, Interaction& ui, const std::string& path) {
  if (files::FileExists(path) || files::DirectoryExists(path)) {
    form.WMDropFiles({path});
    return;
  }
  ShowError(ui, Owner::MainWindow,
            QCoreApplication::translate("CommandLine", "指定されたフォルダまたはファイルが見つかりません。\n")
                    .toStdU16String() +
                codepage::ToWide(path));
}

}  // namespace vask
