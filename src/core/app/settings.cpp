// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/settings.h"

#include <limits.h>
#include <array>
#include <utility>
#include <vector>

#include "core/platform/codepage.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"
#include "core/platform/file_reads.h"
#include "core/platform/file_status.h"
#include "core/platform/file_writes.h"
#include "core/platform/profile.h"
#include "core/platform/translation.h"

namespace vask {
namespace {

// Turns the settings file into a LoadedSettings at start and back into key and value pairs at
// close. Loading reads the file once, then looks each key up in that text with a fallback at hand,
// so an unread file simply yields the fallbacks. Paths are also checked against the disk before
// they are accepted. The read status travels with the values, and SettingsMayBeSaved turns it into
// the rule for saving at close. Saving needs the options and preview as they were read, besides
// the present ones, to decide which optional keys to write.
constexpr const char* kSection = "SETTINGS";

// The numeric keys in the order they are read and written.
struct NumericKey {
  const char* name;
  // Pointer to the member, so one table drives both loading and saving and the two can't disagree
  // on which key holds which value.
  int WindowSettings::*field;
};
constexpr std::array<NumericKey, 8> kNumericKeys{{
    {"SCREENWIDTH", &WindowSettings::ClientWidth},
    {"SCREENHEIGHT", &WindowSettings::ClientHeight},
    {"COLUMN0WIDTH", &WindowSettings::Column0Width},
    {"COLUMN1WIDTH", &WindowSettings::Column1Width},
    {"COLUMN2WIDTH", &WindowSettings::Column2Width},
    {"WINDOWSTATE", &WindowSettings::WindowState},
    {"SCREENTOP", &WindowSettings::Top},
    {"SCREENLEFT", &WindowSettings::Left},
}};

// The option keys, after the description's ten: "1" on, "0" off.
struct OptionKey {
  const char* name;
  bool ScanOptions::*field;
};
constexpr std::array<OptionKey, 3> kOptionKeys{{
    {"NAMEONLY", &ScanOptions::NameOnly},
    {"SUBFOLDERS", &ScanOptions::Subfolders},
    {"FOLDERS", &ScanOptions::Folders},
}};

// Picks out the two keys SaveSettings leaves out for a maximised window; compares the field, so
// the key's spelling doesn't matter.
bool IsClientSizeKey(const NumericKey& key) {
  return key.field == &WindowSettings::ClientWidth || key.field == &WindowSettings::ClientHeight;
}

// A path key's value, whole: a value the system could not take as a path
// (longer than its limit) gives `fallback`, never a shorter path cut from it.
std::string ReadPath(std::string_view content, const char* key, const std::string& fallback) {
  std::optional<std::string> value = profile::FindValue(content, kSection, key);
  // PATH_MAX counts the closing null byte, so a value of exactly PATH_MAX bytes is already too
  // long; with 4096, 4095 bytes pass.
  if (!value || value->size() >= PATH_MAX) return fallback;
  return *value;
}

// A path as written: whole and quoted when needed, so it reads back byte for
// byte. A path with a line break cannot stand on its line and is written
// empty, which reads back as the fall-back, never as a cut path.
std::string PathValue(const std::string& path) {
  if (path.find_first_of("\r\n") != std::string::npos) return {};
  return profile::Quoted(path);
}

std::string ReadTableFilePath(const ProgramFiles& program, std::string_view content) {
  const std::string& fallback = program.DefaultTable;
  std::string value = ReadPath(content, "TABLEFILE", fallback);
  // Only the default table is ever created here. A stored path whose file has gone is dropped in
  // favour of the default, not recreated.
  if (files::FileExists(value)) return value;
  (void)files::CreateEmptyFileIfMissing(fallback);  // the table file flow reports a table it cannot read
  return fallback;
}

std::string ReadCurrentFolder(const ProgramFiles& program, std::string_view content) {
  std::string value = ReadPath(content, "SCANDIR", program.StartFolder);
  // A stored path that names a file gives the folder holding it: "/a/b.txt" becomes "/a".
  if (files::FileExists(value)) return files::ExtractFileDir(value);
  if (files::DirectoryExists(value)) return value;
  return program.StartFolder;
}

PreviewSettings ReadPreview(std::string_view content) {
  const PreviewSettings defaults;
  PreviewSettings preview;
  // A missing key counts as "1", so the preview shows unless the file turns it off; the scan
  // options do the opposite and default to "0".
  preview.Shown = profile::ParseInt(profile::FindString(content, kSection, "PREVIEW", "1")) != 0;
  preview.Height =
      profile::ParseInt(profile::FindString(content, kSection, "PREVIEWHEIGHT", std::to_string(defaults.Height)));
  return preview;
}

void ShowSettingsError(Interaction& ui, std::u16string_view text, const std::string& path) {
  ShowError(ui, Owner::MainWindow, std::u16string(text) + codepage::ToWide(path));
}

}  // namespace

ShowState ShowStateOf(int stored) {
  return stored == 1 ? ShowState::Minimized : stored == 2 ? ShowState::Maximized : ShowState::Normal;
}

LoadedSettings LoadSettings(const ProgramFiles& program, const WindowSettings& current) {
  files::FileRead read = files::ReadSmallFile(program.Settings, files::kMaxOwnFileBytes);
  const std::string& content = read.Bytes;  // empty unless read
  LoadedSettings loaded{current, {}, {}, {}, {}, read.Status};
  for (const NumericKey& key : kNumericKeys) {
    // The current value goes in as text and comes back through the same parse as a stored one, so
    // a missing key leaves 754 as 754.
    std::string fallback = std::to_string(current.*key.field);
    loaded.Window.*key.field = profile::ParseInt(profile::FindString(content, kSection, key.name, fallback));
  }
  loaded.TableFilePath = ReadTableFilePath(program, content);
  loaded.CurrentFolder = ReadCurrentFolder(program, content);
  for (const OptionKey& key : kOptionKeys) {
    loaded.Options.*key.field = profile::ParseInt(profile::FindString(content, kSection, key.name, "0")) != 0;
  }
  loaded.Preview = ReadPreview(content);
  return loaded;
}

files::FileStatus SaveSettings(const ProgramFiles& program, const WindowSettings& window,
                               const std::string& table_file_path, const std::string& current_folder,
                               const ScanOptions& options, const ScanOptions& read, const PreviewSettings& preview,
                               const PreviewSettings& read_preview) {
  // The size of a maximised window must not replace the normal size in the file, so both size keys
  // are skipped; position, columns and state are still written.
  const bool maximised = ShowStateOf(window.WindowState) == ShowState::Maximized;
  std::vector<std::pair<std::string, std::string>> values;
  for (const NumericKey& key : kNumericKeys) {
    if (maximised && IsClientSizeKey(key)) continue;
    values.emplace_back(key.name, std::to_string(window.*key.field));
  }
  values.emplace_back("TABLEFILE", PathValue(table_file_path));
  values.emplace_back("SCANDIR", PathValue(current_folder));
  for (const OptionKey& key : kOptionKeys) {
    // An option read as on and now off is written as "0"; without the test of `read` its old "1"
    // would stay in the file and switch it on again at the next start.
    if (options.*key.field || read.*key.field) values.emplace_back(key.name, options.*key.field ? "1" : "0");
  }
  // Both keys are written together: changing only the height from 200 to 250 gives PREVIEW=1 and
  // PREVIEWHEIGHT=250. Going back to the defaults still writes them if the file held other values.
  if (preview != PreviewSettings{} || read_preview != PreviewSettings{}) {
    values.emplace_back("PREVIEW", preview.Shown ? "1" : "0");
    values.emplace_back("PREVIEWHEIGHT", std::to_string(preview.Height));
  }
  return profile::WriteStrings(program.Settings, kSection, values);
}

bool SettingsMayBeSaved(files::FileStatus read) {
  // Missing counts as good because there is nothing to lose; after any other failure, saving would
  // put fallbacks over values that were never seen.
  return read == files::FileStatus::Done || read == files::FileStatus::Missing;
}

void ReportSettingsRead(Interaction& ui, const std::string& path, files::FileStatus read) {
  if (SettingsMayBeSaved(read)) return;
  ShowSettingsError(ui, VASK_TR("Settings", "設定ファイルを読み込めなかったため、\n設定は保存されません。\n"), path);
}

void ReportSettingsSaved(Interaction& ui, const std::string& path, files::FileStatus saved) {
  if (saved == files::FileStatus::ReadOnly) {
    ShowSettingsError(
        ui, VASK_TR("Settings", "設定ファイルが読み取り専用となっているため、\n設定は保存されませんでした。\n"), path);
  } else if (saved == files::FileStatus::Failed) {
    ShowSettingsError(ui, VASK_TR("Settings", "設定ファイルを保存できませんでした。\n"), path);
  }
}

}  // namespace vask
