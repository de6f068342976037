#include "app/settings.h"

#include <array>

#include "platform/files.h"
#include "platform/profile.h"

namespace vask {
namespace {

constexpr const char* kSection = "SETTINGS";

// The numeric keys in the order they are read and written.
struct NumericKey {
  const char* name;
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

bool IsClientSizeKey(const NumericKey& key) {
  return key.field == &WindowSettings::ClientWidth || key.field == &WindowSettings::ClientHeight;
}

std::string ReadTableFilePath(const ProgramFiles& program) {
  const std::string& fallback = program.DefaultTable;
  std::string value = profile::ReadString(program.Settings, kSection, "TABLEFILE", fallback);
  if (files::FileExists(value)) return value;
  files::CreateEmptyFileIfMissing(fallback);
  return fallback;
}

std::string ReadCurrentFolder(const ProgramFiles& program) {
  std::string value = profile::ReadString(program.Settings, kSection, "SCANDIR", program.StartFolder);
  if (files::FileExists(value)) return files::ExtractFileDir(value);
  if (files::DirectoryExists(value)) return value;
  return program.StartFolder;
}

}  // namespace

ShowState ShowStateOf(int stored) {
  return stored == 1 ? ShowState::Minimized : stored == 2 ? ShowState::Maximized : ShowState::Normal;
}

LoadedSettings LoadSettings(const ProgramFiles& program, const WindowSettings& current) {
  const std::string& path = program.Settings;
  LoadedSettings loaded{current, {}, {}};
  for (const NumericKey& key : kNumericKeys) {
    std::string fallback = std::to_string(current.*key.field);
    loaded.Window.*key.field = profile::ParseInt(profile::ReadString(path, kSection, key.name, fallback));
  }
  loaded.TableFilePath = ReadTableFilePath(program);
  loaded.CurrentFolder = ReadCurrentFolder(program);
  return loaded;
}

void SaveSettings(const ProgramFiles& program, const WindowSettings& window, const std::string& table_file_path,
                  const std::string& current_folder) {
  const std::string& path = program.Settings;
  const bool maximised = ShowStateOf(window.WindowState) == ShowState::Maximized;
  for (const NumericKey& key : kNumericKeys) {
    if (maximised && IsClientSizeKey(key)) continue;
    profile::WriteString(path, kSection, key.name, std::to_string(window.*key.field));
  }
  profile::WriteString(path, kSection, "TABLEFILE", table_file_path);
  profile::WriteString(path, kSection, "SCANDIR", current_folder);
}

}  // namespace vask
