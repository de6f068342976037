// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/cli/script_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <array>
#include <string_view>

namespace vask {
namespace {

QString Local(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// An option as given: its name without dashes, and its value after "=".
struct GivenOption {
  std::string_view Name;
  std::optional<std::string_view> Value;
};

// The option `argument` gives, or nullopt for a path ("-" alone is a path).
std::optional<GivenOption> OptionOf(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') return std::nullopt;
  argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
  const std::size_t equals = argument.find('=');
  if (equals == std::string_view::npos) return GivenOption{argument, std::nullopt};
  return GivenOption{argument.substr(0, equals), argument.substr(equals + 1)};
}

// The options of a run for scripts alone; the scan's options are the window's too.
constexpr std::array<std::string_view, 6> kScriptOptions = {"list", "rename", "undo", "table", "json", "yes"};

bool IsScriptOption(std::string_view name) {
  for (std::string_view known : kScriptOptions) {
    if (name == known) return true;
  }
  return false;
}

// Sets the flag or the value of the option `given`; an error text, or empty.
QString Take(const GivenOption& given, int& i, int argc, char** argv, ScriptOptions& options, bool& list, bool& rename,
             bool& undo) {
  const QString shown = u"--" + Local(given.Name);
  if (given.Name == "table") {
    if (given.Value) {
      options.TableFile = std::string(*given.Value);
    } else if (i + 1 < argc) {
      options.TableFile = argv[++i];
    } else {
      return QCoreApplication::translate("ScriptOptions", "オプション %1 には値が必要です。").arg(shown);
    }
    if (options.TableFile->empty())
      return QCoreApplication::translate("ScriptOptions", "オプション %1 には値が必要です。").arg(shown);
    return {};
  }
  if (given.Value) return QCoreApplication::translate("ScriptOptions", "オプション %1 は値をとりません。").arg(shown);
  bool* flag = given.Name == "list"         ? &list
               : given.Name == "rename"     ? &rename
               : given.Name == "undo"       ? &undo
               : given.Name == "json"       ? &options.Json
               : given.Name == "yes"        ? &options.Yes
               : given.Name == "subfolders" ? &options.Scan.Subfolders
               : given.Name == "folders"    ? &options.Scan.Folders
               : given.Name == "name-only"  ? &options.Scan.NameOnly
                                            : nullptr;
  if (!flag) return QCoreApplication::translate("ScriptOptions", "不明なオプションです: %1").arg(Local(argv[i]));
  *flag = true;
  return {};
}

// The mode the flags ask for, or an error text.
QString Decide(bool list, bool rename, bool undo, ScriptOptions& options) {
  if (undo) {
    if (list) return QCoreApplication::translate("ScriptOptions", "--list と --undo は同時に指定できません。");
    if (options.TableFile || options.Scan != ScanOptions{} || !options.Paths.empty()) {
      return QCoreApplication::translate(
          "ScriptOptions",
          "--undo は最後のリネームのフォルダで行うため、フォルダ、--table、スキャンのオプションはとりません。");
    }
    options.Mode = rename ? ScriptMode::RenameUndo : ScriptMode::ListUndo;
    return {};
  }
  if (list == rename)
    return QCoreApplication::translate("ScriptOptions", "--list、--rename、--undo のどれかを指定してください。");
  options.Mode = list ? ScriptMode::List : ScriptMode::Rename;
  if (options.Paths.empty())
    return QCoreApplication::translate("ScriptOptions", "フォルダかファイルを指定してください。");
  return {};
}

}  // namespace

bool IsScriptRun(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") return false;
    const std::optional<GivenOption> option = OptionOf(argument);
    if (option && IsScriptOption(option->Name)) return true;
  }
  return false;
}

ParsedScript ParseScriptOptions(int argc, char** argv) {
  ScriptOptions options;
  bool list = false, rename = false, undo = false, only_paths = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const std::optional<GivenOption> option = only_paths ? std::nullopt : OptionOf(argument);
    if (!only_paths && argument == "--") {
      only_paths = true;
    } else if (!option) {
      options.Paths.emplace_back(argument);
    } else if (QString error = Take(*option, i, argc, argv, options, list, rename, undo); !error.isEmpty()) {
      return {std::nullopt, error};
    }
  }
  if (QString error = Decide(list, rename, undo, options); !error.isEmpty()) return {std::nullopt, error};
  return {std::move(options), {}};
}

QString ScriptUsage() {
  return QCoreApplication::translate(
      "ScriptOptions",
      "スクリプトから、ウィンドウなしで:\n"
      "  vaskrenamer --list|--rename [--table ファイル] [--name-only] [--json] [--yes] フォルダ|ファイル...\n"
      "  vaskrenamer --undo [--rename] [--json] [--yes]\n"
      "終了コード: 0 すべての行が成功、または何もなし; 1 失敗した行か、失敗が予想されて飛ばした行がある; "
      "2 使い方の誤り、読めないテーブルやフォルダ、続けなかった確認; 130 または 143 Ctrl+C か SIGTERM で中止。");
}

void DescribeScriptOptions(QCommandLineParser& parser) {
  parser.addOptions({
      {QStringLiteral("list"),
       QCoreApplication::translate(
           "ScriptOptions",
           "スキャンで変わる名前と予想される失敗を表示します（ファイルを指定したらそれらだけ）。何も変更しません。")},
      {QStringLiteral("rename"),
       QCoreApplication::translate("ScriptOptions",
                                   "スキャンで変わる名前をリネームし、ログに残します。失敗が予想される行は飛ばします。"
                                   "--undo と共に: 最後のリネームを元に戻します。")},
      {QStringLiteral("undo"),
       QCoreApplication::translate("ScriptOptions",
                                   "最後のリネームを元に戻す行を表示します（ウィンドウの「元に戻す」と同じ行）。")},
      {QStringLiteral("table"),
       QCoreApplication::translate("ScriptOptions", "本プログラムのテーブルの代わりに使うテーブルファイル。"),
       QCoreApplication::translate("ScriptOptions", "ファイル")},
      {QStringLiteral("json"),
       QCoreApplication::translate("ScriptOptions", "一行に一つ、JSON のオブジェクトで行を出力します。")},
      {QStringLiteral("yes"),
       QCoreApplication::translate(
           "ScriptOptions", "ウィンドウなら確認する場合にも続けます（不正な正規表現を除く、元に戻せないリネーム）。")},
  });
}

}  // namespace vask
