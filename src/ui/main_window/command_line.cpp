// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "core/app/renamer.h"
#include "core/platform/codepage.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"
#include "ui/cli/given_path.h"
#include "ui/cli/script_options.h"
#include "ui/kit/translations.h"

namespace vask {
namespace {

QStringList Decoded(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// Qt's own options are words after one dash (-stylesheet, -reverse): read
// as words, as Qt reads them, and never as clusters of one-letter options,
// in which the "h" of "-stylesheet" would ask for help.
void DescribeOptions(QCommandLineParser& parser) {
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      QCoreApplication::translate("CommandLine",
                                  "正規表現の規則の表から、一つのフォルダの多くのファイルの名前を一度に変更します。") +
      u"\n\n" + ScriptUsage());
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(
      {QStringLiteral("subfolders"),
       QCoreApplication::translate("CommandLine", "サブフォルダのファイルも一覧にする（サブフォルダも含める）。")});
  parser.addOption(
      {QStringLiteral("folders"),
       QCoreApplication::translate("CommandLine", "名前の変わるフォルダも一覧にする（フォルダも含める）。")});
  parser.addOption(
      {QStringLiteral("name-only"),
       QCoreApplication::translate("CommandLine", "規則を拡張子を除いた名前に当てる（拡張子を含めない）。")});
  parser.addPositionalArgument(
      QCoreApplication::translate("CommandLine", "フォルダ|ファイル"),
      QCoreApplication::translate(
          "CommandLine",
          "起動時に現在のフォルダにするフォルダ。ファイルなら、そのフォルダでそれらのファイルだけを一覧にする。"),
      QCoreApplication::translate("CommandLine", "[フォルダ|ファイル]"));
  DescribeScriptOptions(parser);
}

// The bytes of the argument that decodes to `argument`. Decoding turns bytes
// that are not UTF-8 into replacement characters; the path needs the bytes.
std::string RawArgument(int argc, char** argv, const QString& argument) {
  for (int i = argc - 1; i > 0; --i) {
    if (QString::fromLocal8Bit(argv[i]) == argument) return argv[i];
  }
  return argument.toLocal8Bit().toStdString();
}

// Prints the version and the licence on standard output and ends the process.
[[noreturn]] void ShowVersionAndLicence() {
  const QByteArray version =
      (QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion()).toLocal8Bit();
  std::printf("%s\n%s", version.constData(),
              "Copyright (C) 2026 vaskrenamer developers\n"
              "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n");
  std::exit(EXIT_SUCCESS);
}

}  // namespace

void AnswerHelpAndVersion(int argc, char** argv) {
  QCommandLineParser parser;
  DescribeOptions(parser);
  // Qt's options are unknown here and left for the application object.
  parser.parse(Decoded(argc, argv));
  const bool help_all = parser.isSet(QStringLiteral("help-all"));
  if (parser.isSet(QStringLiteral("help")) || help_all) {
    // The help names the program as it was called, which only an application
    // object knows, and speaks the user's language, whose translations it
    // holds; it is given the help option alone, so that Qt's options beside
    // it are not taken for unknown ones.
    int count = 1;
    QCoreApplication named(count, argv);
    InstallTranslations(named);
    QCommandLineParser translated;
    DescribeOptions(translated);
    translated.process(
        {named.arguments().constFirst(), help_all ? QStringLiteral("--help-all") : QStringLiteral("--help")});
  }
  if (parser.isSet(QStringLiteral("version"))) ShowVersionAndLicence();
}

std::vector<std::string> StartPathArguments(int argc, char** argv) {
  QCommandLineParser parser;
  DescribeOptions(parser);
  parser.process(Decoded(argc, argv));
  std::vector<std::string> paths;
  for (const QString& argument : parser.positionalArguments()) {
    const std::string path = RawArgument(argc, argv, argument);
    paths.push_back(path.empty() ? path : GivenPath(path));
  }
  return paths;
}

ScanOptions WithStartOptions(int argc, char** argv, ScanOptions options) {
  QCommandLineParser parser;
  DescribeOptions(parser);
  parser.parse(Decoded(argc, argv));
  if (parser.isSet(QStringLiteral("subfolders"))) options.Subfolders = true;
  if (parser.isSet(QStringLiteral("name-only"))) options.NameOnly = true;
  if (parser.isSet(QStringLiteral("folders"))) options.Folders = true;
  return options;
}

}  // namespace vask
